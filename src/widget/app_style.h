#pragma once
// The app's widget look on top of the platform style: input fields draw no border of their own,
// check boxes have a thin grey outline and a white check on the theme colour.
#include <QProxyStyle>

class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override;
};
