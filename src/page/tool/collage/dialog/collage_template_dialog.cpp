/*
 * Lets the user pick a layout for a given number of pictures, and opens the ratio choice through a
 * separate button. The count selects how many thumbnails are built; a tap on one goes through
 * choose, which moves the mark and reports the zero-based index. The ratio button only calls
 * onRatio and changes nothing in the sheet. Callers of the static show get back a function that
 * closes the sheet instead of a pointer to it.
 */
#include "page/tool/collage/dialog/collage_template_dialog.h"

#include "model/collage/collage_template_helper.h"
#include "page/tool/collage/dialog/collage_sheet.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/ui_assets.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// One layout's thumbnail, with the mark over it when chosen.
class CollageTemplateThumb : public CollageSheet::MarkButton {
public:
    CollageTemplateThumb(const QString& asset, int side, QWidget* parent)
        : MarkButton(parent) {
        setObjectName(asset);
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        const qreal dpr = devicePixelRatioF();
        // The SVG is rendered once, here, in device pixels, and repaints reuse the image. A side
        // of 78 at ratio 2 gives 156 x 156 pixels.
        m_picture = UiLoadImage::renderSvg(UiAssets::bytes(asset), QSize(side, side) * dpr);
        m_picture.setDevicePixelRatio(dpr);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        if (!m_picture.isNull())
            p.drawImage(r, m_picture);
        // The mark goes on after the picture as a tint at 12% opacity, so the layout stays visible
        // beneath it.
        if (!m_marked)
            return;
        QColor fill = CollageTemplateDialog::kMark;
        fill.setAlphaF(0.12);
        const double radius = W(8);
        p.setBrush(fill);
        p.setPen(QPen(CollageTemplateDialog::kMark, 2));
        // Pulling the shape in by 1, half the pen's width of 2, keeps the whole stroke inside the
        // thumbnail.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    }

private:
    QImage m_picture;
};

// The ratio button: the framed ratio title over "比例".
class CollageRatioButton : public QAbstractButton {
public:
    explicit CollageRatioButton(QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is needed to create the
    // button at all. It stays empty because the child labels draw everything.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

CollageTemplateDialog::CollageTemplateDialog(int count, int index, std::function<void(int)> onLayout,
                                             std::function<void()> onRatio, std::optional<QString> ratioTitle,
                                             QWidget* parent)
    : QWidget(parent)
    , m_onLayout(std::move(onLayout))
    , m_onRatio(std::move(onRatio)) {
    setObjectName(QStringLiteral("CollageTemplateDialog"));
    m_state.bottomInset = CollageSheet::bottomInset();
    m_state.count = count;
    m_state.selected = index;
    // The table starts at two pictures: a count of 2 reads entry 0 and a count of 5 reads entry 3.
    // Counts below 2 also land on entry 0, which keeps the index from going negative, and a count
    // beyond the table gives no layouts and an empty strip.
    const int section = std::max(count - 2, 0);
    m_state.layoutCount = section < static_cast<int>(CollageTemplateHelper::itemLength.size())
                              ? CollageTemplateHelper::itemLength[static_cast<std::size_t>(section)]
                              : 0;
    setFixedHeight(Wi(180) + m_state.bottomInset);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, m_state.bottomInset);
    col->setSpacing(0);
    auto* title = new UiLabel(QStringLiteral("布局"), UiTextStyles::textBlack15MediumStyle(), this);
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(Wi(50));
    col->addWidget(title);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    col->addLayout(row, 1);

    auto* ratio = new CollageRatioButton(this);
    ratio->setObjectName(QStringLiteral("ratio"));
    ratio->setFixedWidth(Wi(94));
    auto* ratioCol = new QVBoxLayout(ratio);
    ratioCol->setContentsMargins(0, 0, 0, 0);
    ratioCol->setSpacing(Wi(4));
    // Together with the stretch at the end, this centres the two labels vertically as a pair.
    ratioCol->addStretch();
    m_ratioLabel = new UiLabel(ratioTitle.value_or(kDefaultRatio), UiTextStyles::textBlack12Style(), ratio);
    m_ratioLabel->setAlignment(Qt::AlignCenter);
    m_ratioLabel->setStyleSheet(
        QStringLiteral("border:1px solid #333333; border-radius:%1px; padding:0 %2px;")
            .arg(Wi(3))
            .arg(Wi(4)));
    // Both labels cover part of the button, so they let the mouse through; otherwise a press on
    // the text would land on the label first.
    m_ratioLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    ratioCol->addWidget(m_ratioLabel, 0, Qt::AlignHCenter);
    auto* ratioWord = new UiLabel(QStringLiteral("比例"), UiTextStyles::textBlack12Style(), ratio);
    ratioWord->setAttribute(Qt::WA_TransparentForMouseEvents);
    ratioCol->addWidget(ratioWord, 0, Qt::AlignHCenter);
    ratioCol->addStretch();
    connect(ratio, &QAbstractButton::clicked, this, [this] {
        if (m_onRatio)
            m_onRatio();
    });
    m_ratio = ratio;
    row->addWidget(ratio);

    auto* line = CollageSheet::divider(Qt::Vertical, this);
    // A vertical divider comes with only its width fixed; this makes it a short line instead of
    // one as tall as the row.
    line->setFixedHeight(Wi(34));
    row->addWidget(line, 0, Qt::AlignVCenter);

    auto* scroll = CollageSheet::whiteStrip(this);
    auto* strip = new QWidget(scroll);
    auto* list = new QHBoxLayout(strip);
    list->setContentsMargins(Wi(17), Wi(26), Wi(17), Wi(26));
    list->setSpacing(Wi(14));
    // What remains of the sheet's height below the title and between the strip's margins: 180 - 50
    // - 2 * 26 = 78 at scale 1. It repeats those three numbers, so a change to one of them has to
    // be made here too.
    const int side = std::max(1, Wi(180) - Wi(50) - 2 * Wi(26));
    for (int i = 0; i < m_state.layoutCount; ++i) {
        auto* thumb =
            new CollageTemplateThumb(CollageTemplateHelper::thumbnailPath(count, i + 1), side, strip);
        // An index outside the list leaves every thumbnail unmarked.
        thumb->setMarked(i == m_state.selected);
        connect(thumb, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        list->addWidget(thumb);
        m_thumbs.emplace_back(thumb);
    }
    list->addStretch();
    scroll->setWidget(strip);
    row->addWidget(scroll, 1);
}

std::function<void()> CollageTemplateDialog::show(int count, int index, std::function<void(int)> onLayout,
                                                  std::function<void()> onRatio,
                                                  std::optional<QString> ratioTitle) {
    auto* d = new CollageTemplateDialog(count, index, std::move(onLayout), std::move(onRatio),
                                        std::move(ratioTitle));
    d->m_overlayId = CollageSheet::show(d);
    // The returned function may outlive the sheet, so it holds a guarded pointer: once the dialog
    // has been destroyed, calling it does nothing.
    QPointer<CollageTemplateDialog> self(d);
    return [self] {
        if (self)
            self->close();
    };
}

// Reads the label itself, so it gives the title passed in at construction, or kDefaultRatio if
// there was none.
QString CollageTemplateDialog::ratioText() const {
    return m_ratioLabel ? m_ratioLabel->text() : QString();
}

std::vector<QAbstractButton*> CollageTemplateDialog::thumbnails() const {
    std::vector<QAbstractButton*> out;
    for (const auto& t : m_thumbs)
        if (t)
            out.push_back(t);
    return out;
}

void CollageTemplateDialog::close() {
    // The id is 0 until show has stored one, in which case the sheet is hidden and deleted without
    // asking a host.
    CollageSheet::close(this, m_overlayId);
}

// Every mark is set anew, so at most one thumbnail stays marked. The index is not checked here;
// the clicks connected in the constructor supply 0 to layoutCount - 1. Tapping the marked
// thumbnail again reports it again.
void CollageTemplateDialog::choose(int index) {
    m_state.selected = index;
    for (std::size_t i = 0; i < m_thumbs.size(); ++i)
        if (auto* thumb = static_cast<CollageTemplateThumb*>(m_thumbs[i].data()))
            thumb->setMarked(static_cast<int>(i) == index);
    if (m_onLayout)
        m_onLayout(index);
}

void CollageTemplateDialog::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
}

void CollageTemplateDialog::mousePressEvent(QMouseEvent* e) {
    e->accept(); // taps on the sheet stay on it
}

QAbstractButton* CollageTemplateDialog::ratioButton() const {
    return m_ratio;
}
