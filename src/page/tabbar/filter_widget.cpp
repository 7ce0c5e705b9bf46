/*
 * Draws the strip and turns taps into requests to the host, whose state is read afresh for every
 * text, colour and arrow. Painting and hit testing share the rectangles in m_rects, which
 * layoutEntries() fills on first need. They depend on the texts shown, so a host update, a change
 * of the sheet flag or a resize empties the list and the next caller measures again. A press
 * remembers its entry, and the release over that same entry calls tap(), which changes the host;
 * the strip then repaints through its listeners.
 */
#include "page/tabbar/filter_widget.h"

#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "widget/dialog/home/phone_sheet_parts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QString kStripArrow = QStringLiteral("assets/images/svg/home/icon_down.svg");
const QString kStripFavourites = QStringLiteral("assets/images/svg/common/icon_favourites.svg");

// The fallback covers a missing group, a group without a choice, and a chosen tag whose name is
// absent or empty, so a group title never gives way to a blank entry.
QString stripTagName(const PhoneCatalogueState& s, int position, const QString& fallback) {
    if (position >= s.filterList.size())
        return fallback;
    const TagEntity* t = s.filterList.at(position).selectedTag();
    return t && t->name && !t->name->isEmpty() ? *t->name : fallback;
}

constexpr double kStripIcon = 12;
constexpr double kStripSwatch = 14;
} // namespace

// Without a host the widget keeps its size and paints just its white background; entryRect() then
// yields null rectangles, so presses hit nothing.
FilterWidget::FilterWidget(PhoneCatalogueLogic* logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic) {
    setObjectName(QStringLiteral("FilterWidget"));
    setFixedHeight(Wi(kHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!logic)
        return;
    // A chosen name changes the width of its entry and moves the ones after it, so the cached
    // rectangles go together with the repaint.
    connect(logic, &Logic::updated, this, [this] {
        m_rects.clear();
        update();
    });
    // selectFilter() calls update() only when it switches between sheets; opening and closing
    // merely set this flag, so the strip listens to it as well to turn its arrows.
    logic->hostState().filterDialogOpen.listen(this, [this] {
        m_rects.clear();
        update();
    });
}

QString FilterWidget::getColorStr(const PhoneCatalogueState& s) {
    if (s.filterList.isEmpty())
        return {};
    const TagEntity* t = s.filterList.at(FilterEntity::kColor).selectedTag();
    return t && t->value ? *t->value : QString();
}

QString FilterWidget::getFormatStr(const PhoneCatalogueState& s) {
    return stripTagName(s, FilterEntity::kFormat, QStringLiteral("版式"));
}

QString FilterWidget::getStyleStr(const PhoneCatalogueState& s) {
    return stripTagName(s, FilterEntity::kStyle, QStringLiteral("风格"));
}

// An empty text for the colour group is a signal: layoutEntries() reserves the swatch's width and
// paintEvent() draws the swatch in place of text. A chosen colour without a value counts as none
// and shows the title.
QString FilterWidget::entryText(int entry) const {
    if (!m_logic)
        return {};
    const PhoneCatalogueState& s = m_logic->hostState();
    switch (entry) {
    case FilterEntity::kColor:
        return getColorStr(s).isEmpty() ? QStringLiteral("颜色") : QString();
    case FilterEntity::kFormat:
        return getFormatStr(s);
    case FilterEntity::kStyle:
        return getStyleStr(s);
    case kFavorite:
        return QStringLiteral("收藏");
    case kSort: {
        const TagEntity* t = s.syntheticSort.selectedTag();
        return t && t->name ? *t->name : QString();
    }
    default:
        return {};
    }
}

// The flag is tested before the index because an absent index means the sort sheet while something
// is open, but nothing at all while closed. closeFilterSheet() also leaves the last index behind,
// which must not count as open.
bool FilterWidget::entryOpen(int entry) const {
    if (!m_logic)
        return false;
    const PhoneCatalogueState& s = m_logic->hostState();
    if (!s.filterDialogOpen.value())
        return false;
    return entry == kSort ? !s.selectFilterIndex : s.selectFilterIndex == entry;
}

bool FilterWidget::entryActive(int entry) const {
    if (!m_logic)
        return false;
    const PhoneCatalogueState& s = m_logic->hostState();
    if (entry == kFavorite)
        return s.isFavorite;
    if (entry == kSort)
        return entryOpen(kSort);
    return entryOpen(entry) || (entry < s.filterList.size() && s.filterList.at(entry).selectId.has_value());
}

QSize FilterWidget::sizeHint() const {
    return QSize(Wi(375), Wi(kHeight));
}

// Const because painting and entryRect() call it on demand; m_rects is mutable for that. An empty
// list means "not measured", a filled one always holds five rectangles in entry order.
void FilterWidget::layoutEntries() const {
    if (!m_rects.isEmpty() || !m_logic)
        return;
    // Measured at weight 500 even for entries painted at 400, so an entry keeps its rectangle when
    // it turns dark.
    const QFontMetrics fm(phone_sheet::font(sp(13), 500));
    const int gap = Wi(4);
    const int arrow = Wi(kStripIcon);
    int x = Wi(12);
    QList<QRect> rects;
    const int groups = qMin(3, int(m_logic->hostState().filterList.size()));
    for (int i = 0; i < 3; ++i) {
        if (i >= groups) {
            // A missing group still takes its place with a null rectangle, which contains no point
            // and is skipped by the painter. Without it kFavorite and kSort would point at the
            // wrong entries.
            rects << QRect();
            continue;
        }
        const QString text = entryText(i);
        const int content = text.isEmpty() ? Wi(kStripSwatch) : fm.horizontalAdvance(text);
        // The last term is the padding, 6 on each side, that paintEvent() takes off again. Before
        // scaling, a swatch entry is 14 + 4 + 12 + 12 = 42 wide; starting at 12, it puts the next
        // entry at 12 + 42 + 6 = 60.
        const int w = content + gap + arrow + Wi(12);
        rects << QRect(x, 0, w, height());
        x += w + Wi(6);
    }
    const int favW = fm.horizontalAdvance(QStringLiteral("收藏")) + gap + arrow + Wi(16);
    rects << QRect(x, Wi(3), favW, height() - Wi(6));
    const int sortW = fm.horizontalAdvance(entryText(kSort)) + gap + arrow + Wi(12);
    // The sort entry sits 12 from the right edge unless the entries before it reach that far; then
    // it follows the favourites at a distance of 6 rather than covering them.
    rects << QRect(qMax(x + favW + Wi(6), width() - Wi(12) - sortW), 0, sortW, height());
    m_rects = rects;
}

QRect FilterWidget::entryRect(int entry) const {
    layoutEntries();
    return entry >= 0 && entry < m_rects.size() ? m_rects.at(entry) : QRect();
}

void FilterWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // rounded top corners
    const double r = W(12);
    const QRectF b = rect();
    // Only the top corners are curved. The path runs one unit past the bottom, where the widget
    // clips it, so the lower edge stays straight and fully covered.
    QPainterPath bg;
    bg.moveTo(b.left(), b.bottom() + 1);
    bg.lineTo(b.left(), b.top() + r);
    bg.quadTo(b.topLeft(), QPointF(b.left() + r, b.top()));
    bg.lineTo(b.right() - r, b.top());
    bg.quadTo(b.topRight(), QPointF(b.right(), b.top() + r));
    bg.lineTo(b.right(), b.bottom() + 1);
    bg.closeSubpath();
    p.fillPath(bg, Qt::white);
    if (!m_logic)
        return;
    layoutEntries();
    const qreal dpr = devicePixelRatioF();
    const int arrow = Wi(kStripIcon);
    const int gap = Wi(4);
    const PhoneCatalogueState& s = m_logic->hostState();

    // Takes the exclusive right edge. QRect::right() is the last pixel inside, hence the + 1 at
    // the callers: a content box at 18 with width 30 has right() 47, passes 48, and a 12 pixel
    // arrow fills 36 to 47.
    auto drawArrow = [&](int right, bool open) {
        const QPixmap pm = phone_sheet::icon(kStripArrow, arrow, dpr);
        const QRect target(right - arrow, (height() - arrow) / 2, arrow, arrow);
        p.save();
        if (open) {
            p.translate(target.center() + QPointF(0.5, 0.5));
            p.rotate(180);
            p.translate(-(target.center() + QPointF(0.5, 0.5)));
        }
        p.drawPixmap(target, pm);
        p.restore();
    };

    for (int i = 0; i < 3; ++i) {
        const QRect er = entryRect(i);
        if (er.isNull())
            continue;
        const bool active = entryActive(i);
        const QRect content = er.adjusted(Wi(6), 0, -Wi(6), 0);
        const QString text = entryText(i);
        if (text.isEmpty()) {
            const QColor c = StringUtil::hexToColor(getColorStr(s));
            const int sw = Wi(kStripSwatch);
            const QRectF swatch(content.left(), (height() - sw) / 2.0, sw, sw);
            // A near-white swatch would vanish on the white strip, so it gets a thin grey outline.
            // Lightness is the HSL one: white has 255 and is outlined, pure yellow has 127 and is
            // not.
            p.setPen(c.lightness() > 240 ? QPen(QColor(0xDD, 0xDD, 0xE0), 1) : Qt::NoPen);
            p.setBrush(c);
            // The half-pixel inset keeps the one pixel outline, which is centred on the path,
            // inside the swatch's box.
            p.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), W(3), W(3));
        } else {
            p.setFont(phone_sheet::font(sp(13), active ? 500 : 400));
            p.setPen(active ? phone_sheet::kDark : phone_sheet::kGrey);
            p.drawText(QRect(content.left(), 0, content.width() - gap - arrow, height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        drawArrow(content.right() + 1, entryOpen(i));
    }

    // favourites
    {
        const QRect er = entryRect(kFavorite);
        const bool on = s.isFavorite;
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(phone_sheet::kChipFill);
            p.drawRoundedRect(QRectF(er), er.height() / 2.0, er.height() / 2.0);
        }
        const QRect content = er.adjusted(Wi(8), 0, -Wi(8), 0);
        p.setFont(phone_sheet::font(sp(13), on ? 500 : 400));
        p.setPen(on ? phone_sheet::kDark : phone_sheet::kGrey);
        p.drawText(QRect(content.left(), er.top(), content.width() - gap - arrow, er.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("收藏"));
        QPixmap star = phone_sheet::icon(kStripFavourites, arrow, dpr);
        {
            // the icon in the text's colour
            QPainter tint(&star);
            // SourceIn keeps the icon's alpha and replaces its colour, so only the star's shape is
            // filled. The enclosing block ends this painter before the pixmap is drawn below.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(star.rect(), on ? phone_sheet::kDark : phone_sheet::kGrey);
        }
        p.drawPixmap(QRect(content.right() + 1 - arrow, (height() - arrow) / 2, arrow, arrow), star);
    }

    // sort
    {
        const QRect er = entryRect(kSort);
        const bool open = entryOpen(kSort);
        const QRect content = er.adjusted(Wi(6), 0, -Wi(6), 0);
        p.setFont(phone_sheet::font(sp(13), open ? 500 : 400));
        p.setPen(open ? phone_sheet::kDark : phone_sheet::kGrey);
        p.drawText(QRect(content.left(), 0, content.width() - gap - arrow, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, entryText(kSort));
        drawArrow(content.right() + 1, open);
    }
}

void FilterWidget::mousePressEvent(QMouseEvent* e) {
    m_pressed = -1;
    for (int i = 0; i <= kSort; ++i)
        if (entryRect(i).contains(e->position().toPoint()))
            m_pressed = i;
    e->accept();
}

// Sliding off the pressed entry before the release cancels the tap. The remembered entry is
// cleared in either case, so it can't carry over to a later release.
void FilterWidget::mouseReleaseEvent(QMouseEvent* e) {
    const int pressed = m_pressed;
    m_pressed = -1;
    e->accept();
    if (pressed >= 0 && entryRect(pressed).contains(e->position().toPoint()))
        tap(pressed);
}

// The sort sheet is asked for by an absent index, since kSort itself is no position in filterList.
void FilterWidget::tap(int entry) {
    if (!m_logic)
        return;
    if (entry == kFavorite)
        m_logic->toggleFavorite();
    else if (entry == kSort)
        m_logic->selectFilter(std::nullopt);
    else
        m_logic->selectFilter(entry);
}
