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
// extension badge and the title, or in edit mode a veil and the selection mark.
class SpaceMediaCard : public UiThumbnailItem {
    Q_OBJECT
public:
    static constexpr double kColumnWidth = 187;

    SpaceMediaCard(const AssetsEntity& item, bool video, SpaceAssetListLogic* list,
                   QWidget* parent = nullptr);

    // Height over width of an image card; 1 without a usable size.
    static double imageRatio(const AssetsEntity& item);
    // The thumbnail requested: 561 wide (and 561 x h/w high) for images, 561 square for covers.
    static QString imageThumbnail(const AssetsEntity& item);
    static QString videoThumbnail(const AssetsEntity& item);

    const AssetsEntity& item() const { return m_item; }

protected:
    void paintOver(QPainter& p) override;
    QString overlayKey() const override;

private:
    AssetsEntity m_item;
    QPointer<SpaceAssetListLogic> m_list;
    QString m_badge;
    QString m_title;
};

// A font: the cover (148 x 55), the title and the space it takes, and the mark in edit mode.
class SpaceFontCard : public QWidget {
    Q_OBJECT
public:
    SpaceFontCard(const AssetsEntity& item, SpaceAssetListLogic* list, QWidget* parent = nullptr);

    QString titleText() const;
    QString sizeText() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    AssetsEntity m_item;
    QPointer<SpaceAssetListLogic> m_list;
    QLabel* m_title = nullptr;
    QLabel* m_size = nullptr;
    QString m_fullTitle;
};
