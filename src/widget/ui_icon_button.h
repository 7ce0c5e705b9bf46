#pragma once
// A tappable area around a picture (usually an SVG icon) with padding and a light ink on press.
#include "widget/ui_load_image.h"

#include <QAbstractButton>
#include <QMarginsF>

class UiIconButton : public QAbstractButton {
    Q_OBJECT
public:
    UiIconButton(UiLoadImage::Args icon, QMarginsF padding = {}, QWidget* parent = nullptr);
    UiLoadImage* image() const { return m_image; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    UiLoadImage* m_image;
    QMarginsF m_padding;
};
