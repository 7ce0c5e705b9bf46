#pragma once
// The asset detail dialog (948 x 588): the preview on the left (an image to pan and zoom, the
// video with its controls, a font's cover) and on the right the title, editable in place, the
// facts of the file and the share and move buttons.
#include "common/base/page.h"
#include "page/module/space/space_home/space_deps.h"

#include <QPointer>

class QLineEdit;
class QVBoxLayout;
class SpaceAssetsDetailLogic;

class SpaceAssetsDetailDesktopPage : public Page {
    Q_OBJECT
public:
    static constexpr double kWidth = 948;
    static constexpr double kHeight = 588;
    static constexpr double kRightWidth = 360;

    // Registers its own controller in the current (the dialog's) scope and hands it the map once.
    SpaceAssetsDetailDesktopPage(SpaceAssetDetailRequest request, std::shared_ptr<const SpaceActions> deps,
                                 QWidget* parent = nullptr);
    ~SpaceAssetsDetailDesktopPage() override;
    static void open(SpaceAssetDetailRequest request, std::shared_ptr<const SpaceActions> deps);
    // The video player the deps make for the desktop: a NetworkVideoPlayer behind SpaceVideoPlayer.
    static std::shared_ptr<SpaceVideoPlayer> makeVideoPlayer(QString url, double aspectRatio);
    // A picture contained in its area, wheel to zoom and drag to pan, a ring while it loads.
    static QWidget* panZoomImage(const QString& url, QWidget* parent);
    // The widget of a player made by makeVideoPlayer (null for any other).
    static QWidget* videoWidget(SpaceVideoPlayer* player);
    // The facts of the file: "格式", "大小", "尺寸" and, for a video, "时长".
    static QWidget* factsBox(const AssetsEntity& asset, bool video, QWidget* parent);

    SpaceAssetsDetailLogic* detailLogic() const;
    QLineEdit* titleField() const;

protected:
    void build() override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildPreview(QWidget* parent);
    QWidget* buildRight(QWidget* parent);
    // The parts of the right column, top to bottom.
    void buildCloseRow(QWidget* right, QVBoxLayout* col);
    void buildTitle(QWidget* right, QVBoxLayout* col);
    void buildTitleField(QWidget* right, QVBoxLayout* col);
    void buildActionBar(QWidget* right, QVBoxLayout* col);
    void placeVideo();

    QPointer<SpaceAssetsDetailLogic> m_logic;
    QPointer<QLineEdit> m_field;
    QPointer<QWidget> m_videoSlot;
    QPointer<QWidget> m_video;
};
