/*
 * Fills the format popover with a column of buttons, each showing a format's name beside a small
 * outline of its shape. The shape comes from a ratio parsed out of the tag's value or name, with
 * the row number as a last resort. A click hands the tag to the base class's choose, which the
 * other filter popovers share.
 */
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_formal_desktop_dialog.h"

#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_popover_parts.h"
#include "res/screen_util.h"
#include "widget/ui_button.h"

#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The ratio outline, centred in a 14 x 14 cell.
class RatioOutline : public QWidget {
public:
    // Takes no parent: the outline is handed straight to choiceButton, which places it in the
    // button.
    RatioOutline(QSizeF designSize, bool chosen)
        : m_size(designSize)
        , m_chosen(chosen) {
        setFixedSize(Wi(14), Wi(14));
        setObjectName(QStringLiteral("ratioOutline"));
    }
    QSizeF outline() const { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = m_chosen ? StringUtil::primaryColor() : QColor(0x99, 0x99, 0x9A);
        p.setPen(QPen(c, qMax(1.0, W(1.2))));
        p.setBrush(Qt::NoBrush);
        const QSizeF s(W(m_size.width()), W(m_size.height()));
        // The outline is centred in the cell: a 14 x 10 shape starts at x 0 and y 2. The 0.6 inset
        // below is half the 1.2 pen, so the stroke stays inside.
        QRectF r(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
        p.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), W(1.5), W(1.5));
    }

private:
    QSizeF m_size;
    bool m_chosen;
};

// Reads a text such as "3:4", "16：9" or "1.5 x 2" as width over height. The whole text must be a
// ratio, so "A4 3:4" gives no value.
std::optional<double> ratioOf(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d+(?:\.\d+)?)\s*[:：xX×]\s*(\d+(?:\.\d+)?)\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double w = m.captured(1).toDouble();
    const double h = m.captured(2).toDouble();
    // Rejects a zero on either side, which also keeps the division below from dividing by zero.
    if (!(w > 0) || !(h > 0))
        return std::nullopt;
    return w / h;
}
} // namespace

// The value is tried before the name, and the row counts only when neither holds a ratio. "16:9"
// gives about 1.78 and a wide outline, "3:4" gives 0.75 and a tall one.
QSizeF FilterFormalDesktopDialog::outlineSize(const TagEntity& tag, int row) {
    std::optional<double> r = ratioOf(tag.value.value_or(QString()));
    if (!r)
        r = ratioOf(tag.name.value_or(QString()));
    if (r) {
        // The small margin around 1 lets ratios that are equal but for rounding count as square.
        if (*r > 1.0001)
            return {14, 10};
        if (*r < 0.9999)
            return {10, 14};
        return {12, 12};
    }
    // Without a ratio the shape follows the position: first row wide, second tall, the rest
    // square.
    if (row == 0)
        return {14, 10};
    if (row == 1)
        return {10, 14};
    return {12, 12};
}

FilterFormalDesktopDialog::FilterFormalDesktopDialog(CatalogueDesktopLogic& logic, QWidget* parent)
    : FilterPopover(logic, CatalogueDesktopLogic::kFormatPopover, QSize(168, 131), parent) {
    setObjectName(QStringLiteral("FilterFormalDesktopDialog"));
    const QList<TagEntity> list = choices();
    if (list.isEmpty()) {
        // The empty view is laid out directly in the popover; returning here means no scroll area
        // is added over it.
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(Wi(4), Wi(4), Wi(4), Wi(4));
        col->addWidget(emptyView());
        return;
    }
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Wi(4), Wi(4), Wi(4), Wi(4));
    col->setSpacing(Wi(4));
    for (int i = 0; i < list.size(); ++i) {
        const TagEntity& tag = list.at(i);
        const bool chosen = isChosen(tag);
        UiButton* b =
            filter_popover::choiceButton(tag.name.value_or(QString()), chosen, QSizeF(152, 38), content, 10.0,
                                         new RatioOutline(outlineSize(tag, i), chosen));
        // Capturing the reference by value copies the tag, so the click does not depend on the
        // local list.
        connect(b, &QAbstractButton::clicked, this, [this, tag] { choose(tag); });
        col->addWidget(b);
    }
    // Takes up spare height, so a short list stays at the top with its buttons unstretched.
    col->addStretch(1);
    filter_popover::scrollArea(content, this, true);
}
