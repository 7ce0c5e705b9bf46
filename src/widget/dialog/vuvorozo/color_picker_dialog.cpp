/*
 * Edits a solid colour, or the two end stops of a gradient, in a bottom sheet. Each control passes
 * its input to m_state, which works out the new colour and a possible result; send then records
 * it, refreshes the controls through sync and delivers it. Beside that state, m_hsv holds the
 * colour in the palette's own terms, so hue and saturation survive where RGB cannot express them.
 * Drag moves are sent as not final, and the end of the drag repeats the last one as final.
 */
#include "widget/dialog/vuvorozo/color_picker_dialog.h"

#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "widget/dialog/common/dialog_common_title.h"
#include "widget/dialog/vuvorozo/angle_setting_dialog.h"
#include "widget/dialog/vuvorozo/color_picker_slider.h"
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"
#include "widget/dialog/vuvorozo/color_sheet.h"
#include "widget/ui_icon_button.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The stop bar of the palette sheet: a strip with a round knob at each end.
class PickerStopBar : public QWidget {
public:
    // Keeps a reference to the state, so a plain update() is enough to show new stops or a new
    // selection. The state has to outlive the bar's use of it, and painting indexes stops 0 and 1,
    // so both must exist.
    PickerStopBar(const ColorPickerState& state, std::function<void(int)> onKnob, QWidget* parent)
        : QWidget(parent)
        , m_state(state)
        , m_onKnob(std::move(onKnob)) {
        setObjectName(QStringLiteral("PickerStopBar"));
        setFixedHeight(Wi(18));
    }
    QPointF knobCentre(int i) const {
        const double inset = W(8);
        return QPointF(i == 0 ? inset : width() - inset, height() / 2.0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double inset = W(8), h = W(8);
        const QRectF strip(inset, (height() - h) / 2, std::max(0.0, width() - 2 * inset), h);
        QLinearGradient g(strip.topLeft(), strip.topRight());
        const auto& stops = m_state.stops;
        // Stops are spaced evenly by index, whatever else they carry: two land at 0 and 1.
        for (std::size_t i = 0; i < stops.size(); ++i)
            g.setColorAt(double(i) / double(stops.size() - 1),
                         StringUtil::hexToColor(stops[i].color.value_or(QString())));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(strip, h / 2, h / 2);
        for (int i = 0; i < 2; ++i) {
            const QPointF c = knobCentre(i);
            const double r = W(9);
            p.setBrush(QColor(0, 0, 0, 30));
            p.drawEllipse(c + QPointF(0, 1), r + 0.5, r + 0.5);
            p.setBrush(Qt::white);
            p.drawEllipse(c, r, r);
            p.setBrush(StringUtil::hexToColor(stops[std::size_t(i)].color.value_or(QString())));
            p.drawEllipse(c, r - W(3), r - W(3));
            // The ring is drawn just outside the knob to mark the stop being edited; the pen is
            // then switched off again so that the next knob gets no outline.
            if (m_state.selectedStop == i) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(StringUtil::primaryColor(), W(2)));
                p.drawEllipse(c, r + W(1), r + W(1));
                p.setPen(Qt::NoPen);
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        for (int i = 0; i < 2; ++i)
            if (QLineF(knobCentre(i), e->position()).length() <= W(12)) {
                m_onKnob(i);
                return;
            }
    }

private:
    const ColorPickerState& m_state;
    std::function<void(int)> m_onKnob;
};

// The button gets an empty action; callers connect its clicked signal instead.
UiIconButton* pickerIcon(const char* path, QWidget* parent) {
    UiLoadImage::Args a;
    a.url = QString::fromLatin1(path);
    a.loadType = LoadType::svg;
    a.width = W(18);
    a.height = W(18);
    a.fit = BoxFit::contain;
    auto* b = new UiIconButton(a, {}, parent);
    b->setFixedSize(Wi(18), Wi(18));
    return b;
}

} // namespace

ColorPickerDialog::ColorPickerDialog(std::optional<ColorStop> curColor,
                                     std::optional<std::vector<ColorStop>> curColors, bool isGradient,
                                     std::optional<double> angle, OnChanged onChanged, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(curColor), std::move(curColors), isGradient, angle)
    , m_changes(std::move(onChanged)) {
    setObjectName(QStringLiteral("ColorPickerDialog"));
    initColorDialogAssets();
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ColorPickerDialog { background: white; }"));
    m_hsv = HsvColor::fromColor(m_state.selectColor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Both title icons get the same action, as there is nothing to confirm or undo: changes have
    // already been sent.
    const auto closer = [this] { close(); };
    col->addWidget(new DialogCommonTitle(
        isGradient ? QStringLiteral("调色板(渐变色)") : QStringLiteral("调色板"), closer, closer, this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(Wi(18), Wi(14), Wi(18), Wi(8));
    body->setSpacing(0);
    if (isGradient) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        auto* bar = new PickerStopBar(
            m_state, [this](int i) { tapKnob(i); }, this);
        m_stopRow = bar;
        row->addWidget(bar, 1);
        row->addSpacing(Wi(18));
        auto* swap = pickerIcon("assets/images/svg/card/icon_interchange.svg", this);
        swap->setObjectName(QStringLiteral("pickerSwap"));
        connect(swap, &QAbstractButton::clicked, this, &ColorPickerDialog::tapSwap);
        row->addWidget(swap);
        row->addSpacing(Wi(18));
        auto* angleIcon = pickerIcon("assets/images/svg/card/icon_angle.svg", this);
        angleIcon->setObjectName(QStringLiteral("pickerAngle"));
        connect(angleIcon, &QAbstractButton::clicked, this, &ColorPickerDialog::openAngle);
        row->addWidget(angleIcon);
        body->addLayout(row);
        body->addSpacing(Wi(14));
    }
    // The width stays 0, so the block fills the sheet's width, and paletteGap stays 0, so the hue
    // slider sits directly under the palette.
    ColorPaletteBlock::Metrics metrics;
    metrics.paletteHeight = 189;
    metrics.sliderHeight = 35;
    metrics.opacityGap = 4;
    ColorPaletteBlock::Hooks hooks;
    // Moves are passed as not final, which makes send treat them as part of a drag.
    hooks.color = [this](const HsvColor& c) { changeColor(c, false); };
    hooks.opacity = [this](double v) { changeOpacity(v, false); };
    hooks.dragEnd = [this] { endDrag(); };
    // A gradient gets no opacity slider. The clamp affects only what the slider shows, not the
    // state's opacity.
    m_block = new ColorPaletteBlock(m_hsv, std::clamp(m_state.opacity, 0.0, 1.0), !isGradient, metrics,
                                    std::move(hooks), this);
    body->addWidget(m_block);
    m_hex = new QLineEdit(m_state.hexText, this);
    m_hex->setObjectName(QStringLiteral("pickerHexField"));
    m_hex->setFrame(false);
    m_hex->setAlignment(Qt::AlignCenter);
    m_hex->setMaxLength(7);
    m_hex->setFixedHeight(Wi(40));
    m_hex->setStyleSheet(
        QStringLiteral("QLineEdit { background: #f1f2f4; border-radius: %1px; }").arg(Wi(6)));
    // textEdited fires for typing but not for setText, so the text that sync writes into the field
    // does not come back here as an edit.
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString& t) { editHex(t); });
    body->addWidget(m_hex);
    col->addLayout(body);
}

ColorPickerDialog* ColorPickerDialog::show(std::optional<ColorStop> curColor,
                                           std::optional<std::vector<ColorStop>> curColors, bool isGradient,
                                           std::optional<double> angle, OnChanged onChanged) {
    auto* d = new ColorPickerDialog(std::move(curColor), std::move(curColors), isGradient, angle,
                                    std::move(onChanged));
    d->m_overlayId = showColorSheet(d, false);
    return d;
}

void ColorPickerDialog::close() {
    closeColorSheet(this, m_overlayId);
}

// Brings the controls in line with m_state without sending anything. m_stopRow is null for a solid
// colour.
void ColorPickerDialog::sync() {
    ColorPaletteBlock::showChosen(m_block, m_hex, m_state.hexText, m_hsv, m_state.selectColor,
                                  std::clamp(m_state.opacity, 0.0, 1.0));
    if (m_stopRow)
        m_stopRow->update();
}

void ColorPickerDialog::send(std::optional<ColorResult> r, bool fromDrag) {
    m_changes.send(r, fromDrag, [this] { sync(); });
}

// Choosing a stop changes only what is being edited, so the sheet is refreshed and no result is
// sent.
void ColorPickerDialog::tapKnob(int stop) {
    m_state.tapKnob(stop);
    sync();
}

void ColorPickerDialog::tapSwap() {
    send(m_state.swapStops());
}

// The angle sheet is a separate overlay and could still report after this one is gone, hence the
// guarded pointer. Its values arrive live, one setAngle per slider change.
void ColorPickerDialog::openAngle() {
    QPointer<ColorPickerDialog> self(this);
    AngleSettingDialog::show(m_state.angle, [self](double a) {
        if (self)
            self->setAngle(a);
    });
}

// Sent as a non-drag change, which also drops any remembered drag result.
void ColorPickerDialog::setAngle(double a) {
    send(m_state.setAngle(a));
}

void ColorPickerDialog::changeColor(const HsvColor& c, bool isFinal) {
    // m_hsv takes the move before send, so when sync compares it with the state's colour an equal
    // hex leaves the exact hue and saturation in place.
    ColorPaletteBlock::take(m_hsv, c);
    QColor q = c.toColor();
    // The state gets an opaque colour because opacity travels separately, through changeOpacity.
    q.setAlphaF(1);
    send(m_state.changeColor(q, isFinal), !isFinal);
}

void ColorPickerDialog::changeOpacity(double v, bool isFinal) {
    send(m_state.changeOpacity(v, isFinal), !isFinal);
}

void ColorPickerDialog::endDrag() {
    m_changes.endDrag();
}

// The typed text is filtered before the state sees it, and sync writes the state's text back if
// the field differs. An empty result still refreshes the sheet but reaches no listener.
void ColorPickerDialog::editHex(const QString& text) {
    send(m_state.setHexText(ColorPickerState::filterHexText(text)));
}
