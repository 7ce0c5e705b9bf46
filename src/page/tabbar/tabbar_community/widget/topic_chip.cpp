/*
 * Draws and hit-tests the topic chips, folds them into a sideways strip, and builds the heading
 * and search field that go with them. A chip takes its name, font and look in the constructor and
 * derives its fixed size from them; sizeHint, closeRect and paintEvent then each work out
 * positions from iconSide and padX, so a change of spacing in one has to be made in the others.
 * TopicStrip wraps ready-made chips through CustomWrap and takes its fixed height from the result.
 * Neither class has setters for this state, so a change of topic or choice means building new
 * widgets.
 */
#include "page/tabbar/tabbar_community/widget/topic_chip.h"

#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/extend_wrap/custom_wrap.h"
#include "widget/ui_load_image.h"
#include "widget/ui_picture_cache.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

namespace {
const QString kTopicChipIcon = QStringLiteral("assets/images/svg/community/icon_topic_tag.svg");
const QString kTopicChipClose = QStringLiteral("assets/images/svg/common/icon_close.svg");

QImage topicChipSvg(const QString& path, double side, const QColor& tint) {
    // Rendering is in device pixels: a side of 12 at a pixel ratio of 2 asks for 24 by 24. The
    // floor of 1 keeps a very small side from asking for an empty image, and without an
    // application object the ratio counts as 1.
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const int px = qMax(1, qRound(side * dpr));
    return UiPictureCache::svg(path, QSize(px, px), tint, dpr);
}
} // namespace

QString TopicChip::displayName(const MomentTags& topic) {
    // An absent name and an empty one are treated alike, so a chip is never drawn without text.
    const QString name = topic.name.value_or(QString());
    return name.isEmpty() ? QStringLiteral("话题名称") : name;
}

TopicChip::TopicChip(const MomentTags& topic, Look look, bool chosen, std::function<void()> onTap,
                     std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_topic(topic)
    , m_look(look)
    , m_chosen(chosen)
    , m_name(displayName(topic))
    , m_font(communityFont(look == Look::square ? 14 : 12))
    , m_onTap(std::move(onTap))
    , m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("topicChip"));
    setProperty("text", m_name);
    setProperty("chosen", chosen);
    setCursor(Qt::PointingHandCursor);
    // Has to come after m_look, m_name and m_font are set, because sizeHint measures with all
    // three. They do not change later, so the size is computed once.
    setFixedSize(sizeHint());
}

double TopicChip::iconSide() const {
    return m_look == Look::square ? W(12) : W(9);
}

double TopicChip::padX() const {
    return m_look == Look::square ? W(16) : W(10);
}

QSize TopicChip::sizeHint() const {
    const QFontMetricsF fm(m_font);
    // At a scale of 1 a choice chip is 33 wide plus its name (10 + 9 + 4 + 10), a square one 48
    // (16 + 12 + 4 + 16), and a selected one 44, as the close mark adds a gap of 4 and its own 7.
    // Rounding up at the end keeps the name from losing a fraction of a pixel.
    double w = padX() * 2 + iconSide() + W(4) + fm.horizontalAdvance(m_name);
    if (m_look == Look::selected)
        w += W(4) + W(7);
    // Only the square look grows with its font; the other two have fixed heights of 29 and 27
    // units.
    const double h = m_look == Look::square ? fm.height() + W(7) * 2 : W(m_look == Look::selected ? 29 : 27);
    return QSize(qCeil(w), qCeil(h));
}

QRect TopicChip::closeRect() const {
    // The empty rectangle contains no point, so for the other looks a release always goes on to
    // the chip's own tap.
    if (m_look != Look::selected)
        return {};
    // the mark with W(10) of tappable space around it
    const double side = W(7);
    // At a scale of 1, in a chip 100 by 29, the mark spans x 83 to 90 and y 11 to 18, and the
    // tappable area grows to x 73 to 100 and y 1 to 28. The mark's position must match the one
    // paintEvent draws at.
    const QRectF mark(width() - padX() - side, (height() - side) / 2, side, side);
    return mark.adjusted(-W(10), -W(10), W(10), W(10)).toAlignedRect().intersected(rect());
}

void TopicChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ThemeConfig::primaryColor();
    QColor fill, border, icon, text;
    double radius = W(15);
    double borderWidth = W(0.2);
    switch (m_look) {
    case Look::choice:
        if (m_chosen) {
            fill = ThemeConfig::withAlpha(primary, qRound(255 * 0.08));
            border = icon = text = primary;
        } else {
            fill = QColor(0xF8, 0xF8, 0xFA);
            border = QColor(0xD5, 0xD5, 0xDA);
            icon = QColor(0x99, 0x99, 0x9A);
            text = QColor(0x33, 0x33, 0x33);
        }
        break;
    case Look::selected:
        fill = ThemeConfig::withAlpha(primary, qRound(255 * 0.08));
        border = icon = text = primary;
        break;
    // No border colour is set for this look; the zero border width selects Qt::NoPen below, so the
    // unset colour is not used.
    case Look::square:
        fill = ThemeConfig::withAlpha(primary, qRound(255 * 0.03));
        icon = QColor(0x99, 0x99, 0x9A);
        text = QColor(0x33, 0x33, 0x33);
        radius = W(10);
        borderWidth = 0;
        break;
    }
    // A pen is centred on its path, so the box is pulled in by half the border width on each side.
    const QRectF box =
        QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    p.setBrush(fill);
    if (borderWidth > 0)
        p.setPen(QPen(border, qMax(0.5, borderWidth)));
    else
        p.setPen(Qt::NoPen);
    p.drawRoundedRect(box, radius, radius);
    double x = padX();
    const double side = iconSide();
    p.drawImage(QRectF(x, (height() - side) / 2, side, side), topicChipSvg(kTopicChipIcon, side, icon));
    x += side + W(4);
    p.setFont(m_font);
    p.setPen(text);
    const double textW = QFontMetricsF(m_font).horizontalAdvance(m_name);
    // The name is left-aligned, so the extra unit of width is only slack against rounding and does
    // not move the text.
    p.drawText(QRectF(x, 0, textW + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_name);
    if (m_look == Look::selected) {
        const double c = W(7);
        p.drawImage(QRectF(width() - padX() - c, (height() - c) / 2, c, c),
                    topicChipSvg(kTopicChipClose, c, primary));
    }
}

// Acts on release, and only if the pointer is still inside, so dragging off the chip cancels the
// tap.
void TopicChip::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return;
    // The close area lies inside the chip, so it is tested first and returns, otherwise one
    // release would both close and tap. Without a close callback, a release on the mark counts as
    // an ordinary tap.
    if (m_onClose && closeRect().contains(e->position().toPoint())) {
        m_onClose();
        return;
    }
    if (m_onTap)
        m_onTap();
}

TopicStrip::TopicStrip(const QList<QWidget*>& chips, int maxLine, double spacing, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("topicStrip"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_wrap = new CustomWrap(maxLine, spacing, spacing, content);
    m_wrap->setUnboundedWidth(true);
    for (QWidget* chip : chips)
        m_wrap->addWidget(chip);
    // From here the scroll area owns content, and with it the wrap that was created as its child.
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    // The content is laid out before its height is read, since the strip's fixed height comes from
    // the wrapped lines. An empty list gives height 0, so the strip takes no room.
    content->adjustSize();
    setFixedHeight(chips.isEmpty() ? 0 : m_wrap->sizeHint().height());
}

int TopicStrip::lineCount() const {
    return m_wrap->runCount();
}

void TopicStrip::wheelEvent(QWheelEvent* e) {
    QScrollBar* bar = horizontalScrollBar();
    // With nothing to scroll sideways the event is left unaccepted, which lets Qt offer it to the
    // parent.
    if (bar->maximum() <= 0) {
        e->ignore(); // the page scrolls
        return;
    }
    const QPoint d = e->angleDelta();
    // The axis with the larger turn wins, so a plain vertical wheel also moves the strip: a turn
    // of -120 gives a delta of -120 and shifts the bar 60 to the right. The bar clamps at its
    // ends, and the event is still accepted there, so the page does not start scrolling midway.
    const int delta = qAbs(d.x()) > qAbs(d.y()) ? d.x() : d.y();
    bar->setValue(bar->value() - delta / 2);
    e->accept();
}

QWidget* topicHotHeading(const QString& text, double fontSize, double gap, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Wi(gap));
    auto* label = new QLabel(text, w);
    label->setFont(communityFont(fontSize, QFont::Medium));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    row->addWidget(label);
    UiLoadImage::Args a;
    a.url = QStringLiteral("assets/images/svg/community/icon_hot.svg");
    a.loadType = LoadType::svg;
    a.width = W(12);
    a.height = W(12);
    auto* icon = new UiLoadImage(std::move(a), w);
    icon->setFixedSize(Wi(12), Wi(12));
    row->addWidget(icon);
    // The stretch takes the spare width, which keeps the icon right behind the text.
    row->addStretch(1);
    return w;
}

// The search field of the picker and the topic square: #F8F8FA, W(10) corners, the search icon at
// its right end, at most 20 characters; the picker's shows a primary border while focused.
QLineEdit* makeTopicSearchField(bool focusBorder, const QString& keyword,
                                std::function<void(const QString&)> onChanged, QWidget* parent) {
    auto* f = new QLineEdit(parent);
    // The starting keyword is set before the signal is connected, so it is not reported to
    // onChanged as a change.
    f->setText(keyword);
    if (onChanged)
        QObject::connect(f, &QLineEdit::textChanged, f, std::move(onChanged));
    f->setObjectName(QStringLiteral("search"));
    // Also cuts a starting keyword that is longer than 20 characters.
    f->setMaxLength(20);
    f->setPlaceholderText(QStringLiteral("输入话题关键字"));
    f->setFixedHeight(Wi(36));
    f->setFont(communityFont(13));
    const QString primary = ThemeConfig::primaryColor().name();
    // The right padding leaves room for the search icon: 14 for the icon, 12 for its distance from
    // the edge and 6 between it and the text.
    QString css = QStringLiteral("QLineEdit{background:#F8F8FA;border:none;border-radius:%1px;color:#66666A;"
                                 "padding-left:%2px;padding-right:%3px;}")
                      .arg(Wi(10))
                      .arg(Wi(12))
                      .arg(Wi(14 + 12 + 6));
    if (focusBorder)
        css += QStringLiteral("QLineEdit:focus{border:%1px solid %2;}").arg(qMax(1, Wi(1))).arg(primary);
    f->setStyleSheet(css);
    QPalette pal = f->palette();
    pal.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x9A));
    f->setPalette(pal);
    UiLoadImage::Args a;
    a.url = QStringLiteral("assets/images/svg/home/icon_search.svg");
    a.loadType = LoadType::svg;
    a.width = W(14);
    a.height = W(14);
    auto* icon = new UiLoadImage(std::move(a), f);
    icon->setObjectName(QStringLiteral("searchIcon"));
    icon->setFixedSize(Wi(14), Wi(14));
    // Clicks on the icon pass through to the field, so they still place the cursor.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // kept at the right end as the field resizes
    class Pin : public QObject {
    public:
        // The filter is a child of the field it watches, so it needs no other owner and is
        // destroyed with it, as is the icon.
        Pin(QWidget* icon, QLineEdit* field)
            : QObject(field)
            , m_icon(icon) {
            field->installEventFilter(this);
        }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Resize) {
                auto* w = static_cast<QWidget*>(o);
                // The icon sits 12 units from the right edge, centred vertically: in a field 300
                // by 36 at a scale of 1 it lands at x 274, y 11.
                m_icon->move(w->width() - Wi(12) - m_icon->width(), (w->height() - m_icon->height()) / 2);
            }
            // Returning false lets the field handle the resize itself as well.
            return false;
        }
        QWidget* m_icon;
    };
    new Pin(icon, f);
    return f;
}
