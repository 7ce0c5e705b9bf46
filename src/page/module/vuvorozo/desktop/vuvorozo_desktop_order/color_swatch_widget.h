#pragma once
// The colour swatch of the property column: a solid colour at its opacity, a gradient (running
// by the card's angle rule, each stop at its own opacity), a texture picture, or white with the
// clear icon when there is no colour. A tap asks the caller to open its colour popover.
#include <QAbstractButton>
#include <QImage>
#include <vector>

class ColorSwatchWidget : public QAbstractButton {
    Q_OBJECT
public:
    static inline const QString kClearIcon =
        QStringLiteral("assets/images/svg/card/desktop/icon_clear_color.svg");

    struct Fill {
        enum class Kind { none, solid, gradient, texture };
        Kind kind = Kind::none;
        QString color; // "#rrggbb"
        double opacity = 1;
        std::vector<QString> colors;   // gradient stops
        std::vector<double> opacities; // per stop; missing entries count as 1
        double angle = 0;              // degrees
        QImage texture;

        static Fill solid(QString color, double opacity = 1);
        static Fill gradient(std::vector<QString> colors, double angle, std::vector<double> opacities = {});
    };

    explicit ColorSwatchWidget(QWidget* parent = nullptr);
    void setFill(Fill fill);
    const Fill& fill() const { return m_fill; }
    // The brush the swatch is painted with inside r (a gradient runs across r).
    static QBrush brushFor(const Fill& fill, const QRectF& r);
    // A tap calls receiver's open(anchor) with the swatch as the popover's anchor, while receiver lives.
    template <class R> void opensPopover(R* receiver, void (R::*open)(QWidget* anchor)) {
        connect(this, &QAbstractButton::clicked, receiver,
                [this, receiver, open] { (receiver->*open)(this); });
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Fill m_fill;
};
