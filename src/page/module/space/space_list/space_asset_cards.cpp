/*
 * Builds the media and font cards of the asset lists and caches the icons they draw. A media card
 * gives its base class a thumbnail address and a ratio when constructed, and later a drawing
 * closure holding copies of its texts, fonts and measures. A font card is a plain widget that lays
 * out a cover and two labels and paints its own ground and mark. Both read edit mode and selection
 * through a weak pointer to the list and record the mark state last drawn, which lets refreshMarks
 * leave unchanged cards alone.
 */
#include "page/module/space/space_list/space_asset_cards.h"
#include "page/module/space/space_list/card_shade.h"

#include "common/utils/string_util.h"
#include "page/module/space/space_detail/space_assets_detail_logic.h"
#include "page/module/space/space_list/space_asset_list_logic.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/ui_assets.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QCache>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>
#include <optional>

namespace {
constexpr const char* kCheck = "assets/images/svg/home/desktop/icon_check.svg";
constexpr const char* kUncheck = "assets/images/svg/home/desktop/icon_uncheck.svg";
constexpr const char* kFontCheck = "assets/images/svg/card/desktop/icon_check.svg";
constexpr const char* kFontUncheck = "assets/images/svg/card/desktop/icon_uncheck.svg";
constexpr const char* kPhoneCheck = "assets/images/svg/common/icon_checkbox_select.svg";
constexpr const char* kPhoneUncheck = "assets/images/svg/common/icon_checkbox_normal.svg";
constexpr double kRadius = 8;
constexpr double kPhoneRadius = 6;

// A list that is already gone counts as not editing, so code behind a true result may use the
// pointer directly.
bool editing(const QPointer<SpaceAssetListLogic>& list) {
    return list && list->isEdit();
}

} // namespace

// The cache has no lock and holds pixmaps, which belong to the GUI thread, so callers must be on
// that thread.
QPixmap SpaceIcons::pixmap(const QString& path, QSizeF size, double dpr) {
    static QCache<QString, QPixmap> cache(64);
    // Sizes are rounded up to whole device pixels and kept at 1 or more: 18 at a ratio of 1.5
    // renders as 27 x 27.
    const QSize px(qMax(1, qCeil(size.width() * dpr)), qMax(1, qCeil(size.height() * dpr)));
    const QString key = path + QLatin1Char('@') + QString::number(px.width()) + QLatin1Char('x') +
                        QString::number(px.height());
    if (QPixmap* hit = cache.object(key))
        return *hit;
    const QByteArray svg = UiAssets::bytes(path);
    // An icon without bytes is not cached, so the next call tries to read it again.
    if (svg.isEmpty())
        return {};
    QImage img = UiLoadImage::renderSvg(svg, px);
    img.setDevicePixelRatio(dpr);
    auto* pm = new QPixmap(QPixmap::fromImage(img));
    // The copy is taken before the insert because QCache then owns pm and may delete it at any
    // time. Pixmaps share their data, so the copy is cheap.
    QPixmap out = *pm;
    cache.insert(key, pm);
    return out;
}

// ---- images and videos

SpaceMediaCard::SpaceMediaCard(const AssetsEntity& item, bool video, SpaceAssetListLogic* list,
                               QWidget* parent, bool phone)
    : UiThumbnailItem(phone   ? phoneThumbnail(item, video)
                      : video ? videoThumbnail(item)
                              : imageThumbnail(item),
                      video ? 1.0 : imageRatio(item), phone ? kPhoneColumnWidth : kColumnWidth,
                      phone ? kPhoneRadius : kRadius, parent)
    , m_item(item)
    , m_list(list)
    , m_badge(SpaceAssetListLogic::extensionBadge(item))
    , m_title(SpaceAssetListLogic::titleText(item))
    , m_video(video)
    , m_phone(phone) {
    setObjectName(video ? QStringLiteral("videoCard") : QStringLiteral("imageCard"));
    // Only the phone drawing shows a duration; elsewhere the field stays empty.
    if (video && phone)
        m_duration = SpaceAssetsDetailLogic::durationText(item);
}

QString SpaceMediaCard::phoneThumbnail(const AssetsEntity& item, bool video) {
    const QString url = (video ? item.coverUrl : item.fileUrl).value_or(QString());
    if (url.isEmpty())
        return {};
    // The request follows the screen's scale through W, unlike the desktop requests with their
    // fixed 561.
    return StringUtil::thumbnailWH(StringUtil::oss(url), W(kPhoneColumnWidth),
                                   W(kPhoneColumnWidth) * imageRatio(item));
}

// A missing, zero or negative side gives 1, which also keeps the division away from zero. An item
// 400 wide and 600 high gives 1.5.
double SpaceMediaCard::imageRatio(const AssetsEntity& item) {
    const double w = item.width.value_or(0);
    const double h = item.height.value_or(0);
    return w > 0 && h > 0 ? h / w : 1.0;
}

QString SpaceMediaCard::imageThumbnail(const AssetsEntity& item) {
    const QString url = item.fileUrl.value_or(QString());
    if (url.isEmpty())
        return {};
    // With a ratio of 1.5 this asks for 561 by 841.5.
    return StringUtil::thumbnailWH(StringUtil::oss(url), 561, 561 * imageRatio(item));
}

QString SpaceMediaCard::videoThumbnail(const AssetsEntity& item) {
    const QString url = item.coverUrl.value_or(QString());
    if (url.isEmpty())
        return {};
    // The cover's own proportions are ignored, matching the ratio of 1.0 that the constructor
    // passes for desktop videos.
    return StringUtil::thumbnailWH(StringUtil::oss(url), 561, 561);
}

// The key is "n" outside edit mode, "s" when selected and "u" when not. Badge and title are left
// out because they are fixed at construction.
QString SpaceMediaCard::overlayKey() const {
    if (!editing(m_list))
        return QStringLiteral("n");
    return m_list->isSelected(m_item) ? QStringLiteral("s") : QStringLiteral("u");
}

// Before the first overlay is handed out m_drawnMarks is empty and equals none of the keys, so the
// card updates.
void SpaceMediaCard::refreshMarks() {
    if (overlayKey() != m_drawnMarks)
        update();
}

namespace {
// The overlay's two fonts, made once per base font and scale rather than at every card's paint
// (on the UI thread only, where overlayDraw runs).
struct OverlayFonts {
    QFont badge;
    QFont text;
};
// The reference points into a static entry that a later call may overwrite, so drawing code that
// runs later must hold copies of the fonts.
const OverlayFonts& overlayFonts(const QFont& base, bool phone) {
    // compared as fonts (the cards share one font's data, so mostly by one pointer): the font's key
    // as text cost more than the rest of a card's picture request
    struct Entry {
        std::optional<QFont> base;
        double scale = 0;
        OverlayFonts fonts;
    };
    // Each form has its own slot, so desktop and phone cards used in turn do not keep throwing out
    // each other's fonts.
    static Entry desktop, handheld;
    Entry& e = phone ? handheld : desktop;
    const double scale = sp(1);
    // The first call finds no base font and builds the entry; later calls rebuild it only when the
    // base font or the text scale differs.
    if (!e.base || e.scale != scale || *e.base != base) {
        e.base = base;
        e.scale = scale;
        e.fonts =
            phone ? OverlayFonts{UiTextStyles::textWhite12Style().copyWith(std::nullopt, sp(10)).toFont(base),
                                 UiTextStyles::textWhite12Style().toFont(base)}
                  : OverlayFonts{UiTextStyles::textWhite12Style().toFont(base),
                                 UiTextStyles::textWhite14Style().toFont(base)};
    }
    return e.fonts;
}
} // namespace

// Everything the drawing reads is taken here, on this thread: the worker that cuts the picture
// runs it with no access to the card.
UiThumbnailItem::OverlayDraw SpaceMediaCard::overlayDraw() const {
    // Recorded before any branch, so refreshMarks compares against the right state for the phone
    // form too. The field is mutable because this method is const.
    m_drawnMarks = overlayKey();
    const QRectF box(QPointF(0, 0), QSizeF(size()));
    if (m_phone)
        return phoneDraw(box);
    const double radius = W(kRadius);
    if (editing(m_list)) {
        const bool selected = m_list->isSelected(m_item);
        const double side = W(18);
        const QPointF at(W(12), W(12));
        // The mark is turned into a QImage because a QPixmap must not be used on a worker thread.
        // The image keeps its pixel ratio and so still draws 18 scaled units wide.
        const QImage mark = SpaceIcons::pixmap(QString::fromLatin1(selected ? kCheck : kUncheck),
                                               QSizeF(side, side), devicePixelRatioF())
                                .toImage();
        // In edit mode the veil and the mark replace the shade, badge and title altogether.
        return [box, radius, at, mark](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            clip.addRoundedRect(box, radius, radius);
            p.fillPath(clip, QColor(0, 0, 0, 51));
            p.drawImage(at, mark);
        };
    }
    const OverlayFonts& fonts = overlayFonts(font(), false);
    const QFont& badgeFont = fonts.badge;
    const QFont& titleFont = fonts.text;
    const double inset = W(10), titleInset = W(20);
    const BadgeMetrics metrics{inset, inset, W(19), W(4)};
    // Everything is captured by value, including the fonts behind the two references, so the
    // closure refers neither to the card nor to the font entry.
    return [box, radius, badge = m_badge, title = m_title, badgeFont, titleFont, inset, metrics,
            titleInset](QPainter& p) {
        paintShadeAndBadge(p, box, radius, badge, badgeFont, metrics);
        p.setFont(titleFont);
        const QFontMetricsF fm(titleFont);
        // At scale 1, a 187 x 187 box with a font height of 20 puts the line at x 10 and y 157,
        // 167 wide, which leaves 10 free on both sides.
        const QRectF line(box.left() + inset, box.bottom() - inset - fm.height(), box.width() - titleInset,
                          fm.height());
        p.setPen(Qt::white);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(title, Qt::ElideRight, line.width()));
    };
}

// Called from overlayDraw after it has recorded the mark state, and bound by the same rule: the
// closures returned may hold only copies.
UiThumbnailItem::OverlayDraw SpaceMediaCard::phoneDraw(const QRectF& box) const {
    const double side = W(18);
    if (editing(m_list)) {
        // no veil on the phone: only the mark at the bottom right
        const bool selected = m_list->isSelected(m_item);
        // In a 109 x 109 box at scale 1 the mark's corner lands at 85, 85, leaving 6 to the right
        // and below.
        const QPointF at(box.right() - W(6) - side, box.bottom() - W(6) - side);
        const QImage mark = SpaceIcons::pixmap(QString::fromLatin1(selected ? kPhoneCheck : kPhoneUncheck),
                                               QSizeF(side, side), devicePixelRatioF())
                                .toImage();
        return [at, mark](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.drawImage(at, mark);
        };
    }
    const double radius = W(kPhoneRadius);
    const OverlayFonts& fonts = overlayFonts(font(), true);
    const QFont& badgeFont = fonts.badge;
    const QFont& textFont = fonts.text;
    // The duration sits above the title: with a box 109 high and a text height of 16, the duration
    // covers 68 to 84 and the title starts at 87.
    const double inset = W(6), textInset = W(12), durationRise = W(25);
    const BadgeMetrics metrics{inset, W(8), W(16), W(3)};
    return [box, radius, badge = m_badge, title = m_title, duration = m_video ? m_duration : QString(),
            video = m_video, badgeFont, textFont, inset, metrics, textInset, durationRise](QPainter& p) {
        paintShadeAndBadge(p, box, radius, badge, badgeFont, metrics);
        p.setFont(textFont);
        const QFontMetricsF fm(textFont);
        p.setPen(Qt::white);
        if (video) {
            const QRectF line(box.left() + inset, box.bottom() - durationRise - fm.height(),
                              box.width() - textInset, fm.height());
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, duration);
        }
        const QRectF line(box.left() + inset, box.bottom() - inset - fm.height(), box.width() - textInset,
                          fm.height());
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(title, Qt::ElideRight, line.width()));
    };
}

// ---- fonts

SpaceFontCard::SpaceFontCard(const AssetsEntity& item, SpaceAssetListLogic* list, QWidget* parent, bool phone)
    : QWidget(parent)
    , m_item(item)
    , m_list(list)
    , m_fullTitle(SpaceAssetListLogic::titleText(item))
    , m_phone(phone) {
    setObjectName(QStringLiteral("fontCard"));
    const double inset = phone ? 10 : 12;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Wi(inset), Wi(inset), Wi(inset), Wi(inset));
    row->setSpacing(Wi(inset));
    // Only the phone form fixes its own height; on the desktop the grid's cell sets it.
    if (phone)
        setFixedHeight(Wi(75));
    const QString cover = item.coverUrl.value_or(QString());
    auto* picture =
        new UiThumbnailItem(cover.isEmpty() ? QString() : StringUtil::oss(cover), 55.0 / 148.0, 148, 4, this);
    picture->setFixedSize(Wi(148), Wi(55));
    // Clicks on the picture, as on the labels below, pass through to the card, so the whole card
    // reacts as one target.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(picture);
    auto* col = new QVBoxLayout;
    col->setSpacing(Wi(4));
    col->addStretch(1);
    // The title starts empty and is filled in resizeEvent, once the card's width is known.
    m_title = new UiLabel(QString(), UiTextStyles::textBlack14Style(), this);
    // Plain text keeps a title that contains markup characters from being rendered as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("fontTitle"));
    m_size = new UiLabel(sizeText(), UiTextStyles::text959595And12Style(), this);
    m_size->setTextFormat(Qt::PlainText);
    m_size->setObjectName(QStringLiteral("fontSize"));
    col->addWidget(m_title);
    col->addWidget(m_size);
    col->addStretch(1);
    row->addLayout(col, 1);
    row->addSpacing(Wi(18)); // the edit mark's place
    for (QWidget* w : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_size)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString SpaceFontCard::titleText() const {
    return m_fullTitle;
}

QString SpaceFontCard::sizeText() const {
    return SpaceAssetListLogic::fontSizeText(m_item);
}

// The title is cut again from the full text at each resize, so widening the card brings back what
// was cut before.
void SpaceFontCard::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const double inset = m_phone ? 10 : 12;
    // The fixed parts are the two margins, the gaps beside the picture and the mark, the picture
    // and the mark. On the desktop they add up to 214, so a card 334 wide leaves 120 for the title
    // at scale 1. A narrower card than that leaves 0, not a negative width.
    const int room = qMax(0, width() - Wi(inset + 148 + inset + 18 + inset + inset));
    m_title->setText(m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, room));
}

// Gives 0 for no mark, 1 for unchecked and 2 for checked.
int SpaceFontCard::markState() const {
    if (!editing(m_list))
        return 0;
    return m_list->isSelected(m_item) ? 2 : 1;
}

void SpaceFontCard::refreshMarks() {
    if (markState() != m_drawnMark)
        update();
}

void SpaceFontCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), W(kRadius), W(kRadius));
    // The state is stored where it is painted, so refreshMarks compares with what is really on
    // screen, and the drawing below uses that same value.
    m_drawnMark = markState();
    if (m_drawnMark == 0)
        return;
    const bool selected = m_drawnMark == 2;
    const double side = W(18);
    const char* mark =
        m_phone ? (selected ? kPhoneCheck : kPhoneUncheck) : (selected ? kFontCheck : kFontUncheck);
    // The mark is centred vertically: at scale 1 a desktop card of 334 x 79 has it at 304, 30.5.
    p.drawPixmap(QPointF(width() - W(m_phone ? 10 : 12) - side, (height() - side) / 2),
                 SpaceIcons::pixmap(QString::fromLatin1(mark), QSizeF(side, side), devicePixelRatioF()));
}
