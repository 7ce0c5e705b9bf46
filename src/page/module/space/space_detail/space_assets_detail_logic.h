#pragma once
// The asset detail: one image, video or font at a large size with its facts, renaming in place,
// moving to another group. A video gets a player; its readiness after the detail closed is ignored.
#include "common/base/logic.h"
#include "page/module/space/space_home/space_deps.h"

#include <QList>
#include <memory>

struct SpaceAssetsDetailState {
    AssetsEntity assetEntity;
    SpaceEnum spaceEnum = SpaceEnum::space_asset_image;
    QList<SpaceCollectionsEntity> tags; // "全部" first
    std::shared_ptr<SpaceVideoPlayer> videoController;
    bool videoReady = false; // the player and its control bar show
    bool isEditTitle = false;
    QString titleController;
};

class SpaceAssetsDetailLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kEndEditDelayMs = 200;

    explicit SpaceAssetsDetailLogic(std::shared_ptr<const SpaceActions> deps = {}, QObject* parent = nullptr);

    // The facts of the information box.
    static QString formatText(const AssetsEntity& a);
    static QString sizeText(const AssetsEntity& a);
    static QString dimensionText(const AssetsEntity& a);
    static QString durationText(const AssetsEntity& a);
    static QString titleText(const AssetsEntity& a);
    // Whether the asset has what its preview needs (address; a video also a size with height > 0).
    static bool hasPreview(const AssetsEntity& a, SpaceEnum kind);

    SpaceAssetsDetailState state;

    // Takes the dialog's arguments once, and starts the player of a video.
    void takeArguments(SpaceAssetDetailRequest request);
    // Whether an asset was handed over (a route opened without one shows nothing).
    bool hasArguments() const { return m_taken; }
    void initVideo();
    // The edit icon: the field shows with the title in it.
    void startEditTitle();
    void editAssetsTitle();
    // A press outside the field: editing ends a moment later, so a confirm tap still renames.
    void pressOutsideTitle();
    void fileMoveTo();
    void onShare();
    // The phone title: "编辑名称" asks for the new title, which is then sent as typed.
    void askTitle();
    // The phone share button: pauses the video, then the asset's share page.
    void toAssetsSharePage();
    void onClose() override;

private:
    QCoro::Task<void> rename(AssetsEntity asset, QString title);

    std::shared_ptr<const SpaceActions> m_deps;
    bool m_taken = false;
    bool m_closed = false;
};
