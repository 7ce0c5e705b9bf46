/*
 * Shows and edits the selected element's position, size and rotation, plus two permission switches
 * when the panel is not for a shape. build() copies the element's values into kept child widgets,
 * whose callbacks come back to the commit, angle and toggle methods. These change the element
 * through editSelected(), and the geometry edits recompute its corners in the same step. Typed
 * values are saved at once with saveData(), while an angle drag makes live edits and saves when it
 * ends. The switches take a separate quiet path.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/common_order_edit_widget.h"
#include "common/utils/number_util.h"

#include "page/module/vuvorozo/common_widget/commit_line_edit.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/common_widget/property_switch_widget.h"
#include "page/module/vuvorozo/common_widget/suffix_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "res/screen_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace {
QLabel* geometryLabel(const QString& text, QWidget* parent, bool heading) {
    return heading ? orderLabel(text, parent, 14, "#333333", true) : orderLabel(text, parent);
}

// A typed number, nullopt for a text that is no number yet ("-", ".").
std::optional<double> geometryNumber(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The frame and the marquee read the corners: they follow the box.
void geometryCorners(Widgets& w) {
    // Needed in every edit that changes the position, size or angle. The old corners are cleared
    // first, so cornerPointsOf() gets a box that no longer carries them.
    w.cornerPoint.reset();
    w.cornerPoint = DynamicBoxLogic::cornerPointsOf(w);
}
} // namespace

CommonOrderEditWidget::CommonOrderEditWidget(DynamicBoxLogic& logic, bool isShape, EditOrderPanelActions deps,
                                             QWidget* parent, double sideMargin)
    : EditOrderPanel(logic, std::move(deps), parent)
    , m_isShape(isShape)
    , m_sideMargin(sideMargin) {
    setObjectName(QStringLiteral("CommonOrderEditWidget"));
    rebuild();
}

QString CommonOrderEditWidget::shownWhole(double v) {
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // Cuts toward zero, so 12.9 shows as "12" and -3.7 as "-3". The commit methods compare typed
    // text with this same form to tell whether the user changed anything.
    return QString::number(qint64(std::trunc(v)));
}

bool CommonOrderEditWidget::rebuildsOn(const QStringList& ids) const {
    // also every change of the history: moves and turns made on the canvas show in the fields
    return EditOrderPanel::rebuildsOn(ids) ||
           (m_logic && ids.contains(m_logic->dynamicBoxState().historyKey));
}

void CommonOrderEditWidget::build() {
    auto* scope = keep(QStringLiteral("geo.scope"), this, [](QWidget* p) {
        auto* s = new FocusScopeBox(p);
        s->setObjectName(QStringLiteral("geometryScope"));
        return s;
    });
    // This outer layout belongs to the panel and is made on each build, unlike the scope's inner
    // layout, which is made once.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scope);
    const Widgets* e = selected();
    // Without a selection the scope is hidden, not deleted, so its fields can be reused when an
    // element is selected again.
    scope->setVisible(e != nullptr);
    if (!e)
        return;
    // The scope's own children are kept: the layout is made once, values are set every build.
    QPointer<CommonOrderEditWidget> self(this);
    const auto fieldOf = [&](const QString& key, const QString& suffix) {
        auto* f =
            keep(QStringLiteral("geo.") + key, scope, [](QWidget* p) { return new SuffixInputWidget(p); });
        // The object names end in the suffix, as in "fieldX", and the commit methods find the
        // field by that name to refresh its text. Renaming one here breaks that lookup without an
        // error.
        f->setObjectName(QStringLiteral("field") + suffix);
        return f;
    };
    SuffixInputWidget* x = fieldOf(QStringLiteral("x"), QStringLiteral("X"));
    SuffixInputWidget* y = fieldOf(QStringLiteral("y"), QStringLiteral("Y"));
    SuffixInputWidget* w = fieldOf(QStringLiteral("w"), QStringLiteral("W"));
    SuffixInputWidget* h = fieldOf(QStringLiteral("h"), QStringLiteral("H"));
    // Wraps a member function in a callback that holds the panel weakly, so a commit arriving
    // after the panel is gone does nothing.
    const auto commit = [self](void (CommonOrderEditWidget::*fn)(const QString&)) {
        return [self, fn](const QString& text) {
            if (self)
                (self.data()->*fn)(text);
        };
    };
    // The limits are given as maximum, then minimum. Positions may be negative, while the sides
    // below start at 0 and are raised to kMinSide when committed.
    x->setValues({shownWhole(e->x),
                  kMaxPosition,
                  -kMaxPosition,
                  {84, 33},
                  commit(&CommonOrderEditWidget::commitX),
                  QStringLiteral("X"),
                  true});
    y->setValues({shownWhole(e->y),
                  kMaxPosition,
                  -kMaxPosition,
                  {84, 33},
                  commit(&CommonOrderEditWidget::commitY),
                  QStringLiteral("Y"),
                  true});
    // The last value is false for shapes, for width and height alike, which matches commitSide():
    // it ignores shapes.
    w->setValues({shownWhole(e->width),
                  kMaxPosition,
                  0,
                  {84, 33},
                  commit(&CommonOrderEditWidget::commitW),
                  QStringLiteral("W"),
                  !m_isShape});
    h->setValues({shownWhole(e->height),
                  kMaxPosition,
                  0,
                  {84, 33},
                  commit(&CommonOrderEditWidget::commitH),
                  QStringLiteral("H"),
                  !m_isShape});
    // Copied into a local so that the factory lambda shares ownership of the timer. The factory
    // passes it on when the row is created; setValues() below does not hand it over again.
    std::shared_ptr<StepTimer> endTimer = deps().sliderEndTimer;
    auto* angle = keep(QStringLiteral("geo.angle"), scope,
                       [endTimer](QWidget* p) { return new ProgressInputWidget(p, endTimer); });
    angle->setObjectName(QStringLiteral("angleRow"));
    // The first callback runs for the steps of a change and edits live; the second ends the change
    // and saves it. The value given is not used there, as the element already holds the last step.
    angle->setValues({[self](double v) {
                          if (self)
                              self->angleChanged(v);
                      },
                      QStringLiteral("角度"), 360, 0, double(NumberUtil::degreesOf(e->rotationAngle)),
                      [self](double) {
                          if (self)
                              self->saveData();
                      }});
    PropertySwitchWidget* quick = nullptr;
    PropertySwitchWidget* enable = nullptr;
    if (!m_isShape) {
        quick =
            keep(QStringLiteral("geo.quick"), scope, [](QWidget* p) { return new PropertySwitchWidget(p); });
        quick->setObjectName(QStringLiteral("switchQuickEdit"));
        quick->setValues(QStringLiteral("是否允许"), QStringLiteral("快捷编辑"), e->isQuickEdit, [self] {
            if (self)
                self->toggleQuickEdit();
        });
        enable =
            keep(QStringLiteral("geo.enable"), scope, [](QWidget* p) { return new PropertySwitchWidget(p); });
        enable->setObjectName(QStringLiteral("switchEnable"));
        // The label says "not selectable", the opposite of isEnable, so the shown value is
        // inverted. The toggle still just flips the stored flag.
        enable->setValues(QStringLiteral("是否允许"), QStringLiteral("不可选中"), !e->isEnable, [self] {
            if (self)
                self->toggleEnable();
        });
    }
    if (scope->layout())
        return; // laid out at the first build; the kept children stay in it
    auto* col = new QVBoxLayout(scope);
    col->setContentsMargins(Wi(m_sideMargin), Wi(12), Wi(m_sideMargin), Wi(12));
    col->setSpacing(Wi(12));
    col->addWidget(geometryLabel(QStringLiteral("选区"), scope, true));
    const auto pair = [&](const QString& title, QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->setSpacing(Wi(8));
        auto* l = geometryLabel(title, scope, false);
        l->setFixedWidth(Wi(28));
        row->addWidget(l);
        row->addWidget(a);
        row->addWidget(b);
        row->addStretch(1);
        col->addLayout(row);
    };
    pair(QStringLiteral("位置"), x, y);
    pair(QStringLiteral("大小"), w, h);
    col->addWidget(angle);
    if (!m_isShape) {
        auto* line = new QFrame(scope);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color:#EEEEEE;"));
        col->addWidget(line);
        col->addWidget(geometryLabel(QStringLiteral("设置"), scope, true));
        col->addWidget(quick);
        col->addWidget(enable);
    }
}

void CommonOrderEditWidget::commitPosition(const QString& text, bool isX) {
    const Widgets* e = selected();
    // Unchanged text is ignored so that leaving a field does not round the element: an x of 12.7
    // shows as "12" and stays 12.7 unless something else is typed.
    if (!e || !m_logic || text == shownWhole(isX ? e->x : e->y))
        return;
    const std::optional<double> v = geometryNumber(text);
    if (!v)
        return;
    // Typed fractions go up to the next whole number: 12.5 becomes 13 and -2.5 becomes -2.
    const double to = std::ceil(*v);
    m_logic->editSelected([isX, to](Widgets& w) {
        (isX ? w.x : w.y) = to;
        geometryCorners(w);
    });
    saveData();
    // the value may show as before ("12.5" on 13): the field shows the value, not what was typed
    if (auto* f = findChild<SuffixInputWidget*>(isX ? QStringLiteral("fieldX") : QStringLiteral("fieldY")))
        f->showText(shownWhole(to));
}

void CommonOrderEditWidget::commitSide(const QString& text, bool isWidth) {
    const Widgets* e = selected();
    if (!e || !m_logic || m_isShape || text == shownWhole(isWidth ? e->width : e->height))
        return;
    const std::optional<double> parsed = geometryNumber(text);
    if (!parsed)
        return;
    // Rounding up comes before the lower limit, so a typed 0 or a negative number ends as kMinSide
    // and the box cannot collapse.
    const double v = std::max(std::ceil(*parsed), kMinSide);
    if (e->type == WidgetType::image) {
        // An image keeps its proportions, so just the edited side is passed and the other is
        // derived from it. Other element types change the one side alone.
        fixedImageSize(e->width, e->height, isWidth ? std::optional<double>(v) : std::nullopt,
                       isWidth ? std::nullopt : std::optional<double>(v));
    } else {
        m_logic->editSelected([isWidth, v](Widgets& w) {
            (isWidth ? w.width : w.height) = v;
            geometryCorners(w);
        });
    }
    saveData();
    // The selection is read again because the edit and the rebuild have run since e was taken, and
    // the pointer may be out of date. The field then shows the stored side, which can differ from
    // the typed text.
    if (const Widgets* now = selected())
        if (auto* f =
                findChild<SuffixInputWidget*>(isWidth ? QStringLiteral("fieldW") : QStringLiteral("fieldH")))
            f->showText(shownWhole(isWidth ? now->width : now->height));
}

void CommonOrderEditWidget::fixedImageSize(double oldWidth, double oldHeight, std::optional<double> w,
                                           std::optional<double> h) {
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes, all of which
    // would spoil the divisions below.
    if (!m_logic || !(oldWidth > 0) || !(oldHeight > 0) || (!w && !h))
        return;
    // The given side sets the ratio, and the width wins if both are given. A 200 × 100 image with
    // a new width of 300 gets the height 300 / 200 * 100 = 150.
    const double newWidth = w ? *w : *h / oldHeight * oldWidth;
    const double newHeight = w ? *w / oldWidth * oldHeight : *h;
    const double sx = newWidth / oldWidth;
    const double sy = newHeight / oldHeight;
    m_logic->editSelected([=](Widgets& e) {
        e.width = newWidth;
        e.height = newHeight;
        // The picture inside the box has its own size and offset, scaled by the same factors so
        // that the visible crop stays the same. An unset size stays unset, while an unset offset
        // becomes 0.
        if (e.imageWidget) {
            ImageWidget& p = *e.imageWidget;
            if (p.width)
                p.width = *p.width * sx;
            if (p.height)
                p.height = *p.height * sy;
            p.dx = p.dx.value_or(0) * sx;
            p.dy = p.dy.value_or(0) * sy;
        }
        geometryCorners(e);
    });
}

void CommonOrderEditWidget::angleChanged(double degrees) {
    if (!m_logic || !selected())
        return;
    // Rounds up to a whole degree and wraps into 0..359: 45.2 gives 46, 360 gives 0, and -30.5
    // becomes -30 and then 330. The element itself stores radians.
    const double whole = std::fmod(std::ceil(degrees), 360.0);
    const double radians = NumberUtil::radiansOf(whole < 0 ? whole + 360 : whole);
    // A step of the drag: the canvas turns the raster it has; saveData() at the end draws it anew.
    m_logic->editSelected(
        [radians](Widgets& w) {
            w.rotationAngle = radians;
            geometryCorners(w);
        },
        DynamicBoxLogic::Edit::live);
    // Nothing else the section shows turns with the element: only the angle row follows a step.
    auto* row = findChild<ProgressInputWidget*>(QStringLiteral("angleRow"));
    const Widgets* e = selected();
    // Updating the one row avoids a full rebuild on each step of the drag. The rebuild below is
    // the fallback when the row or the selection cannot be found.
    if (row && e)
        row->showValue(double(NumberUtil::degreesOf(e->rotationAngle)));
    else
        rebuild();
}

void CommonOrderEditWidget::saveData() {
    if (!m_logic)
        return;
    // The edit function is empty on purpose: the values were already written by earlier edits, and
    // this call passes the finished state through in step mode. The rebuild then brings the fields
    // in line with the element.
    m_logic->editSelected([](Widgets&) {}, DynamicBoxLogic::Edit::step);
    rebuild();
}

void CommonOrderEditWidget::toggleQuickEdit() {
    if (!m_logic)
        return;
    // A quiet edit is followed by its own save, and just when editSelected() reports success. The
    // rebuild runs either way, so the switch goes back to the stored value if nothing was changed.
    if (m_logic->editSelected([](Widgets& w) { w.isQuickEdit = !w.isQuickEdit; },
                              DynamicBoxLogic::Edit::quiet))
        m_logic->saveQuietChange();
    rebuild();
}

void CommonOrderEditWidget::toggleEnable() {
    if (!m_logic)
        return;
    if (m_logic->editSelected([](Widgets& w) { w.isEnable = !w.isEnable; }, DynamicBoxLogic::Edit::quiet)) {
        // Unlike the quick-edit flag, this one is announced as a document refresh before it is
        // saved, because the edit itself was made quietly.
        m_logic->announce(DynamicBoxLogic::Refresh::document);
        m_logic->saveQuietChange();
    }
}
