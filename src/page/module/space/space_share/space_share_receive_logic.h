#pragma once
// The receive sheet of a share code: the previewed item with its sharer, a playing video for
// video shares, and saving a copy into the own space. Registered under the code as its tag.
#include "common/base/logic.h"
#include "page/module/space/space_home/space_deps.h"

#include <QList>
#include <memory>
#include <optional>

struct SpaceShareReceiveState {
    std::shared_ptr<SpaceVideoPlayer> videoController;
    bool videoReady = false; // the player with its controls shows
    SpaceShareDetailEntity detail;
    SpaceEnum shareType = SpaceEnum::space_asset_image;
};

// One label and its value in the facts box, placed by their left edge and top in design units.
struct SpaceShareFact {
    QString label;
    QString value;
    int x = 0;
    int y = 0;
};

class SpaceShareReceiveLogic : public Logic {
    Q_OBJECT
public:
    explicit SpaceShareReceiveLogic(SpaceShareDetailEntity detail,
                                    std::shared_ptr<const SpaceActions> deps = {}, QObject* parent = nullptr);

    SpaceShareReceiveState state;

    // The share's kind; none when the preview names no type (then nothing is previewed).
    std::optional<SpaceEnum> kind() const;
    const ShareRelation* relation() const;
    const TemplateDetailEntity* work() const;

    // The facts of the item by its kind.
    static QList<SpaceShareFact> facts(const SpaceShareDetailEntity& detail);
    // The file name's extension without its dot, in upper case.
    static QString extensionText(const QString& fileName);
    static QString durationText(std::optional<qint64> ms);
    static QString dimensionText(std::optional<double> width, std::optional<double> height);
    static QString dateText(const std::optional<QString>& text);

    void onInit() override;
    void initVideo();
    void saveShare();
    void onClose() override;

private:
    QCoro::Task<void> save(std::shared_ptr<const SpaceActions> deps, QString code);

    std::shared_ptr<const SpaceActions> m_deps;
    bool m_closed = false;
};
