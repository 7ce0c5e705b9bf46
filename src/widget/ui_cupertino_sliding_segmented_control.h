#pragma once
// A rounded row of mutually exclusive segments with a thumb that slides behind the selected one.
// A tap chooses a segment; pressing the thumb and sliding it moves it segment by segment. The
// owner keeps the selected value: the control reports a choice through onValueSelected and shows
// the value the owner sets. Lengths are design lengths, scaled at every layout.
#include "widget/segmented_control_geometry.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

class UiCupertinoSlidingSegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QList<QPair<int, QString>> segments; // value and label, in display order
        std::optional<int> selectedValue;
        std::function<void(int)> onValueSelected;
        QColor backgroundColor = QColor::fromRgba(0xFFF1F2F4);
        QColor thumbColor = Qt::white;
        double rowHeight = 30;         // design length
        QMarginsF padding{4, 2, 4, 1}; // design lengths
    };

    explicit UiCupertinoSlidingSegmentedControl(Args args, QWidget* parent = nullptr);
    ~UiCupertinoSlidingSegmentedControl() override;

    // The owner's new selected value; ignored while the thumb is dragged.
    void setSelectedValue(std::optional<int> value);
    std::optional<int> selectedValue() const { return m_args.selectedValue; }
    std::optional<int> highlightedValue() const { return m_highlighted; }
    std::optional<int> pressedValue() const { return m_pressed; }
    bool thumbDragging() const { return m_dragStartedOnThumb.value_or(false); }
    double thumbScale() const { return m_thumbScale; }
    bool thumbSliding() const;
    // The row's geometry at the current size and scale, and where the row starts in the widget.
    SegmentedControlGeometry rowGeometry() const;
    QPointF rowOrigin() const;
    // The thumb as drawn last (unscaled, widget coordinates); none without a highlighted segment.
    std::optional<QRectF> lastThumbRect() const;
    double labelOpacity(int position) const;
    // The opacity the label is fading to (0.2 for a pressed segment that is not highlighted).
    double labelOpacityTarget(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    enum class Gesture { none, maybeTap, drag };

    int positionOf(std::optional<int> value) const;
    std::optional<int> valueAtX(double widgetX) const;
    QFont labelFont(bool highlighted) const;
    void onDown(QPointF p);
    void onUpdate(QPointF p);
    void onEnd();
    void onCancel();
    void onTapUp(QPointF p);
    void onPressedChangedByGesture(std::optional<int> v);
    void onHighlightChangedByGesture(std::optional<int> v);
    void playThumbScale(bool expanding);
    void startThumbSlide();
    void fadeLabels();
    QRectF currentThumbRect(const SegmentedControlGeometry& g, int position);

    Args m_args;
    std::optional<int> m_highlighted;
    std::optional<int> m_pressed;
    std::optional<bool> m_dragStartedOnThumb;

    QVariantAnimation* m_thumbAnim;
    double m_thumbT = 0;
    struct Tween {
        QRectF from;
        QRectF to;
        double start = 0;
    };
    std::optional<Tween> m_tween;
    std::optional<QRectF> m_lastThumb; // row coordinates

    QVariantAnimation* m_scaleAnim;
    double m_thumbScale = 1;

    QList<QVariantAnimation*> m_fades;
    QList<double> m_opacity;
    QList<double> m_fadeTarget;

    Gesture m_gesture = Gesture::none;
    QPointF m_downPos;
    QTimer m_longPress;
};
