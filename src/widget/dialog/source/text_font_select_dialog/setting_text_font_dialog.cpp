/*
 * Shows a movable font picker on a page as large as the window: a row of tabs above a stack with
 * one page per tag. open creates the logic and the dialog; build reads the logic's state, makes
 * the header anew and creates a page when its tab is first shown. Clicks go to the dialog's logic
 * or to a list's logic, and the dialog's logic holds the selected tab and the box position that
 * build reads back. Font cards paint from a Look, with an overlay child for the download ring and
 * mark.
 */
#include "widget/dialog/source/text_font_select_dialog/setting_text_font_dialog.h"

#include "common/base/overlay_host.h"
#include "common/utils/file_utils.h"
#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_decorations.h"
#include "widget/dialog/home/dialog_close_button.h"
#include "widget/dialog_route.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_box.h"
#include "widget/ui_load_image.h"
#include "widget/ui_tap_area.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace font_picker {
namespace {

// Width over height, shared by the three card grids: a cell 120 wide is 50 high.
constexpr double kCardRatio = 2.4;
const QColor kTitleGrey(0x33, 0x33, 0x33);

QColor themeColour() {
    return ThemeConfig::primaryColor();
}

// The download mark: an arrow into a tray.
const QByteArray& downloadMarkSvg() {
    static const QByteArray svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M8 2.5V10M4.8 7L8 10.2L11.2 7)"
        R"(M3 11.5V13.2H13V11.5" stroke="#9A9CA5" stroke-width="1.4" stroke-linecap="round" )"
        R"(stroke-linejoin="round" fill="none"/></svg>)";
    return svg;
}

void paintRing(QPainter& p, const QPointF& centre, double diameter, double progress) {
    const double stroke = W(2);
    // The pen is centred on its path, so the circle is one stroke smaller than diameter and the
    // ring's outer edge lands exactly on it.
    const QRectF r(centre.x() - diameter / 2 + stroke / 2, centre.y() - diameter / 2 + stroke / 2,
                   diameter - stroke, diameter - stroke);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, stroke));
    p.drawEllipse(r);
    p.setPen(QPen(themeColour(), stroke, Qt::SolidLine, Qt::FlatCap));
    // Qt counts in sixteenths of a degree and a negative span runs clockwise, here from 12
    // o'clock: progress 0.25 gives -1440, a quarter turn. The clamp turns values outside 0 to 1
    // into an empty or a full ring.
    p.drawArc(r, 90 * 16, -int(std::clamp(progress, 0.0, 1.0) * 360 * 16));
}

// A tab label of the header: medium weight when selected, an underline under it.
class FontTabLabel : public UiTapText {
public:
    FontTabLabel(QString text, bool selected, std::function<void()> onTap, QWidget* parent = nullptr)
        : UiTapText(std::move(text), selected, std::move(onTap), parent) {
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setPixelSize(std::max(1, qRound(sp(13))));
        f.setWeight(m_selected ? QFont::Medium : QFont::Normal);
        setFont(f);
        // Measured with the font just set, as medium weight can be wider than normal. The extra 24
        // leaves 12 on each side of the centred text.
        setFixedSize(QFontMetrics(f).horizontalAdvance(m_text) + Wi(24), Wi(46));
        setObjectName(QStringLiteral("fontTab"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_selected ? kTitleGrey : QColor(0x66, 0x66, 0x66));
        p.drawText(rect(), Qt::AlignCenter, m_text);
        if (m_selected) {
            const QRectF line((width() - W(26)) / 2, height() - W(2), W(26), W(2));
            p.setPen(Qt::NoPen);
            p.setBrush(themeColour());
            p.drawRoundedRect(line, W(1), W(1));
        }
    }
};

// Gathers what a card paints for one entry. In a server list a missing current title stands for
// the system font, so the entry titled kSystemFont is marked as current. In the space list a
// missing title on either side matches nothing, and no entry is treated as the system font.
template <class T, class L> FontCard::Look lookOf(const T& entry, L* list, bool serverList) {
    FontCard::Look look;
    look.coverUrl = entry.coverUrl ? StringUtil::oss(*entry.coverUrl) : QString();
    look.progress = detail::progressOf(entry);
    const std::optional<QString> current = list ? list->currentTitle() : std::nullopt;
    if (serverList) {
        look.systemFont = entry.title == kSystemFont;
        look.current = entry.title.value_or(QString()) == current.value_or(kSystemFont);
    } else {
        // Turns off the dark tint that FontCard puts on a preview, so these covers keep their own
        // colours.
        look.recolour = false;
        look.current = entry.title && current && *entry.title == *current;
    }
    // The download mark is for a font that is neither in use, nor downloaded, nor the system font.
    look.showsMark = !look.current && !detail::downloadedOf(entry) && !look.systemFont;
    return look;
}

template <class T, class L>
typename UiRefreshPagingView<T, L>::Config gridConfig(QPointer<L> list, bool server) {
    typename UiRefreshPagingView<T, L>::Config cfg;
    cfg.kind = UiRefreshPagingView<T, L>::Kind::grid;
    cfg.crossAxisCount = 3;
    cfg.crossAxisSpacing = W(8);
    cfg.mainAxisSpacing = W(8);
    cfg.childAspectRatio = kCardRatio;
    cfg.padding = QMarginsF(W(16), 0, W(16), W(16));
    // The current title is read when a card is built, not when the config is made, so cards built
    // later show the later choice.
    cfg.itemBuilder = [list, server](const T& entry, int) -> QWidget* {
        return new FontCard(lookOf(entry, list.data(), server));
    };
    // The click does not wait for the tap's task to end. If the list has been destroyed, the click
    // does nothing.
    cfg.onItemClick = [list](const T&, int index) {
        if (list)
            startDetached(list->tap(index), QStringLiteral("font pick"));
    };
    return cfg;
}

} // namespace

FontCard::FontCard(Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look)) {
    setObjectName(QStringLiteral("fontCard"));
    // The system font gets no image, as paintEvent writes its name instead. An entry without a
    // cover shows the bare frame.
    if (!m_look.systemFont && !m_look.coverUrl.isEmpty()) {
        UiLoadImage::Args a;
        a.url = m_look.coverUrl;
        a.loadType = LoadType::network;
        a.fit = BoxFit::cover;
        a.alignment = QPointF(-1, 0);
        if (m_look.recolour)
            a.color = QColor(0x33, 0x33, 0x33);
        auto* image = new UiLoadImage(a, this);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(Wi(8), Wi(4), Wi(8), Wi(4));
        l->addWidget(image);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void FontCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half of the widest pen, 1.5, so that the outline of the current card is not cut off
    // at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(W(0.75), W(0.75), -W(0.75), -W(0.75));
    p.setPen(m_look.current ? QPen(themeColour(), W(1.5)) : QPen(QColor(0xEE, 0xEF, 0xF2), W(1)));
    p.setBrush(QColor(0xF7, 0xF8, 0xFA));
    p.drawRoundedRect(r, W(6), W(6));
    if (m_look.systemFont) {
        QFont f = font();
        f.setPixelSize(std::max(1, qRound(sp(15))));
        f.setWeight(QFont::Medium);
        p.setFont(f);
        p.setPen(kTitleGrey);
        p.drawText(r.adjusted(W(12), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, kSystemFont);
    }
}

// The ring and the mark sit over the preview, so they are drawn by a child on top.
class FontCardOverlay : public QWidget {
public:
    // As a child of the card the overlay is destroyed with it, which keeps m_card valid. It is not
    // in the card's layout, so the event filter makes it follow the card's size, and raise puts it
    // above the preview made in the card's constructor.
    explicit FontCardOverlay(FontCard* card)
        : QWidget(card)
        , m_card(card) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(card->rect());
        card->installEventFilter(this);
        raise();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            setGeometry(m_card->rect());
        // The card must still receive its own resize, so the event is not swallowed.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        const FontCard::Look& look = m_card->look();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The ring takes precedence: while it shows, the card is dimmed and the mark is not drawn.
        if (showsRing(look.progress)) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 51));
            p.drawRoundedRect(QRectF(rect()), W(6), W(6));
            paintRing(p, QRectF(rect()).center(), W(20), look.progress);
        } else if (look.showsMark) {
            const int s = Wi(16);
            // Rendered once at 48 × 48 for all cards and scaled to the 16-unit square when drawn.
            static const QImage mark = UiLoadImage::renderSvg(downloadMarkSvg(), QSize(48, 48));
            p.drawImage(QRect(width() - s - Wi(6), Wi(6), s, s), mark);
        }
    }

private:
    FontCard* m_card;
};

// ---- lists

using FontGrid = UiRefreshPagingView<FontEntity, FontListLogic>;
using SpaceFontGrid = UiRefreshPagingView<AssetsEntity, SpaceFontListLogic>;

// The page of one server tag. The dialog's logic supplies the list for tagId, and the grid works
// on that list. m_view is set to a FontGrid here, which is what the static casts in itemsView and
// emptyView rely on.
FontListView::FontListView(SettingTextFontLogic* dialog, qint64 tagId, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = dialog->fontList(tagId);
    auto cfg = gridConfig<FontEntity, FontListLogic>(m_list, true);
    // The shared builder is wrapped to put an overlay on each card. The cast holds because
    // gridConfig's builder returns a FontCard; a change there must be followed here.
    auto builder = cfg.itemBuilder;
    cfg.itemBuilder = [builder](const FontEntity& e, int i) -> QWidget* {
        auto* card = static_cast<FontCard*>(builder(e, i));
        new FontCardOverlay(card);
        return card;
    };
    m_view = new FontGrid(m_list.data(), std::move(cfg));
    m_view->setObjectName(QStringLiteral("fontGrid"));
    layout->addWidget(m_view);
}

UiLazyItemsView* FontListView::itemsView() const {
    return static_cast<FontGrid*>(m_view)->itemsView();
}
UiEmptyComponent* FontListView::emptyView() const {
    return static_cast<FontGrid*>(m_view)->emptyView();
}

// The list is marked ready on showing, not on construction, so a page that was made but not yet
// shown does not trigger it. This runs at each showing, so markReady has to bear repeated calls.
void FontListView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_list)
        m_list->markReady();
}

// Built like FontListView but over the space assets, and with server false, which selects the
// other rules in lookOf. m_view must be a SpaceFontGrid for the cast in itemsView.
SpaceFontListView::SpaceFontListView(SettingTextFontLogic* dialog, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = dialog->spaceFontList();
    auto cfg = gridConfig<AssetsEntity, SpaceFontListLogic>(m_list, false);
    auto builder = cfg.itemBuilder;
    cfg.itemBuilder = [builder](const AssetsEntity& e, int i) -> QWidget* {
        auto* card = static_cast<FontCard*>(builder(e, i));
        new FontCardOverlay(card);
        return card;
    };
    m_view = new SpaceFontGrid(m_list.data(), std::move(cfg));
    m_view->setObjectName(QStringLiteral("spaceFontGrid"));
    layout->addWidget(m_view);
}

UiLazyItemsView* SpaceFontListView::itemsView() const {
    return static_cast<SpaceFontGrid*>(m_view)->itemsView();
}

void SpaceFontListView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_list)
        m_list->markReady();
}

namespace {
// A family name drawn in its own family, centred.
class RecommendedFontCard : public QWidget {
public:
    RecommendedFontCard(QString family, bool current, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_family(std::move(family))
        , m_current(current) {
        setObjectName(QStringLiteral("recommendedCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(W(0.75), W(0.75), -W(0.75), -W(0.75));
        p.setPen(m_current ? QPen(themeColour(), W(1.5)) : QPen(QColor(0xEE, 0xEF, 0xF2), W(1)));
        p.setBrush(QColor(0xF7, 0xF8, 0xFA));
        p.drawRoundedRect(r, W(6), W(6));
        QFont f = font();
        // The registered family is used just for drawing; the text on the card stays m_family.
        f.setFamily(FileUtils::registeredFamily(m_family));
        f.setPixelSize(std::max(1, qRound(sp(18))));
        p.setFont(f);
        p.setPen(QColor(0x99, 0x99, 0x99));
        // Measured with the same font as it is drawn in, since the width of a name depends on its
        // family.
        p.drawText(r, Qt::AlignCenter, QFontMetrics(f).elidedText(m_family, Qt::ElideRight, int(r.width())));
    }

private:
    QString m_family;
    bool m_current;
};
} // namespace

RecommendedFontsListView::RecommendedFontsListView(SettingTextFontLogic* dialog, QWidget* parent)
    : QWidget(parent)
    , m_dialog(dialog) {
    // Needed before rebuild, which casts layout() to this type.
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Replaces the whole grid, because each card keeps the current flag it was built with. deleteLater
// keeps the old grid alive until control is back in the event loop, so a click still being handled
// in it can finish. Without a logic the page is left empty.
void RecommendedFontsListView::rebuild() {
    auto* layout = static_cast<QStackedLayout*>(this->layout());
    while (layout->count()) {
        QWidget* old = layout->widget(0);
        layout->removeWidget(old);
        old->deleteLater();
    }
    if (!m_dialog)
        return;
    const SettingTextFontState& s = m_dialog->state();
    const QList<FontEntity> fonts(s.templateFonts.begin(), s.templateFonts.end());
    const std::optional<QString> current = m_dialog->currentTitle();
    QPointer<SettingTextFontLogic> dialog(m_dialog);
    GridViewArgs<FontEntity> args;
    args.childAspectRatio = kCardRatio;
    args.mainAxisSpacing = W(8);
    args.padding = QMarginsF(W(16), 0, W(16), W(16));
    // fonts is a copy of templateFonts in the same order, so index is also the position in the
    // logic's list as it was at this build.
    args.onItemClick = [dialog](const FontEntity&, int index) {
        if (dialog)
            dialog->pickRecommended(index);
    };
    QWidget* grid = buildGridView<FontEntity>(
        4, W(8), fonts,
        [current](const FontEntity& f, int) -> QWidget* {
            const bool isCurrent = f.title && current && *f.title == *current;
            // A font without a title is shown under the system font's name, yet isCurrent stays
            // false for it.
            return new RecommendedFontCard(f.title.value_or(kSystemFont), isCurrent);
        },
        args);
    grid->setObjectName(QStringLiteral("recommendedGrid"));
    layout->addWidget(grid);
}

} // namespace font_picker

// ---- the dialog

using namespace font_picker;

SettingTextFontDialog::SettingTextFontDialog(SettingTextFontLogic* logic, QWidget* parent)
    : Page(parent) {
    // Must come before rebuild: build returns without making anything when no logic is set.
    setLogic(logic);
    setCursor(Qt::ArrowCursor);
    rebuild();
}

SettingTextFontLogic* SettingTextFontDialog::pickerLogic() const {
    // The constructor sets a SettingTextFontLogic, so the cast holds; callers still check for
    // null.
    return static_cast<SettingTextFontLogic*>(logic());
}

QSize SettingTextFontDialog::sizeHint() const {
    return QSize(100000, 100000);
} // the whole window

// Runs again on each rebuild and treats its parts differently: the box is obtained through keep,
// the header is replaced, and the stack is made once, when there are tags. After that the page of
// the selected tab is brought up and the box is put at the stored position.
void SettingTextFontDialog::build() {
    SettingTextFontLogic* l = pickerLogic();
    if (!l)
        return;
    m_box = keep(QStringLiteral("box"), this, [](QWidget* p) {
        auto* box = new UiBox(UiDecorations::desktopDialogBoxDecoration(), p);
        box->setObjectName(QStringLiteral("fontDialogBox"));
        box->setCursor(Qt::ClosedHandCursor);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        return box;
    });
    m_box->setFixedSize(Wi(540), Wi(470));
    auto* col = static_cast<QVBoxLayout*>(m_box->layout());
    // the header is made again; the pages stay with their lists and scroll positions
    if (m_tabBar) {
        col->removeWidget(m_tabBar);
        // A rebuild can start from a tap on a label inside this very bar, by way of clickTab.
        // Deleting at once would destroy the label while its handler still runs.
        m_tabBar->deleteLater();
    }
    auto* header = new QWidget(m_box);
    header->setObjectName(QStringLiteral("fontDialogHeader"));
    header->setFixedHeight(Wi(46));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(Wi(8), 0, Wi(12), 0);
    row->setSpacing(0);
    auto* scroll = new QScrollArea(header);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* tabs = new QWidget;
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    const SettingTextFontState& s = l->state();
    QPointer<SettingTextFontDialog> self(this);
    for (int i = 0; i < s.tags.size(); ++i)
        tabRow->addWidget(new FontTabLabel(s.tags[i].name.value_or(QString()), i == s.tabIndex, [self, i] {
            if (self)
                self->clickTab(i);
        }));
    tabRow->addStretch(1);
    scroll->setWidget(tabs);
    row->addWidget(scroll, 1);
    auto* close = headerCloseButton(QStringLiteral("fontDialogClose"), header);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QAbstractButton::clicked, this, &SettingTextFontDialog::close);
    row->addWidget(close);
    auto* divider = new QFrame(header);
    divider->setFrameShape(QFrame::NoFrame);
    divider->setStyleSheet(QStringLiteral("background:#EEEFF2"));
    divider->setFixedHeight(1);
    auto* headerCol = new QWidget(m_box);
    auto* hc = new QVBoxLayout(headerCol);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(0);
    hc->addWidget(header);
    hc->addWidget(divider);
    hc->addSpacing(Wi(11));
    m_tabBar = headerCol;
    // Index 0 puts the new header above the stack or the stretch that stayed in the layout.
    col->insertWidget(0, headerCol);

    if (!m_stack && !s.tags.isEmpty()) {
        // the tabs came: the pages take the room the empty dialog kept free
        for (int i = col->count() - 1; i >= 0; --i)
            if (col->itemAt(i)->spacerItem())
                delete col->takeAt(i);
        m_stack = new QStackedWidget(m_box);
        m_stack->setObjectName(QStringLiteral("fontPages"));
        // One slot per tag, empty until pageFor fills it; the slot, the stack index and the tab
        // index are the same number.
        m_pages.assign(std::size_t(s.tags.size()), nullptr);
        for (int i = 0; i < s.tags.size(); ++i)
            m_stack->addWidget(new QWidget); // a placeholder until the tab is first shown
        col->addWidget(m_stack, 1);
    }
    if (m_stack) {
        // This is also where the page is created on the first showing of its tab.
        QWidget* page = pageFor(s.tabIndex);
        m_stack->setCurrentWidget(page);
        // The recommended cards do not follow the choice by themselves, so a page of that kind,
        // once made, is filled again at each build.
        for (const QPointer<QWidget>& p : m_pages)
            if (auto* rec = qobject_cast<RecommendedFontsListView*>(p.data()))
                rec->rebuild();
    } else if (col->count() == 1) {
        // Holds the header at the top while there are no tags. A count of 1 means that the header
        // is alone, so another build without tags adds no second stretch.
        col->addStretch(1);
    }
    placeBox();
}

// Gives the page of a tab and makes it on first use. Without a stack, or with an index out of
// range, the result is null. The recommended and the custom page need both their place and their
// id: kCustomTagId at index 3 would get a FontListView.
QWidget* SettingTextFontDialog::pageFor(int index) {
    if (!m_stack || index < 0 || index >= int(m_pages.size()))
        return nullptr;
    if (m_pages[std::size_t(index)])
        return m_pages[std::size_t(index)];
    SettingTextFontLogic* l = pickerLogic();
    const qint64 id = l->state().tags[index].id.value_or(0);
    QWidget* page = nullptr;
    if (index == 0 && id == kRecommendedTagId)
        page = new RecommendedFontsListView(l);
    else if (index == 1 && id == kCustomTagId)
        page = new SpaceFontListView(l);
    else
        page = new FontListView(l, id);
    // Fetched before the insert, which pushes the placeholder to index + 1. Taking it out
    // afterwards brings the later pages back to their own indexes.
    QWidget* placeholder = m_stack->widget(index);
    m_stack->insertWidget(index, page);
    m_stack->removeWidget(placeholder);
    placeholder->deleteLater();
    m_pages[std::size_t(index)] = page;
    return page;
}

QStringList SettingTextFontDialog::tabTitles() const {
    QStringList out;
    if (const SettingTextFontLogic* l = pickerLogic())
        for (const TagEntity& t : const_cast<SettingTextFontLogic*>(l)->state().tags)
            out << t.name.value_or(QString());
    return out;
}

void SettingTextFontDialog::clickTab(int index) {
    if (SettingTextFontLogic* l = pickerLogic()) {
        // The selection goes first, as rebuild reads tabIndex for both the header and the page.
        l->selectTab(index);
        rebuild();
    }
}

// Unlike pageFor this makes nothing: a tab that was not shown yet gives null, as does an index out
// of range.
QWidget* SettingTextFontDialog::tabPage(int index) const {
    return index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)].data() : nullptr;
}

void SettingTextFontDialog::close() {
    // Deferred because close is called from the dialog's own mouse handler and from a click on its
    // child button, both of which must return first.
    deleteLater();
}

// The position is kept in design units and scaled here, so the box must be placed again after a
// resize as well as after a build or a drag.
void SettingTextFontDialog::placeBox() {
    if (!m_box || !pickerLogic())
        return;
    const QPointF pos = pickerLogic()->state().position;
    m_box->move(Wi(pos.x()), Wi(pos.y()));
    m_box->raise();
}

void SettingTextFontDialog::resizeEvent(QResizeEvent* e) {
    Page::resizeEvent(e);
    placeBox();
}

void SettingTextFontDialog::mousePressEvent(QMouseEvent* e) {
    if (m_box && !m_box->geometry().contains(e->position().toPoint())) {
        close(); // a click outside closes; every pick is applied already
        return;
    }
    // Global coordinates do not shift with the widget that gets the event. A press inside the box
    // starts the drag, and the release clears the start point.
    m_dragFrom = e->globalPosition();
}

void SettingTextFontDialog::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragFrom || !pickerLogic())
        return;
    // The distance since the last move event, not since the press, because moveBy takes a step and
    // the start point moves along.
    const QPointF delta = e->globalPosition() - *m_dragFrom;
    m_dragFrom = e->globalPosition();
    // Converts pixels to design units: with W(1) at 1.5 a move of 30 pixels is passed on as 20.
    // Undivided, placeBox would scale the step a second time and the box would run ahead of the
    // pointer.
    const double f = W(1);
    pickerLogic()->moveBy(f > 0 ? delta / f : delta);
    placeBox();
}

void SettingTextFontDialog::mouseReleaseEvent(QMouseEvent*) {
    m_dragFrom.reset();
}

// The result is null when no dialog was made or it is already gone. A caller that keeps it should
// hold it weakly, since close deletes the dialog.
SettingTextFontDialog* SettingTextFontDialog::open(FontEntity currentFont,
                                                   std::vector<FontEntity> templateFonts,
                                                   std::function<void(const FontEntity&)> onSelected,
                                                   FontPickerActions deps) {
    QPointer<SettingTextFontDialog> made;
    OverlayOptions options;
    options.barrierColor = Qt::transparent;
    options.alignment = Qt::AlignLeft | Qt::AlignTop;
    // The builder captures by reference and moves the arguments out, so it has to run before this
    // function returns, and not twice.
    DialogRoute::open(
        [&]() -> QWidget* {
            // Ownership of the logic goes to Get; the dialog receives a plain pointer to it.
            auto* logic = &Get::put<SettingTextFontLogic>(std::make_unique<SettingTextFontLogic>(
                std::move(currentFont), std::move(templateFonts), std::move(onSelected), std::move(deps)));
            made = new SettingTextFontDialog(logic);
            return made.data();
        },
        {}, options, 0);
    return made;
}
