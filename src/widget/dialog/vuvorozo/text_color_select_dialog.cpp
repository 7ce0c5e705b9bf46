/*
 * Builds a bottom sheet with two pages of colour cells, solid and gradient, and reports choices
 * through one callback. A tap on a preset changes m_state, and send then repaints the page and
 * passes the result on; a tap on cell 0 goes through the palette sheet first and comes back by way
 * of fromPicker. The cell painters read their marks from the same m_state, so a change becomes
 * visible only after a repaint. show must supply the overlay id that close later needs.
 */
#include "widget/dialog/vuvorozo/text_color_select_dialog.h"

#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/dialog_common_title.h"
#include "widget/dialog/vuvorozo/color_cell_grid.h"
#include "widget/dialog/vuvorozo/color_picker_dialog.h"
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"
#include "widget/dialog/vuvorozo/color_sheet.h"

#include <QAbstractButton>
#include <QConicalGradient>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A page of 7 square cells; cell 0 is the palette cell.
class PhoneColorGrid : public ColorCellGridBase {
public:
    using ColorCellGridBase::ColorCellGridBase;
    // Seven square cells share the width left after the side margins and six gaps, so their side
    // follows the widget's width. Index 8 lands in column 1 (8 % 7) of row 1 (8 / 7).
    QRectF cellRect(int i) const override {
        const double gap = W(9), left = W(18), top = W(12);
        // The lower bound of 1 keeps the side positive while the widget is still too narrow for
        // the margins and gaps.
        const double side = std::max(1.0, (width() - 2 * left - gap * (TextColorSelectDialog::kColumns - 1)) /
                                              TextColorSelectDialog::kColumns);
        return QRectF(left + (i % TextColorSelectDialog::kColumns) * (side + gap),
                      top + (i / TextColorSelectDialog::kColumns) * (side + gap), side, side);
    }
};

void paintPhonePaletteCell(QPainter& p, const QRectF& r) {
    QConicalGradient g(r.center(), 90);
    // Seven stops run through the hues 0, 60 and so on up to 300, and the last wraps from 360 to
    // 0. The sweep thus starts and ends on the same red and shows no seam.
    for (int h = 0; h <= 6; ++h)
        g.setColorAt(h / 6.0, QColor::fromHsv((h * 60) % 360, 220, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, W(6), W(6));
    // The white glow fades to nothing at half the cell's width, leaving the full colours towards
    // the edge.
    QRadialGradient white(r.center(), r.width() / 2);
    white.setColorAt(0, QColor(255, 255, 255, 230));
    white.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(white);
    p.drawRoundedRect(r, W(6), W(6));
}

void paintPhoneMark(QPainter& p, const QRectF& r, bool marked, bool white) {
    const double radius = W(6);
    if (marked) {
        // A pen is centred on its path, so the rectangle is pulled in by half the ring's width to
        // keep the whole stroke inside the cell. The thin white line then sits just within the
        // ring and parts it from the fill.
        const double ring = W(2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(StringUtil::primaryColor(), ring));
        p.drawRoundedRect(r.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2), radius, radius);
        p.setPen(QPen(Qt::white, 1));
        p.drawRoundedRect(r.adjusted(ring + 0.5, ring + 0.5, -ring - 0.5, -ring - 0.5), radius - ring,
                          radius - ring);
    } else if (white) {
        // A white cell would vanish on the white sheet without this grey outline. A marked cell
        // skips it, because the ring already shows its edge.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xE5, 0xE5, 0xEA), 1));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
}

// A tab title of the sheet's tab bar.
class PhoneTabButton : public QAbstractButton {
public:
    PhoneTabButton(const QString& text, QWidget* parent)
        : QAbstractButton(parent) {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {Wi(56), Wi(21)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TextStyle s =
            isChecked() ? UiTextStyles::textBlack14MediumStyle() : UiTextStyles::textBlack14Style();
        p.setFont(s.toFont(font()));
        p.setPen(isChecked() ? s.color : QColor(0x99, 0x99, 0x99));
        // The text area ends a little above the bottom to leave room for the bar drawn under the
        // checked title.
        p.drawText(rect().adjusted(0, 0, 0, -Wi(3)), Qt::AlignCenter, text());
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(StringUtil::primaryColor());
            // Starting half the bar's width left of the middle centres it: the bar is W(16) wide,
            // so it begins W(8) before the centre.
            p.drawRoundedRect(QRectF(width() / 2.0 - W(8), height() - W(2.5), W(16), W(2.5)), W(1.25),
                              W(1.25));
        }
    }
};

} // namespace

TextColorSelectDialog::TextColorSelectDialog(std::optional<ColorStop> curColor,
                                             std::optional<std::vector<ColorStop>> curColors,
                                             std::optional<double> angle, OnChanged onChanged,
                                             QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(curColor), std::move(curColors), angle)
    , m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("TextColorSelectDialog"));
    initColorDialogAssets();
    // A plain QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TextColorSelectDialog { background: white; }"));
    setFixedHeight(Wi(331));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new DialogCommonTitle(
        QStringLiteral("颜色"), [this] { confirm(); }, [this] { close(); }, this));
    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(Wi(18), Wi(6), Wi(18), 0);
    tabs->setSpacing(Wi(12));
    const QString titles[] = {QStringLiteral("纯色"), QStringLiteral("渐变色")};
    for (int i = 0; i < 2; ++i) {
        auto* b = new PhoneTabButton(titles[i], this);
        b->setChecked(i == 0);
        // The button's index doubles as the tab number and the page index, so the titles must keep
        // the order in which the pages are added below.
        connect(b, &QAbstractButton::clicked, this, [this, i] { chooseTab(i); });
        m_tabButtons << b;
        tabs->addWidget(b);
    }
    tabs->addStretch();
    col->addLayout(tabs);

    m_pages = new QStackedWidget(this);
    const int solidCount = int(ColorSelectDesktopState::kSolidPresets.size());
    // The grid belongs to the stacked widget, which is a child of this sheet, so the captured this
    // outlives the painter and tap callbacks.
    m_pages->addWidget(new PhoneColorGrid(
        solidCount,
        [this](QPainter& p, const QRectF& r, int i) {
            // The preset at index 0 is never read as a colour here, yet it counts in solidCount.
            // The array therefore needs an entry in that place, or the palette cell would push out
            // a real preset.
            if (i == 0) {
                paintPhonePaletteCell(p, r);
                return;
            }
            const QColor c = StringUtil::hexToColor(ColorSelectDesktopState::kSolidPresets[std::size_t(i)]);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(r, W(6), W(6));
            paintPhoneMark(p, r, m_state.solidMarked(i), c == QColor(Qt::white));
        },
        [this](int i) { tapSolidCell(i); }, m_pages));
    const int gradientCount = int(ColorSelectDesktopState::kGradientPresets.size());
    m_pages->addWidget(new PhoneColorGrid(
        gradientCount,
        [this](QPainter& p, const QRectF& r, int i) {
            if (i == 0) {
                paintPhonePaletteCell(p, r);
                return;
            }
            // Here too index 0 only holds the place of the palette cell, so the first pair painted
            // is the one at index 1.
            const auto& [start, end] = ColorSelectDesktopState::kGradientPresets[std::size_t(i)];
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, StringUtil::hexToColor(start));
            g.setColorAt(1, StringUtil::hexToColor(end));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(r, W(6), W(6));
            // The white flag is false for gradients, so an unmarked gradient cell gets no outline.
            paintPhoneMark(p, r, m_state.gradientMarked(i), false);
        },
        [this](int i) { tapGradientCell(i); }, m_pages));
    col->addWidget(m_pages, 1);
}

TextColorSelectDialog* TextColorSelectDialog::show(std::optional<ColorStop> curColor,
                                                   std::optional<std::vector<ColorStop>> curColors,
                                                   std::optional<double> angle, OnChanged onChanged) {
    auto* d =
        new TextColorSelectDialog(std::move(curColor), std::move(curColors), angle, std::move(onChanged));
    // The id is kept because close hands it to closeColorSheet.
    d->m_overlayId = showColorSheet(d, true);
    return d;
}

QWidget* TextColorSelectDialog::page(int tab) const {
    // QStackedWidget returns nullptr for an index without a page, so a tab outside 0 and 1 gives
    // null.
    return m_pages->widget(tab);
}

void TextColorSelectDialog::chooseTab(int tab) {
    if (tab < 0 || tab > 1)
        return;
    m_state.tab = tab;
    m_pages->setCurrentIndex(tab);
    // A checkable button toggles itself when clicked, so a tap on the current tab would uncheck
    // it. Setting both buttons here restores it and clears the other one.
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setChecked(i == tab);
}

// Callers change m_state before they call this, so the repaint already shows the moved mark. An
// empty callback is allowed.
void TextColorSelectDialog::send(const ColorResult& r) {
    m_pages->currentWidget()->update();
    if (m_onChanged)
        m_onChanged(r);
}

void TextColorSelectDialog::tapSolidCell(int cell) {
    if (cell > 0) {
        send(m_state.tapSolid(cell));
        return;
    }
    // The palette's callback can arrive after this sheet is gone, so it holds a QPointer and drops
    // the result in that case.
    QPointer<TextColorSelectDialog> self(this);
    ColorPickerDialog::show(m_state.curColor, std::nullopt, false, std::nullopt,
                            [self](const ColorResult& r) {
                                if (self)
                                    self->send(self->m_state.fromPicker(r));
                            });
}

void TextColorSelectDialog::tapGradientCell(int cell) {
    if (cell > 0) {
        send(m_state.tapGradient(cell));
        return;
    }
    QPointer<TextColorSelectDialog> self(this);
    // The gradient page hands the palette its stops and angle, whereas the solid page hands over a
    // single colour. Both results return through fromPicker, which updates m_state before send
    // repaints.
    ColorPickerDialog::show(std::nullopt, m_state.curColors, true, m_state.angle,
                            [self](const ColorResult& r) {
                                if (self)
                                    self->send(self->m_state.fromPicker(r));
                            });
}

void TextColorSelectDialog::confirm() {
    // The result is taken from the state before the sheet is told to close.
    const ColorResult all = m_state.confirm();
    close();
    if (m_onChanged)
        m_onChanged(all);
}

void TextColorSelectDialog::close() {
    // A sheet built directly instead of through show still has the id 0 here.
    closeColorSheet(this, m_overlayId);
}
