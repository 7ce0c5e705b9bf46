/*
 * Builds the crop tool bar and turns its controls into three callbacks: the rotation while it
 * changes, the end of crop mode, and a zoom step. The angle shown lives in m_sliderRotation, which
 * is read from the logic on construction and afterwards changes through the slider or the reset
 * button. showRotation pushes it into the slider row after each change. Back ends crop mode
 * without an angle and confirm ends it with one, which is how the receiver tells them apart.
 */
#include "page/tool/desktop_collage/desktop_collage_crop_widget.h"

#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/tool/desktop_collage/desktop_collage_logic.h"
#include "page/tool/view_parts/tool_view_parts.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_lines.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A bare icon button: no fill, the icon centred.
class DesktopCollageCropIconButton : public QAbstractButton {
public:
    DesktopCollageCropIconButton(const QString& asset, int size, QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(size, size);
        // The icon is as large as the button, so painting it at 0,0 centres it. It is rendered
        // once, at the pixel ratio the button has on construction.
        m_icon = ToolViewParts::icon(asset, size, std::nullopt, devicePixelRatioF());
    }

protected:
    // QAbstractButton leaves painting to its subclasses, so this override is required.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, m_icon);
    }

private:
    QPixmap m_icon;
};
} // namespace

DesktopCollageCropWidget::DesktopCollageCropWidget(
    DesktopCollageLogic* logic, std::function<void(int)> onRotationChanged,
    std::function<void(std::optional<int>)> onRotationChangeEnd, std::function<void(double)> onScaleChanged,
    QWidget* parent)
    : QWidget(parent)
    , m_logic(logic)
    , m_onRotationChanged(std::move(onRotationChanged))
    , m_onRotationChangeEnd(std::move(onRotationChangeEnd))
    , m_onScaleChanged(std::move(onScaleChanged)) {
    setObjectName(QStringLiteral("DesktopCollageCropWidget"));
    // Read before the rows are built, because showRotation() below hands this value to the slider.
    m_sliderRotation = rotation();
    const QColor line(0xE1, 0xE1, 0xE6);
    auto* col = new QVBoxLayout(this);
    // No outer margins, so the dividing lines run the full width; each section brings its own
    // padding.
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // header: back arrow and "裁剪"
    auto* back = new UiButton(QString(), UiButtonStyle::whiteButtonStyle(), std::nullopt, this);
    back->setObjectName(QStringLiteral("cropBack"));
    // The button's own text is empty and the visible title is a child label, so assistive tools
    // need the name set here.
    back->setAccessibleName(QStringLiteral("裁剪"));
    back->setCursor(Qt::PointingHandCursor);
    back->setFixedHeight(Wi(48));
    auto* hr = new QHBoxLayout(back);
    hr->setContentsMargins(Wi(14), 0, Wi(14), 0);
    hr->setSpacing(Wi(6));
    auto* arrow = new QLabel(back);
    arrow->setPixmap(ToolViewParts::icon(QStringLiteral("assets/images/svg/card/desktop/icon_arrow_left.svg"),
                                         Wi(14), std::nullopt, devicePixelRatioF()));
    // The arrow and the title let mouse events through, so a click on either lands on the button
    // beneath them.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    hr->addWidget(arrow);
    auto* title = new UiLabel(QStringLiteral("裁剪"), UiTextStyles::textBlack14MediumStyle(), back);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    hr->addWidget(title);
    hr->addStretch(1);
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (m_onRotationChangeEnd)
            m_onRotationChangeEnd(std::nullopt);
    });
    m_back = back;
    col->addWidget(back);
    col->addWidget(new UiHorizontalLine(1, line, 0, this));

    auto* body = new QWidget(this);
    auto* bc = new QVBoxLayout(body);
    bc->setContentsMargins(Wi(14), Wi(16), Wi(14), Wi(16));
    bc->setSpacing(Wi(16));
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(
        new UiLabel(QStringLiteral("图片调整"), UiTextStyles::textBlack14MediumStyle(), body));
    titleRow->addStretch(1);
    auto* reset = new DesktopCollageCropIconButton(
        QStringLiteral("assets/images/svg/card/desktop/icon_reset.svg"), Wi(16), body);
    reset->setObjectName(QStringLiteral("cropReset"));
    reset->setToolTip(QStringLiteral("重置"));
    connect(reset, &QAbstractButton::clicked, this, &DesktopCollageCropWidget::reset);
    m_reset = reset;
    titleRow->addWidget(reset);
    bc->addLayout(titleRow);

    m_rotation = new ProgressInputWidget(body);
    m_rotation->setObjectName(QStringLiteral("旋转"));
    bc->addWidget(m_rotation);
    showRotation();

    auto* zoomRow = new QHBoxLayout;
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomRow->setSpacing(Wi(8));
    auto* zoomLabel = new QLabel(QStringLiteral("缩放"), body);
    QFont f = zoomLabel->font();
    // QFont accepts only pixel sizes above zero, so a very small screen scale is held at 1.
    f.setPixelSize(std::max(1, qRound(sp(12))));
    zoomLabel->setFont(f);
    zoomLabel->setStyleSheet(QStringLiteral("color:#666666;"));
    zoomRow->addWidget(zoomLabel);
    zoomRow->addStretch(1);
    // Captures by reference are fine for this helper, which is used only inside the constructor.
    // The click handler outlives it and therefore copies step. The label also serves as the object
    // name.
    const auto zoomButton = [&](const QString& label, const QString& asset, double step) {
        UiButton* b = ToolViewParts::iconTextButton(
            label, asset, UiButtonStyle::desktopButtonF2F4F8R4(), UiTextStyles::textBlack12Style(),
            QColor(0x33, 0x33, 0x33), QSize(Wi(77), Wi(33)), Wi(14), body);
        b->setObjectName(label);
        connect(b, &QAbstractButton::clicked, this, [this, step] {
            if (m_onScaleChanged)
                m_onScaleChanged(step);
        });
        zoomRow->addWidget(b);
        return b;
    };
    m_enlarge = zoomButton(QStringLiteral("放大"),
                           QStringLiteral("assets/images/svg/card/desktop/icon_enlargement.svg"), kZoomStep);
    // Both buttons share one callback and the sign gives the direction: 0.01 enlarges, -0.01
    // reduces.
    m_reduce = zoomButton(QStringLiteral("缩小"),
                          QStringLiteral("assets/images/svg/card/desktop/icon_reduction.svg"), -kZoomStep);
    bc->addLayout(zoomRow);
    col->addWidget(body);
    col->addWidget(new UiHorizontalLine(1, line, 0, this));

    auto* confirmHolder = new QWidget(this);
    auto* cr = new QHBoxLayout(confirmHolder);
    cr->setContentsMargins(Wi(14), Wi(16), Wi(14), Wi(16));
    UiButton* confirm = ToolViewParts::iconTextButton(
        QStringLiteral("确定并返回"), QStringLiteral("assets/images/svg/card/desktop/icon_select_right.svg"),
        UiButtonStyle::themeButtonStyle(), UiTextStyles::textWhite13MediumStyle(), Qt::white,
        QSize(Wi(212), Wi(38)), Wi(14), confirmHolder);
    confirm->setObjectName(QStringLiteral("确定并返回"));
    // The angle is read from the logic at the moment of the click, not from m_sliderRotation, so
    // what is confirmed is the rotation the selected cell really has.
    connect(confirm, &QAbstractButton::clicked, this, [this] {
        if (m_onRotationChangeEnd)
            m_onRotationChangeEnd(rotation());
    });
    m_confirm = confirm;
    cr->addWidget(confirm);
    col->addWidget(confirmHolder);
    // The stretch takes up the spare height and keeps the sections at the top.
    col->addStretch(1);
}

// The logic is held weakly, so the bar can outlive it; the angle then reads as 0.
int DesktopCollageCropWidget::rotation() const {
    return m_logic ? m_logic->getSelectedWidgetRotation() : 0;
}

// Passes the complete set of values again, callback included. rotationChanged calls this from
// within that callback, so setValues must not report the value it is given as a change, or the two
// would call each other without end.
void DesktopCollageCropWidget::showRotation() {
    m_rotation->setValues({[this](double v) { rotationChanged(v); }, QStringLiteral("旋转"), 360, 0,
                           double(m_sliderRotation), nullptr});
}

// The whole number goes back into the row before it is reported, so row, field and callback agree:
// 45.7 leaves all three at 45.
void DesktopCollageCropWidget::rotationChanged(double v) {
    m_sliderRotation = int(v); // truncated: 359.8 shows 359
    showRotation();
    if (m_onRotationChanged)
        m_onRotationChanged(m_sliderRotation);
}

// Returns to the angle recorded on entering crop mode, and crop mode stays on. If it began at 30
// and the slider stands at 120, the row and the callback both get 30. Zoom steps are not reported
// as undone, since m_onScaleChanged is not called.
void DesktopCollageCropWidget::reset() {
    const int start = m_logic ? m_logic->state().cropStartRotation.value_or(0) : 0;
    m_sliderRotation = start;
    showRotation();
    if (m_onRotationChanged)
        m_onRotationChanged(start);
}
