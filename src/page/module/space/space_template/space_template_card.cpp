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

SpaceTemplateCard::SpaceTemplateCard(const SpaceEntity& work, TemplateListLogic* list, QWidget* parent)
    : UiThumbnailItem(thumbnail(work), itemRatio(work), kColumnWidth, kTemplateCardRadius, parent)
    , m_work(work)
    , m_list(list)
    , m_badge(TemplateListLogic::typeBadge(work))
    , m_title(TemplateListLogic::titleText(work)) {
    setObjectName(QStringLiteral("templateCard"));
}

double SpaceTemplateCard::itemRatio(const SpaceEntity& work) {
    const double w = work.width.value_or(0);
    const double h = work.height.value_or(0);
    return w > 0 && h > 0 ? h / w : 1.0;
}

QString SpaceTemplateCard::thumbnail(const SpaceEntity& work) {
    const QString url = work.thumbnailUrl.value_or(QString());
    if (url.isEmpty())
        return {};
    const double w = work.width.value_or(0);
    const double h = work.height.value_or(0);
    const double height = w > 0 && h > 0 ? 561 * h / w : kColumnWidth;
    return StringUtil::thumbnailWH(StringUtil::oss(url), 561, height);
}

QString SpaceTemplateCard::overlayKey() const {
    if (!m_list || !m_list->isEdit())
        return QStringLiteral("n");
    return m_list->isSelected(m_work) ? QStringLiteral("s") : QStringLiteral("u");
}

void SpaceTemplateCard::paintOver(QPainter& p) {
    const QRectF box = QRectF(rect());
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(box, W(kTemplateCardRadius), W(kTemplateCardRadius));
    if (m_list && m_list->isEdit()) {
        p.fillPath(clip, QColor(0, 0, 0, 51));
        const double side = W(18);
        const QString icon = m_list->isSelected(m_work)
                                 ? QStringLiteral("assets/images/svg/home/desktop/icon_check.svg")
                                 : QStringLiteral("assets/images/svg/home/desktop/icon_uncheck.svg");
        p.drawPixmap(QPointF(W(12), W(12)),
                     SpaceIcons::pixmap(icon, QSizeF(side, side), devicePixelRatioF()));
        return;
    }
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 64));
    p.fillPath(clip, shade);

    QFont badgeFont = UiTextStyles::textWhite12Style().toFont(font());
    p.setFont(badgeFont);
    const double badgeWidth = QFontMetricsF(badgeFont).horizontalAdvance(m_badge) + W(10);
    const QRectF badge(box.right() - W(10) - badgeWidth, box.top() + W(10), badgeWidth, W(19));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 64));
    p.drawRoundedRect(badge, W(4), W(4));
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, m_badge);

    // the title is drawn as text, never read as markup
    QFont titleFont = UiTextStyles::textWhite14Style().toFont(font());
    p.setFont(titleFont);
    const QFontMetricsF fm(titleFont);
    const QRectF line(box.left() + W(10), box.bottom() - W(10) - fm.height(), box.width() - W(20),
                      fm.height());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_title, Qt::ElideRight, line.width()));
}
