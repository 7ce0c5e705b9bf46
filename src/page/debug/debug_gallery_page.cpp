/*
 * Builds a scrolling page of live samples: text and button styles, decorations, painters,
 * controls, lists and dialogs, plus buttons that open phone-layout pages. open shows or closes it
 * as an overlay under the tag "debugGallery", and build stacks titled sections whose grids come
 * from the helpers in the unnamed namespace. Buttons that lead to another page dismiss that tag
 * first and then ask the Router, while those that need data run a coroutine that fetches an item
 * before routing. The sample list and grid share one paging controller, registered in Get under
 * the same tag.
 */
#include "page/debug/debug_gallery_page.h"
#include "common/api/api_service.h"
#include "page/module/space/select_source/select_source_desktop_dialog.h"
#include "page/module/space/select_source/select_source_dialog.h"
#include "page/tabbar/tabbar_community/content_list/community_content_list_view.h"

#include "common/base/overlay_host.h"
#include "common/router/app_routes.h"
#include "common/router/router.h"
#include "common/utils/regex_util.h"
#include "page/tabbar/tabbar_home/detail/template_detail_dialogs.h"
#include "page/tabbar/tabbar_home/home_routes.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/desktop_dialog.h"
#include "widget/dialog/common/dialog_common_title.h"
#include "widget/dialog/common/saver_progress_dialog.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"
#include "widget/dialog/vuvorozo/image_transparency_setting_dialog.h"
#include "widget/dialog/vuvorozo/text_color_select_dialog.h"
#include "widget/ui_assets.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_custom_dashed_painter.h"
#include "widget/ui_custom_linear_progress_indicator.h"
#include "widget/ui_label.h"
#include "widget/ui_lines.h"
#include "widget/ui_load_image.h"
#include "widget/ui_slider_track_shape.h"
#include "widget/ui_switch.h"
#include "widget/ui_tab_indicator.h"

#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "common/router/router.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_group/space_group_tabs_logic.h"
#include "page/module/space/space_home/space_route_args.h"
#include "page/module/space/space_routes.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "page/tabbar/tabbar_mine/user_info_edit/user_info_edit_logic.h"
#include "widget/crop/crop_image_page.h"
#include "widget/dialog/common/app_dialogs.h"
#include "widget/dialog/common/report_dialogs.h"
#include "widget/emoji_picker/emoji_picker.h"
#include "widget/emoji_picker/emoji_text_edit.h"
#include "widget/extend_wrap/custom_wrap.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_cupertino_sliding_segmented_control.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>

namespace {
// A widget of fixed size whose painting is left to a callback, so painters that are not widgets
// can sit in the grids beside real ones. The callback runs on each repaint, long after the code
// that made it has returned, so it must not hold references to that code's locals.
class PaintBox : public QWidget {
public:
    PaintBox(QSize size, std::function<void(QPainter&, QSize)> fn, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_fn(std::move(fn)) {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_fn(p, size());
    }

private:
    std::function<void(QPainter&, QSize)> m_fn;
};

// Puts a bold title above the body and takes the body over as a child, so the caller may pass one
// without a parent and must not delete it.
QWidget* gallerySection(const QString& title, QWidget* body, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, Wi(12), 0, Wi(12));
    l->addWidget(new UiLabel(title, UiTextStyles::textBlack18BoldStyle(), w));
    body->setParent(w);
    l->addWidget(body);
    return w;
}

// Fills a grid row by row and takes the items over as children. Item i goes to row i / columns and
// column i % columns: with 3 columns, item 4 lands in row 1, column 1, both counted from 0.
// columns must be above 0; an empty list gives an empty widget.
QWidget* flow(const QList<QWidget*>& items, int columns) {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setHorizontalSpacing(Wi(16));
    g->setVerticalSpacing(Wi(10));
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setParent(w);
        g->addWidget(items[i], i / columns, i % columns, Qt::AlignLeft | Qt::AlignVCenter);
    }
    return w;
}
// A list of numbers served 20 a page after a short wait; every fifth refresh fails once, so the
// failure view and its retry can be seen.
class GalleryNumbersLogic : public PagingController<int> {
public:
    int total = 95;
    int refreshes = 0;

protected:
    PagingState<int>& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<int>>> loadData(PagingParams p) override {
        // The controller can be destroyed while the coroutine waits for the timer. The pointer
        // then reads null, and the coroutine ends without touching total or refreshes.
        QPointer<GalleryNumbersLogic> self(this);
        QTimer t;
        t.setSingleShot(true);
        t.start(400);
        // The timer is a local of the coroutine, so it lives across this wait. The 400 ms pause
        // leaves time to see the loading state.
        co_await qCoro(&t, &QTimer::timeout);
        if (!self)
            co_return std::nullopt;
        // The offset is tested first, so the counter rises only when the first page is asked for
        // and loading further pages never fails here. Refreshes 1 to 4 succeed, the 5th returns
        // nothing, the 6th works again, and the 10th is the next to fail.
        if (p.offset == 1 && ++refreshes % 5 == 0)
            co_return std::nullopt;
        PagingData<int> page;
        page.total = total;
        std::vector<int> list;
        // offset counts pages from 1. Page 2 runs from 21 to 40; page 5 starts at 81 and is cut at
        // total, giving the 15 numbers up to 95; page 6 would start at 101 and stay empty.
        for (qint64 n = (p.offset - 1) * 20 + 1; n <= std::min<qint64>(total, p.offset * 20); ++n)
            list.push_back(int(n));
        page.list = std::move(list);
        co_return page;
    }

private:
    PagingState<int> m_state;
};

// The small counterpart of gallerySection, for one cell of a grid. The fixed size matters for
// bodies that scroll themselves: inside the gallery's own scroll area it gives them a definite
// height. The body becomes a child of the returned widget.
QWidget* labelled(const QString& title, QWidget* body, QSize size) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new UiLabel(title, UiTextStyles::textBlack12Style(), w));
    body->setParent(w);
    body->setFixedSize(size);
    l->addWidget(body);
    return w;
}

// Item builder shared by the list and the waterfall grid; the index is not used. The height
// follows the number, 28, 38, 48 or 58 for a remainder of 0 to 3, so 5 gets 38 and 7 gets 58.
// Uneven heights are what make the waterfall layout visible.
QWidget* numberCard(const int& n, int) {
    auto* b = new UiBox(UiDecorations::colorF8F8FARound8());
    b->setFixedHeight(Wi(28 + (n % 4) * 10));
    auto* l = new QVBoxLayout(b);
    l->addWidget(new UiLabel(QString::number(n), UiTextStyles::textBlack13Style(), b), 0, Qt::AlignCenter);
    return b;
}

// One feed of each type, against the service the app points at.
QWidget* communityFeeds() {
    // The feeds need the app's network services; a gallery opened without them shows none.
    if (!Get::find<ApiService>())
        return new UiLabel(QStringLiteral("暂无数据"), UiTextStyles::hint13Style());
    QList<QWidget*> items;
    // the community home as the phone layout opens it; the gallery closes first so the page shows
    auto* home = new UiButton(QStringLiteral("/tabBarCommunityPage"), UiButtonStyle::outlinedButtonD5d5daR6(),
                              UiTextStyles::textBlack12Style());
    home->setFixedHeight(Wi(32));
    QObject::connect(home, &QAbstractButton::clicked, home, [] {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissTag(QStringLiteral("debugGallery"));
        if (Router* r = Router::instance())
            r->toNamed(QStringLiteral("/tabBarCommunityPage"));
    });
    items << home;
    // The three feeds differ only in their tab type, so a further feed needs just another pair
    // here.
    const std::pair<TabType, QString> feeds[] = {{TabType::newest, QStringLiteral("最新")},
                                                 {TabType::hots, QStringLiteral("热门")},
                                                 {TabType::favorites, QStringLiteral("收藏")}};
    for (const auto& [type, title] : feeds) {
        const QString pageTag = QStringLiteral("debugGallery");
        QWidget* list = CommunityContentListView::build(type, true, std::nullopt, pageTag);
        // The controller's tag is made from the same type, flag and page tag that build received,
        // so these arguments must stay in step with the call above. A feed is refreshed only when
        // its controller holds no entries, which spares a second fetch when the gallery is built
        // again. The refresh is detached, so the list appears at once and fills later.
        if (auto* logic = Get::find<CommunityContentListLogic>(
                CommunityContentListLogic::controllerTag(type, true, pageTag));
            logic && logic->state().list.value().isEmpty())
            startDetached(logic->refreshData(), QStringLiteral("gallery community feed"));
        items << labelled(title, list, QSize(Wi(380), Wi(640)));
    }
    return flow(items, 3);
}

// Buttons that open every route of the personal pages of the phone layout (the text edit page
// once per kind); the gallery closes first so the page shows.
QWidget* minePhoneRoutes() {
    QList<QWidget*> items;
    auto add = [&items](const QString& label, const QString& path, const QVariant& arguments) {
        auto* b =
            new UiButton(label, UiButtonStyle::outlinedButtonD5d5daR6(), UiTextStyles::textBlack12Style());
        b->setFixedHeight(Wi(32));
        // path and arguments are captured by value because the click comes after add has returned
        // and the loop variable behind them is gone.
        QObject::connect(b, &QAbstractButton::clicked, b, [path, arguments] {
            if (OverlayHost* host = OverlayHost::instance())
                host->dismissTag(QStringLiteral("debugGallery"));
            if (Router* r = Router::instance())
                r->toNamed(path, arguments);
        });
        items << b;
    };
    // Walks the page table itself, so a route added there gets a button without a change here.
    // Only pages that expect an argument need a branch of their own; the rest open with an empty
    // one.
    for (const GetPage& page : MinePages::pages()) {
        // This page is told which platform to list, so it gets one button per platform, with the
        // display name and the key passed together in a map.
        if (page.name == MineRoutes::platformBindingListPage.path) {
            add(page.name + QStringLiteral(" 微信"), page.name,
                QVariantMap{{QStringLiteral("name"), QStringLiteral("微信")},
                            {QStringLiteral("platform"), QStringLiteral("wechat")}});
            add(page.name + QStringLiteral(" Apple"), page.name,
                QVariantMap{{QStringLiteral("name"), QStringLiteral("Apple")},
                            {QStringLiteral("platform"), QStringLiteral("apple")}});
            continue;
        }
        if (page.name != MineRoutes::userInfoTextEditPage.path) {
            add(page.name, page.name, {});
            continue;
        }
        // The text edit page takes a TextEditType as its argument, hence one button for each of
        // the three kinds.
        add(page.name + QStringLiteral(" 昵称"), page.name, QVariant::fromValue(TextEditType::nickname));
        add(page.name + QStringLiteral(" 签名"), page.name, QVariant::fromValue(TextEditType::signature));
        add(page.name + QStringLiteral(" 微信号"), page.name, QVariant::fromValue(TextEditType::wechat));
    }
    return flow(items, 3);
}

// The user's first asset of the kind with the kind's groups, then its phone detail page.
QCoro::Task<void> galleryOpenFirstAsset(SpaceEnum kind) {
    ApiService* api = Get::find<ApiService>();
    if (!api)
        co_return;
    ApiSpaceProvider* provider = &api->spaceProvider();
    // Page 1 with a limit of 1 fetches no more than the first asset, and type narrows the request
    // to the wanted kind.
    Json query = Json::object();
    query["offset"] = 1;
    query["limit"] = 1;
    query["type"] = json::enumName(kind);
    std::optional<PagingData<AssetsEntity>> page = co_await provider->getSpaceAssetsList(std::move(query));
    // No page, a page without a list and an empty list are treated alike: a toast appears and no
    // route opens. The test also guards the front() call below, which needs at least one entry.
    if (!page || !page->list || page->list->empty()) {
        if (OverlayHost* host = OverlayHost::instance())
            host->showToast(QStringLiteral("空间里还没有这类素材"));
        co_return;
    }
    SpaceAssetDetailRequest request;
    request.assetsEntity = page->list->front();
    request.spaceEnum = kind;
    // The request above may have taken a while, and the service could have been removed in the
    // meantime. It is looked up again instead of reusing the earlier pointer or the provider taken
    // from it.
    api = Get::find<ApiService>();
    if (!api)
        co_return;
    std::vector<SpaceCollectionsEntity> groups = co_await api->spaceProvider().getSpaceCollectionsList(kind);
    // The entry from allGroup comes first and the fetched groups follow in the order received.
    // With no groups the detail page still gets that one tag. The loop moves the groups out, so
    // the vector must not be read afterwards.
    request.tags << SpaceGroupTabsLogic::allGroup();
    for (SpaceCollectionsEntity& g : groups)
        request.tags << std::move(g);
    if (Router* r = Router::instance())
        r->toNamed(SpaceRoutes::spaceAssetsDetailPage.path, SpaceRouteArgs::detailArgument(request));
}

// The user's first saved work on its phone page, or the first picture's share page.
QCoro::Task<void> galleryOpenFirstSpaceItem(bool work) {
    ApiService* api = Get::find<ApiService>();
    if (!api)
        co_return;
    Json query = Json::object();
    query["offset"] = 1;
    query["limit"] = 1;
    std::optional<qint64> id;
    QVariant argument;
    // Both branches set argument only when the response holds an entry. It otherwise stays
    // invalid, so the single check below covers a missing page and an empty list for saved works
    // and pictures alike.
    if (work) {
        std::optional<PagingData<SpaceEntity>> page =
            co_await api->spaceProvider().getSpacesList(std::move(query));
        if (page && page->list && !page->list->empty())
            argument = QVariant::fromValue(page->list->front());
    } else {
        // Only the asset request carries a type; saved works come from a call of their own that
        // needs no filter.
        query["type"] = json::enumName(SpaceEnum::space_asset_image);
        std::optional<PagingData<AssetsEntity>> page =
            co_await api->spaceProvider().getSpaceAssetsList(std::move(query));
        if (page && page->list && !page->list->empty())
            argument = SpaceRouteArgs::shareArgument(SpaceEnum::space_asset_image,
                                                     page->list->front().id.value_or(0));
    }
    // The toast follows the same flag as the request, so the user is told which of the two is
    // missing.
    if (!argument.isValid()) {
        if (OverlayHost* host = OverlayHost::instance())
            host->showToast(work ? QStringLiteral("空间里还没有作品")
                                 : QStringLiteral("空间里还没有这类素材"));
        co_return;
    }
    // The route has to match the branch that built the argument: a saved work travels as a
    // SpaceEntity to the template detail page, a picture as a share argument to the share page.
    if (Router* r = Router::instance())
        r->toNamed(work ? SpaceRoutes::spaceTemplateDetailPage.path : SpaceRoutes::spaceSharePage.path,
                   argument);
}

// Offers the space pages as buttons. add makes a button that closes the gallery and then runs a
// callback, and route makes a callback that opens a path with a ready argument. Pages that need a
// real asset or work get a callback that starts one of the two coroutines above.
QWidget* spacePhoneRoutes() {
    QList<QWidget*> items;
    auto add = [&items](const QString& label, std::function<void()> open) {
        auto* b =
            new UiButton(label, UiButtonStyle::outlinedButtonD5d5daR6(), UiTextStyles::textBlack12Style());
        b->setFixedHeight(Wi(32));
        QObject::connect(b, &QAbstractButton::clicked, b, [open] {
            if (OverlayHost* host = OverlayHost::instance())
                host->dismissTag(QStringLiteral("debugGallery"));
            open();
        });
        items << b;
    };
    // Returns a closure with its own copies of the path and argument. The router is looked up at
    // the click and not when the button is made, and a click without one does nothing.
    auto route = [](const QString& path, const QVariant& arguments) {
        return [path, arguments] {
            if (Router* r = Router::instance())
                r->toNamed(path, arguments);
        };
    };
    add(SpaceRoutes::spacePage.path, route(SpaceRoutes::spacePage.path, {}));
    add(SpaceRoutes::spaceTemplateHomePage.path, route(SpaceRoutes::spaceTemplateHomePage.path, {}));
    // The order counts: the three asset kinds come first and the template kind last, because the
    // loop over the detail pages takes just the first three.
    const QList<QPair<QString, SpaceEnum>> kinds{{QStringLiteral("图片"), SpaceEnum::space_asset_image},
                                                 {QStringLiteral("视频"), SpaceEnum::space_asset_video},
                                                 {QStringLiteral("字体"), SpaceEnum::space_asset_font},
                                                 {QStringLiteral("作品"), SpaceEnum::space_template}};
    for (const auto& [name, kind] : kinds)
        add(SpaceRoutes::groupManagePage.path + QLatin1Char(' ') + name,
            route(SpaceRoutes::groupManagePage.path, QVariant::fromValue(kind)));
    // mid(0, 3) leaves out the template kind, which is opened by the separate saved-work button
    // below. The capture copies kind under its own name, so the callback does not depend on the
    // loop's binding.
    for (const auto& [name, kind] : kinds.mid(0, 3))
        add(SpaceRoutes::spaceAssetsDetailPage.path + QStringLiteral(" 第一个") + name, [kind = kind] {
            startDetached(galleryOpenFirstAsset(kind), QStringLiteral("gallery asset detail"));
        });
    // Both buttons share one coroutine: true opens the first saved work, false the share page of
    // the first picture. They run detached because a click handler cannot wait for the network.
    add(SpaceRoutes::spaceTemplateDetailPage.path + QStringLiteral(" 第一个作品"),
        [] { startDetached(galleryOpenFirstSpaceItem(true), QStringLiteral("gallery saved work")); });
    add(SpaceRoutes::spaceSharePage.path + QStringLiteral(" 第一个图片"),
        [] { startDetached(galleryOpenFirstSpaceItem(false), QStringLiteral("gallery share page")); });
    return flow(items, 3);
}

// Builds the samples that need behaviour and not just a look: paged lists, empty views, a
// segmented control, wrapped chips, the emoji editor and buttons for the dialogs. Each sample gets
// a fixed size from labelled, and flow arranges them three to a row.
QWidget* listsAndControls() {
    QList<QWidget*> items;
    const QString tag = QStringLiteral("debugGallery");
    // The first load is started only when the controller is created here. If one is already
    // registered under the tag, a new gallery reuses its numbers and its refresh count, so the
    // every-fifth failure carries on from where it was.
    if (!Get::isRegistered<GalleryNumbersLogic>(tag)) {
        auto& logic = Get::put<GalleryNumbersLogic>(std::make_unique<GalleryNumbersLogic>(), tag);
        logic.refreshData();
    }
    RefreshListItemArgs<int> listArgs;
    listArgs.tag = tag;
    listArgs.separatorBuilder = [](const int&, int) -> QWidget* {
        return new UiHorizontalLine(W(1), QColor::fromRgba(0xFFEAEAED), W(8));
    };
    items << labelled(QStringLiteral("buildRefreshListWidget"),
                      buildRefreshListWidget<int, GalleryNumbersLogic>(numberCard, listArgs),
                      QSize(Wi(220), Wi(260)));
    RefreshGridArgs<int> gridArgs;
    // The same tag as the list, so both views show one controller. A refresh, a further page or
    // the planned failure in one of them is therefore seen in the other too.
    gridArgs.tag = tag;
    gridArgs.crossAxisCount = 3;
    gridArgs.isWaterfall = true;
    gridArgs.onItemClick = [](const int& n, int) { OverlayHost::instance()->showToast(QString::number(n)); };
    items << labelled(QStringLiteral("buildRefreshGridViewWidget (waterfall)"),
                      buildRefreshGridViewWidget<int, GalleryNumbersLogic>(W(8), numberCard, W(8), gridArgs),
                      QSize(Wi(260), Wi(260)));
    // Shows the empty view once per type, side by side. The retry callback does nothing, since no
    // data stands behind these samples.
    for (EmptyPageType t :
         {EmptyPageType::none, EmptyPageType::noData, EmptyPageType::fail, EmptyPageType::noPermission})
        items << labelled(QStringLiteral("UiEmptyComponent"), new UiEmptyComponent(t, [] {}),
                          QSize(Wi(200), Wi(260)));

    UiCupertinoSlidingSegmentedControl::Args sa;
    sa.segments = {{0, QStringLiteral("纯色")}, {1, QStringLiteral("渐变")}, {2, QStringLiteral("纹理")}};
    sa.selectedValue = 0;
    // the owner keeps the value: a choice comes back as the new selected value
    auto ref = std::make_shared<QPointer<UiCupertinoSlidingSegmentedControl>>();
    // The arguments must hold this callback before the control exists, so it goes through a shared
    // pointer that is filled in right after construction. The inner QPointer turns null when the
    // control is destroyed. Capturing the control directly is not possible here, and copying an
    // empty QPointer would leave the callback with null for good.
    sa.onValueSelected = [ref](int v) {
        if (*ref)
            (*ref)->setSelectedValue(v);
    };
    auto* control = new UiCupertinoSlidingSegmentedControl(sa);
    *ref = control;
    items << labelled(QStringLiteral("UiCupertinoSlidingSegmentedControl"), control, QSize(Wi(260), Wi(34)));

    auto* strip = new QScrollArea;
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* chips = new QWidget;
    auto* wrap = new CustomWrap(2, W(10), W(10), chips);
    // Belongs with the scroll area around it: the rows may grow wider than the strip, which then
    // scrolls sideways. The vertical bar is off because the wrap is held to two lines.
    wrap->setUnboundedWidth(true);
    for (int i = 0; i < 24; ++i) {
        auto* chip = new UiButton(QStringLiteral("话题 %1").arg(i + 1), UiButtonStyle::buttonF1f2f4R6Style(),
                                  UiTextStyles::textBlack12Style());
        // Widths cycle through 60, 80 and 100, so the fifth chip, with i = 4, is 80 wide. Mixed
        // widths show how the wrap breaks rows when the chips do not line up.
        chip->setFixedSize(Wi(60 + (i % 3) * 20), Wi(28));
        wrap->addWidget(chip);
    }
    strip->setWidget(chips);
    items << labelled(QStringLiteral("CustomWrap (maxLine 2)"), strip, QSize(Wi(400), Wi(90)));

    auto* emoji = new QWidget;
    auto* el = new QVBoxLayout(emoji);
    el->setContentsMargins(0, 0, 0, 0);
    auto* field = new EmojiTextEdit(emoji);
    field->setFixedHeight(Wi(56));
    auto* shown =
        new EmojiText(QStringLiteral("abc[12]def[3][[12]"), sp(14), QColor(0x33, 0x33, 0x33), emoji);
    auto* picker = new EmojiPicker(
        new EmojiTextTarget(field), [](const QString&) {}, [] {}, emoji);
    // Mirrors the editor into the rendered text. The sample string stays visible until the field
    // first changes, because nothing is copied over at the start. With shown as the context
    // object, the connection ends when that widget goes.
    QObject::connect(field, &QPlainTextEdit::textChanged, shown,
                     [shown, field] { shown->setText(field->toPlainText()); });
    el->addWidget(field);
    el->addWidget(shown);
    el->addWidget(picker, 1);
    items << labelled(QStringLiteral("EmojiPicker / EmojiText"), emoji, QSize(Wi(320), Wi(300)));

    auto* dialogs = new QWidget;
    auto* dl = new QVBoxLayout(dialogs);
    dl->setContentsMargins(0, 0, 0, 0);
    // Captures by reference, which holds because add is called only while this function runs. The
    // callbacks passed to it live as long as their buttons, so they copy what they need instead.
    auto add = [&](const QString& text, std::function<void()> fn) {
        auto* b = new UiButton(text, UiButtonStyle::desktopButtonF2F4F8R4(), UiTextStyles::textBlack12Style(),
                               dialogs);
        b->setFixedHeight(Wi(28));
        QObject::connect(b, &QAbstractButton::clicked, b, fn);
        dl->addWidget(b);
    };
    // Made-up release data for the two update dialogs. Each callback keeps its own copy, since v
    // is gone by the time a button is clicked.
    AppVersionEntity v;
    v.versionNumber = QStringLiteral("2.1.0");
    v.updateContent = QStringLiteral("1. 新增卡片模板\n2. 修复已知问题");
    add(QStringLiteral("ReportContentDialog"), [] { ReportContentDialog::show(1, [] {}); });
    add(QStringLiteral("ReportTemplateDialog"), [] { ReportTemplateDialog::show(); });
    // the phone home's template sheet, until the phone home opens it
    add(QStringLiteral("TemplateDetailDialog"), [] {
        // Only the id and the title are filled in; the remaining fields keep their defaults, so
        // the sheet appears without real template data.
        TemplateEntity t;
        t.id = 1;
        t.title = QStringLiteral("卡片名称");
        TemplateDetailDialog::show(t);
    });
    add(QStringLiteral("AppDesktopUpdateDialog (closable)"),
        [v] { AppDesktopUpdateDialog::show(QStringLiteral("全面升级！请保持更新!"), true, v); });
    add(QStringLiteral("AppDesktopUpdateDialog (urgent)"),
        [v] { AppDesktopUpdateDialog::show(QStringLiteral("紧急修复！请立即更新!"), false, v); });
    add(QStringLiteral("PrivacyAgreementAuthDialog"), [] { PrivacyAgreementAuthDialog::show([] {}); });
    add(QStringLiteral("ShareDialog"), [] { ShareDialog::show(QStringLiteral("cards/demo.png")); });
    add(QStringLiteral("OfficialGroupDialog"), [dialogs] { OfficialGroupDialog::show(dialogs); });
    add(QStringLiteral("CropImagePage"), [] {
        // Draws its own 640 by 420 gradient, so the crop page can be tried without picking a
        // picture. The file name is fixed, and a further click writes over the earlier file
        // instead of adding one.
        const QString path = QDir::temp().filePath(QStringLiteral("mivora-gallery-crop.png"));
        QImage img(640, 420, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 640, 420);
        g.setColorAt(0, QColor(0x36, 0xCC, 0xFF));
        g.setColorAt(1, QColor(0x19, 0x65, 0xE5));
        p.fillRect(img.rect(), g);
        // Painting is ended before the image is saved, so the file is written from a finished
        // picture.
        p.end();
        img.save(path);
        // The result is either the cropped bytes, reported by their size, or nothing, reported as
        // not cropped. The bytes themselves are not kept.
        CropImagePage::open(path, 0, [](std::optional<QByteArray> b) {
            OverlayHost::instance()->showToast(b ? QStringLiteral("%1 字节").arg(b->size())
                                                 : QStringLiteral("未裁剪"));
        });
    });
    // the colour dialogs and sheets, until the panels and the phone collage open them
    const auto showColorResult = [](const ColorResult& r) {
        // Prints the whole result as JSON, so the fields chosen in a dialog can be read without a
        // debugger. Both colour dialogs below use it.
        if (OverlayHost* host = OverlayHost::instance())
            host->showToast(QString::fromStdString(r.toJson().dump()));
    };
    add(QStringLiteral("ColorSelectDesktopDialog"), [dialogs, showColorResult] {
        ColorSelectOptions o;
        o.curColor = ColorStop{QStringLiteral("#ff5757"), 1.0};
        // One entry holds a single colour and the other three, so both shapes of recommendation
        // can be seen in the dialog.
        o.recommendedColors = {
            {QStringLiteral("#333333")},
            {QStringLiteral("#ff7a00"), QStringLiteral("#ffe000"), QStringLiteral("#27a380")}};
        o.settingImg = true;
        o.showClearColor = true;
        ColorSelectDesktopActions colorDeps;
        // The dialog receives its picture picker from the caller, so it must be set here for the
        // gallery entry to have one.
        colorDeps.openGallery = &SelectSourceDesktopDialog::pickOnePicture;
        ColorSelectDesktopDialog::show(dialogs, PopoverSide::leftTop, o, showColorResult, nullptr, colorDeps);
    });
    add(QStringLiteral("TextColorSelectDialog"), [showColorResult] {
        TextColorSelectDialog::show(ColorStop{QStringLiteral("#ff5757"), 1.0}, std::nullopt, std::nullopt,
                                    showColorResult);
    });
    const auto showNumber = [](std::optional<double> v) {
        // Shared by the angle and transparency dialogs: a number is shown as text, and an absent
        // value gets a message of its own, so a result of 0 cannot be mistaken for none.
        if (OverlayHost* host = OverlayHost::instance())
            host->showToast(v ? RegexUtil::realText(*v) : QStringLiteral("无结果"));
    };
    add(QStringLiteral("AngleSettingDialog"), [showNumber] {
        // Opens with 30 as the starting value. The middle callback is empty, so a toast comes only
        // from showNumber; the transparency dialog below is wired the same way, starting from 0.5.
        AngleSettingDialog::show(
            30, [](double) {}, showNumber);
    });
    add(QStringLiteral("ImageTransparencySettingDialog"), [showNumber] {
        ImageTransparencySettingDialog::show(
            0.5, [](double) {}, showNumber);
    });
    items << labelled(QStringLiteral("Dialogs"), dialogs, QSize(Wi(260), Wi(380)));
    return flow(items, 3);
}
} // namespace

// Gives the page a filled background, because it is shown as an overlay and the window beneath
// would otherwise show through. The content widget in build does not fill its own, so this colour
// is what appears between the samples.
DebugGalleryPage::DebugGalleryPage(QWidget* parent)
    : Page(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(0xFFF8F8FA));
    setPalette(pal);
}

// Works as a toggle: when dismissTag reports that it closed a gallery, nothing new is made, so a
// second call closes what the first one opened. Without an overlay host the call does nothing.
void DebugGalleryPage::open() {
    OverlayHost* host = OverlayHost::instance();
    if (!host)
        return;
    if (host->dismissTag(QStringLiteral("debugGallery")))
        return;
    auto* page = new DebugGalleryPage;
    // Takes the host's size at the moment of opening, so the page covers it from the start.
    page->resize(host->size());
    OverlayOptions o;
    // Must be the same string that the buttons pass to dismissTag; with another tag they would
    // leave the gallery lying over the page they open.
    o.tag = QStringLiteral("debugGallery");
    host->show(page, o);
}

void DebugGalleryPage::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Wi(24), Wi(12), Wi(24), Wi(24));

    // The phone-layout pages opened from here have no way back of their own (their tabs have no
    // back button): this one leaves every page above the desktop main window.
    {
        auto* home = new UiButton(QStringLiteral("回到桌面主窗口"), UiButtonStyle::desktopButtonF2F4F8R4(),
                                  UiTextStyles::textBlack12Style());
        home->setObjectName(QStringLiteral("galleryBackToMainWindow"));
        home->setFixedSize(Wi(200), Wi(28));
        QObject::connect(home, &QAbstractButton::clicked, home, [] {
            if (OverlayHost* host = OverlayHost::instance())
                host->dismissTag(QStringLiteral("debugGallery"));
            if (Router* r = Router::instance())
                r->until([](const QString& route) { return route == AppRoutes::tabBarPage.path; });
        });
        col->addWidget(home, 0, Qt::AlignLeft);
    }

    // text styles
    QList<QWidget*> texts;
    // The styles come with their names from a table, so a style added there appears here without a
    // change. The decoration and button sections below work the same way.
    for (const auto& s : UiTextStyles::all()) {
        const TextStyle st = s.get();
        auto* l = new UiLabel(QStringLiteral("%1 字体").arg(QLatin1String(s.name)), st);
        // White text would vanish against the light page, so these labels get a dark background of
        // their own. Filling has to be switched on too, as the palette colour alone is not painted
        // for a label.
        if (st.color == Qt::white) {
            l->setAutoFillBackground(true);
            QPalette lp = l->palette();
            lp.setColor(QPalette::Window, QColor(0x33, 0x33, 0x33));
            l->setPalette(lp);
        }
        texts << l;
    }
    col->addWidget(gallerySection(QStringLiteral("UiTextStyles"), flow(texts, 3), content));

    // buttons
    QList<QWidget*> buttons;
    for (const auto& s : UiButtonStyle::all()) {
        const ButtonStyle bs = s.get();
        TextStyle ts = UiTextStyles::textBlack12Style();
        // A style may leave its foreground unset; the label then keeps the black of the default
        // text style.
        if (bs.foreground)
            ts.color = *bs.foreground;
        auto* b = new UiButton(QLatin1String(s.name), bs, ts);
        b->setFixedSize(Wi(200), Wi(34));
        buttons << b;
    }
    col->addWidget(gallerySection(QStringLiteral("UiButtonStyle"), flow(buttons, 3), content));

    // decorations
    QList<QWidget*> boxes;
    for (const auto& s : UiDecorations::all()) {
        auto* b = new UiBox(s.get());
        b->setFixedSize(Wi(200), Wi(60));
        auto* l = new QVBoxLayout(b);
        auto* label = new UiLabel(QLatin1String(s.name), UiTextStyles::textBlack11Style(), b);
        // The name is compared as text through string_view. This one box gets a white label, while
        // the others keep the black one.
        if (s.name == std::string_view("primaryRound8"))
            label->setTextStyle(UiTextStyles::textWhite11Style());
        l->addWidget(label, 0, Qt::AlignCenter);
        boxes << b;
    }
    col->addWidget(gallerySection(QStringLiteral("UiDecorations"), flow(boxes, 3), content));

    // small controls and painters
    QList<QWidget*> controls;
    controls << new UISwitch(true, {}) << new UISwitch(false, {});
    auto* hl = new UiHorizontalLine(W(1), QColor::fromRgba(0xFFEAEAED), 0);
    // A line in a left-aligned grid cell has no width to stretch to, so it is given one.
    hl->setFixedWidth(Wi(200));
    controls << hl << new UiVerticalLine(W(1), W(30), QColor::fromRgba(0xFFD5D5DA));
    controls << new PaintBox(QSize(Wi(200), Wi(40)), [](QPainter& p, QSize s) {
        p.fillRect(QRect(QPoint(), s), Qt::white);
        // The indicator is painted for a tab that covers only the left half of the box: at a scale
        // of 1, the tab runs from 0 to 100 of 200. This shows how the mark is placed within a tab
        // and not within the whole bar.
        const UiTabIndicator ind(BorderSide{ThemeConfig::primaryColor(), W(2)}, W(6), W(38));
        const QRectF tab(0, 0, s.width() / 2.0, s.height());
        ind.paint(p, tab);
    });
    controls << new PaintBox(QSize(Wi(200), Wi(24)), [](QPainter& p, QSize s) {
        SliderThemeData t;
        t.trackHeight = W(4);
        t.activeTrackColor = ThemeConfig::primaryColor();
        // The track is inset by 8 at both ends to leave room for the thumb. At a scale of 1 the
        // box is 200 wide, so the track is 184 long and the thumb, at 40 percent, sits at 8 + 73.6
        // = 81.6. The thumb is painted after the track so that it lies on top.
        const QRectF box(W(8), 0, s.width() - W(16), s.height());
        const QPointF thumb(box.left() + box.width() * 0.4, box.center().y());
        UiSliderTrackShape().paint(p, box, t, thumb);
        UiRoundSliderThumbShape(W(6.5)).paint(p, thumb, t);
    });
    // The painter gets a size 4 smaller in both directions, so 120 by 48 becomes 116 by 44 at a
    // scale of 1. This keeps the dashes away from the right and bottom edges, where the widget
    // would clip them.
    controls << new PaintBox(QSize(Wi(120), Wi(48)), [](QPainter& p, QSize s) {
        UiCustomDashedPainter(QColor::fromRgba(0xFF50505A), {W(2), W(5)}, W(1))
            .paint(p, QSizeF(s) - QSizeF(4, 4));
    });
    auto* bar = new UiCustomLinearProgressIndicator(
        0.456, QColor::fromRgba(0xFFE5E5EA), {QColor::fromRgba(0xFF369EF4), QColor::fromRgba(0xFF1965E5)},
        W(5));
    bar->setFixedSize(Wi(200), Wi(9));
    controls << bar;
    // No url is set, so this sample shows what UiLoadImage draws when there is no picture to load.
    UiLoadImage::Args missing;
    missing.loadType = LoadType::network;
    missing.width = W(80);
    missing.height = W(60);
    missing.radius = W(8);
    controls << new UiLoadImage(missing);
    UiLoadImage::Args svg;
    svg.url = QString::fromLatin1(UiAssets::kIconTrue);
    svg.loadType = LoadType::svg;
    svg.width = W(24);
    svg.height = W(24);
    // The icon is given the theme's colour, so the sample also shows an svg with a colour passed
    // in.
    svg.color = ThemeConfig::primaryColor();
    controls << new UiLoadImage(svg);
    col->addWidget(gallerySection(QStringLiteral("Controls"), flow(controls, 4), content));

    // the phone layout's home, reached from nowhere else on the desktop
    {
        auto* open = new UiButton(QStringLiteral("打开 /tabBarHomePage"),
                                  UiButtonStyle::desktopButtonF2F4F8R4(), UiTextStyles::textBlack12Style());
        open->setFixedSize(Wi(200), Wi(28));
        QObject::connect(open, &QAbstractButton::clicked, open, [] {
            if (OverlayHost* host = OverlayHost::instance())
                host->dismissTag(QStringLiteral("debugGallery"));
            if (Router* r = Router::instance())
                r->toNamed(HomeRoutes::tabBarHomePage.path);
        });
        col->addWidget(gallerySection(QStringLiteral("手机布局：首页"), flow({open}, 1), content));
    }

    // the phone layout's source picker sheet, reached from nowhere else on the desktop
    {
        auto* open = new UiButton(QStringLiteral("打开 添加图片 面板"),
                                  UiButtonStyle::desktopButtonF2F4F8R4(), UiTextStyles::textBlack12Style());
        open->setFixedSize(Wi(200), Wi(28));
        QObject::connect(open, &QAbstractButton::clicked, open, [] {
            // Closed before the sheet opens, so that the sheet does not share the screen with the
            // gallery.
            if (OverlayHost* host = OverlayHost::instance())
                host->dismissTag(QStringLiteral("debugGallery"));
            SelectSourceDialog::open(0, false, {}, {});
        });
        col->addWidget(gallerySection(QStringLiteral("手机布局：素材选择"), flow({open}, 1), content));
    }

    // dialogs
    QList<QWidget*> dialogs;
    // The dialogs in this section are placed in the grid as plain widgets and not shown through
    // the overlay, so several can be looked at side by side. Their callbacks are empty or unset,
    // and the buttons act on no data.
    dialogs << new DesktopDialog({QStringLiteral("删除模板"),
                                  QStringLiteral("确认删除模板？删除后不可恢复，请谨慎操作！"),
                                  {},
                                  QStringLiteral("取消"),
                                  QStringLiteral("确定"),
                                  [] {},
                                  {}});
    // A new tag for each of the three progress dialogs gives each its own logic. That is what lets
    // one stand at 42.7, one at 100 and one in the failed state at the same time.
    auto* progress = new SaverProgressDialog(SaverProgressDialog::newTag());
    progress->logic()->progress = 42.7;
    dialogs << progress;
    auto* done = new SaverProgressDialog(SaverProgressDialog::newTag());
    done->logic()->progress = 100;
    dialogs << done;
    auto* failed = new SaverProgressDialog(SaverProgressDialog::newTag());
    failed->logic()->failed = true;
    dialogs << failed;
    dialogs << new TextFieldDialog({QStringLiteral("添加分组"),
                                    std::nullopt,
                                    QStringLiteral("请输入分组名称"),
                                    std::nullopt,
                                    [](const QString&) {},
                                    {}});
    auto* title = new DialogCommonTitle(QStringLiteral("颜色"), [] {});
    title->setFixedWidth(Wi(375));
    dialogs << title;
    col->addWidget(gallerySection(QStringLiteral("Dialogs"), flow(dialogs, 3), content));
    // Building this section and the community one can start loads at once, for the sample numbers
    // and for empty feeds. The two route sections after them fetch nothing until a button is
    // clicked.
    col->addWidget(gallerySection(QStringLiteral("Lists and shared controls"), listsAndControls(), content));
    col->addWidget(gallerySection(QStringLiteral("手机布局：社区"), communityFeeds(), content));
    col->addWidget(gallerySection(QStringLiteral("手机布局：我的"), minePhoneRoutes(), content));
    col->addWidget(gallerySection(QStringLiteral("手机布局：云空间"), spacePhoneRoutes(), content));
    // Takes up spare height on a tall window, so the sections keep their own heights instead of
    // being spread out.
    col->addStretch(1);
    // Done last, once content has its layout: a scroll area needs the layout in place before it
    // receives the widget, or the content may not show. The scroll area then owns content.
    scroll->setWidget(content);
}
