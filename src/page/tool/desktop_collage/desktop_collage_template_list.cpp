/*
 * Builds a scrolling list of layout thumbnails in sections above a fold-out list of canvas ratios.
 * Thumbnails send hover and clicks to the list, which stores them, repaints the thumbnails and
 * calls the owner; each thumbnail reads the chosen and hovered place back from the list when it
 * paints. Sections and items are counted from 0 in the code, while names and asset paths use
 * section + 2 and item + 1. Until the list is scrolled by other means, each show or resize puts
 * the opening section back in place.
 */
#include "page/tool/desktop_collage/desktop_collage_template_list.h"

#include "model/collage/collage_template_helper.h"
#include "model/collage/source_helper.h"
#include "res/screen_util.h"
#include "widget/ui_assets.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_lines.h"
#include "widget/ui_load_image.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QColor kTemplateListLine(0xE1, 0xE1, 0xE6);

// One layout's thumbnail: the picture with rounded corners, framed when chosen, shaded when hovered.
class DesktopCollageTemplateThumb : public QWidget {
public:
    // Section 0, item 0 is the first layout for two pictures, so it is named "thumb:2_1" and loads
    // the thumbnail for 2 and 1.
    DesktopCollageTemplateThumb(DesktopCollageTemplateList* list, int section, int item, int side,
                                QWidget* parent)
        : QWidget(parent)
        , m_list(list)
        , m_section(section)
        , m_item(item) {
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("thumb:%1_%2").arg(section + 2).arg(item + 1));
        const QString asset = CollageTemplateHelper::thumbnailPath(section + 2, item + 1);
        // The picture is drawn once in device pixels to stay sharp: a side of 58 at a ratio of 2
        // gives a 116 pixel image that still measures 58 in widget units.
        const qreal dpr = devicePixelRatioF();
        m_picture = UiLoadImage::renderSvg(UiAssets::bytes(asset), QSize(side, side) * dpr);
        m_picture.setDevicePixelRatio(dpr);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const double radius = W(DesktopCollageTemplateList::kRadius);
        QPainterPath clip;
        clip.addRoundedRect(r, radius, radius);
        p.setClipPath(clip);
        if (!m_picture.isNull())
            p.drawImage(r, m_picture);
        p.setClipping(false);
        // The chosen look wins over the hovered one, so a chosen thumbnail does not change under
        // the pointer.
        const bool chosen = m_list->selectedSection() == m_section && m_list->selectedItem() == m_item;
        const bool hovered = m_list->hoverIndexPath() == IndexPath{m_section, m_item};
        if (chosen) {
            QColor fill = DesktopCollageTemplateList::kChosen;
            fill.setAlphaF(0.08);
            const double w = W(1.5);
            p.setBrush(fill);
            p.setPen(QPen(DesktopCollageTemplateList::kChosen, w));
            // A pen is centred on its path. Moving the frame in by half its width, 0.75 for a
            // width of 1.5, keeps the outer half of the stroke inside the widget.
            p.drawRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
        } else if (hovered) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, qRound(255 * 0.08)));
            p.drawRoundedRect(r, radius, radius);
        }
    }
    void enterEvent(QEnterEvent*) override { m_list->setHover(IndexPath{m_section, m_item}); }
    void leaveEvent(QEvent*) override {
        // The hover is cleared only while it still names this thumbnail, so a late leave cannot
        // wipe the hover another one has just set.
        if (m_list->hoverIndexPath() == IndexPath{m_section, m_item})
            m_list->setHover(std::nullopt);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Letting go outside the thumbnail chooses nothing, so a press can be cancelled by
        // dragging away.
        if (rect().contains(e->position().toPoint()))
            m_list->didSelectItem(m_section, m_item);
    }

private:
    DesktopCollageTemplateList* m_list;
    int m_section;
    int m_item;
    QImage m_picture;
};

} // namespace

// The given place is both the first selection and the opening place. Later choices change only the
// selection, so m_opening still says where the list should first stand.
DesktopCollageTemplateList::DesktopCollageTemplateList(IndexPath indexPath,
                                                       std::optional<ScaleEntity> scaleEntity,
                                                       OnTemplateChanged onTemplateChanged,
                                                       OnScaleChanged onScaleChanged, QWidget* parent)
    : QWidget(parent)
    , m_layouts(CollageTemplateHelper::layoutEntities())
    , m_scales(SourceHelper::scaleList())
    , m_selectedSection(indexPath.section)
    , m_selectedItem(indexPath.item)
    , m_selectedScale(std::move(scaleEntity))
    , m_opening(indexPath)
    , m_onTemplateChanged(std::move(onTemplateChanged))
    , m_onScaleChanged(std::move(onScaleChanged)) {
    setObjectName(QStringLiteral("DesktopCollageTemplateList"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // the wheel scrolls; a bar would take room from the three columns
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("templateContent"));
    auto* list = new QVBoxLayout(m_content);
    const int pad = Wi(kSpacing);
    list->setContentsMargins(pad, 0, pad, 0);
    list->setSpacing(0);
    // Four gaps are taken from the drawer's 230: two side margins and two between the columns.
    // Unscaled that is (230 - 56) / 3 = 58. The floor of 1 keeps the thumbnail size positive at
    // very small scales.
    const int side = std::max(1, int((W(230) - 4 * W(kSpacing)) / 3));
    for (std::size_t s = 0; s < m_layouts.size(); ++s) {
        auto* section = new QWidget(m_content);
        section->setObjectName(QStringLiteral("section:%1").arg(s + 2));
        auto* sc = new QVBoxLayout(section);
        sc->setContentsMargins(0, 0, 0, 0);
        sc->setSpacing(0);
        auto* header = new UiLabel(QString::number(s + 2), UiTextStyles::textBlack14MediumStyle(), section);
        header->setFixedHeight(Wi(44));
        sc->addWidget(header);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(pad);
        grid->setVerticalSpacing(pad);
        std::vector<QWidget*> thumbs;
        for (std::size_t i = 0; i < m_layouts[s].size(); ++i) {
            auto* thumb = new DesktopCollageTemplateThumb(this, int(s), int(i), side, section);
            // Items fill the rows from left to right: item 4 goes to row 1, column 1.
            grid->addWidget(thumb, int(i / 3), int(i % 3), Qt::AlignLeft | Qt::AlignTop);
            thumbs.push_back(thumb);
        }
        // An empty fourth column takes the spare width, so short rows stay at the left with the
        // same gaps as full ones.
        grid->setColumnStretch(3, 1);
        sc->addLayout(grid);
        sc->addSpacing(pad);
        // The last section gets no line, as it would separate nothing.
        if (s + 1 < m_layouts.size())
            sc->addWidget(new UiHorizontalLine(1, kTemplateListLine, 0, section));
        list->addWidget(section);
        m_sections.push_back(section);
        m_thumbs.push_back(std::move(thumbs));
    }
    list->addSpacing(Wi(20));
    // The tail stays flat until scrollToOpeningSection() needs more room below the last section.
    m_tail = new QWidget(m_content);
    m_tail->setFixedHeight(0);
    list->addWidget(m_tail);
    list->addStretch(1);
    // The content was made without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(m_content);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // A value change outside scrollToOpeningSection() counts as a scroll by the user and ends
        // the hold on the opening place.
        if (!m_scrolling)
            m_scrollPending = false;
    });
    col->addWidget(m_scroll, 1);
    col->addWidget(new UiHorizontalLine(1, kTemplateListLine, 0, this));

    m_ratioList = new QWidget(this);
    m_ratioList->setObjectName(QStringLiteral("ratioList"));
    auto* rc = new QVBoxLayout(m_ratioList);
    rc->setContentsMargins(pad, Wi(10), pad, 0);
    rc->setSpacing(Wi(8));
    for (std::size_t i = 0; i < m_scales.size(); ++i) {
        auto* b = new UiButton(m_scales[i].title, UiButtonStyle::outlinedButtonD5d5daR6(),
                               UiTextStyles::textBlack12Style(), m_ratioList);
        b->setObjectName(QStringLiteral("ratio:") + m_scales[i].title);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(Wi(202), Wi(34));
        // The index is captured by value, so each button keeps its own place in m_scales.
        connect(b, &QAbstractButton::clicked, this, [this, i] { chooseScale(int(i)); });
        rc->addWidget(b);
        m_ratioButtons.push_back(b);
    }
    col->addWidget(m_ratioList);

    auto* foot = new QWidget(this);
    auto* fr = new QHBoxLayout(foot);
    fr->setContentsMargins(pad, Wi(10), pad, Wi(14));
    auto* scale =
        new UiButton(QString(), UiButtonStyle::themeButtonStyle(), UiTextStyles::textWhite13Style(), foot);
    scale->setObjectName(QStringLiteral("scaleButton"));
    scale->setCursor(Qt::PointingHandCursor);
    scale->setFixedSize(Wi(202), Wi(34));
    connect(scale, &QAbstractButton::clicked, this, &DesktopCollageTemplateList::toggleScaleList);
    fr->addWidget(scale);
    m_scaleButton = scale;
    col->addWidget(foot);
    // This comes last because it uses both the ratio list and the scale button, which must exist
    // by now.
    showScaleState();
}

// With no ratio chosen the text falls back to 3:4; this affects only the label and selects
// nothing.
QString DesktopCollageTemplateList::scaleButtonText(const std::optional<ScaleEntity>& scale) {
    return QStringLiteral("比例（") + (scale ? scale->title : QStringLiteral("3:4")) + QStringLiteral("）");
}

QWidget* DesktopCollageTemplateList::thumbnail(int section, int item) const {
    if (section < 0 || section >= int(m_thumbs.size()) || item < 0 || item >= int(m_thumbs[section].size()))
        return nullptr;
    return m_thumbs[section][item];
}

// The value is relative to m_content and is current only once its layout has run, which is why
// scrollToOpeningSection() activates the layouts first. An unknown section gives 0.
int DesktopCollageTemplateList::sectionTop(int section) const {
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return m_sections[section]->y();
}

// Places outside the table are ignored. Choosing the current layout again still calls the owner,
// which receives the zero-based place with the layout.
void DesktopCollageTemplateList::didSelectItem(int section, int item) {
    if (section < 0 || section >= int(m_layouts.size()) || item < 0 || item >= int(m_layouts[section].size()))
        return;
    m_selectedSection = section;
    m_selectedItem = item;
    repaintThumbnails();
    if (m_onTemplateChanged)
        m_onTemplateChanged(m_layouts[section][item], IndexPath{section, item});
}

void DesktopCollageTemplateList::setHover(std::optional<IndexPath> hover) {
    // An unchanged hover returns early and saves repainting every thumbnail.
    if (m_hover == hover)
        return;
    m_hover = hover;
    repaintThumbnails();
}

// The ratio list stays open after a choice; only toggleScaleList() folds it.
void DesktopCollageTemplateList::chooseScale(int index) {
    if (index < 0 || index >= int(m_scales.size()))
        return;
    m_selectedScale = m_scales[index];
    showScaleState();
    if (m_onScaleChanged)
        m_onScaleChanged(m_scales[index]);
}

void DesktopCollageTemplateList::toggleScaleList() {
    m_isScaleListOpen = !m_isScaleListOpen;
    showScaleState();
}

void DesktopCollageTemplateList::showScaleState() {
    m_ratioList->setVisible(m_isScaleListOpen);
    m_scaleButton->setText(scaleButtonText(m_selectedScale));
}

void DesktopCollageTemplateList::repaintThumbnails() {
    // All thumbnails are updated because both the one losing its mark and the one gaining it must
    // be redrawn, and the old place is no longer known here.
    for (const auto& section : m_thumbs)
        for (QWidget* thumb : section)
            thumb->update();
}

void DesktopCollageTemplateList::scrollToOpeningSection() {
    const int section = std::clamp(m_opening.section, 0, int(m_sections.size()) - 1);
    if (section < 0)
        return;
    // Section 6 holds the layouts for 8 pictures; from there on the section's top is aimed at the
    // middle of the view.
    const double alignment = section >= 6 ? 0.5 : 0.0;
    // Section positions and the viewport height may be stale before the first layout pass, so both
    // layouts are brought up to date before measuring.
    layout()->activate();
    m_content->layout()->activate();
    const int viewport = m_scroll->viewport()->height();
    // A section at 1500 in a view of 600 with alignment 0.5 gives 1500 - 300 = 1200.
    const int wanted = sectionTop(section) - int(alignment * viewport);
    // the last sections have less than half a list under them: make the room
    const int room = m_content->height() - viewport;
    if (wanted > room) {
        // With a flat tail, content of 1700 in a view of 600 can scroll to 1100. A wanted place of
        // 1200 then needs a tail of 100.
        m_tail->setFixedHeight(wanted - room);
        m_content->layout()->activate();
        // The content is resized at once so that the scroll bar's range grows before setValue(),
        // which would otherwise clamp to the old end.
        m_content->resize(m_scroll->viewport()->width(),
                          std::max(m_content->layout()->sizeHint().height(), viewport));
    }
    // The flag keeps the valueChanged handler from taking this move for the user's and ending the
    // hold.
    m_scrolling = true;
    m_scroll->verticalScrollBar()->setValue(std::max(0, wanted));
    m_scrolling = false;
}

void DesktopCollageTemplateList::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The flag is not cleared here, so showing the list again repeats the opening scroll until
    // someone scrolls.
    if (m_scrollPending)
        scrollToOpeningSection();
}

void DesktopCollageTemplateList::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // the list may be laid out again after it showed; until the user scrolls it keeps its opening
    if (m_scrollPending && isVisible())
        scrollToOpeningSection();
}
