/*
 * Builds the drafts screen from top to bottom: app bar, storage notice, tile grid and, in
 * selection mode, a delete bar. The logic object found in the page's scope holds the mode, and
 * each builder reads that flag when it runs, so a mode change shows only once build() runs again.
 * Presses go back to the logic, which flips the mode or asks for the delete confirmation. Without
 * a logic object the page still lays out its bar and notice, with blank space in place of the
 * grid.
 */
#include "page/module/vuvorozo/drafts/drafts_page.h"

#include "common/utils/flash_click.h"
#include "page/module/vuvorozo/drafts/drafts_logic.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/page_back.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
const QString kDraftsTitle = QStringLiteral("草稿箱");
const QString kDraftsNotice = QStringLiteral(
    "草稿箱里存放着自动保存的模版，这些模版会占用存储空间，系统会在内容保存30天后自动清除这些模版。");
const QString kDraftsAllSelectIcon = QStringLiteral("assets/images/svg/card/icon_all_select.svg");
const QString kDraftsDeleteIcon = QStringLiteral("assets/images/svg/card/icon_draft_delete.svg");
const QString kDraftsCloseIcon = QStringLiteral("assets/images/svg/card/icon_close.svg");
const QString kDraftsBackIcon = QStringLiteral("assets/images/svg/common/icon_desktop_back.svg");
const QString kDraftsCheckOn = QStringLiteral("assets/images/svg/common/icon_checkbox_select.svg");
const QString kDraftsCheckOff = QStringLiteral("assets/images/svg/common/icon_checkbox_normal.svg");

// The button is returned without a parent; adding it to a row layout that is already installed on
// a widget gives it one.
UiIconButton* draftsIconButton(const QString& icon, const QString& name) {
    UiLoadImage::Args a;
    a.url = icon;
    a.width = W(24);
    a.height = W(24);
    a.fit = BoxFit::contain;
    auto* b = new UiIconButton(a, QMarginsF(W(8), W(8), W(8), W(8)));
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The bottom bar reacts to a press anywhere on it.
class DraftsDeleteBar : public QWidget {
public:
    // May stay empty; a release is then ignored.
    std::function<void()> onTap;
    using QWidget::QWidget;

protected:
    // Qt sends the release to the widget that took the press, even when the pointer has since left
    // it. The rectangle test therefore lets the user drop a press by dragging off the bar before
    // letting go.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint()) && onTap)
            onTap();
    }
};
} // namespace

DraftsPage::DraftsPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("DraftsPage"));
    // Qt fills the widget with the palette's Window colour only when this is on, so the white set
    // below depends on it.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The lookup may find nothing, so every later use of m_logic has to allow for null.
    m_logic = Get::findIn<DraftsLogic>(scope());
    if (m_logic)
        setLogic(m_logic);
}

void DraftsPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildAppBar());
    auto* notice = new UiLabel(kDraftsNotice, UiTextStyles::text66666aAnd13Style(), this);
    notice->setObjectName(QStringLiteral("draftsNotice"));
    notice->setWordWrap(true);
    notice->setContentsMargins(Wi(16), Wi(10), Wi(16), Wi(10));
    notice->setStyleSheet(QStringLiteral("background:#F7F7F9;"));
    col->addWidget(notice);
    if (m_logic) {
        RefreshGridArgs<QVariant> args;
        args.crossAxisCount = 2;
        args.isWaterfall = true;
        args.padding = QMarginsF(W(16), W(12), W(16), W(12));
        // The tile builder is kept by the grid and may run late, so it holds a guarded pointer
        // instead of `this`. If the page has gone it still returns a widget, because the grid
        // expects one for each index.
        QPointer<DraftsPage> self(this);
        QWidget* grid = buildRefreshGridViewWidget<QVariant, DraftsLogic>(
            W(10), [self](const QVariant&, int index) { return self ? self->buildTile(index) : new QWidget; },
            W(10), args);
        grid->setParent(this);
        grid->setObjectName(QStringLiteral("draftsGrid"));
        col->addWidget(grid, 1);
    } else {
        // Takes up the room the grid would have had, which keeps the bar and the notice at the
        // top.
        col->addStretch(1);
    }
    // Cleared before the mode is checked, so deleteBar() gives null outside selection mode and not
    // a bar left from an earlier build.
    m_deleteBar = nullptr;
    if (m_logic && m_logic->draftsState.isEdit)
        col->addWidget(builderBottomDeleteWidget());
}

QWidget* DraftsPage::buildAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("draftsAppBar"));
    bar->setFixedHeight(Wi(50));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Wi(8), 0, Wi(8), 0);
    // A missing logic object counts as normal mode.
    const bool editing = m_logic && m_logic->draftsState.isEdit;
    auto* left = draftsIconButton(editing ? kDraftsCloseIcon : kDraftsBackIcon, QStringLiteral("draftsLeft"));
    // The same slot serves the close and the back icon; onLeft() looks at the mode at the time of
    // the click, not at the icon.
    connect(left, &QAbstractButton::clicked, this, &DraftsPage::onLeft);
    auto* right =
        draftsIconButton(editing ? kDraftsAllSelectIcon : kDraftsDeleteIcon, QStringLiteral("draftsRight"));
    connect(right, &QAbstractButton::clicked, m_logic, &DraftsLogic::toEdit);
    auto* title = new UiLabel(kDraftsTitle, UiTextStyles::navigationTitleTextDeskTopStyle(), bar);
    title->setObjectName(QStringLiteral("draftsTitle"));
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(left);
    // The stretch of 1 gives the title all the width the two buttons leave, and since both buttons
    // have the same size the centred text sits in the middle of the bar.
    row->addWidget(title, 1);
    row->addWidget(right);
    m_left = left;
    m_right = right;
    return bar;
}

// In selection mode the first press only leaves that mode, and a second one is needed to leave the
// page. The flash-click test comes first, so a press that it rejects does neither.
void DraftsPage::onLeft() {
    if (FlashClick::isFlashClick())
        return;
    if (m_logic && m_logic->draftsState.isEdit) {
        m_logic->endEdit();
        return;
    }
    // A showing loading overlay goes first; otherwise the page closes.
    PageBack::run();
}

// Makes one tile without a parent; the caller takes it over. The value from the list is not passed
// in, so what a tile shows depends only on its index and the current mode.
QWidget* DraftsPage::buildTile(int index) {
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("draftTile%1").arg(index));
    // The first tile is 150 high and the others 200, before scaling, so the two columns start 50
    // out of step and the grid looks staggered.
    const int h = Wi(index == 0 ? 150 : 200);
    tile->setFixedHeight(h);
    // Picture, days label and check mark all go into cell (0, 0) and so overlap; the alignment
    // flags pin the small ones to their corners. Siblings created later are drawn on top, so the
    // picture has to be made first.
    auto* stack = new QGridLayout(tile);
    stack->setContentsMargins(0, 0, 0, 0);
    UiLoadImage::Args a;
    a.height = h;
    a.radius = W(6);
    auto* picture = new UiLoadImage(a, tile);
    stack->addWidget(picture, 0, 0);
    auto* days = new UiLabel(QStringLiteral("30天"), UiTextStyles::textWhite11Style(), tile);
    days->setObjectName(QStringLiteral("draftDays"));
    days->setContentsMargins(Wi(6), Wi(2), Wi(6), Wi(2));
    days->setStyleSheet(QStringLiteral("background:rgba(0,0,0,0.4);border-radius:4px;"));
    stack->addWidget(days, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    if (m_logic && m_logic->draftsState.isEdit) {
        UiLoadImage::Args c;
        c.url = index == 0 ? kDraftsCheckOn : kDraftsCheckOff;
        c.width = W(20);
        c.height = W(20);
        c.fit = BoxFit::contain;
        auto* check = new UiLoadImage(c, tile);
        check->setObjectName(index == 0 ? QStringLiteral("draftCheckOn") : QStringLiteral("draftCheckOff"));
        check->setContentsMargins(0, 0, Wi(6), Wi(6));
        stack->addWidget(check, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    }
    return tile;
}

QWidget* DraftsPage::builderBottomDeleteWidget() {
    auto* bar = new DraftsDeleteBar(this);
    bar->setObjectName(QStringLiteral("draftsDeleteBar"));
    bar->setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(bar);
    col->setContentsMargins(0, Wi(8), 0, Wi(8));
    col->setSpacing(Wi(4));
    UiLoadImage::Args a;
    a.url = kDraftsDeleteIcon;
    a.width = W(22);
    a.height = W(22);
    a.fit = BoxFit::contain;
    col->addWidget(new UiLoadImage(a, bar), 0, Qt::AlignHCenter);
    col->addWidget(new UiLabel(DraftsLogic::kDeleteTitle, UiTextStyles::textBlack12Style(), bar), 0,
                   Qt::AlignHCenter);
    // A guarded pointer again, and the logic is tested at the time of the tap as well, since
    // either may have gone since the bar was built.
    QPointer<DraftsPage> self(this);
    bar->onTap = [self] {
        if (self && self->m_logic)
            self->m_logic->deleteData();
    };
    // Stored so that deleteBar() can hand it out; the page owns the bar as its parent.
    m_deleteBar = bar;
    return bar;
}
