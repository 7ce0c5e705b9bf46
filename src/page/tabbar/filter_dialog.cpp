/*
 * Draws the two filter sheets of the phone catalogue: one for a group of tags (style, colour or
 * format) and one for the sort order. Both put a white panel at the top of a dimmed area and close
 * through the logic. The group sheet works on its own copy of the filter: each tap changes the
 * copy and rebuilds the content, and only the done button writes it to the host state and starts a
 * search. The sort sheet has no such step, so one tap closes it, stores the choice and searches.
 */
#include "page/tabbar/filter_dialog.h"

#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog/home/phone_sheet_parts.h"
#include "widget/painted_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The white panel: rounded bottom corners; it takes its own presses so they never reach the
// dimmed area behind it.
class PhoneSheetPanel : public PaintedWidget {
public:
    explicit PhoneSheetPanel(QWidget* parent)
        : PaintedWidget(
              [](QPainter& p, const QRectF& b) {
                  const double r = W(12);
                  QPainterPath path;
                  path.moveTo(b.topLeft());
                  path.lineTo(b.topRight());
                  // Each side stops one radius above the bottom, and a curve with the corner as
                  // its control point joins it to the bottom edge. On a 360 by 200 panel with a
                  // radius of 12 the right side ends at y 188 and the curve at x 348.
                  path.lineTo(b.right(), b.bottom() - r);
                  path.quadTo(b.bottomRight(), QPointF(b.right() - r, b.bottom()));
                  path.lineTo(b.left() + r, b.bottom());
                  path.quadTo(b.bottomLeft(), QPointF(b.left(), b.bottom() - r));
                  path.closeSubpath();
                  p.fillPath(path, Qt::white);
              },
              parent) {}

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

// "重置" (outlined) and "完成" (theme fill).
class PhoneSheetAction : public QAbstractButton {
public:
    PhoneSheetAction(const QString& text, bool filled, QWidget* parent)
        : QAbstractButton(parent)
        , m_filled(filled) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(Wi(40));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel of inset keeps a one-pixel outline inside the widget; drawn on the edge
        // itself, half of it would be cut off.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor theme = ThemeConfig::primaryColor();
        p.setPen(m_filled ? Qt::NoPen : QPen(QColor(0xDD, 0xDD, 0xE0), qMax(1.0, W(1))));
        p.setBrush(m_filled ? theme : QColor(Qt::white));
        // A radius of half the height gives fully round ends: a button 40 high leaves a shape 39
        // high with a radius of 19.5.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(m_filled ? QColor(Qt::white) : phone_sheet::kDark);
        p.setFont(phone_sheet::font(sp(15), 500));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_filled;
};

// One option of the sort sheet.
class PhoneSortRow : public QAbstractButton {
public:
    PhoneSortRow(const QString& text, bool chosen, bool line, QWidget* parent)
        : QAbstractButton(parent)
        , m_chosen(chosen)
        , m_line(line) {
        setText(text);
        // Makes the state readable from outside as a property; the painting uses m_chosen, and
        // neither is changed after construction.
        setProperty("chosen", chosen);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(Wi(FilterSortDialog::kRowHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(phone_sheet::font(sp(14), m_chosen ? 500 : 400));
        p.setPen(m_chosen ? ThemeConfig::primaryColor() : phone_sheet::kGrey);
        p.drawText(rect().adjusted(Wi(16), 0, -Wi(16), 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        // The line is inset by W(16) on both sides, in step with the text, and is at least one
        // pixel thick so that small scales do not lose it.
        if (m_line)
            p.fillRect(QRectF(W(16), height() - qMax(1.0, W(0.5)), width() - W(32), qMax(1.0, W(0.5))),
                       phone_sheet::kLine);
    }

private:
    bool m_chosen;
    bool m_line;
};

// A filter without a child list counts as one with no tags, so callers need no test of their own.
QList<TagEntity> sheetTags(const FilterEntity& f) {
    return f.child.value_or(QList<TagEntity>{});
}
} // namespace

// ---- base

PhoneSheetBase::PhoneSheetBase(PhoneCatalogueLogic* l, TemplateType t, QWidget* parent)
    : QWidget(parent)
    , logic(l)
    , type(t) {
    // The panel starts without a layout; each derived constructor gives it its own.
    m_panel = new PhoneSheetPanel(this);
    m_panel->setObjectName(QStringLiteral("sheetPanel"));
}

// Only asks the logic to close the sheet of this type. Without a logic nothing happens.
void PhoneSheetBase::dismiss() {
    if (logic)
        logic->closeFilterSheet(type);
}

void PhoneSheetBase::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 128));
}

void PhoneSheetBase::mousePressEvent(QMouseEvent* e) {
    // Presses on the panel are accepted there and do not arrive here, so the flag marks a press
    // that began on the dimmed area.
    m_pressedOutside = true;
    e->accept();
}

void PhoneSheetBase::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // A release with no press before it on the dimmed area must not close the sheet.
    if (!m_pressedOutside)
        return;
    // Cleared before dismiss(), so one press closes the sheet at most once.
    m_pressedOutside = false;
    // Dragging out of the sheet before letting go cancels the closing.
    if (rect().contains(e->position().toPoint()))
        dismiss();
}

// ---- group sheet

FilterDialog::FilterDialog(PhoneCatalogueLogic* l, const FilterEntity& filter, int index, TemplateType t,
                           QWidget* parent)
    : PhoneSheetBase(l, t, parent)
    , m_filter(filter.copyWith())
    , m_index(index) {
    setObjectName(QStringLiteral("FilterDialog"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(m_panel);
    // Takes the height left under the panel, which stays at the top and leaves the dimmed area
    // free to tap.
    col->addStretch(1);

    auto* panelCol = new QVBoxLayout(m_panel);
    panelCol->setContentsMargins(0, 0, 0, Wi(16));
    panelCol->setSpacing(Wi(12));
    m_scroll = new QScrollArea(m_panel);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // The viewport paints no background, so the white drawn by the panel shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    panelCol->addWidget(m_scroll);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(Wi(16), 0, Wi(16), 0);
    buttons->setSpacing(Wi(12));
    m_reset = new PhoneSheetAction(QStringLiteral("重置"), false, m_panel);
    m_done = new PhoneSheetAction(QStringLiteral("完成"), true, m_panel);
    buttons->addWidget(m_reset, 1);
    buttons->addWidget(m_done, 1);
    panelCol->addLayout(buttons);
    connect(m_reset, &QAbstractButton::clicked, this, &FilterDialog::reset);
    connect(m_done, &QAbstractButton::clicked, this, &FilterDialog::done);
    // Comes last because it fills m_scroll, and the height fitting at its end activates the
    // panel's finished layout.
    buildContent();
}

void FilterDialog::choose(const TagEntity& tag) {
    // A tag without an id could not be told from "nothing selected", so it is ignored.
    if (!tag.id)
        return;
    // Only the format group can be switched off by a second tap. With id 5 selected, tapping 5
    // again clears a format but leaves a style or colour at 5.
    if (m_filter.filterType == FilterType::format && m_filter.selectId == tag.id)
        m_filter.selectId.reset();
    else
        m_filter.selectId = tag.id;
    buildContent();
}

// Clears the choice in the sheet's copy only. The sheet stays open, and the host sees the change
// when done() runs.
void FilterDialog::reset() {
    m_filter.selectId.reset();
    buildContent();
}

void FilterDialog::done() {
    // Everything needed after closing is copied into locals first, because the sheet may be gone
    // once dismiss() returns. The guarded pointer shows whether the logic is still there.
    QPointer<PhoneCatalogueLogic> host = logic;
    const FilterEntity chosen = m_filter;
    const int index = m_index;
    dismiss();
    if (!host)
        return;
    PhoneCatalogueState& s = host->hostState();
    // An index outside the list drops the choice, but the search below still runs.
    if (index >= 0 && index < s.filterList.size())
        s.filterList[index] = chosen;
    host->searchData();
}

QList<QAbstractButton*> FilterDialog::choiceButtons() const {
    // m_choices holds guarded pointers, and buttons already destroyed are left out of the list.
    QList<QAbstractButton*> out;
    for (const auto& b : m_choices)
        if (b)
            out << b.data();
    return out;
}

void FilterDialog::buildContent() {
    // The builders below append the new buttons, so the list must be empty before they run.
    m_choices.clear();
    if (m_content)
        m_content->deleteLater();
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Wi(16), Wi(16), Wi(16), 0);
    col->setSpacing(Wi(12));
    auto* title = new QLabel(m_filter.title, content);
    title->setTextFormat(Qt::PlainText);
    title->setFont(phone_sheet::font(sp(15), 500));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, phone_sheet::kDark);
    title->setPalette(pal);
    col->addWidget(title);
    col->addWidget(builderTypeContent(content));
    // Takes up spare height, so the title and the choices stay at the top.
    col->addStretch(1);
    m_scroll->setWidget(content);
    // QScrollArea::setWidget() turns background filling on for its widget, so it has to be
    // switched off again here, or the content would cover the panel's own painting.
    content->setAutoFillBackground(false);
    m_content = content;
    // Needs m_content to point at the new widget, whose height it measures.
    fitScroll();
}

QWidget* FilterDialog::builderTypeContent(QWidget* parent) {
    // A filter without a type is shown as a style group, as is any type not listed here.
    switch (m_filter.filterType.value_or(FilterType::style)) {
    case FilterType::color:
        return builderColorFilter(parent);
    case FilterType::format:
        return builderFormalFilter(parent);
    default:
        return builderStyleFilter(parent);
    }
}

QWidget* FilterDialog::builderStyleFilter(QWidget* parent) {
    auto* grid = new PhoneCellGrid(4, 2.5, Wi(10), parent);
    for (const TagEntity& tag : sheetTags(m_filter)) {
        // The id is tested first because two empty optionals compare equal: without the test,
        // every tag lacking an id would look chosen when nothing is selected.
        auto* chip = new PhoneSheetChip(tag.name.value_or(QString()), tag.id && tag.id == m_filter.selectId);
        // The tag is captured by value, as the loop's reference does not outlive this function.
        connect(chip, &QAbstractButton::clicked, this, [this, tag] { choose(tag); });
        grid->addCell(chip);
        m_choices << chip;
    }
    return grid;
}

QWidget* FilterDialog::builderFormalFilter(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // landscape, portrait, square; a group with fewer tags shows as many buttons as it has
    static constexpr QSizeF kSizes[] = {{68, 44}, {38, 60}, {48, 48}};
    QList<TagEntity> tags;
    // The tags come from the host's current format group when the list reaches that far, while the
    // chosen mark still follows this sheet's copy.
    if (logic && FilterEntity::kFormat < logic->hostState().filterList.size())
        tags = sheetTags(logic->hostState().filterList.at(FilterEntity::kFormat));
    // Falls back to the tags the sheet was opened with when there is no logic or the host's group
    // is empty.
    if (tags.isEmpty())
        tags = sheetTags(m_filter);
    l->addStretch(1);
    // The limit of three matches the length of kSizes; a fourth tag would have no size and is not
    // shown.
    for (int i = 0; i < 3 && i < tags.size(); ++i) {
        const TagEntity tag = tags.at(i);
        auto* chip =
            new PhoneSheetChip(tag.name.value_or(QString()), tag.id && tag.id == m_filter.selectId, row);
        chip->setFixedSize(Wi(kSizes[i].width()), Wi(kSizes[i].height()));
        connect(chip, &QAbstractButton::clicked, this, [this, tag] { choose(tag); });
        l->addWidget(chip, 0, Qt::AlignVCenter);
        // One stretch before the first button and one after each share the free width equally:
        // three buttons have four equal gaps.
        l->addStretch(1);
        m_choices << chip;
    }
    // Wi(60) is the height of the tallest button, so the row is as high with one landscape button
    // as with all three. With no tags it needs no height.
    row->setMinimumHeight(tags.isEmpty() ? 0 : Wi(60));
    return row;
}

QWidget* FilterDialog::builderColorFilter(QWidget* parent) {
    auto* grid = new PhoneCellGrid(6, 1, Wi(12), parent);
    for (const TagEntity& tag : sheetTags(m_filter)) {
        auto* cell = new PhoneColorCell(StringUtil::hexToColor(tag.value.value_or(QString())),
                                        tag.id && tag.id == m_filter.selectId);
        // The cell is given only a colour, so the tooltip is where the tag's name can be read.
        cell->setToolTip(tag.name.value_or(QString()));
        connect(cell, &QAbstractButton::clicked, this, [this, tag] { choose(tag); });
        grid->addCell(cell);
        m_choices << cell;
    }
    return grid;
}

void FilterDialog::fitScroll() {
    // Called from the constructor too, when the width may not be usable yet; resizeEvent() calls
    // it again once there is one.
    if (!m_content || width() <= 0)
        return;
    const int w = width();
    // Content whose height depends on its width is measured at the sheet's full width, which it
    // gets because the layouts around the scroll area have no side margins.
    const int h = m_content->layout()->hasHeightForWidth() ? m_content->layout()->heightForWidth(w)
                                                           : m_content->sizeHint().height();
    // Short content gets exactly its own height, and anything taller than Wi(kMaxScrollHeight) is
    // cut to that and scrolls.
    const int fitted = qMin(h, Wi(kMaxScrollHeight));
    // Stops needless layout passes. The minimum is compared as well, since the area can have the
    // right height by chance before it has been fixed.
    if (m_scroll->height() == fitted && m_scroll->minimumHeight() == fitted)
        return;
    m_scroll->setFixedHeight(fitted);
    // placed now, not at the next layout pass, so the buttons never sit over the content
    if (QLayout* l = m_panel->layout())
        l->activate();
    if (QLayout* l = layout())
        l->activate();
}

void FilterDialog::resizeEvent(QResizeEvent* e) {
    PhoneSheetBase::resizeEvent(e);
    // A new width can change how the content wraps, and with it the height it needs.
    fitScroll();
}

// ---- sort sheet

FilterSortDialog::FilterSortDialog(PhoneCatalogueLogic* l, TemplateType t, QWidget* parent)
    : PhoneSheetBase(l, t, parent) {
    setObjectName(QStringLiteral("FilterSortDialog"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(m_panel);
    col->addStretch(1);
    auto* rowsCol = new QVBoxLayout(m_panel);
    rowsCol->setContentsMargins(0, 0, 0, Wi(8));
    rowsCol->setSpacing(0);
    // Without a logic there is no state to read, so the panel stays without rows.
    if (!logic)
        return;
    const FilterEntity& sort = logic->hostState().syntheticSort;
    const QList<TagEntity> tags = sheetTags(sort);
    for (int i = 0; i < tags.size(); ++i) {
        const TagEntity tag = tags.at(i);
        // The last argument asks for a line below the row, which the last row goes without: of
        // three tags, rows 0 and 1 have one.
        auto* row = new PhoneSortRow(tag.name.value_or(QString()), tag.id && tag.id == sort.selectId,
                                     i + 1 < tags.size(), m_panel);
        connect(row, &QAbstractButton::clicked, this, [this, tag] { choose(tag); });
        rowsCol->addWidget(row);
    }
}

void FilterSortDialog::choose(const TagEntity& tag) {
    QPointer<PhoneCatalogueLogic> host = logic;
    dismiss();
    if (!host)
        return;
    // Takes over the tag's id even when it is empty, which leaves the sort without a selection.
    host->hostState().syntheticSort.selectId = tag.id;
    host->searchData();
}

QList<QAbstractButton*> FilterSortDialog::rows() const {
    // The rows are the only buttons placed directly in this panel, so no separate list is kept. A
    // sheet built without a logic gives an empty list.
    return m_panel->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}
