/*
 * Paints what lies over the thumbnail of a template work, in a desktop and a phone form. The
 * constructor takes the thumbnail address, ratio, badge and title from the work, and they stay as
 * they are. What changes later is the list's edit mode and selection, which overlayKey and
 * paintOver both ask the list for. If the list is gone, the card looks as it does outside edit
 * mode.
 */
#include "page/module/space/space_template/space_template_card.h"

#include "common/utils/string_util.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "page/module/space/space_template/template_list_logic.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kTemplateCardRadius = 8;
} // namespace

// The base is built before the members, so its arguments come from static helpers that work on the
// passed entity. The phone radius 6 is repeated in paintOver; change both together, or the shade
// no longer fits the corners.
SpaceTemplateCard::SpaceTemplateCard(const SpaceEntity& work, TemplateListLogic* list, QWidget* parent,
                                     bool phone)
    : UiThumbnailItem(phone ? phoneThumbnail(work) : thumbnail(work), itemRatio(work),
                      phone ? kPhoneColumnWidth : kColumnWidth, phone ? 6 : kTemplateCardRadius, parent)
    , m_work(work)
    , m_list(list)
    , m_badge(TemplateListLogic::typeBadge(work))
    , m_title(TemplateListLogic::titleText(work))
    , m_phone(phone) {
    setObjectName(QStringLiteral("templateCard"));
}

double SpaceTemplateCard::itemRatio(const SpaceEntity& work) {
    const double w = work.width.value_or(0);
    const double h = work.height.value_or(0);
    // Both sides must be positive, so no division by zero occurs: 1000 wide and 1500 high gives
    // 1.5.
    return w > 0 && h > 0 ? h / w : 1.0;
}

QString SpaceTemplateCard::thumbnail(const SpaceEntity& work) {
    const QString url = work.thumbnailUrl.value_or(QString());
    if (url.isEmpty())
        return {};
    const double w = work.width.value_or(0);
    const double h = work.height.value_or(0);
    // 561 is three times kColumnWidth. A work of 1000 by 800 asks for 561 × 800 / 1000 = 448.8 in
    // height.
    const double height = w > 0 && h > 0 ? 561 * h / w : kColumnWidth;
    return StringUtil::thumbnailWH(StringUtil::oss(url), 561, height);
}

QString SpaceTemplateCard::phoneThumbnail(const SpaceEntity& work) {
    const QString url = work.thumbnailUrl.value_or(QString());
    if (url.isEmpty())
        return {};
    // Unlike the fixed 561 of the desktop form, this size goes through W and so follows the screen
    // scale. With a ratio of 1.5 the height is one and a half times W(168).
    return StringUtil::thumbnailWH(StringUtil::oss(url), W(kPhoneColumnWidth),
                                   W(kPhoneColumnWidth) * itemRatio(work));
}

// One letter for each look: "n" outside edit mode or without a list, "s" selected, "u" not
// selected. If paintOver comes to depend on another changing value, the key has to reflect it too.
QString SpaceTemplateCard::overlayKey() const {
    if (!m_list || !m_list->isEdit())
        return QStringLiteral("n");
    return m_list->isSelected(m_work) ? QStringLiteral("s") : QStringLiteral("u");
}

void SpaceTemplateCard::paintOver(QPainter& p) {
    // The right and bottom of a QRectF are the true edges, x plus width and y plus height, while
    // those of a QRect are one less. The offsets below count on this.
    const QRectF box = QRectF(rect());
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const double radius = m_phone ? 6 : kTemplateCardRadius;
    clip.addRoundedRect(box, W(radius), W(radius));
    if (m_phone && m_list && m_list->isEdit()) {
        // no veil on the phone: only the mark at the bottom right
        const double side = W(18);
        const QString icon = m_list->isSelected(m_work)
                                 ? QStringLiteral("assets/images/svg/common/icon_checkbox_select.svg")
                                 : QStringLiteral("assets/images/svg/common/icon_checkbox_normal.svg");
        // The icon is placed by its top left corner, so both margin and side are subtracted: 6 +
        // 18 = 24 units in from the right and bottom edges.
        p.drawPixmap(QPointF(box.right() - W(6) - side, box.bottom() - W(6) - side),
                     SpaceIcons::pixmap(icon, QSizeF(side, side), devicePixelRatioF()));
        return;
    }
    if (m_list && m_list->isEdit()) {
        // Alpha 51 of 255 is a 20% black veil. It is filled before the mark is drawn, so the mark
        // is not dimmed, and the return below leaves out badge and title.
        p.fillPath(clip, QColor(0, 0, 0, 51));
        const double side = W(18);
        const QString icon = m_list->isSelected(m_work)
                                 ? QStringLiteral("assets/images/svg/home/desktop/icon_check.svg")
                                 : QStringLiteral("assets/images/svg/home/desktop/icon_uncheck.svg");
        p.drawPixmap(QPointF(W(12), W(12)),
                     SpaceIcons::pixmap(icon, QSizeF(side, side), devicePixelRatioF()));
        return;
    }
    // Runs from clear at the top to about 25% black (64 of 255) at the bottom, where the white
    // title needs contrast.
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 64));
    p.fillPath(clip, shade);

    const double inset = m_phone ? 6 : 10;
    QFont badgeFont = (m_phone ? UiTextStyles::textWhite12Style().copyWith(std::nullopt, sp(10))
                               : UiTextStyles::textWhite12Style())
                          .toFont(font());
    p.setFont(badgeFont);
    // Measured with the very font the badge is drawn in. The added 8 or 10 units are the padding
    // of both sides together; the right edge is fixed, so a longer text grows to the left.
    const double badgeWidth = QFontMetricsF(badgeFont).horizontalAdvance(m_badge) + W(m_phone ? 8 : 10);
    const QRectF badge(box.right() - W(inset) - badgeWidth, box.top() + W(inset), badgeWidth,
                       W(m_phone ? 16 : 19));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 64));
    p.drawRoundedRect(badge, W(4), W(4));
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, m_badge);

    // the title is drawn as text, never read as markup
    QFont titleFont =
        (m_phone ? UiTextStyles::textWhite12Style() : UiTextStyles::textWhite14Style()).toFont(font());
    p.setFont(titleFont);
    const QFontMetricsF fm(titleFont);
    // The line stands on the bottom inset and loses the inset on both sides: at a width of 187
    // units, 187 - 2 × 10 = 167 remain, and a longer title is cut with an ellipsis.
    const QRectF line(box.left() + W(inset), box.bottom() - W(inset) - fm.height(),
                      box.width() - W(2 * inset), fm.height());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_title, Qt::ElideRight, line.width()));
}
