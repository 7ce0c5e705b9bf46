/*
 * Shows the space home in the desktop window: a header, a stack of three kind pages and a quota
 * pill floating near the bottom right. Changes in the logic's state drive it: the edit flags
 * refresh the header alone, a new tab index rebuilds the page, and a new quota text resizes and
 * moves the pill. The pill lives on the visible list's viewport when there is one and on the page
 * otherwise. placePill() makes that choice, while schedulePill() and the event filter call for it
 * again whenever lists appear, resize or hide.
 */
#include "page/module/space/space_home/space_home_desktop_page.h"

#include "page/module/space/space_detail/space_assets_detail_desktop_page.h"
#include "page/module/space/space_group/group_manage_desktop_page.h"
#include "page/module/space/space_group/group_manage_dialog.h"
#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "page/module/space/space_list/space_asset_list_desktop_view.h"
#include "page/module/space/space_list/space_asset_tab_desktop_page.h"
#include "page/module/space/space_list/space_asset_tabs.h"
#include "page/module/space/space_upload/upload_font_dialog.h"
#include "page/module/space/space_upload/upload_overlay.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/refresh/ui_lazy_items_view.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtMath>

namespace {
// The quota: a white pill with the storage icon and the used and allowed sizes. It floats over the
// list and is put back after every scroll step, so it draws itself from one cached picture rather
// than laying out its text again each frame.
class QuotaPill : public QWidget {
public:
    explicit QuotaPill(QWidget* parent)
        : QWidget(parent)
        , m_style(UiTextStyles::textBlack13MediumStyle())
        , m_font(m_style.toFont(font())) {
        setObjectName(QStringLiteral("quotaPill"));
        // it floats over a list: presses and the wheel on it stay with it, as over the page
        setAttribute(Qt::WA_NoMousePropagation);
    }
    // The cached picture and size must be dropped before adjustSize(), which asks sizeHint() for
    // the new text's measure.
    void setText(const QString& t) {
        m_text = t;
        setAccessibleName(t);
        m_cache = QPixmap();
        m_hint = QSize();
        adjustSize();
        update();
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override {
        // the pill is placed again with every page of the list under it: the text is measured
        // once per text and scale
        const int scale = Wi(100);
        // Wi(100) serves as a probe of the current scale: when it changes, the remembered size is
        // stale. At scale 1, a text 60 wide and 17 high gives 12 + 18 + 6 + 60 + 14 = 110 by
        // max(18, 17) + 12 = 30.
        if (m_hint.isEmpty() || m_hintScale != scale) {
            const QFontMetrics fm(m_font);
            m_hint = QSize(Wi(12) + Wi(kIcon) + Wi(6) + fm.horizontalAdvance(m_text) + Wi(14),
                           qMax(Wi(kIcon), fm.height()) + 2 * Wi(6));
            m_hintScale = scale;
        }
        return m_hint;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal dpr = devicePixelRatioF();
        // The picture is redrawn when the text, the size or the pixel ratio has changed. The
        // rounding matters at fractional ratios: a width of 111 at 1.25 gives 139 pixels, which
        // reads back as 111.2 and must still count as 111.
        if (m_cache.isNull() || m_cache.deviceIndependentSize().toSize() != size() ||
            m_cache.devicePixelRatio() != dpr)
            m_cache = draw(dpr);
        QPainter(this).drawPixmap(0, 0, m_cache);
    }

private:
    static constexpr double kIcon = 18;

    QPixmap draw(qreal dpr) const {
        QPixmap out(size() * dpr);
        out.setDevicePixelRatio(dpr);
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xE6, 0xE7, 0xEB), 1));
        p.setBrush(Qt::white);
        // The 1-wide pen is centred on the outline, so half a unit of inset keeps the whole stroke
        // inside the picture.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const int icon = Wi(kIcon);
        p.drawPixmap(Wi(12), (height() - icon) / 2,
                     SpaceIcons::pixmap(QStringLiteral("assets/images/svg/mine/title_source.svg"),
                                        QSizeF(W(kIcon), W(kIcon)), dpr));
        p.setFont(m_font);
        p.setPen(m_style.color);
        // These offsets repeat the sums in sizeHint(); change both together, or the text is cut
        // off or sits unevenly.
        const int x = Wi(12) + icon + Wi(6);
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
        return out;
    }

    // The font is made from the style in the constructor's initialiser list, and members
    // initialise in declaration order, so the style has to stay first.
    TextStyle m_style;
    QFont m_font;
    QString m_text;
    QPixmap m_cache;
    mutable QSize m_hint;
    mutable int m_hintScale = 0;
};

// One kind tab of the header: the title over a theme-coloured line when selected.
class KindTab : public QAbstractButton {
public:
    // Whether the tab is selected is settled here; a switch of kind rebuilds the header with new
    // tabs instead of changing these.
    KindTab(const QString& title, bool selected, QWidget* parent)
        : QAbstractButton(parent)
        , m_selected(selected) {
        setText(title);
        setObjectName(title);
        setCursor(Qt::PointingHandCursor);
        // Set before the width is measured with font(). The width is rounded up, so a title of
        // 63.2 takes 64 plus the padding and is not clipped.
        setFont(UiTextStyles::textBlack16MediumStyle().toFont(font()));
        setFixedSize(qCeil(QFontMetricsF(font()).horizontalAdvance(title)) + Wi(32),
                     Wi(SpaceHeader::kHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_selected ? QColor(0x33, 0x33, 0x33) : QColor(0x99, 0x99, 0x9A));
        p.drawText(rect(), Qt::AlignCenter, text());
        if (!m_selected)
            return;
        const double w = W(20);
        // Measured from the bottom edge: at scale 1 in the 67-high tab, the line runs from 53 to
        // 56, 20 wide and centred.
        const QRectF line((width() - w) / 2, height() - W(14), w, W(3));
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeConfig::primaryColor());
        p.drawRoundedRect(line, line.height() / 2, line.height() / 2);
    }

private:
    bool m_selected;
};
} // namespace

SpaceHomeDesktopPage::SpaceHomeDesktopPage(SpaceHomeLogic* logic, QWidget* parent)
    : Page(parent)
    , m_logic(logic) {
    // Registers the packaged icons explicitly, as Qt needs when the resources are linked in from a
    // static library.
    Q_INIT_RESOURCE(space_assets);
    setObjectName(QStringLiteral("spaceHomeDesktopPage"));
    if (!logic)
        return;
    setLogic(logic);
    logic->state.isEdit.listen(this, [this] { refresh({QStringLiteral("header")}); });
    logic->state.isAllSelect.listen(this, [this] { refresh({QStringLiteral("header")}); });
    logic->state.tabController.listen(this, [this] { rebuild(); });
    logic->state.spaceText.listen(this, [this] {
        // The cast holds because build() puts nothing but a QuotaPill into m_pill. A text of
        // another length changes the pill's width, so it is placed again to keep its distance from
        // the right edge.
        if (auto* pill = static_cast<QuotaPill*>(m_pill.data()); pill && m_logic) {
            pill->setText(m_logic->state.spaceText.value());
            placePill();
        }
    });
}

QString SpaceHomeDesktopPage::quotaText() const {
    return m_pill ? static_cast<QuotaPill*>(m_pill.data())->text() : QString();
}

// Recursion here is deliberate: the closures call desktopDeps() only when a dialog or page opens.
// Calling fresh() directly in this body would never end.
SpaceActions SpaceHomeDesktopPage::desktopDeps() {
    SpaceActions d;
    // the dialogs get deps of their own: the same calls with the window's dialogs
    auto fresh = [] { return SpaceActions::withDefaults(desktopDeps()); };
    d.askText = [](SpaceTextAsk ask, std::function<void(QString)> onText) {
        TextFieldDialog::show(TextFieldDialog::Values{
            ask.title, ask.initialText, ask.hintText, std::nullopt, std::move(onText), {}});
    };
    d.openMoveDialog = [fresh](SpaceMoveRequest r) { GroupManageDialog::open(std::move(r), fresh()); };
    d.openGroupManage = [fresh](SpaceEnum kind) { GroupManageDesktopPage::open(kind, fresh()); };
    d.openAssetDetail = [fresh](SpaceAssetDetailRequest r) {
        SpaceAssetsDetailDesktopPage::open(std::move(r), fresh());
    };
    SpaceUploadActions upload;
    upload.nameFont = [](QString path) { return UpLoadFontDialog::ask(std::move(path)); };
    // the window's overlay shows the text and the fraction the flows report
    showUploadOnOverlay(upload);
    // The upload set is moved away here, so its hooks, the overlay's included, have to be filled
    // in beforehand.
    d.upload = SpaceUploadActions::withDefaults(std::move(upload));
    d.createVideoPlayer = [](QString url, double aspect) {
        return SpaceAssetsDetailDesktopPage::makeVideoPlayer(std::move(url), aspect);
    };
    d.confirm = [](SpaceConfirm v, std::function<void()> onConfirm) {
        NormalDialog::show(DesktopDialogValues{
            v.title, v.content, {}, v.cancelText, v.confirmText, std::move(onConfirm), {}});
    };
    return d;
}

SpaceHomeLogic* SpaceHomeDesktopPage::homeLogic() const {
    return m_logic;
}

// Searches the whole page, not just the header. isVisibleTo() passes over buttons on hidden kind
// pages, yet still finds the right one while the page itself has not been shown.
QAbstractButton* SpaceHomeDesktopPage::headerButton(const QString& text) const {
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->objectName() == text && b->isVisibleTo(this))
            return b;
    return nullptr;
}

// Null for an index outside 0 to 2 and for a kind that has not been shown yet.
SpaceAssetTabDesktopPage* SpaceHomeDesktopPage::tabPage(int index) const {
    return index >= 0 && index < 3 ? m_pages[index].data() : nullptr;
}

void SpaceHomeDesktopPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (!m_logic)
        return;
    QWidget* header = section(QStringLiteral("header"), this, [this](QWidget* host) { buildHeader(host); });
    col->addWidget(header);
    m_tabs = keep(QStringLiteral("tabs"), this, [](QWidget* parent) { return new QStackedWidget(parent); });
    m_tabs->setObjectName(QStringLiteral("kindTabs"));
    // Keeps the index inside m_pages: -1 becomes 0 and 5 becomes 2.
    const int index = qBound(0, m_logic->state.tabController.value(), 2);
    if (!m_pages[index]) {
        // a kind tab is built when first shown and kept alive while another is
        SpaceAssetTabDesktopPage* page = nullptr;
        if (index == SpaceHomeState::kVideoTab)
            page = new SpaceVideoDesktopPage(m_logic, m_tabs);
        else if (index == SpaceHomeState::kFontTab)
            page = new SpaceFontDesktopPage(m_logic, m_tabs);
        else
            page = new SpaceImageDesktopPage(m_logic, m_tabs);
        m_pages[index] = page;
        m_tabs->addWidget(page);
    }
    m_tabs->setCurrentWidget(m_pages[index]);
    col->addWidget(m_tabs, 1);

    auto* pill = keep(QStringLiteral("quota"), this, [](QWidget* parent) { return new QuotaPill(parent); });
    pill->setText(m_logic->state.spaceText.value());
    m_pill = pill;
    // Placed at once so that the pill has a position straight away; at this moment the new tab's
    // list may not count as visible, which is why a second placement is queued.
    placePill();
    schedulePill(); // once the new tab's widgets are shown
}

void SpaceHomeDesktopPage::resizeEvent(QResizeEvent* e) {
    Page::resizeEvent(e);
    placePill();
}

// Any missing link in the chain from tab to list to items view gives null, as does a view that is
// hidden within the page. The pill then sits on the page itself.
UiLazyItemsView* SpaceHomeDesktopPage::pillList() const {
    auto* tab = m_tabs ? qobject_cast<SpaceAssetTabDesktopPage*>(m_tabs->currentWidget()) : nullptr;
    SpaceAssetListDesktopView* list = tab ? tab->currentListView() : nullptr;
    UiLazyItemsView* items = list ? list->itemsView() : nullptr;
    return items && items->isVisibleTo(this) ? items : nullptr;
}

// Finds the pill's host, moves the pill there if it changed, then sizes and positions it. It may
// run at any time and as often as needed; with host, size and page unchanged it ends in the same
// place.
void SpaceHomeDesktopPage::placePill() {
    // Cleared first, so that an update arriving during the placement can queue another one.
    m_pillPending = false;
    if (!m_pill)
        return;
    // a group's list or a list's items may come later: look again when they change
    if (auto* tab = m_tabs ? qobject_cast<SpaceAssetTabDesktopPage*>(m_tabs->currentWidget()) : nullptr) {
        // This runs on every resize and update, so the connection must be unique or the calls
        // would pile up. Qt can check that only for member functions, not for lambdas, which is
        // why schedulePill() is named here.
        if (Logic* groups = tab->tabLogic())
            connect(groups, &Logic::updated, this, &SpaceHomeDesktopPage::schedulePill, Qt::UniqueConnection);
        if (SpaceAssetListDesktopView* list = tab->currentListView(); list && list->listLogic())
            connect(list->listLogic(), &Logic::updated, this, &SpaceHomeDesktopPage::schedulePill,
                    Qt::UniqueConnection);
    }
    UiLazyItemsView* list = pillList();
    QWidget* host = list ? list->viewport() : this;
    // The second test catches a pill whose parent was changed elsewhere while the remembered host
    // stayed the same.
    if (host != m_pillHost || m_pill->parentWidget() != host) {
        if (m_pillHost)
            m_pillHost->removeEventFilter(this);
        if (list)
            list->keepFloating(m_pill);
        else
            m_pill->setParent(this);
        m_pillHost = host;
        if (list)
            host->installEventFilter(this);
    }
    if (m_pill->size() != m_pill->sizeHint())
        m_pill->adjustSize();
    // Reckoned in page coordinates, then mapped into the host. At scale 1, a 1200 × 800 page and a
    // 110 × 30 pill give (1070, 710); in a viewport starting at (20, 120) that becomes (1050,
    // 590).
    const QPoint at(width() - Wi(20) - m_pill->width(), height() - Wi(60) - m_pill->height());
    m_pill->move(host == this ? at : host->mapFrom(this, at));
    // Changing the parent hides a widget and siblings may have been added above it, so the pill is
    // raised and shown each time.
    m_pill->raise();
    m_pill->show();
}

// Merges a burst of updates into one placement, run from the event loop after the current handler
// has returned. With the page as context, the call is dropped if the page is destroyed first.
void SpaceHomeDesktopPage::schedulePill() {
    if (m_pillPending)
        return;
    m_pillPending = true;
    QMetaObject::invokeMethod(
        this, [this] { placePill(); }, Qt::QueuedConnection);
}

// Watches only the viewport that holds the pill and passes every event on, so the list behaves as
// usual.
bool SpaceHomeDesktopPage::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_pillHost && m_pillHost != this && m_pill) {
        if (e->type() == QEvent::Hide) {
            // back on the page at once: a list on its way out may be deleted before the next turn
            m_pillHost->removeEventFilter(this);
            // The pill is a child of the viewport and would be destroyed along with it, hence the
            // new parent now; the queued placement then looks for the list that took over.
            m_pillHost = this;
            m_pill->setParent(this);
            placePill();
            schedulePill();
        } else if (e->type() == QEvent::Resize) {
            placePill();
        }
    }
    return Page::eventFilter(watched, e);
}

// Reads the edit flag on each header refresh, so switching the mode swaps the whole row.
void SpaceHomeDesktopPage::buildHeader(QWidget* host) {
    host->setObjectName(QStringLiteral("spaceHeader"));
    SpaceHeader::styleHost(host);
    if (m_logic->state.isEdit.value())
        buildEditHeader(host);
    else
        buildTabHeader(host);
}

void SpaceHomeDesktopPage::buildTabHeader(QWidget* host) {
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(Wi(8), 0, Wi(20), 0);
    row->setSpacing(Wi(10));
    const SpaceHomeState& s = m_logic->state;
    QPointer<SpaceHomeLogic> logic(m_logic);
    for (int i = 0; i < s.tabTitles.size(); ++i) {
        auto* tab = new KindTab(s.tabTitles.at(i), i == s.tabController.value(), host);
        // The index is captured by value for each tab. A click only tells the logic; the page
        // follows through its listener on tabController.
        connect(tab, &QAbstractButton::clicked, this, [logic, i] {
            if (logic)
                logic->setTabIndex(i);
        });
        row->addWidget(tab);
    }
    row->addStretch(1);
    SpaceHeader::addHomeButtons(row, host, m_logic);
    UiButton* upload = SpaceHeader::button(QStringLiteral("assets/images/svg/common/add_source.svg"),
                                           QStringLiteral("文件上传"), true, 102, host);
    // The logic is the receiver, so Qt cuts this connection when the logic goes and no guard is
    // needed.
    connect(upload, &QAbstractButton::clicked, logic, &SpaceHomeLogic::onUploadAssets);
    row->addWidget(upload);
}

// The select-all state is read once per build; the listener on isAllSelect refreshes the header
// and so brings in the other check icon.
void SpaceHomeDesktopPage::buildEditHeader(QWidget* host) {
    SpaceHeader::buildEditRow(host, this, m_logic->state.isAllSelect.value(), 18,
                              SpaceHeader::editActions(m_logic));
}
