/*
 * Draws and lays out the tappable rows of the personal pages, with helpers for their arrow and
 * divider. The constructor fixes the height and builds title, value and arrow once; painting then
 * adds the rounded ground and the pressed tint. An elided value is the exception to the fixed
 * content, since its text depends on the width and is set again on each resize.
 */
#include "page/tabbar/tabbar_mine/mine_item_widget.h"

#include "res/screen_util.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

MineItemWidget::MineItemWidget(Args args, QWidget* parent)
    : QAbstractButton(parent)
    , m_args(std::move(args)) {
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(Wi(m_args.height));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(Wi(m_args.left), 0, Wi(m_args.right), 0);
    m_row->setSpacing(0);
    auto* title =
        new UiLabel(m_args.title, TextStyle{QColor::fromRgb(0x33, 0x33, 0x33), sp(13), {}, {}}, this);
    title->setObjectName(QStringLiteral("title"));
    m_row->addWidget(title);
    const bool empty = m_args.value.isEmpty();
    // The hint has its own lighter grey; the caller's valueColor applies only to a real value.
    const QColor valueColor = empty ? QColor::fromRgb(0x99, 0x99, 0x9A) : m_args.valueColor;
    // plain text: names and signatures come from users
    m_value = new UiLabel(QString(), TextStyle{valueColor, sp(13), {}, {}}, this);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setObjectName(QStringLiteral("value"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // No text is set in this branch because the width is not known yet; resizeEvent fills the
    // label once the layout has given it one.
    if (m_args.elideValue) {
        m_row->addSpacing(Wi(8));
        // Ignored keeps a long text from widening the row: the label takes what is left instead of
        // asking for its full width.
        m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_row->addWidget(m_value, 1);
    } else {
        m_value->setText(shownValue());
        m_row->addStretch(1);
        m_row->addWidget(m_value);
    }
    m_row->addSpacing(Wi(8));
    m_row->addWidget(mineArrowIcon(this));
}

CornerRadii MineItemWidget::radii(bool top, bool bottom, double radius) {
    // The order is top left, top right, bottom right, bottom left, so radii(true, false, 8) gives
    // 8, 8, 0, 0.
    return {top ? radius : 0, top ? radius : 0, bottom ? radius : 0, bottom ? radius : 0};
}

QString MineItemWidget::shownValue() const {
    return m_args.value.isEmpty() ? m_args.hint : m_args.value;
}

QSize MineItemWidget::sizeHint() const {
    return {Wi(200), Wi(m_args.height)};
}

void MineItemWidget::resizeEvent(QResizeEvent* e) {
    QAbstractButton::resizeEvent(e);
    if (m_args.elideValue && m_value) {
        const int w = qMax(0, m_value->width());
        // Cuts from the full text and not from what the label shows, so a row that grows again
        // gets its lost letters back.
        m_value->setText(m_value->fontMetrics().elidedText(shownValue(), Qt::ElideRight, w));
    }
}

void MineItemWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    CornerRadii r = m_args.radii;
    // Args hold unscaled radii and are scaled only here; passing radii already run through W()
    // would scale them twice.
    r = {W(r.topLeft), W(r.topRight), W(r.bottomRight), W(r.bottomLeft)};
    const QPainterPath path = BoxDecoration::roundedPath(QRectF(rect()), r);
    p.fillPath(path, Qt::white);
    // The tint is black at 15 of 255, about 6 percent, and reuses the path so that it stays inside
    // the rounded corners.
    if (isDown())
        p.fillPath(path, QColor(0, 0, 0, 0x0F));
}

QWidget* mineArrowIcon(QWidget* parent) {
    UiLoadImage::Args a;
    a.url = QString::fromLatin1(MineItemWidget::kArrowAsset);
    a.loadType = LoadType::svg;
    a.width = W(8);
    a.height = W(8);
    a.color = QColor::fromRgb(0x99, 0x99, 0x9A);
    a.placeholder = QString();
    return new UiLoadImage(a, parent);
}

QWidget* mineDivider(double thickness, double indent, QColor color, QWidget* parent) {
    auto* host = new QWidget(parent);
    host->setAutoFillBackground(true);
    QPalette pal = host->palette();
    // The host is white so that the indents beside the line look like part of the card.
    pal.setColor(QPalette::Window, Qt::white);
    host->setPalette(pal);
    auto* l = new QHBoxLayout(host);
    l->setContentsMargins(Wi(indent), 0, Wi(indent), 0);
    auto* line = new QWidget(host);
    line->setAutoFillBackground(true);
    QPalette lp = line->palette();
    lp.setColor(QPalette::Window, color);
    line->setPalette(lp);
    // A thin line would vanish by rounding: a scaled thickness of 0.3 rounds to 0 and is raised to
    // 1 pixel. The host below uses the same formula, so both heights agree.
    line->setFixedHeight(qMax(1, qRound(W(thickness))));
    l->addWidget(line);
    host->setFixedHeight(qMax(1, qRound(W(thickness))));
    return host;
}
