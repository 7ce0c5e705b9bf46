/*
 * Stacks a palette, a hue slider and an optional opacity slider, and forwards their moves to hooks
 * without changing the stored colour itself. The owner applies a move to its own colour and calls
 * back through showColor or showChosen to update the controls. A separate helper orders the
 * reporting of changes and remembers a drag's last result, so that it can be repeated as final
 * when the drag ends.
 */
#include "widget/dialog/vuvorozo/color_palette_block.h"

#include "common/utils/color_util.h"
#include "res/screen_util.h"
#include "widget/dialog/vuvorozo/color_picker_slider.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {
HsvColor opaqueOf(HsvColor c) {
    c.alpha = 1;
    return c;
}

HsvColor withAlpha(HsvColor c, double opacity) {
    c.alpha = opacity;
    return c;
}
} // namespace

ColorPaletteBlock::ColorPaletteBlock(const HsvColor& hsv, double opacity, bool showOpacity, Metrics metrics,
                                     Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_metrics(metrics)
    , m_hooks(std::move(hooks))
    , m_shown(hsv)
    , m_opacity(opacity) {
    setObjectName(QStringLiteral("colorPaletteBlock"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto color = [this](HsvColor c) {
        if (m_hooks.color)
            m_hooks.color(c);
    };
    auto end = [this] {
        if (m_hooks.dragEnd)
            m_hooks.dragEnd();
    };
    m_palette = new ColorPalette(opaqueOf(hsv), color, this);
    m_palette->setOnChangeEnd(end);
    m_palette->setRadius(W(6));
    m_hue = new ColorPickerSlider(TrackType::hue, opaqueOf(hsv), color, this);
    m_hue->setObjectName(QStringLiteral("hueSlider"));
    m_hue->setOnChangeEnd(end);
    if (m_metrics.width > 0) {
        m_palette->setFixedSize(Wi(m_metrics.width), Wi(m_metrics.paletteHeight));
        m_hue->setFixedSize(Wi(m_metrics.width), Wi(m_metrics.sliderHeight));
    } else {
        m_palette->setFixedHeight(Wi(m_metrics.paletteHeight));
        m_hue->setFixedHeight(Wi(m_metrics.sliderHeight));
    }
    m_column->addWidget(m_palette);
    m_column->addSpacing(Wi(m_metrics.paletteGap));
    m_column->addWidget(m_hue);
    setOpacityShown(showOpacity);
}

// The guarded m_alpha pointer doubles as the shown flag. Deleting the slider clears it at once and
// takes the widget out of the column, so a later call can build a new one.
void ColorPaletteBlock::setOpacityShown(bool shown) {
    if (shown == bool(m_alpha))
        return;
    if (!shown) {
        delete m_opacityGap.data();
        delete m_alpha.data();
        return;
    }
    m_opacityGap = new QWidget(this);
    m_opacityGap->setFixedHeight(Wi(m_metrics.opacityGap));
    // Built from the last shown colour and opacity, which showColor stores even while this slider
    // is absent.
    m_alpha = new ColorPickerSlider(
        TrackType::alpha, withAlpha(m_shown, m_opacity),
        [this](HsvColor c) {
            if (m_hooks.opacity)
                m_hooks.opacity(c.alpha);
        },
        this);
    m_alpha->setObjectName(QStringLiteral("opacitySlider"));
    m_alpha->setOnChangeEnd([this] {
        if (m_hooks.dragEnd)
            m_hooks.dragEnd();
    });
    if (m_metrics.width > 0)
        m_alpha->setFixedSize(Wi(m_metrics.width), Wi(m_metrics.sliderHeight));
    else
        m_alpha->setFixedHeight(Wi(m_metrics.sliderHeight));
    m_column->addWidget(m_opacityGap);
    m_column->addWidget(m_alpha);
}

void ColorPaletteBlock::showColor(const HsvColor& hsv, double opacity) {
    m_shown = hsv;
    m_opacity = opacity;
    if (m_palette)
        m_palette->setCurrentColor(opaqueOf(hsv));
    if (m_hue)
        m_hue->setCurrentColor(opaqueOf(hsv));
    if (m_alpha)
        m_alpha->setCurrentColor(withAlpha(hsv, opacity));
}

void ColorPaletteBlock::take(HsvColor& hsv, const HsvColor& moved) {
    hsv.hue = moved.hue;
    hsv.saturation = moved.saturation;
    hsv.value = moved.value;
}

// Equal hex texts leave hsv alone because a trip through RGB loses detail: for black, fromColor
// would return saturation 0 and the palette marker would jump.
void ColorPaletteBlock::follow(HsvColor& hsv, const QColor& shown) {
    if (ColorUtil::color2HEX(hsv.toColor()) != ColorUtil::color2HEX(shown))
        hsv = HsvColor::fromColor(shown, hsv.hue);
}

void ColorPaletteBlock::showChosen(ColorPaletteBlock* block, QLineEdit* hex, const QString& hexText,
                                   HsvColor& hsv, const QColor& shown, double opacity) {
    if (hex && hex->text() != hexText)
        hex->setText(hexText);
    follow(hsv, shown);
    if (block)
        block->showColor(hsv, opacity);
}

// An empty result during a drag keeps the earlier one, so the drag can still end with the last
// real value.
void ColorChanges::note(const std::optional<ColorResult>& r, bool fromDrag) {
    if (fromDrag)
        m_dragResult = r ? r : m_dragResult;
    else
        m_dragResult.reset();
}

void ColorChanges::deliver(const std::optional<ColorResult>& r) const {
    if (r && m_onChanged)
        m_onChanged(*r);
}

// The chooser is updated before the listener runs, so a listener that looks at it finds the new
// colour.
void ColorChanges::send(const std::optional<ColorResult>& r, bool fromDrag,
                        const std::function<void()>& show) {
    note(r, fromDrag);
    show();
    deliver(r);
}

void ColorChanges::endDrag() {
    std::optional<ColorResult> last = std::move(m_dragResult);
    // Moving from an optional leaves it engaged, so it is reset here; otherwise a second endDrag
    // would deliver again. A drag that produced no result ends silently.
    m_dragResult.reset();
    if (!last)
        return;
    last->isFinal = true;
    if (m_onChanged)
        m_onChanged(*last);
}
