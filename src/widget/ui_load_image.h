#pragma once
// The one picture control: files, packaged pictures, network pictures (through the disk cache),
// image bytes and SVGs, clipped with rounded corners, with one placeholder look for a missing or
// broken picture; optionally a tap opens the photo gallery.
#include "widget/load_type.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <cmath>
#include <optional>

class UiLoadImage : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kPlaceholderFill = 0xFFF7F7F7;
    static inline const QString kDefaultPlaceholder =
        QStringLiteral("assets/images/img/common/icon_image_placeholder.png");

    struct Args {
        QString placeholder = kDefaultPlaceholder;
        ImageSource url;
        BoxFit fit = BoxFit::cover;
        double radius = 0;
        std::optional<double> width; // infinity fills the parent
        std::optional<double> height;
        LoadType loadType = LoadType::asset;
        bool isPreview = false;
        std::optional<QList<ImageSource>> previewList;
        std::optional<QList<ImageSource>> thumbnailList;
        std::optional<int> initialIndex;
        std::optional<QColor> color;
        QPointF alignment{0, 0}; // -1..1 on both axes, network pictures only
        std::optional<QRect> centerSlice;
        std::optional<QPainter::CompositionMode> colorBlendMode;
        QWidget* progressIndicator = nullptr; // taken over by the control
    };

    enum class Phase { placeholder, loading, loaded, failed, empty };

    explicit UiLoadImage(Args args, QWidget* parent = nullptr);

    Phase phase() const { return m_phase; }
    const Args& args() const { return m_args; }
    QImage image() const { return m_image; }
    QWidget* progressIndicator() const { return m_indicator; }
    // Opens the gallery as a tap with isPreview on does.
    void openPreview();

    // Decodes a source of a kind into a picture (null when it cannot); network kinds answer later.
    static void resolve(LoadType type, const ImageSource& src, QObject* receiver,
                        std::function<void(const QImage&)> done, QSize svgSize = {});
    // A packaged SVG icon, side × side design units, optionally tinted; taps go to the parent.
    static UiLoadImage* svgIcon(const QString& path, double side, QWidget* parent,
                                std::optional<QColor> tint = std::nullopt);
    // An SVG drawn at size, optionally recoloured source-in.
    static QImage renderSvg(const QByteArray& svg, QSize size, std::optional<QColor> color = std::nullopt);

    QSize sizeHint() const override;

Q_SIGNALS:
    void phaseChanged(UiLoadImage::Phase phase);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void start();
    void setPhase(Phase p);
    void paintPlaceholder(QPainter& p, const QRectF& box);
    QString placeholderPath() const;

    Args m_args;
    Phase m_phase = Phase::placeholder;
    QImage m_image;
    QByteArray m_svg; // a downloaded SVG, kept so it redraws sharp at any size
    QPointer<QWidget> m_indicator;
    bool m_useDefaultPlaceholderOnFail = false;
};
