/*
 * Shows a dialog with two tabs of text styles, one made from the logic's recommended list and one
 * from the presets widget. Switching tabs rebuilds the header but keeps the stacked pages, so they
 * are built once. A pick from either tab goes through finish, which lets the logic prepare the
 * style, calls the callback and closes the dialog. The static ask wraps this for a coroutine: it
 * opens the dialog, waits until it closes and returns the picked style, or nothing.
 */
#include "widget/dialog/vuvorozo/select_text_theme_dialog.h"

#include "common/base/overlay_host.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_decorations.h"
#include "widget/dialog/home/dialog_close_button.h"
#include "widget/dialog/source/text_styles/text_asset_pickers.h"
#include "widget/dialog/vuvorozo/widget_preview_mixin.h"
#include "widget/dialog/vuvorozo/widget_preview_view.h"
#include "widget/dialog_route.h"
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/refresh/ui_empty_component.h"
#include "widget/ui_box.h"
#include "widget/ui_load_image.h"
#include "widget/ui_tap_area.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Width over height, about 3.2; build uses it to get a cell's height from its width.
constexpr double kThemeCellRatio = 173.0 / 54.0;

// A tab label: medium weight when selected, with the theme underline.
class ThemeTabLabel : public UiTapText {
public:
    ThemeTabLabel(QString text, bool selected, std::function<void()> onTap)
        : UiTapText(std::move(text), selected, std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        // At a small screen scale the size could round to 0, which setPixelSize does not accept,
        // so 1 is the least.
        f.setPixelSize(std::max(1, qRound(sp(13))));
        f.setWeight(selected ? QFont::Medium : QFont::Normal);
        setFont(f);
        // Measured with the font just set, since the selected weight can be wider; the extra 28
        // leaves 14 on either side of the centred text.
        setFixedSize(QFontMetrics(f).horizontalAdvance(m_text) + Wi(28), Wi(46));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(rect(), Qt::AlignCenter, m_text);
        if (m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeConfig::primaryColor());
            // A bar 26 wide and 2 high, centred on the bottom edge; a radius of half its height
            // rounds the ends.
            p.drawRoundedRect(QRectF((width() - W(26)) / 2, height() - W(2), W(26), W(2)), W(1), W(1));
        }
    }
};

// A recommended style: its preview scaled to the cell's height on a light tile.
class ThemeStyleCell : public QWidget {
public:
    ThemeStyleCell(const TextWidget& style, RenderContext ctx, std::function<void()> onTap)
        : m_onTap(std::move(onTap)) {
        // build finds the cells again by this name after a rebuild, so the two must stay the same.
        setObjectName(QStringLiteral("themeCell"));
        setCursor(Qt::PointingHandCursor);
        m_preview = WidgetPreviewView::builderTextStylePreview(style, std::move(ctx));
        // The cell becomes the preview's parent and so deletes it along with itself.
        m_preview->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The preview follows the cell's size here, inset by 6 on each side, because the cell gets
        // its fixed size only after construction.
        m_preview->setGeometry(rect().adjusted(Wi(6), Wi(6), -Wi(6), -Wi(6)));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF7, 0xF8, 0xFA));
        p.drawRoundedRect(QRectF(rect()), W(6), W(6));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release outside the cell does not count as a tap, so the user can back out by dragging
        // away.
        if (rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    WidgetPreviewView* m_preview = nullptr;
    std::function<void()> m_onTap;
};

} // namespace

SelectTextThemeDialog::SelectTextThemeDialog(SelectTextThemeLogic* logic,
                                             std::function<void(const TextWidget&)> onPicked, QWidget* parent)
    : Page(parent)
    , m_onPicked(std::move(onPicked)) {
    // The logic must be set before rebuild, because build reads it and leaves the dialog empty
    // without one.
    setLogic(logic);
    rebuild();
}

// Runs again on each tab change. The header, divider and layouts are made anew, while m_stack is
// made once and put into the new layout.
void SelectTextThemeDialog::build() {
    SelectTextThemeLogic* l = themeLogic();
    if (!l)
        return;
    m_cells.clear();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = keep(QStringLiteral("box"), this, [](QWidget* p) {
        auto* b = new UiBox(UiDecorations::desktopDialogBoxDecoration(), p);
        b->setObjectName(QStringLiteral("themeDialogBox"));
        return b;
    });
    box->setFixedSize(Wi(540), Wi(470));
    outer->addWidget(box);
    // A widget holds one layout at a time, so the old one must go before the new one is made.
    // Deleting a layout leaves its widgets alive, which is why the loop below removes them.
    delete box->layout();
    for (QWidget* old : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (old != m_stack)
            old->deleteLater();
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* header = new QWidget(box);
    header->setFixedHeight(Wi(46));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(Wi(8), 0, Wi(12), 0);
    row->setSpacing(0);
    QPointer<SelectTextThemeDialog> self(this);
    const QStringList titles{SelectTextThemeLogic::kRecommended, SelectTextThemeLogic::kPresets};
    for (int i = 0; i < titles.size(); ++i)
        row->addWidget(new ThemeTabLabel(titles[i], i == l->tabIndex, [self, i] {
            if (self)
                self->clickTab(i);
        }));
    row->addStretch(1);
    auto* close = headerCloseButton(QStringLiteral("themeDialogClose"), header);
    connect(close, &QAbstractButton::clicked, this, [self] {
        // The callback is not called here, so ask returns an empty result.
        if (self)
            self->deleteLater(); // closes without a result
    });
    row->addWidget(close);
    col->addWidget(header);
    auto* divider = new QFrame(box);
    divider->setStyleSheet(QStringLiteral("background:#EEEFF2"));
    divider->setFixedHeight(1);
    col->addWidget(divider);

    if (!m_stack) {
        m_stack = new QStackedWidget(box);
        // "推荐": the canvas texts' styles
        const std::vector<TextWidget>& styles = l->recommended();
        QWidget* first = nullptr;
        if (styles.empty()) {
            first = new UiEmptyComponent(EmptyPageType::noData);
        } else {
            auto* scroll = new QScrollArea;
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            auto* grid = new QWidget;
            auto* g = new QGridLayout(grid);
            g->setContentsMargins(Wi(18), Wi(14), Wi(18), Wi(14));
            g->setSpacing(Wi(9));
            // Without a box the previews are drawn with a default context.
            const RenderContext ctx = l->box() ? WidgetPreviewMixin::contextOf(*l->box()) : RenderContext{};
            // Half of what the two side margins and the gap leave. At scale 1 that is (540 - 36 -
            // 9) / 2 = 247.5, rounded to 248, and the cell is then 77 high.
            const int cellW = qRound((W(540) - 2 * W(18) - W(9)) / 2);
            for (int i = 0; i < int(styles.size()); ++i) {
                auto* cell = new ThemeStyleCell(styles[std::size_t(i)], ctx, [self, i] {
                    if (self)
                        self->pickRecommended(i);
                });
                cell->setFixedSize(cellW, qRound(cellW / kThemeCellRatio));
                // Two cells to a row: index 3 lands in row 1, column 1.
                g->addWidget(cell, i / 2, i % 2);
                m_cells << cell;
            }
            // The first row after the cells takes the spare height, which keeps a short list at
            // the top. Five styles fill rows 0 to 2, so row 3 stretches.
            g->setRowStretch(int(styles.size() + 1) / 2, 1);
            scroll->setWidget(grid);
            first = scroll;
        }
        m_stack->addWidget(first);
        // The empty page holds index 1, so the swap below has a place to put the presets.
        m_stack->addWidget(new QWidget); // "预设", made when first shown
    } else {
        // The kept stack still owns its cells, so the list cleared above is refilled from them.
        for (QWidget* c : m_stack->findChildren<QWidget*>(QStringLiteral("themeCell")))
            m_cells << c;
    }
    // The presets are created only when their tab is first shown, so a user who stays on the first
    // tab does not pay for them.
    if (l->tabIndex == 1 && !m_presets) {
        m_presets = new TextStylesWidget(l->box(), [self](const TextWidget& style) {
            if (self)
                self->pickPreset(style);
        });
        QWidget* placeholder = m_stack->widget(1);
        // Inserting at 1 pushes the placeholder to 2. removeWidget only takes it out of the stack,
        // so it is deleted separately.
        m_stack->insertWidget(1, m_presets);
        m_stack->removeWidget(placeholder);
        placeholder->deleteLater();
    }
    // Set after the swap, so that index 1 means the presets and not the placeholder.
    m_stack->setCurrentIndex(l->tabIndex);
    col->addSpacing(Wi(11));
    col->addWidget(m_stack, 1);
}

// Null until the second tab has been shown once.
TextStylesWidget* SelectTextThemeDialog::presets() const {
    return qobject_cast<TextStylesWidget*>(m_presets);
}

void SelectTextThemeDialog::clickTab(int index) {
    // A tap on the current tab is ignored, which saves a needless rebuild.
    if (SelectTextThemeLogic* l = themeLogic(); l && index >= 0 && index < 2 && index != l->tabIndex) {
        l->tabIndex = index;
        rebuild();
    }
}

QList<QWidget*> SelectTextThemeDialog::recommendedCells() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& c : m_cells)
        if (c)
            out << c;
    return out;
}

void SelectTextThemeDialog::pickRecommended(int index) {
    SelectTextThemeLogic* l = themeLogic();
    // A cell remembers its index and not its style, so the index is checked against the list as it
    // is now.
    if (!l || index < 0 || index >= int(l->recommended().size()))
        return;
    finish(l->recommended()[std::size_t(index)]);
}

void SelectTextThemeDialog::pickPreset(const TextWidget& style) {
    finish(style);
}

// The style is copied through the logic before the callback sees it; if the logic is gone, it is
// passed on unchanged. deleteLater lets the tap handler that led here return before its cell is
// destroyed.
void SelectTextThemeDialog::finish(const TextWidget& style) {
    SelectTextThemeLogic* l = themeLogic();
    const TextWidget picked = l ? l->pick(style) : style;
    if (m_onPicked)
        m_onPicked(picked);
    deleteLater();
}

QCoro::Task<std::optional<TextWidget>> SelectTextThemeDialog::ask(DynamicBoxLogic* box, int mode) {
    // Shared with the callback, so the picked style outlives the dialog that delivered it.
    auto result = std::make_shared<std::optional<TextWidget>>();
    QPointer<QWidget> dialog;
    // The builder sets dialog by reference, so it must have run by the time open returns: the wait
    // below needs that pointer.
    DialogRoute::open(
        [&dialog, box, mode, result]() -> QWidget* {
            auto* logic = &Get::put<SelectTextThemeLogic>(std::make_unique<SelectTextThemeLogic>(box, mode));
            dialog = new SelectTextThemeDialog(logic, [result](const TextWidget& style) { *result = style; });
            return dialog.data();
        },
        {}, DialogRoute::defaults());
    co_await DialogRoute::closed(dialog);
    co_return *result;
}
