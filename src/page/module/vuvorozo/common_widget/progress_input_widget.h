#pragma once
// The slider row of the property column: title, a continuous slider and a number field. Every
// slider movement reports its raw position; a drag's end is reported 50 ms after the release; a
// committed field reports both at once. The collage page uses it without the end callback.
#include "page/module/vuvorozo/common_widget/commit_line_edit.h"

#include <memory>

class QLabel;
class StepTimer;

// A slider over doubles: no steps, every pixel of movement reports.
class PropertySlider : public QWidget {
    Q_OBJECT
public:
    explicit PropertySlider(QWidget* parent = nullptr);
    void setRange(double min, double max);
    void setValue(double v); // no report
    double value() const { return m_value; }
    bool isDragging() const { return m_dragging; }
    // The value under a horizontal position in the slider's own coordinates.
    double valueAt(double x) const;

    std::function<void(double)> onMoved;
    std::function<void(double)> onReleased;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double thumbRadius() const;
    void moveTo(double x);

    double m_min = 0;
    double m_max = 1;
    double m_value = 0;
    bool m_dragging = false;
};

class ProgressInputWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEndDelayMs = 50;
    static constexpr int kMaxCharacters = 7;

    struct Values {
        std::function<void(double)> onChanged;
        QString title;
        double max = 1;
        double min = 0;
        double value = 0;
        std::function<void(double)> onChangedEnd; // may be empty
    };

    // endTimer: the 50 ms delay after a release (tests fire it by hand); null for a Qt timer.
    explicit ProgressInputWidget(QWidget* parent = nullptr, std::shared_ptr<StepTimer> endTimer = nullptr);
    void setValues(Values values);
    // Shows value in the slider and the field, the row's callbacks and bounds as they are: what a
    // step of the row's own drag needs.
    void showValue(double value);

    PropertySlider* slider() const { return m_slider; }
    CommitLineEdit* field() const { return m_field; }

private:
    void released(double v);
    void committed(const QString& text);

    Values m_values;
    std::shared_ptr<StepTimer> m_endTimer;
    QLabel* m_title = nullptr;
    PropertySlider* m_slider = nullptr;
    CommitLineEdit* m_field = nullptr;
};

// The row as the panels write it: note the upper bound comes before the lower one.
ProgressInputWidget* progressInputWidget(std::function<void(double)> onChanged, const QString& title,
                                         double max, double min, double value,
                                         std::function<void(double)> onChangedEnd = nullptr,
                                         QWidget* parent = nullptr);
