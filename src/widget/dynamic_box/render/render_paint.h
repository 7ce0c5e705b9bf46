#pragma once
// Small drawing helpers shared by the element painters: colour texts, gradient brushes, blurs and
// offscreen layers. Everything works on QImage in the caller's thread and reads no global state.
#include "widget/dynamic_box/render/render_context.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace RenderPaint {

// "#rrggbb" (any first character, as the documents write it) as an opaque colour; anything else
// gives the context's fallback colour.
QColor parseColor(const QString& text, const RenderContext& ctx);
QColor parseColor(const std::optional<QString>& text, const RenderContext& ctx, const QString& absent);
QColor withOpacity(QColor c, double opacity);

// Linear gradient over rect: from the alignment of (180 - degrees) to that of (-degrees), colours
// spread evenly. alphas[i] (0..1) replaces the alpha of colour i where given. One colour is a
// plain fill.
QBrush linearGradient(const QRectF& rect, const std::vector<QString>& colors, double degrees,
                      const RenderContext& ctx, const std::vector<double>& alphas = {},
                      double defaultAlpha = 1.0);

// Device pixels per painter unit (ignores shear; rotation keeps the length scale).
double deviceScale(const QPainter& p);

enum class BlurEdge { Clamp, Decal };
// Separable blur (three box passes per axis, a close Gaussian) of a premultiplied ARGB or an
// Alpha8 image, in place. Sigmas in pixels; Clamp repeats the border pixels, Decal fades them.
void gaussianBlur(QImage& image, double sigmaX, double sigmaY, BlurEdge edge);

// Coverage kernels of the text painter, over n pixels of a row, rounded as Qt's composition rounds.
// dst = src + dst * (255 - src) / 255: one coverage laid over another.
void coverageOver(uchar* dst, const uchar* src, int n);
// Each premultiplied pixel times its coverage / 255.
void multiplyByCoverage(QRgb* pixels, const uchar* coverage, int n);
// The premultiplied colour times each coverage / 255.
void colourByCoverage(QRgb* out, const uchar* coverage, QRgb colour, int n);
// The colour (or the premultiplied pixels of src) times each coverage / 255, laid over dst as a
// painter lays a premultiplied image over one (source over).
void colourThroughCoverageOver(QRgb* dst, const uchar* coverage, QRgb colour, int n);
void pixelsThroughCoverageOver(QRgb* dst, const QRgb* src, const uchar* coverage, int n);

// An offscreen image of `local` (painter units) at `scale` device pixels per unit, with a painter
// set up in those units. draw() puts it back through the caller's painter transform.
struct Offscreen {
    QRectF local;
    double scale = 1;
    QImage image;
    Offscreen(const QRectF& local, double scale, QImage::Format format = QImage::Format_ARGB32_Premultiplied);
    bool isNull() const { return image.isNull(); }
    void begin(QPainter& p); // p paints in local units
    void draw(QPainter& target, double opacity = 1.0) const;
};

// An offscreen image aligned with the target's device pixels over `local` (painter units), with a
// painter in the target's units; draw() puts it back pixel for pixel.
struct DeviceLayer {
    QImage image;
    QPoint topLeft;
    QTransform transform; // painter units -> layer pixels
    DeviceLayer(const QPainter& target, const QRectF& local);
    bool isNull() const { return image.isNull(); }
    void begin(QPainter& p);
    void draw(QPainter& target, double opacity = 1.0) const;
};

// Fills `path` with `color`, blurred by a Gaussian of standard deviation `sigma` (painter units).
void fillBlurredPath(QPainter& p, const QPainterPath& path, const QColor& color, double sigma);

// Pictures too large for the target are reduced first so blurs and draws touch fewer pixels.
QImage reducedFor(const QImage& image, const QSizeF& devicePixels);

// The neutral box shown where a picture is missing or does not decode.
void paintPlaceholder(QPainter& p, const QRectF& rect);

} // namespace RenderPaint
