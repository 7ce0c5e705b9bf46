#pragma once
// One tappable row of the personal pages: a white ground rounded at the given corners, the title
// at the left and, at the right, a value (or a grey hint), a gap and the right arrow. The whole
// row is the tap target and shows a light grey splash.
#include "res/ui_decorations.h"

#include <QAbstractButton>
#include <QColor>

class QHBoxLayout;
class QLabel;

class MineItemWidget : public QAbstractButton {
    Q_OBJECT
public:
    struct Args {
        QString title;
        QString value;
        QString hint;
        CornerRadii radii;
        double height = 54;
        double left = 18;
        double right = 16;
        // the value takes the free space, right-aligned and cut with an ellipsis
        bool elideValue = false;
        QColor valueColor = QColor::fromRgb(0x66, 0x66, 0x6A);
    };
    explicit MineItemWidget(Args args, QWidget* parent = nullptr);

    static constexpr const char* kArrowAsset = "assets/images/svg/common/icon_arrow_right.svg";
    // Corner radii of a row by its place in a card.
    static CornerRadii radii(bool top, bool bottom, double radius);

    QString title() const { return m_args.title; }
    // what the value cell shows (the value, or the hint when it is empty)
    QString shownValue() const;
    const CornerRadii& corners() const { return m_args.radii; }
    QHBoxLayout* row() const { return m_row; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Args m_args;
    QLabel* m_value = nullptr;
    QHBoxLayout* m_row = nullptr;
};

// The right-pointing arrow of the rows, 8 × 8, #99999A.
QWidget* mineArrowIcon(QWidget* parent);
// A thin grey line indented `indent` on both sides.
QWidget* mineDivider(double thickness, double indent, QColor color, QWidget* parent);
