/*
 * Edits a nine-patch shape: its picture preview, opacity, colour and the four insets of its
 * stretchable centre. build() lays out the rows for the selected shape and records their layout in
 * m_builtShape; refreshInPlace() then writes another shape's values into the same widgets as long
 * as that layout still matches. Insets are shown as distances from the four sides but stored as
 * the edges of a slice, so insetShown() and insetCommitted() convert in opposite directions. Inset
 * and colour edits go through the controller's editSelected(), and the panel is rebuilt from the
 * state afterwards.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_shape_widget.h"

#include "common/utils/regex_util.h"
#include "page/module/vuvorozo/common_widget/commit_line_edit.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/color_swatch_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/dialog/vuvorozo/color_receivers.h"
#include "widget/dialog/vuvorozo/color_result.h"
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Gives the slice as left, top, right and bottom edges measured from the top left corner, so
// callers may index four numbers unchecked. A missing slice, or one without exactly four numbers,
// becomes the whole shape: 120 by 80 gives {0, 0, 120, 80}, which shows as four insets of 0.
std::vector<double> shapeSliceOf(const ShapeWidget& s) {
    if (s.centerSlice && s.centerSlice->size() == 4)
        return *s.centerSlice;
    return {0, 0, s.width.value_or(0), s.height.value_or(0)};
}

// Rounds up to a whole unit; the allowance is far smaller than a real fraction, so 30.2 still
// becomes 31.
double shapeCeil(double v) {
    // 30.000000001 left by a subtraction is still 30
    return std::ceil(v - 1e-9);
}

// The sample nine-patch with its centre guides, behind the four fields.
class ShapePatchSample : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The drawing is fixed and does not follow the shape's own slice: the dashed guides sit a
    // quarter of the way in from the sides of the sample.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(W(40), W(22), -W(40), -W(22));
        p.setPen(QPen(QColor(0xBB, 0xBB, 0xBB), W(1)));
        p.setBrush(QColor(0xF2, 0xF4, 0xF8));
        p.drawRoundedRect(r, W(8), W(8));
        p.setPen(QPen(QColor(0x5B, 0x8C, 0xFF), W(1), Qt::DashLine));
        const QRectF c = r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
        p.setBrush(Qt::NoBrush);
        p.drawRect(c);
    }
};
} // namespace

EditOrderShapeWidget::EditOrderShapeWidget(VuvoRozoDesktopLogicMixin& logic, EditOrderPanelActions deps,
                                           MediaPanelActions media, QWidget* parent)
    : MediaOrderPanel(logic, std::move(deps), std::move(media), parent) {
    setObjectName(QStringLiteral("EditOrderShapeWidget"));
    rebuild();
}

// Left and top are the stored edges themselves, unrounded; right and bottom are distances from the
// far side, rounded up. With a width of 120 and a slice of {12, 10, 90, 60}, left shows 12 and
// right shows 120 - 90 = 30.
double EditOrderShapeWidget::insetShown(const ShapeWidget& shape, Inset side) {
    const std::vector<double> c = shapeSliceOf(shape);
    switch (side) {
    case Inset::left:
        return c[0];
    case Inset::top:
        return c[1];
    case Inset::right:
        return shapeCeil(shape.width.value_or(0) - c[2]);
    case Inset::bottom:
        return shapeCeil(shape.height.value_or(0) - c[3]);
    }
    return 0;
}

// An inset may grow until it meets the opposite edge of the slice. For a width of 120 with edges
// 12 and 90, left may reach 90 and right may reach 120 - 12 = 108.
double EditOrderShapeWidget::insetUpper(const ShapeWidget& shape, Inset side) {
    const std::vector<double> c = shapeSliceOf(shape);
    switch (side) {
    case Inset::left:
        return c[2];
    case Inset::top:
        return c[3];
    case Inset::right:
        return shape.width.value_or(0) - c[0];
    case Inset::bottom:
        return shape.height.value_or(0) - c[1];
    }
    return 0;
}

// Works on a copy of the slice and leaves the shape alone. Text that is no finite number gives
// none, and so does a number that rounds up to the inset already shown. On a width of 120, "19.5"
// in the right field becomes 20 and moves the right edge to 100.
std::optional<std::vector<double>> EditOrderShapeWidget::insetCommitted(const ShapeWidget& shape, Inset side,
                                                                        const QString& text) {
    bool ok = false;
    const double typed = text.toDouble(&ok);
    if (!ok || !std::isfinite(typed))
        return std::nullopt;
    const double n = std::ceil(typed);
    if (n == shapeCeil(insetShown(shape, side)))
        return std::nullopt;
    std::vector<double> c = shapeSliceOf(shape);
    switch (side) {
    case Inset::left:
        c[0] = n;
        break;
    case Inset::top:
        c[1] = n;
        break;
    case Inset::right:
        c[2] = shape.width.value_or(0) - n;
        break;
    case Inset::bottom:
        c[3] = shape.height.value_or(0) - n;
        break;
    }
    return c;
}

void EditOrderShapeWidget::commitInset(Inset side, const QString& text) {
    const Widgets* e = selected();
    if (!m_logic || !e || !e->shapeWidget)
        return;
    const std::optional<std::vector<double>> slice = insetCommitted(*e->shapeWidget, side, text);
    if (!slice) {
        // "12" on 12.0: the field shows the value again, not what was typed
        static const char* const names[] = {"insetLeft", "insetTop", "insetRight", "insetBottom"};
        // The names are indexed by the enum's value, so their order must follow Inset, and they
        // must equal the object names given in patch9SettingWidget().
        if (auto* field = findChild<InputWidget*>(QLatin1String(names[int(side)])))
            if (auto* line = qobject_cast<CommitLineEdit*>(field->editor()))
                line->showText(RegexUtil::realText(insetShown(*e->shapeWidget, side)));
        return;
    }
    m_logic->editSelected([&slice](Widgets& w) { w.shapeWidget->centerSlice = *slice; },
                          DynamicBoxLogic::Edit::step);
    // Moving one edge changes the opposite field's upper limit, so the fields need new validators
    // as well as new values.
    rebuild();
}

void EditOrderShapeWidget::setShapeColor(QWidget* anchor) {
    const Widgets* e = selected();
    if (!e || !e->shapeWidget)
        return;
    // The popover may still report after the panel is gone, so the callback holds a guarded
    // pointer.
    QPointer<EditOrderShapeWidget> self(this);
    media().openColor(anchor, ColorReceivers::shapeOptions(*e->shapeWidget), [self](const ColorResult& r) {
        if (self)
            self->applyColor(r);
    });
}

void EditOrderShapeWidget::applyColor(const ColorResult& result) {
    if (!m_logic)
        return;
    // Changes during a drag are written without a step; the final one carries Edit::step, so a
    // whole drag makes one step.
    const bool applied = m_logic->editSelected(
        [&result](Widgets& w) {
            // The selection may have moved to another kind of element while the popover was open.
            if (w.shapeWidget)
                ColorReceivers::shape(*w.shapeWidget, result);
        },
        result.isFinal ? DynamicBoxLogic::EditFlags(DynamicBoxLogic::Edit::step)
                       : DynamicBoxLogic::EditFlags());
    if (applied)
        rebuild();
}

QWidget* EditOrderShapeWidget::colorPreview(const ShapeWidget& shape, QWidget* parent) {
    auto* swatch = new ColorSwatchWidget(parent);
    swatch->setObjectName(QStringLiteral("shapeSwatch"));
    swatch->setFixedSize(Wi(84), Wi(33));
    swatch->opensPopover(this, &EditOrderShapeWidget::setShapeColor);
    // Must be set before showColor(), which paints through m_swatch.
    m_swatch = swatch;
    showColor(shape);
    return swatch;
}

void EditOrderShapeWidget::showColor(const ShapeWidget& shape) {
    if (!m_swatch)
        return;
    // A gradient with entries wins over a plain colour; with neither, the swatch gets an empty
    // fill.
    if (shape.gradient && !shape.gradient->empty())
        m_swatch->setFill(ColorSwatchWidget::Fill::gradient(
            *shape.gradient, shape.gradientDegree, shape.opacityList.value_or(std::vector<double>{})));
    else if (shape.color)
        m_swatch->setFill(ColorSwatchWidget::Fill::solid(*shape.color, 1)); // the colour opacity is not shown
    else
        m_swatch->setFill({});
}

// Called by build() and again by refreshInPlace(), so the strip and its fields are kept under
// fixed keys and just receive new values the second time.
QWidget* EditOrderShapeWidget::patch9SettingWidget(const ShapeWidget& shape, QWidget* parent) {
    auto* strip = keep(QStringLiteral("shape.patch"), parent, [](QWidget* p) {
        auto* w = new ShapePatchSample(p);
        w->setProperty("kept", true);
        return w;
    });
    strip->setFixedSize(Wi(212), Wi(124));
    // Centres are in the strip's 212 by 124 units. With fields of 54 by 25 they touch its borders:
    // the left one spans 0 to 54, the right one 158 to 212, the bottom one ends at 124.
    const struct {
        Inset side;
        const char* name;
        QPointF centre;
    } fields[] = {{Inset::left, "insetLeft", {27, 62}},
                  {Inset::top, "insetTop", {106, 12.5}},
                  {Inset::right, "insetRight", {185, 62}},
                  {Inset::bottom, "insetBottom", {106, 111.5}}};
    QPointer<EditOrderShapeWidget> self(this);
    for (const auto& f : fields) {
        auto* field = keep(QStringLiteral("shape.") + QLatin1String(f.name), strip,
                           [](QWidget* p) { return new InputWidget(InputWidget::Keyboard::number, p); });
        field->setObjectName(QLatin1String(f.name));
        // Made anew on every call because the limit depends on the shape's present slice.
        std::shared_ptr<QValidator> validator(RegexUtil::validatorFormatter(0, insetUpper(shape, f.side)));
        InputWidget::Values v;
        v.size = {54, 25};
        v.text = RegexUtil::realText(insetShown(shape, f.side));
        v.inputFormatters = {TextFieldDialog::formatterFrom(validator)};
        v.keyboardType = InputWidget::Keyboard::number;
        v.textAlign = Qt::AlignHCenter;
        v.textAlignVertical = Qt::AlignVCenter;
        v.fillColor = Qt::white;
        const Inset side = f.side;
        v.onChanged = [self, side](const QString& t) {
            if (self)
                self->commitInset(side, t);
        };
        field->setValues(std::move(v));
        field->move(Wi(f.centre.x() - 27), Wi(f.centre.y() - 12.5));
        // A child added to a parent that is already visible stays hidden until it is shown.
        field->show();
    }
    return strip;
}

void EditOrderShapeWidget::build() {
    // Cleared first, so that leaving early without a shape makes refreshInPlace() refuse and ask
    // for a rebuild.
    m_builtShape.clear();
    QWidget* body = nullptr;
    const std::vector<MenuEntity> menu =
        m_logic ? m_logic->dynamicBoxState().editMenu : std::vector<MenuEntity>{};
    QVBoxLayout* col = beginBuild(QStringLiteral("点九图"), menu, &body);
    const Widgets* e = selected();
    if (!m_logic || !e || !e->shapeWidget) {
        col->addStretch(1);
        return;
    }
    const ShapeWidget shape = *e->shapeWidget;
    const QString rows = rowsShape(m_logic->dynamicBoxState().editMenu, *e, QString());
    const int pageType = m_logic->dynamicBoxState().pageType;
    geometrySection(body, col, true);

    col->addWidget(sectionLabel(QStringLiteral("预览"), body));
    auto* preview = new FittedPicture(previewPicture(shape.imgLocalFile.value_or(QString())), false, body);
    preview->setObjectName(QStringLiteral("shapePreview"));
    preview->setFixedSize(Wi(212), Wi(124));
    col->addWidget(preview);
    m_preview = preview;
    col->addWidget(orderDivider(body));

    col->addWidget(opacityRow(body));
    col->addWidget(orderDivider(body));

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(sectionLabel(QStringLiteral("颜色"), body));
    colourRow->addStretch(1);
    colourRow->addWidget(colorPreview(shape, body));
    col->addLayout(colourRow);

    // refreshInPlace() repeats this page test; the two have to agree.
    if (pageType == 0 || pageType == 2) {
        col->addWidget(orderDivider(body));
        col->addWidget(sectionLabel(QStringLiteral("可拉伸区域"), body));
        col->addWidget(patch9SettingWidget(shape, body));
    }
    col->addStretch(1);
    m_builtShape = rows;
}

// Refuses when the selection is no shape, when the last build made no shape rows, when a widget it
// writes to is gone, or when the rows would differ. Otherwise the existing widgets take the new
// values and the layout is untouched.
bool EditOrderShapeWidget::refreshInPlace() {
    const Widgets* e = selected();
    if (!m_logic || !e || !e->shapeWidget || m_builtShape.isEmpty() || !body() || !m_preview || !m_swatch ||
        rowsShape(m_logic->dynamicBoxState().editMenu, *e, QString()) != m_builtShape)
        return false;
    const ShapeWidget& shape = *e->shapeWidget;
    m_preview->setImage(previewPicture(shape.imgLocalFile.value_or(QString())));
    opacityRow(body());
    showColor(shape);
    const int pageType = m_logic->dynamicBoxState().pageType;
    if (pageType == 0 || pageType == 2)
        patch9SettingWidget(shape, body());
    return true;
}
