/*
 * Builds the phone's template search page: a header with the keyword field above the filter strip,
 * and below them a stack of the template grid and the filter sheet. Typing flows from the field
 * into the logic through setSearchText, while Enter, the search word and the clear icon start a
 * search. In return the page listens to the state to show or hide the clear icon and to refresh
 * the sheet section. The logic must be available when the page is constructed; without it build
 * adds nothing and only the background is painted.
 */
#include "page/tabbar/tabbar_home/card_search/card_search_page.h"

#include "common/router/router.h"
#include "page/tabbar/filter_dialog.h"
#include "page/tabbar/filter_widget.h"
#include "page/tabbar/tabbar_home/card_search/card_search_logic.h"
#include "page/tabbar/tabbar_home/tabbar_home/tabbar_home_page.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog/home/phone_sheet_parts.h"
#include "widget/painted_widget.h"
#include "widget/ui_assets.h"
#include "widget/ui_tap_area.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kSearchTopBg = QStringLiteral("assets/images/img/home/home_top_bg.png");
const QString kSearchBack = QStringLiteral("assets/images/svg/common/icon_back.svg");
const QString kSearchIconPath = QStringLiteral("assets/images/svg/home/icon_search.svg");
const QString kSearchClear = QStringLiteral("assets/images/svg/common/icon_text_clear.svg");

// An icon or a word that reacts to a tap.
class SearchTapIcon : public UiTapArea {
public:
    SearchTapIcon(const QString& path, int px, std::function<void()> onTap, QWidget* parent)
        : UiTapArea(onTap, parent)
        , m_path(path) {
        setFixedSize(px, px);
        setAttribute(Qt::WA_TransparentForMouseEvents, !onTap);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(rect(), phone_sheet::icon(m_path, width(), devicePixelRatioF()));
    }

private:
    QString m_path;
};

class SearchWord : public UiTapArea {
public:
    SearchWord(std::function<void()> onTap, QWidget* parent)
        : UiTapArea(std::move(onTap), parent) {
        // Must be the same font as in paintEvent, or the word no longer fits the width measured
        // here. The extra 8 units leave 4 on each side of the centred word.
        const QFontMetrics fm(phone_sheet::font(sp(15), 500));
        setFixedSize(fm.horizontalAdvance(QStringLiteral("搜索")) + Wi(8), Wi(36));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(phone_sheet::font(sp(15), 500));
        p.setPen(ThemeConfig::primaryColor());
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("搜索"));
    }
};

} // namespace

void CardSearchBinding::dependencies() {
    // An instance that is already registered is kept, so the route's arguments are read only when
    // a new logic is created.
    if (Get::isRegistered<CardSearchLogic>())
        return;
    Router* r = Router::instance();
    // Without a router the arguments are an invalid QVariant, which readArguments turns into the
    // defaults.
    Get::put<CardSearchLogic>(
        std::make_unique<CardSearchLogic>(r ? r->arguments() : QVariant(), TabbarHomeBinding::windowDeps()));
}

CardSearchPage::CardSearchPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("CardSearchPage"));
    m_logic = logicAs<CardSearchLogic>();
    setLogic(m_logic);
    if (!m_logic)
        return;
    m_logic->state().filterDialogOpen.listen(this, [this] { refresh({QStringLiteral("sheet")}); });
    m_logic->state().searchText.listen(this, [this] {
        // The keyword can change before the header has been built, when there is no clear icon
        // yet.
        if (m_clear && m_logic)
            m_clear->setVisible(!m_logic->state().searchText.value().isEmpty());
    });
}

CardSearchLogic* CardSearchPage::searchLogic() const {
    return m_logic;
}

QWidget* CardSearchPage::sheet() const {
    // The open sheet is looked up among the host's direct children, so the result is null while no
    // sheet is open or the host does not exist.
    return m_sheetHost ? m_sheetHost->findChild<PhoneSheetBase*>(QString(), Qt::FindDirectChildrenOnly)
                       : nullptr;
}

void CardSearchPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF6, 0xF7, 0xF9));
    // Decoded once and shared by all later paints.
    static const QImage bg = QImage::fromData(UiAssets::bytes(kSearchTopBg));
    // The picture fills the width and keeps its proportions: one of 750 by 400 is drawn 200 high
    // on a page 375 wide. The null check also prevents a division by zero.
    if (!bg.isNull())
        p.drawImage(QRectF(0, 0, width(), width() * double(bg.height()) / bg.width()), bg);
}

void CardSearchPage::showEvent(QShowEvent* e) {
    Page::showEvent(e);
    // Only the first show moves the focus; showing the page again leaves it where it was.
    if (m_focused)
        return;
    m_focused = true;
    // the keyword field takes the focus as soon as the page shows
    QTimer::singleShot(0, this, [this] {
        if (m_field)
            m_field->setFocus(Qt::OtherFocusReason);
    });
}

void CardSearchPage::build() {
    if (!m_logic)
        return;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const QString scale = QStringLiteral("@%1").arg(W(1000), 0, 'f', 3);
    col->addWidget(
        keep(QStringLiteral("header") + scale, this, [this](QWidget* p) { return buildHeader(p); }));
    m_strip = keep(QStringLiteral("strip") + scale, this,
                   [this](QWidget* p) { return new FilterWidget(m_logic.data(), p); });
    col->addWidget(m_strip);
    auto* stack =
        keep(QStringLiteral("stack") + scale, this, [](QWidget* p) { return new PhoneSheetStack(p); });
    m_grid = keep(QStringLiteral("grid") + scale, stack,
                  [this](QWidget* p) { return buildPhoneTemplateGrid(m_logic.data(), p); });
    // The sheet is a section of its own, so the listener on filterDialogOpen can refresh it by
    // name without naming the header or the grid, and the keyword field keeps its text and focus.
    m_sheetHost = section(QStringLiteral("sheet"), stack,
                          [this](QWidget* host) { fillPhoneSheetHost(m_logic.data(), host); });
    stack->setLayers(m_grid, m_sheetHost);
    col->addWidget(stack, 1);
}

QWidget* CardSearchPage::buildHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(Wi(8), Wi(12), Wi(12), Wi(8));
    row->setSpacing(Wi(8));
    row->addWidget(new SearchTapIcon(
        kSearchBack, Wi(24),
        [] {
            if (Router* r = Router::instance())
                r->back();
        },
        header));

    // the rounded white frame of the keyword field
    auto* frame = new PaintedWidget(
        [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            // A radius of half the height gives fully round ends, 18 for a frame 36 high.
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        },
        header);
    frame->setFixedHeight(Wi(36));
    auto* fr = new QHBoxLayout(frame);
    fr->setContentsMargins(Wi(12), 0, Wi(10), 0);
    fr->setSpacing(Wi(6));
    fr->addWidget(new SearchTapIcon(kSearchIconPath, Wi(18), {}, frame));
    auto* field = new QLineEdit(frame);
    field->setObjectName(QStringLiteral("searchField"));
    field->setPlaceholderText(QStringLiteral("搜索"));
    field->setFrame(false);
    field->setFont(phone_sheet::font(sp(14)));
    field->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:#1A1A1A;}"));
    // Set before the signal is connected, so restoring the text does not write it back into the
    // logic.
    field->setText(m_logic->state().searchController);
    // The callbacks hold a guarded pointer, which turns null if the logic is destroyed before the
    // widgets are.
    QPointer<CardSearchLogic> logic(m_logic);
    connect(field, &QLineEdit::textChanged, this, [logic](const QString& t) {
        if (logic)
            logic->setSearchText(t);
    });
    connect(field, &QLineEdit::returnPressed, this, [logic] {
        if (logic)
            logic->searchData();
    });
    fr->addWidget(field, 1);
    m_field = field;
    auto* clear = new SearchTapIcon(
        kSearchClear, Wi(18),
        [this, logic] {
            if (m_field) {
                // Blocking the field's signals keeps clear() from calling setSearchText through
                // textChanged; clearSearch empties the keyword itself and then searches, so the
                // state changes once.
                const QSignalBlocker block(m_field);
                m_field->clear();
            }
            if (logic)
                logic->clearSearch();
        },
        frame);
    clear->setObjectName(QStringLiteral("clearIcon"));
    // The listener in the constructor reacts to changes only, so the starting visibility is set
    // here from the current keyword.
    clear->setVisible(!m_logic->state().searchText.value().isEmpty());
    fr->addWidget(clear);
    m_clear = clear;
    row->addWidget(frame, 1);

    auto* word = new SearchWord(
        [this, logic] {
            // The field gives up the focus before the search starts, so typing ends with the tap.
            // Enter in the field searches without doing this.
            if (m_field)
                m_field->clearFocus();
            if (logic)
                logic->searchData();
        },
        header);
    word->setObjectName(QStringLiteral("searchWord"));
    row->addWidget(word);
    m_searchButton = word;
    return header;
}
