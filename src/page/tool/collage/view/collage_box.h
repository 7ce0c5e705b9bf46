#pragma once
// One collage cell on the canvas: its picture (or the empty cell's placeholder) clipped to the
// rounded corners, the dashed outline that answers the mouse, and, while selected, the frame and
// the border handles. Its picture state is the cell record's key, mounted while the view lives;
// the view only reads it, animating moves and size changes over 200 ms. Lengths are template
// pixels; frame lines and handles are multiplied by the view scale (template pixels per screen
// unit) so they keep their size on screen.
#include "model/collage/collage_enums.h"
#include "model/collage/collage_item_layout_entity.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <functional>
#include <optional>

class CollageController;
class CollagePictureLoader;
struct CollagePictureState;
class QPainter;
class QVariantAnimation;

// The canvas's pictures for every cell, drawn from the app's assets at the screen's scale.
struct CollageBoxArt {
    QImage addIcon;         // own colours: a hovered or selected empty cell
    QImage addIconTinted;   // #1965E5 at 0.3
    double addIconSide = 0; // template pixels
    QImage loadingMark;
};

class CollageBox : public QObject {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 200;
    static constexpr double kBand = 100;     // handle touch band across the edge
    static constexpr double kBarLength = 44; // x view scale
    static constexpr double kBarThickness = 2.5;
    static constexpr double kBarRadius = 5;
    static constexpr double kFrameWidth = 2.5;
    static constexpr double kOutlineWidth = 1.5;
    static constexpr QRgb kOutline = 0xFF1965E5;
    static constexpr QRgb kOutlineIdle = 0x1F1965E5;

    struct Args {
        CollageItemLayoutEntity cell;
        std::optional<CollageImageEntity> imageEntity;
        std::function<void()> onTap;
        bool selected = false;
        std::optional<double> radius; // setting 0..100
        double viewScale = 1;
    };

    // key: the cell record's key, this view's identity; controller: for the template width.
    CollageBox(CollageBoxKey key, CollageController* controller, QObject* parent = nullptr);
    ~CollageBox() override;

    const CollageBoxKey& key() const { return m_key; }
    int id() const { return m_args.cell.id; }
    const Args& args() const { return m_args; }
    void setArgs(Args args);

    // A layout pass: the cell's rectangle in the canvas's template space and the device pixels per
    // template pixel the canvas shows it at. Fits the picture state to the rectangle's size.
    void layOut(const QRectF& rect, double pixelRatio);
    const QRectF& rect() const { return m_rect; }

    // The cell with its picture and outline; decorations are the screen's alone.
    void paint(QPainter& p, const CollageBoxArt& art) const;
    // The device pixels paint() may change, for a painter whose device transform is device.
    QRect reach(const QTransform& device) const;
    // The selection frame and the handles, drawn above every cell.
    void paintFrame(QPainter& p, const QColor& themeColor) const;

    // Whether the handle on that side is shown (the cell selected, the side facing another cell).
    bool hasHandle(CollageDirection side) const;
    // The handle's touch band, 100 across and centred on the middle of the frame line.
    QRectF band(CollageDirection side) const;
    std::optional<CollageDirection> handleAt(const QPointF& point) const;
    // Where the picture is drawn now (relative to the cell), between the state's old and new place
    // while animating; none before the first fit.
    std::optional<QRectF> shownPlace() const;
    bool animating() const;
    // The picture is decoded (or failed) for what the cell shows.
    bool pictureSettled() const;

    void tap() const;
    void setHovered(bool hovered);

Q_SIGNALS:
    // The template-space rectangle to draw again.
    void repaintNeeded(const QRectF& rect);
    // What paint() draws changed, and nothing else: the pixels of reach() to draw again.
    void cellRepaintNeeded(CollageBox* box);

private:
    void onStateChanged();
    void requestPicture();
    QRectF paintBounds() const;
    double radius() const;
    void drawFrame(QPainter& p, const QColor& themeColor) const;
    void paintPicture(QPainter& p, double radius, const QRectF& place, const CollagePictureState& s) const;
    bool hasPicture() const;

    CollageBoxKey m_key;
    QPointer<CollageController> m_controller;
    Args m_args;
    QRectF m_rect;
    double m_pixelRatio = 1;
    CollagePictureLoader* m_loader;
    QVariantAnimation* m_animation;
    std::optional<QRectF> m_from; // shown place when the animation began
    std::optional<QRectF> m_to;   // the state's place
    // The selection frame as last drawn, in device pixels: a pan of the picture repaints the cell
    // on every move, and filling the frame's ring afresh cost three times the picture itself.
    struct FrameSprite {
        QImage image;
        QPoint at; // device pixel of the image's top left
        QTransform device;
        QRectF rect;
        QRgb color = 0;
        double radius = 0;
        double viewScale = 0;
        int handles = 0;
    };
    mutable FrameSprite m_frameSprite;
    // The whole picture as drawn at its shown size, in device pixels, kept while it moves: while it
    // glides or follows the pointer only its place changes, and shifting this copy costs a fraction
    // of scaling the decoded picture again on every frame.
    struct PictureSprite {
        QImage image;
        QPoint at;      // device pixel of the image's top left
        QPointF corner; // device position of the picture's top left when drawn
        qint64 source = 0;
        QSizeF size;
        double angle = 0;
        QTransform scale; // the device transform without its translation
    };
    mutable PictureSprite m_pictureSprite;
};
