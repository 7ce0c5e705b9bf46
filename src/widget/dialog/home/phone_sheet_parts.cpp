/*
 * Draws the icons, chips and colour cells of the phone sheets and lays cells out in a grid. Chips
 * and colour cells get their chosen state in the constructor, and the painting follows it. The
 * grid takes its reported height and the place of its children from the same cell size, so the two
 * stay in step. Icons are cached for the life of the program.
 */
#include "widget/dialog/home/phone_sheet_parts.h"

#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

namespace {
QByteArray phoneFallbackSvg(const QString& path) {
    if (path.endsWith(QLatin1String("icon_down.svg")))
        return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M4 6l4 4 4-4" )"
               R"(stroke="#999999" stroke-width="1.5" fill="none" stroke-linecap="round" stroke-linejoin="round"/></svg>)";
    if (path.endsWith(QLatin1String("icon_favourites.svg")))
        return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M8 1.8l1.9 3.9 4.3.6-3.1 3 )"
               R"(.7 4.3L8 11.6 4.2 13.6l.7-4.3-3.1-3 4.3-.6z" stroke="#999999" stroke-width="1.2" fill="none" )"
               R"(stroke-linejoin="round"/></svg>)";
    // any other icon: a rounded square outline
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="4" y="4" width="16" )"
           R"(height="16" rx="4" stroke="#999999" stroke-width="1.6" fill="none"/></svg>)";
}
} // namespace

QPixmap phone_sheet::icon(const QString& path, int px, qreal dpr) {
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1@%2x%3").arg(path).arg(px).arg(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QByteArray bytes = UiAssets::bytes(path);
    if (bytes.isEmpty())
        bytes = phoneFallbackSvg(path);
    // Rounded up so that a fractional ratio does not lose a pixel: 15 px at 1.25 is 18.75, drawn
    // at 19.
    const QSize device(qCeil(px * dpr), qCeil(px * dpr));
    QImage img;
    if (path.endsWith(QLatin1String(".svg")))
        img = UiLoadImage::renderSvg(bytes, device);
    else
        img = QImage::fromData(bytes).scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Without the ratio the picture would be laid out at its device size, such as 32 instead of 16
    // at 2x.
    img.setDevicePixelRatio(dpr);
    QPixmap pm = QPixmap::fromImage(img);
    cache.insert(key, pm);
    return pm;
}

QFont phone_sheet::font(double pixelSize, int weight) {
    QFont f;
    // QFont needs a pixel size above 0, so a tiny scaled size ends at 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

PhoneSheetChip::PhoneSheetChip(const QString& text, bool chosen, QWidget* parent)
    : QAbstractButton(parent)
    , m_chosen(chosen) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setProperty("chosen", chosen);
}

void PhoneSheetChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor theme = ThemeConfig::primaryColor();
    // Half a pixel in on each side, so that a 1-pixel outline centred on the path is not clipped.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_chosen) {
        p.setPen(QPen(theme, qMax(1.0, W(1))));
        p.setBrush(Qt::white);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(phone_sheet::kChipFill);
    }
    p.drawRoundedRect(r, W(4), W(4));
    p.setFont(phone_sheet::font(sp(13), m_chosen ? 500 : 400));
    p.setPen(m_chosen ? theme : phone_sheet::kGrey);
    // a tag name is shown as it is, elided when it does not fit
    const QString shown = p.fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, width() - Wi(6)));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

PhoneColorCell::PhoneColorCell(QColor color, bool chosen, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_chosen(chosen) {
    setCursor(Qt::PointingHandCursor);
    setProperty("chosen", chosen);
}

void PhoneColorCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = W(6);
    // Near-white counts as white: F8F8F8 gets the border, F7FFFF does not, as its red is too low.
    const bool white = m_color.red() >= 0xF8 && m_color.green() >= 0xF8 && m_color.blue() >= 0xF8;
    p.setPen(white && !m_chosen ? QPen(QColor(0xDD, 0xDD, 0xE0), qMax(1.0, W(1))) : Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(r, radius, radius);
    if (m_chosen) {
        const double ring = qMax(1.5, W(2));
        // A pen is centred on its path, so the path moves in by half the ring. With ring 2 and
        // thin 1 the coloured ring covers 0 to 2 from the edge of r and the white one 2 to 3.
        const QRectF outer = r.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ThemeConfig::primaryColor(), ring));
        p.drawRoundedRect(outer, radius - ring / 2, radius - ring / 2);
        const double thin = qMax(1.0, W(1));
        const QRectF inner = outer.adjusted(ring / 2 + thin / 2, ring / 2 + thin / 2, -ring / 2 - thin / 2,
                                            -ring / 2 - thin / 2);
        p.setPen(QPen(Qt::white, thin));
        p.drawRoundedRect(inner, qMax(0.0, radius - ring - thin / 2), qMax(0.0, radius - ring - thin / 2));
    }
}

// Columns below 1 or an aspect not above 0 would break the divisions in cellSize, so both fall
// back to 1.
PhoneCellGrid::PhoneCellGrid(int columns, double aspect, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_columns(qMax(1, columns))
    , m_aspect(aspect > 0 ? aspect : 1)
    , m_spacing(spacing) {
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

// The grid becomes the cell's parent and so its owner. The layout is told to ask for the height
// again, as a cell may start a new row; resizeEvent does the placing.
void PhoneCellGrid::addCell(QWidget* cell) {
    cell->setParent(this);
    m_cells << cell;
    updateGeometry();
}

QSize PhoneCellGrid::cellSize(int width) const {
    // Both sides are cut to whole pixels: width 300 with 3 columns and spacing 8 gives 284 / 3 =
    // 94.67, so 94 wide, and 47 high at aspect 2.
    const double w = std::max(0.0, (width - m_spacing * (m_columns - 1)) / double(m_columns));
    return QSize(int(w), int(w / m_aspect));
}

int PhoneCellGrid::heightForWidth(int width) const {
    // Rounds up: 7 cells in 3 columns take (7 + 2) / 3 = 3 rows.
    const int rows = (int(m_cells.size()) + m_columns - 1) / m_columns;
    if (rows == 0)
        return 0;
    return rows * cellSize(width).height() + (rows - 1) * m_spacing;
}

QSize PhoneCellGrid::sizeHint() const {
    const int w = qMax(width(), Wi(300));
    return QSize(w, heightForWidth(w));
}

void PhoneCellGrid::resizeEvent(QResizeEvent*) {
    const QSize cell = cellSize(width());
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / m_columns;
        const int col = i % m_columns;
        m_cells[i]->setGeometry(col * (cell.width() + m_spacing), row * (cell.height() + m_spacing),
                                cell.width(), cell.height());
    }
}
