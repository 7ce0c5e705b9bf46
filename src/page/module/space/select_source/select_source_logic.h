#pragma once
// The controllers of the cloud source picker's two shells: the desktop dialog and the phone
// sheet. Both keep what the caller passed (the kind, replace mode and the two callbacks) and
// decide what a pick returns.
#include "common/base/logic.h"
#include "model/asset/assets_entity.h"
#include "model/asset/files_entity.h"
#include "model/space/enum/space_enum.h"
#include "page/module/space/select_source/select_source_actions.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// What the caller opens the picker with.
struct SelectSourceArgs {
    int type = 1; // 0 background picture, 1 picture, 2 video
    bool isReplace = false;
    // A picture in normal mode (types 0 and 1), with its downloaded copy in imgLocalFile.
    std::function<void(const AssetsEntity&)> onSelectAsset;
    // A video, and every pick in replace mode.
    std::function<void(const FilesEntity&)> onSelectFile;
};

class SelectSourceLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 200;

    SelectSourceLogic(SelectSourceArgs args, std::shared_ptr<const SelectSourceActions> deps,
                      QObject* parent = nullptr);

    int type() const { return m_args.type; }
    bool isReplace() const { return m_args.isReplace; }
    const std::shared_ptr<const SelectSourceActions>& deps() const { return m_deps; }
    // Pops the picker; the view that shows it sets this.
    std::function<void()> close;
    // The picker is closing: picks that still arrive are dropped.
    void markClosed() { m_closed = true; }
    bool isClosed() const { return m_closed; }

    // The picked asset, downloaded: to onSelectAsset (normal mode, types 0 and 1, the picker stays)
    // or as a file record to onSelectFile (the picker closes in replace mode).
    void selectSource(const AssetsEntity& asset);
    virtual const std::optional<AssetsEntity>& pickedAsset() const = 0;

    // The file record of a picked space asset.
    static FilesEntity filesEntityOf(const AssetsEntity& asset);
    // Milliseconds as seconds with two decimals; 0 when absent.
    static double durationSeconds(const std::optional<double>& ms);
    // The kinds of the material pages, in tab order.
    QList<SpaceEnum> pageKinds() const;

protected:
    virtual void setPickedAsset(const AssetsEntity& asset) = 0;
    void closePicker();

    SelectSourceArgs m_args;
    std::shared_ptr<const SelectSourceActions> m_deps;
    bool m_closed = false;
};

struct SelectSourceDesktopDialogState {
    QStringList tabTitles{QStringLiteral("我的素材")};
    std::optional<int> tabController; // the selected tab, set when the controller starts
    int animationDuration = SelectSourceLogic::kAnimationMs;
    std::optional<AssetsEntity> pickedAsset;
};

class SelectSourceDesktopDialogLogic : public SelectSourceLogic {
    Q_OBJECT
public:
    using SelectSourceLogic::SelectSourceLogic;

    SelectSourceDesktopDialogState state;

    void onInit() override;
    const std::optional<AssetsEntity>& pickedAsset() const override { return state.pickedAsset; }

    void selectTab(int index);
    // "上传云端": pictures or videos by the tab in replace mode, else by the kind.
    void uploadSource();
    void uploadImg();
    void uploadVideo();

protected:
    void setPickedAsset(const AssetsEntity& asset) override { state.pickedAsset = asset; }
};

struct SelectSourceDialogState {
    QStringList tabTitles{QStringLiteral("相册上传"), QStringLiteral("我的素材")};
    std::optional<int> tabController;
    int pageController = 0; // the page shown
    int animationDuration = SelectSourceLogic::kAnimationMs;
    std::optional<AssetsEntity> pickedAsset;
};

class SelectSourceDialogLogic : public SelectSourceLogic {
    Q_OBJECT
public:
    using SelectSourceLogic::SelectSourceLogic;

    SelectSourceDialogState state;

    void onInit() override;
    const std::optional<AssetsEntity>& pickedAsset() const override { return state.pickedAsset; }

    QString getTitle() const;
    void selectTab(int index);
    // "打开相册": a local picture or video straight to the callbacks; the sheet then closes.
    QCoro::Task<void> openAlbum();

protected:
    void setPickedAsset(const AssetsEntity& asset) override { state.pickedAsset = asset; }
};
