/*
 * Offers the preset ratios as a horizontal row of chips and reports the one tapped. The list is
 * copied into m_state once, and chip i stands for entry i, so both must keep the same order for
 * choose to mark and report the right one. Taps leave the sheet open, so several ratios can be
 * tried in turn; closing goes through CollageSheet with the overlay id that the static show stores
 * after the sheet is up.
 */
#include "page/tool/collage/dialog/collage_scale_dialog.h"

#include "model/collage/source_helper.h"
#include "page/tool/collage/dialog/collage_sheet.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A ratio's sample shape with its title, framed when marked.
class CollageScaleChip : public CollageSheet::MarkButton {
public:
    CollageScaleChip(const ScaleEntity& scale, QWidget* parent)
        : MarkButton(parent) {
        // The title serves as object name too, and markedTitles reads it back from there.
        setObjectName(scale.title);
        setText(scale.title);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(Wi(scale.dWidth.value_or(ScaleEntity::kDefaultChip)),
                     Wi(scale.dHeight.value_or(ScaleEntity::kDefaultChip)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double border = W(2);
        // A pen stroke is centred on its path, so the shape is pulled in by half the border. With
        // W(2) = 2 and a chip 60 wide, the path runs from 1 to 59 and the stroke covers 0 to 60
        // without being cut off. The same shape is used unmarked, so marking does not move or
        // resize the chip.
        const QRectF r = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        p.setBrush(QColor(0xF2, 0xF2, 0xF5));
        p.setPen(m_marked ? QPen(CollageScaleDialog::kMark, border) : QPen(Qt::NoPen));
        p.drawRoundedRect(r, W(8), W(8));
        const TextStyle style = UiTextStyles::textBlack13Style();
        p.setFont(style.toFont(font()));
        // The pen must be set again: it is still the frame's colour on a marked chip, and no pen
        // at all on the others, which would leave the text undrawn.
        p.setPen(style.color);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

CollageScaleDialog::CollageScaleDialog(std::function<void(const ScaleEntity&)> onRatio,
                                       std::optional<ScaleEntity> current, QWidget* parent)
    : QWidget(parent)
    , m_onRatio(std::move(onRatio)) {
    setObjectName(QStringLiteral("CollageScaleDialog"));
    m_state.bottomInset = CollageSheet::bottomInset();
    m_state.scaleList = SourceHelper::scaleList();
    // The current ratio is remembered by title only. With no current ratio, or a title that is not
    // in the list, no chip starts framed.
    if (current)
        m_state.selectedTitle = current->title;
    setFixedHeight(Wi(247) + m_state.bottomInset);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, m_state.bottomInset);
    col->setSpacing(0);
    auto* scroll = CollageSheet::whiteStrip(this);
    auto* strip = new QWidget(scroll);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(Wi(11), 0, Wi(11), 0);
    row->setSpacing(0);
    for (std::size_t i = 0; i < m_state.scaleList.size(); ++i) {
        const ScaleEntity& scale = m_state.scaleList[i];
        auto* chip = new CollageScaleChip(scale, strip);
        chip->setMarked(m_state.selectedTitle && *m_state.selectedTitle == scale.title);
        connect(chip, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        row->addSpacing(Wi(7));
        // Chips differ in height, so they are lined up along their bottom edges. The 7 on each
        // side makes 14 between neighbours, and the first chip starts at 11 + 7 = 18 at scale 1.
        row->addWidget(chip, 0, Qt::AlignBottom);
        row->addSpacing(Wi(7));
        m_chips.emplace_back(chip);
    }
    // The strip is stretched to the scroll area when the chips need less room; this takes up the
    // surplus and keeps them to the left.
    row->addStretch();
    scroll->setWidget(strip);
    // The scroll area gets the height the fixed parts leave: at scale 1, 247 - 36 - 1 - 46 = 164.
    col->addWidget(scroll, 1);
    col->addSpacing(Wi(36));
    col->addWidget(CollageSheet::divider(Qt::Horizontal, this));
    auto* close = new QPushButton(QStringLiteral("收起"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedHeight(Wi(46));
    close->setFont(UiTextStyles::textBlack15Style().toFont(close->font()));
    close->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #333333; background: white; }"));
    // The plain name close is the local button here, so the method is called through this. It is
    // this class's own close, which hides QWidget::close and takes the overlay down as well.
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    m_close = close;
    col->addWidget(close);
}

CollageScaleDialog* CollageScaleDialog::show(std::function<void(const ScaleEntity&)> onRatio,
                                             std::optional<ScaleEntity> current) {
    auto* d = new CollageScaleDialog(std::move(onRatio), std::move(current));
    // Without an overlay host the id is 0, and close then hides and deletes the sheet directly.
    d->m_overlayId = CollageSheet::show(d);
    return d;
}

std::vector<QAbstractButton*> CollageScaleDialog::chips() const {
    std::vector<QAbstractButton*> out;
    // The guarded pointers turn null when a chip is destroyed, and those are skipped.
    for (const auto& c : m_chips)
        if (c)
            out.push_back(c);
    return out;
}

QStringList CollageScaleDialog::markedTitles() const {
    QStringList out;
    for (const auto& c : m_chips)
        if (c && static_cast<CollageScaleChip*>(c.data())->marked())
            out << c->objectName();
    return out;
}

void CollageScaleDialog::close() {
    CollageSheet::close(this, m_overlayId);
}

// An index past the list is ignored. State and frames are updated before the callback runs, so a
// caller that reads state() or markedTitles() from inside it sees the new choice.
void CollageScaleDialog::choose(std::size_t index) {
    if (index >= m_state.scaleList.size())
        return;
    // A copy, so the reference given to the callback does not point into the list.
    const ScaleEntity scale = m_state.scaleList[index];
    m_state.selectedTitle = scale.title;
    for (std::size_t i = 0; i < m_chips.size(); ++i)
        if (m_chips[i])
            static_cast<CollageScaleChip*>(m_chips[i].data())->setMarked(i == index);
    if (m_onRatio)
        m_onRatio(scale);
}

void CollageScaleDialog::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
}

void CollageScaleDialog::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

QAbstractButton* CollageScaleDialog::closeButton() const {
    return m_close;
}
