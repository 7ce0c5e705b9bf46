#pragma once
// The cards of the asset space's desktop lists. They read the edit mode and the selection from
// their list's controller when they paint, so a change of either only repaints them.
#include "model/asset/assets_entity.h"
#include "widget/ui_thumbnail_item.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class SpaceAssetListLogic;

namespace SpaceIcons {
// A packaged icon at a logical size for the screen's pixel ratio; null when the file is missing.
QPixmap pixmap(const QString& path, QSizeF size, double dpr);
} // namespace SpaceIcons

// An image (waterfall, 187 x h/w) or a video (square cover): picture, and over it either the
// extension badge and the title, or in edit mode a veil and the selection mark. The phone form is
// 109 wide with smaller texts, a video's duration, and in edit mode only the mark at the bottom right.
class SpaceMediaCard : public UiThumbnailItem {
    Q_OBJECT
public:
    static constexpr double kColumnWidth = 187;
    static constexpr double kPhoneColumnWidth = 109;

    SpaceMediaCard(const AssetsEntity& item, bool video, SpaceAssetListLogic* list, QWidget* parent = nullptr,
                   bool phone = false);

    // Height over width of an image card; 1 without a usable size.
    static double imageRatio(const AssetsEntity& item);
    // The thumbnail requested: 561 wide (and 561 x h/w high) for images, 561 square for covers.
    static QString imageThumbnail(const AssetsEntity& item);
    static QString videoThumbnail(const AssetsEntity& item);
    // The phone's requests: 109 x 109·h/w in scaled lengths (109 square without a size).
    static QString phoneThumbnail(const AssetsEntity& item, bool video);

    const AssetsEntity& item() const { return m_item; }
    bool isPhone() const { return m_phone; }
    // Repaints when the edit mode or the selection changed what lies over the picture.
    void refreshMarks();

protected:
    QString overlayKey() const override;
    OverlayDraw overlayDraw() const override;

private:
    OverlayDraw phoneDraw(const QRectF& box) const;

    AssetsEntity m_item;
    QPointer<SpaceAssetListLogic> m_list;
    QString m_badge;
    QString m_title;
    QString m_duration;           // videos on the phone
    mutable QString m_drawnMarks; // the overlay last handed out to be drawn
    bool m_video = false;
    bool m_phone = false;
};

// A font: the cover (148 x 55), the title and the space it takes, and the mark in edit mode. The
// phone form is 75 high with 10 inside and the round check marks.
class SpaceFontCard : public QWidget {
    Q_OBJECT
public:
    SpaceFontCard(const AssetsEntity& item, SpaceAssetListLogic* list, QWidget* parent = nullptr,
                  bool phone = false);

    QString titleText() const;
    QString sizeText() const;
    // Repaints when the edit mode or the selection changed the mark.
    void refreshMarks();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int markState() const;

    AssetsEntity m_item;
    QPointer<SpaceAssetListLogic> m_list;
    QLabel* m_title = nullptr;
    QLabel* m_size = nullptr;
    QString m_fullTitle;
    bool m_phone = false;
    int m_drawnMark = -1; // none, unchecked, checked as last painted; -1 before the first paint
};
