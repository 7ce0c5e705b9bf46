#pragma once
// A ruler picker for whole numbers: a strip of labelled grids scrolls sideways under a fixed mark
// in its centre and the value under the mark is reported at every movement; when the user lets go
// the strip glides to that value. Drag it with the mouse or scroll it with the wheel; it never
// scrolls past either end.
#include "widget/dynamic_box/horizontal_numberpicker/number_picker_item.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QTimer;
class QVariantAnimation;

struct NumberPickerConfig {
    static inline const QString kRangeError =
        QStringLiteral("(maxValue - minValue)~/step必须是subGridCountPerGrid的整数倍");

    int initialValue = 0;
    int minValue = 0;
    int maxValue = 180;
    int step = 1;
    double rulerWidth = 0;
    double rulerHeight = 0;
    int subGridCountPerGrid = 10;
    double subGridWidth = 0;
    std::function<void(int)> onSelectedChanged;
    std::function<QString(int)> titleTransformer; // the decimal number when empty
    QColor tickColor = MyPainter::kScaleColor;
    QColor indicatorColor = QColor(0x39, 0x95, 0xFF);
    QColor labelColor = MyPainter::kTitleColor;

    // The construction check: the range must split into whole grids.
    std::optional<QString> error() const;

    int gridCount() const { return (maxValue - minValue) / step / subGridCountPerGrid + 1; }
    double gridWidth() const { return subGridWidth * subGridCountPerGrid; }
    int listViewItemCount() const { return gridCount() + 2; }
    double paddingItemWidth() const { return rulerWidth / 2 - gridWidth() / 2; }
    // The furthest the strip scrolls: the last grid's middle under the mark.
    double maxOffset() const { return (gridCount() - 1) * gridWidth(); }

    // The value under the mark at a scroll offset: whole sub-grids, halves up.
    int valueAt(double offset) const;
    double offsetOf(int value) const;
    QString titleOf(int value) const;
};

class HorizontalNumberPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGlideMs = 200;
    static constexpr int kWheelRestMs = 150;  // a wheel pause this long ends the scroll
    static constexpr double kWheelNotch = 20; // pixels per wheel notch

    // A configuration that fails the check keeps its message in error() and draws nothing.
    explicit HorizontalNumberPicker(NumberPickerConfig config, QWidget* parent = nullptr);

    const NumberPickerConfig& config() const { return m_config; }
    std::optional<QString> error() const { return m_error; }

    // The strip: item 0 and the last are blank ends, the others grids.
    int itemCount() const;
    double itemWidth(int index) const;
    // The grid of item index (1 .. itemCount - 2).
    NumberPickerItem gridItem(int index) const;

    double offset() const { return m_offset; }
    int value() const { return m_config.valueAt(m_offset); }
    bool gliding() const;
    // A scroll to offset (kept inside the strip), reported like one by the user.
    void scrollTo(double offset);
    // Glides to the value's offset.
    void select(int value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    void scrollingStopped();

    NumberPickerConfig m_config;
    std::optional<QString> m_error;
    double m_offset = 0;
    bool m_dragging = false;
    double m_lastX = 0;
    QVariantAnimation* m_glide = nullptr;
    QTimer* m_wheelRest = nullptr;
};
