// Share codes and the phone page of a saved work, offscreen over a fake service: the validity
// choice, copy and delete of codes, the receive sheet by kind, the homes' code input, and the
// work page's copy, rename, share and back step.
#include "../space_fakes.h"
#include "gate.h"
#include "page_window.h"
#include "test_fixtures.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/router/router.h"
#include "common/utils/clock.h"
#include "common/utils/flash_click.h"
#include "page/module/space/space_detail/space_assets_detail_logic.h"
#include "page/module/space/space_group/space_kinds.h"
#include "page/module/space/space_home/space_home_desktop_page.h"
#include "page/module/space/space_home/space_route_args.h"
#include "page/module/space/space_phone/space_group_tab_page.h"
#include "page/module/space/space_phone/space_home_page.h"
#include "page/module/space/space_routes.h"
#include "page/module/space/space_share/space_share_logic.h"
#include "page/module/space/space_share/space_share_page.h"
#include "page/module/space/space_share/space_share_receive_dialog.h"
#include "page/module/space/space_share/space_share_receive_logic.h"
#include "page/module/space/space_template_detail/space_template_detail_logic.h"
#include "page/module/space/space_template_detail/space_template_detail_page.h"
#include "res/screen_util.h"
#include "widget/dialog_route.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {
// The expiry stays optional so that a code without one can be built too; the creation time is
// fixed because tests compare texts derived from it.
SpaceShareEntity shareCode(qint64 id, const QString& code, const std::optional<QString>& expiredAt) {
    SpaceShareEntity s;
    s.id = id;
    s.code = code;
    s.expiredAt = expiredAt;
    s.createdAt = QStringLiteral("2026-12-01 08:30:00");
    return s;
}

// Builds a preview whose relation matches the kind: a work carries a template record, everything
// else a file record. Without a kind the file record is filled like a picture, but the type stays
// empty.
SpaceShareDetailEntity sharePreview(std::optional<SpaceEnum> kind,
                                    const QString& code = QStringLiteral("AB12")) {
    SpaceShareDetailEntity d;
    d.share = SpaceShareEntity{};
    d.share->type = kind;
    d.share->code = code;
    d.share->createdAt = QStringLiteral("2026-12-01 08:30:00");
    d.shareUser = ShareUser{};
    d.shareUser->nickname = QStringLiteral("小明");
    // An empty optional is unequal to every enum value, so a missing kind falls through all these
    // comparisons to the last branch.
    if (kind == SpaceEnum::space_template) {
        TemplateDetailEntity w;
        w.title = QStringLiteral("生日卡");
        // The fraction is deliberate: the sheet is expected to show 300*400, so 300.7 is cut to
        // 300, where rounding would give 301.
        w.width = 300.7;
        w.height = 400;
        d.shareRelation = w;
        return d;
    }
    ShareRelation r;
    r.title = QStringLiteral("素材");
    r.fileUrl = QStringLiteral("space/a");
    r.fileSize = 1024;
    if (kind == SpaceEnum::space_asset_font) {
        // A font gets no width or height, and its facts are expected to list only format and size.
        r.fileName = QStringLiteral("a.ttf");
    } else if (kind == SpaceEnum::space_asset_video) {
        r.fileName = QStringLiteral("v.mp4");
        r.width = 1280;
        r.height = 720;
        // Milliseconds: 61500 / 1000 is shown as 61.50秒.
        r.duration = 61500;
    } else {
        r.fileName = QStringLiteral("p.png");
        r.width = 300;
        r.height = 200;
    }
    d.shareRelation = r;
    return d;
}

// Turns the facts into "label=value" pairs joined by semicolons, so one string compare covers
// labels, values and order; no facts give an empty string.
QString factsText(const QList<SpaceShareFact>& facts) {
    QStringList out;
    for (const SpaceShareFact& f : facts)
        out << f.label + QLatin1Char('=') + f.value;
    return out.join(QLatin1Char(';'));
}

// The share calls of the fake service: recorded, with replies held until released.
struct FakeShares {
    // What the share page loads when it opens; it has to be set before the page is pushed.
    std::vector<SpaceShareEntity> list;
    QList<int> createdDays;
    // One entry for each call, holding the ids that call sent.
    QList<std::vector<qint64>> deletes;
    QStringList previews;
    QStringList saves;
    // Left empty, it stands for a code the service doesn't know.
    std::optional<SpaceShareDetailEntity> preview;
    testkit::Gate deleteGate; // closed: the deletes wait, each let through by the test
    // Starts well above the ids the tests give their own codes, so a created code can't be
    // mistaken for one of those.
    qint64 nextId = 50;
    int loadings = 0;
    int dismissals = 0;
    QStringList clipboard;
    QList<SpaceShareDetailEntity> sheets;
    // The callback handed over with the latest sheet; a test calls it to play the user closing
    // that sheet.
    std::function<void()> sheetClosed;

    // The id is used in the code as well: the first call answers id 50 with "NEW50", the second id
    // 51 with "NEW51".
    QCoro::Task<std::optional<SpaceShareEntity>> createReply(int days) {
        createdDays << days;
        const qint64 id = nextId++;
        co_return shareCode(id, QStringLiteral("NEW%1").arg(id), QStringLiteral("2099-01-01 00:00:00"));
    }
    // The call is recorded before it waits, so a test can see a delete that is still pending. The
    // ids are taken by value because the coroutine may be suspended long after the caller's vector
    // is gone.
    QCoro::Task<bool> deleteReply(std::vector<qint64> ids) {
        deletes << ids;
        if (!deleteGate.isOpen())
            co_await deleteGate.pass();
        co_return true;
    }
    QCoro::Task<std::optional<SpaceShareDetailEntity>> previewReply(QString code) {
        previews << code;
        co_return preview;
    }
    QCoro::Task<bool> saveReply(QString code) {
        saves << code;
        co_return true;
    }
    QCoro::Task<std::vector<SpaceShareEntity>> listReply() { co_return list; }

    // Wires the fake in at two places: the provider's share calls and the window actions the pages
    // use. The handlers keep a pointer to this object, so it must outlive the pages that call
    // them.
    void install(SpaceActions& d, testkit::FakeSpaceProvider& api) {
        // The relation id and the kind are ignored: whichever item is opened, the same list comes
        // back.
        api.on.getSpaceSharesList.replies([this](qint64, SpaceEnum) { return listReply(); });
        api.on.createSpaceShares.replies([this](int days, qint64, SpaceEnum) { return createReply(days); });
        api.on.deleteSpaceShares.replies(
            [this](std::vector<qint64> ids) { return deleteReply(std::move(ids)); });
        api.on.getSpaceSharesPreview.replies([this](QString code) { return previewReply(std::move(code)); });
        api.on.createSpaceSharesSave.replies([this](QString code) { return saveReply(std::move(code)); });
        d.showLoading = [this](const QString&) { ++loadings; };
        d.dismissLoading = [this] { ++dismissals; };
        d.setClipboard = [this](const QString& t) { clipboard << t; };
        // No sheet is built; the detail and the closing callback are kept so that a test can look
        // at the one and call the other.
        d.openShareReceive = [this](SpaceShareDetailEntity detail, std::function<void()> onClosed) {
            sheets << detail;
            sheetClosed = onClosed;
        };
    }
};

// The saved-work page's outside needs: a record held until released, renames and copies recorded.
struct FakeWorkPage {
    // Also the answer to renames and copies, so while it is empty those calls come back without a
    // record.
    std::optional<SpaceDetailEntity> record;
    testkit::Gate recordGate; // closed: the record waits until it opens
    QStringList renames;
    QStringList copies; // compact JSON of the values a copy sends
    QList<qint64> refreshed;
    QList<QPair<SpaceEnum, qint64>> shares;
    bool overlayShowing = false;
    int overlayDismissals = 0;

    // The record is copied before the wait, so a test that changes it meanwhile doesn't alter the
    // answer already under way.
    QCoro::Task<std::optional<SpaceDetailEntity>> recordReply() {
        std::optional<SpaceDetailEntity> answer = record;
        if (!recordGate.isOpen())
            co_await recordGate.pass();
        co_return answer;
    }

    // The window's side; the record, the rename and the copy answer through the fake space provider
    // space->deps() put in Get.
    std::shared_ptr<const SpaceTemplateDetailActions> deps(FakeSpace* space) {
        space->api->on.getSpaces.replies([this](qint64) { return recordReply(); });
        // Keeps only id and title, for example "7:新的名字". The answer is the unchanged record with
        // its old title, so a new name seen on the page comes from the typed text, not from this
        // reply.
        space->api->on.updateSpaces.replies([this](qint64 id, std::optional<CardTemplateEntity>, QString,
                                                   QString title, double,
                                                   double) -> QCoro::Task<std::optional<SpaceDetailEntity>> {
            renames << QStringLiteral("%1:%2").arg(id).arg(title);
            co_return record;
        });
        SpaceTemplateDetailActions d;
        space->api->on.createSpaces.replies(
            [this](qint64 collectionId, qint64 templateId, TemplateType type, QString fileName,
                   QString fileUrl, double width, double height,
                   CardTemplateEntity) -> QCoro::Task<std::optional<SpaceDetailEntity>> {
                // The keys must stay in this order: the dump keeps the order of insertion and the
                // copy test compares the whole string.
                Json j = Json::object();
                j["collectionId"] = collectionId;
                j["templateId"] = templateId;
                j["type"] = json::enumName(type);
                j["fileName"] = fileName;
                j["fileUrl"] = fileUrl;
                j["width"] = width;
                j["height"] = height;
                copies << QString::fromStdString(j.dump());
                co_return record;
            });
        // Records the group and then runs the app's own refresh, because the copy test expects the
        // list and the quota on screen to reload.
        d.refreshAfterCopy = [this](qint64 group) {
            refreshed << group;
            SpacePages::refreshAfterCopy(group);
        };
        // Recorded only; no page is pushed, so the work page stays the current one after a tap on
        // share.
        d.toSharePage = [this](SpaceEnum kind, qint64 id) { shares << qMakePair(kind, id); };
        d.isOverlayShowing = [this](const QString&) { return overlayShowing; };
        // Clearing the flag matters: the next back tap then finds no overlay and can leave the
        // page.
        d.dismissOverlay = [this](const QString&) {
            ++overlayDismissals;
            overlayShowing = false;
        };
        // Goes into the same list as the space fake's toasts, so tests have one place to look.
        d.detail.toast = [space](const QString& t) { space->toasts << t; };
        // The app's own handler, not a recorder: through it a rename gets from the work page to
        // the list beneath.
        d.detail.entityChanged = &SpacePages::workChanged;
        return std::make_shared<const SpaceTemplateDetailActions>(std::move(d));
    }
};

// The loaded form of work 7. Its title differs from the "源作品" of the copy test's route entity, so
// that test can tell which of the two a value came from.
SpaceDetailEntity workRecord() {
    SpaceDetailEntity r;
    r.id = 7;
    r.title = QStringLiteral("作品");
    CardTemplateEntity doc;
    doc.width = 300;
    doc.height = 400;
    r.structureData = doc;
    return r;
}
} // namespace

// Every test gets new fakes and a new phone-sized window from init(). The pages reach the fakes
// through the actions of fakeDeps(), so the fakes have to be built before the window and destroyed
// after it.
class TstSpaceShare : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeSpace> m_fake;
    std::unique_ptr<FakeShares> m_shares;
    std::unique_ptr<FakeWorkPage> m_work;
    std::unique_ptr<testkit::PageWindow> m_window;
    // The router and the overlay host belong to the window; these pointers are good only until
    // cleanup() resets it.
    Router* m_router = nullptr;
    OverlayHost* m_host = nullptr;

    // Layers the actions: the space fake first, then the share calls over it, then the work page's
    // part. It may run several times in one test; the recorders stay the same objects, so their
    // counts carry on.
    SpaceActions fakeDeps() {
        SpaceActions d = m_fake->deps();
        m_shares->install(d, *m_fake->api);
        d.templateDetail = m_work->deps(m_fake.get());
        return d;
    }
    // The routes get a function, not finished actions, so fakeDeps() is called when the pages ask
    // for it.
    void openWindow() {
        std::vector<GetPage> routes{GetPage{QStringLiteral("/tabBarPage"), [] { return new QWidget; }, {}}};
        for (GetPage& p : SpacePages::pages([this] { return fakeDeps(); }))
            routes.push_back(std::move(p));
        m_window = std::make_unique<testkit::PageWindow>(std::move(routes), QStringLiteral("/tabBarPage"),
                                                         QSize(375, 812));
        m_router = m_window->router();
        // Without animations a pushed or popped page is the current one as soon as events have
        // run.
        m_router->setAnimationsEnabled(false);
        m_host = m_window->overlays();
    }
    // Returns null when another kind of page is on top, so a null check on the result also tells
    // whether the route was reached.
    template <class P> P* page() const { return qobject_cast<P*>(m_router->currentPage()); }
    // The list is set first because the page loads it on opening. Two event rounds let the reply
    // arrive and the rows be built before the caller looks for them. The page is opened for
    // picture 6.
    SpaceSharePage* openSharePage(std::vector<SpaceShareEntity> list = {}) {
        m_shares->list = std::move(list);
        m_router->toNamed(SpaceRoutes::spaceSharePage.path,
                          SpaceRouteArgs::shareArgument(SpaceEnum::space_asset_image, 6));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return page<SpaceSharePage>();
    }
    // Returns after one event round; with the record gate closed, the page is then shown with the
    // route's work only and its record still pending.
    SpaceTemplateDetailPage* openWorkPage(const SpaceEntity& entity) {
        m_router->toNamed(SpaceRoutes::spaceTemplateDetailPage.path, QVariant::fromValue(entity));
        QCoreApplication::processEvents();
        return page<SpaceTemplateDetailPage>();
    }
    // QVERIFY returns from this helper alone: a failed save marks the test as failed, but the
    // caller goes on.
    void grab(const QString& name) {
        QCoreApplication::processEvents();
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + QLatin1Char('/') + name));
    }
    // A missing button is reported as a failure here and not clicked, so callers can pass the
    // result of control() straight in.
    static void click(QAbstractButton* b) {
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // The order counts: the app state is registered before the login flag is set on it, and the
    // fakes exist before the window whose routes use them.
    void init() {
        QStandardPaths::setTestModeEnabled(true);
        m_dir = std::make_unique<QTemporaryDir>();
        testkit::registerAppState(*m_dir);
        GlobalBloc::to().state().isLogin.set(true);
        DialogRoute::animationsEnabled = false;
        m_fake = std::make_unique<FakeSpace>();
        m_shares = std::make_unique<FakeShares>();
        m_work = std::make_unique<FakeWorkPage>();
        openWindow();
    }
    void cleanup() {
        // The window goes first, while the fakes its pages point to are still alive; the fakes
        // follow after the registered objects have been removed.
        m_window.reset();
        Get::removeAll();
        m_work.reset();
        m_shares.reset();
        m_fake.reset();
        // Clock, debounce and animation flag are shared by the whole process, so whatever a test
        // set would carry over into the next one.
        Clock::setSource({});
        FlashClick::reset();
        DialogRoute::animationsEnabled = true;
    }

    void validityChoiceReachesTheNextCode() {
        SpaceSharePage* share = openSharePage();
        QVERIFY(share);
        SpaceShareLogic* logic = share->shareLogic();
        click(share->control(QStringLiteral("生成分享码")));
        QCOMPARE(m_shares->createdDays, QList<int>{1}); // untouched: one day

        // the row opens the choices, a second tap closes them
        click(share->control(QStringLiteral("validRow")));
        QVERIFY(logic->state.isValidOpen.value());
        // The logic's flag and the popover on the overlay host are separate things, so both are
        // checked on opening and on closing.
        QCOMPARE(m_host->popoverCount(), 1);
        QVERIFY(share->findChild<QWidget*>(QStringLiteral("arrowUp")));
        QTest::qWait(250); // the popover fades in
        grab(QStringLiteral("space_share_validity.png"));
        click(share->control(QStringLiteral("validRow")));
        QVERIFY(!logic->state.isValidOpen.value());
        QCOMPARE(m_host->popoverCount(), 0);

        // the 30-day row: chosen, closed, shown, and sent with the next code
        click(share->control(QStringLiteral("validRow")));
        click(share->control(QStringLiteral("valid2")));
        // Position 2 is the 30-day choice: the row's text below and the days sent with the next
        // code both have to agree with it.
        QCOMPARE(logic->state.validIndex, 2);
        QVERIFY(!logic->state.isValidOpen.value());
        QCOMPARE(m_host->popoverCount(), 0);
        QCOMPARE(share->findChild<QLabel*>(QStringLiteral("validText"))->text(),
                 QStringLiteral("30天内有效"));
        click(share->control(QStringLiteral("生成分享码")));
        QCOMPARE(m_shares->createdDays, (QList<int>{1, 30}));
        // new codes come first, each with its toast, and the overlay ends with every answer
        QCOMPARE(logic->state.shareList.size(), 2);
        // The first code took id 50 and the second 51, so 51 at the front means the newest one
        // leads.
        QCOMPARE(logic->state.shareList.front().id, std::optional<qint64>(51));
        QCOMPARE(m_fake->toasts, (QStringList{"生成成功", "生成成功"}));
        // One overlay for each of the two codes; loading the list on opening adds none.
        QCOMPARE(m_shares->loadings, 2);
    }

    // The clock stands at 12:00:00, and the first two rows lie one minute to either side of it. An
    // expiry that can't be read or is absent counts as expired, so a code is copied only when it
    // is known to be valid.
    void copyDecidesAtTheTap_data() {
        QTest::addColumn<std::optional<QString>>("expiredAt");
        QTest::addColumn<bool>("copied");
        QTest::newRow("future") << std::optional<QString>(QStringLiteral("2026-12-15 12:01:00")) << true;
        QTest::newRow("past") << std::optional<QString>(QStringLiteral("2026-12-15 11:59:00")) << false;
        QTest::newRow("unreadable") << std::optional<QString>(QStringLiteral("明天")) << false;
        QTest::newRow("absent") << std::optional<QString>() << false;
    }
    void copyDecidesAtTheTap() {
        QFETCH(std::optional<QString>, expiredAt);
        QFETCH(bool, copied);
        // The text names no time zone, so Qt reads it as local time.
        const QDateTime noon = QDateTime::fromString(QStringLiteral("2026-12-15T12:00:00"), Qt::ISODate);
        // Set before the page opens, because the rows are drawn as valid or expired by this clock.
        Clock::setSource([noon] { return noon.toMSecsSinceEpoch(); });
        SpaceSharePage* share = openSharePage({shareCode(1, QStringLiteral("AB12"), expiredAt)});
        QVERIFY(share);
        if (copied) {
            click(share->control(QStringLiteral("copy0")));
            QCOMPARE(m_shares->clipboard, QStringList{"AB12"});
            QCOMPARE(m_fake->toasts, QStringList{"复制成功"});
            return;
        }
        // An expired row has a label in place of the copy button.
        QVERIFY(!share->control(QStringLiteral("copy0")));
        QVERIFY(share->findChild<QLabel*>(QStringLiteral("expired0")));
        // With no button to click, the logic is called directly; it has to refuse by itself and
        // not rely on the row being drawn as expired.
        share->shareLogic()->copyShareCode(0);
        QVERIFY(m_shares->clipboard.isEmpty());
        QCOMPARE(m_fake->toasts, QStringList{"分享码已失效"});
    }

    void codeExpiringWhileShownIsRefused() {
        qint64 now =
            QDateTime::fromString(QStringLiteral("2026-12-15T12:00:00"), Qt::ISODate).toMSecsSinceEpoch();
        // Captured by reference, so adding to the variable below moves the app's clock.
        Clock::setSource([&now] { return now; });
        SpaceSharePage* share =
            openSharePage({shareCode(1, QStringLiteral("AB12"), QStringLiteral("2026-12-15 12:01:00"))});
        QVERIFY(share);
        // The seconds of the stored time are left off.
        QCOMPARE(share->findChild<QLabel*>(QStringLiteral("expiry0"))->text(),
                 QStringLiteral("有效期至 2026-12-15 12:01"));
        // Two minutes in milliseconds: the clock goes from 12:00 to 12:02, one minute past the
        // expiry at 12:01.
        now += 120000;
        click(share->control(QStringLiteral("copy0"))); // still drawn, yet refused
        QVERIFY(m_shares->clipboard.isEmpty());
        QCOMPARE(m_fake->toasts, QStringList{"分享码已失效"});
        // Time passing alone doesn't redraw the rows; after this update the expired row loses its
        // copy button.
        share->shareLogic()->update();
        QCoreApplication::processEvents();
        QVERIFY(!share->control(QStringLiteral("copy0")));
    }

    void deleteRemovesTheRecordItWasStartedFor() {
        SpaceSharePage* share =
            openSharePage({shareCode(1, QStringLiteral("X"), QStringLiteral("2099-01-01 00:00:00")),
                           shareCode(2, QStringLiteral("Y"), QStringLiteral("2099-01-01 00:00:00"))});
        QVERIFY(share);
        SpaceShareLogic* logic = share->shareLogic();
        // Closed before the click, so the delete is sent but its answer waits while the list
        // changes.
        m_shares->deleteGate.close();
        click(share->control(QStringLiteral("delete0")));    // X, pending
        click(share->control(QStringLiteral("生成分享码"))); // a new code takes position 0
        QCOMPARE(logic->state.shareList.size(), 3);
        // By now the list is NEW50, X, Y. A delete that remembered position 0 would take out
        // NEW50; the right result removes X, found by the record it was started for.
        QVERIFY(m_shares->deleteGate.releaseOne());
        QCoreApplication::processEvents();
        QStringList codes;
        for (const SpaceShareEntity& s : logic->state.shareList)
            codes << s.code.value_or(QString());
        QCOMPARE(codes, (QStringList{"NEW50", "Y"}));
        grab(QStringLiteral("space_share_history.png"));
        // The service is asked for X's id, 1, and not for a position.
        QCOMPARE(m_shares->deletes.front(), std::vector<qint64>{1});

        // emptied: the history goes
        m_shares->deleteGate.open();
        QVERIFY(share->findChild<QLabel*>(QStringLiteral("分享记录")));
        // Both calls name position 0: with the gate open, the first has removed NEW50 by the time
        // the second runs, which then takes Y.
        logic->deleteShareCode(0);
        logic->deleteShareCode(0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(logic->state.shareList.isEmpty());
        QVERIFY(!share->findChild<QLabel*>(QStringLiteral("分享记录")));
        // One toast for X and one for each of the two deletes after it.
        QCOMPARE(m_fake->toasts.count(QStringLiteral("删除成功")), 3);
    }

    // The facts are joined label=value pairs in the order shown. An empty title means the preview
    // has none set, which differs from an empty text.
    void receiveSheetByKind_data() {
        QTest::addColumn<std::optional<SpaceEnum>>("kind");
        QTest::addColumn<QString>("facts");
        QTest::addColumn<bool>("gradient");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<std::optional<QString>>("title");
        // A font's preview carries neither badge nor title.
        QTest::newRow("font") << std::optional<SpaceEnum>(SpaceEnum::space_asset_font)
                              << QStringLiteral("格式=TTF;大小=1024B") << false << QString()
                              << std::optional<QString>();
        // The width was given as 300.7, so this row also covers cutting the fraction off.
        QTest::newRow("work") << std::optional<SpaceEnum>(SpaceEnum::space_template)
                              << QStringLiteral("尺寸=300*400") << true << QString()
                              << std::optional<QString>(QStringLiteral("生日卡"));
        QTest::newRow("video") << std::optional<SpaceEnum>(SpaceEnum::space_asset_video)
                               << QStringLiteral("格式=MP4;尺寸=1280*720;大小=1024B;时长=61.50秒") << false
                               << QStringLiteral("MP4") << std::optional<QString>(QStringLiteral("素材"));
        QTest::newRow("image") << std::optional<SpaceEnum>(SpaceEnum::space_asset_image)
                               << QStringLiteral("格式=PNG;尺寸=300*200;大小=1024B") << true
                               << QStringLiteral("PNG") << std::optional<QString>(QStringLiteral("素材"));
        // Without a type the sheet still opens, but with no facts and no preview, although the
        // relation itself is filled in.
        QTest::newRow("no type") << std::optional<SpaceEnum>() << QString() << false << QString()
                                 << std::optional<QString>();
    }
    void receiveSheetByKind() {
        QFETCH(std::optional<SpaceEnum>, kind);
        QFETCH(QString, facts);
        QFETCH(bool, gradient);
        QFETCH(QString, badge);
        QFETCH(std::optional<QString>, title);
        const SpaceShareDetailEntity detail = sharePreview(kind);
        // The facts are computed from the detail alone, so they can be checked before any sheet
        // exists.
        QCOMPARE(factsText(SpaceShareReceiveLogic::facts(detail)), facts);
        SpaceShareReceiveDialog::open(detail, SpaceActions::withDefaults(fakeDeps()), {});
        QCoreApplication::processEvents();
        auto* sheet = qobject_cast<SpaceShareReceiveDialog*>(m_host->topPanel());
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("sharedAt"))->text(),
                 QStringLiteral("分享于 2026-12-01 08:30"));
        QWidget* overlay = sheet->findChild<QWidget*>(QStringLiteral("previewOverlay"));
        // The preview is there exactly when the share has a type.
        QCOMPARE(overlay != nullptr, kind.has_value());
        // The picture is named after the data row, with spaces replaced: "no type" gives
        // space_share_receive_no_type.png.
        grab(QStringLiteral("space_share_receive_%1.png")
                 .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
        if (kind == SpaceEnum::space_asset_video) {
            // the player starts by itself once ready
            QVERIFY(m_fake->player && m_fake->player->onReady);
            // Plays the video reporting that it is ready; the sheet must answer with exactly one
            // play.
            m_fake->player->onReady();
            QCOMPARE(m_fake->player->plays, 1);
        } else {
            QVERIFY(!m_fake->player); // no player for any other kind, nor without a type
        }
        // The rest concerns the preview. The sheet left open for the row without a type goes with
        // the window in cleanup().
        if (!overlay)
            return;
        QCOMPARE(overlay->property("gradient").toBool(), gradient);
        QCOMPARE(overlay->property("badge").toString(), badge);
        const QVariant shownTitle = overlay->property("title");
        // An unset property becomes an empty optional, so a preview without a title isn't confused
        // with one whose title is blank.
        QCOMPARE(shownTitle.isValid() ? std::optional<QString>(shownTitle.toString()) : std::nullopt, title);
        m_host->dismissAll();
        QCoreApplication::processEvents();
        if (kind == SpaceEnum::space_asset_video)
            QTRY_VERIFY(m_fake->player->disposed); // the sheet's controller goes with it
    }

    // Saving doesn't close the sheet, and a second save is sent just like the first; only cancel
    // closes it and reports back to the opener.
    void saveTwiceKeepsTheSheetOpen() {
        bool closed = false;
        SpaceShareReceiveDialog::open(sharePreview(SpaceEnum::space_asset_image),
                                      SpaceActions::withDefaults(fakeDeps()), [&closed] { closed = true; });
        QCoreApplication::processEvents();
        auto* sheet = qobject_cast<SpaceShareReceiveDialog*>(m_host->topPanel());
        QVERIFY(sheet);
        click(sheet->control(QStringLiteral("保存为我的")));
        click(sheet->control(QStringLiteral("保存为我的")));
        // The code comes from the preview itself, not from anything typed.
        QCOMPARE(m_shares->saves, (QStringList{"AB12", "AB12"}));
        QCOMPARE(m_fake->toasts, (QStringList{"保存成功", "保存成功"}));
        QCOMPARE(m_host->topPanel(), sheet);
        click(sheet->control(QStringLiteral("取消")));
        QVERIFY(closed);
        QVERIFY(!m_host->hasOverlay());
    }

    // Follows a code through the home: ask for the text, fetch the preview, open the sheet, and
    // reload the quota when the sheet closes. The home logic runs here without its page.
    void codeInputOpensTheSheetAndReloadsTheQuota() {
        m_fake->templateStats = SpaceTemplateStatsEntity{};
        SpaceTemplateHomeLogic home(fakeDeps());
        m_shares->preview = sharePreview(SpaceEnum::space_template);
        home.inputShareCode();
        QCOMPARE(m_fake->asks.size(), 1);
        QCOMPARE(m_fake->asks.front().title, QStringLiteral("输入分享码"));
        QCOMPARE(m_fake->asks.front().hintText, QStringLiteral("请输入分享码"));
        // Plays the user's answer; the spaces around the code are there to show that it isn't
        // trimmed on the way to the service.
        m_fake->lastAnswer(QStringLiteral(" AB12 "));
        QCoreApplication::processEvents();
        QCOMPARE(m_shares->previews, QStringList{" AB12 "}); // as typed
        QCOMPARE(m_shares->sheets.size(), 1);
        QCOMPARE(m_shares->dismissals, 1);
        // Taken just before the sheet closes, so the difference counts only the reload which the
        // closing causes.
        const int before = m_fake->templateStatsCalls;
        m_shares->sheetClosed();
        QCoreApplication::processEvents();
        QCOMPARE(m_fake->templateStatsCalls, before + 1);

        // an unknown code: no sheet, the overlay ends, no reload
        m_shares->preview.reset();
        home.inputShareCode();
        m_fake->lastAnswer(QStringLiteral("ZZ"));
        QCoreApplication::processEvents();
        QCOMPARE(m_shares->sheets.size(), 1);
        // The overlay has to end after a failed lookup as well; otherwise it would stay over the
        // page.
        QCOMPARE(m_shares->dismissals, 2);
        QCOMPARE(m_fake->templateStatsCalls, before + 1);
    }

    void blankCodeIsRefusedByTheDialog() {
        SpaceActions d = fakeDeps();
        // Only this action is the app's own, because the check for blank input sits in the dialog;
        // everything else still goes to the fakes.
        d.askText = SpaceHomeDesktopPage::desktopDeps().askText; // the window's text dialog
        SpaceHomeLogic home(d);
        home.inputShareCode();
        QCoreApplication::processEvents();
        auto* field = m_host->topPanel() ? m_host->topPanel()->findChild<QLineEdit*>() : nullptr;
        QVERIFY(field);
        // Three spaces: not empty, but blank, and the dialog has to refuse that too.
        QTest::keyClicks(field, QStringLiteral("   "));
        // Stays null when no button has the text, and click() then reports the failure.
        QAbstractButton* confirm = nullptr;
        for (QAbstractButton* b : m_host->topPanel()->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("确定"))
                confirm = b;
        click(confirm);
        // The toast is read from the overlay host, since the app's own dialog doesn't use the
        // fake's toast list.
        QCOMPARE(m_host->currentToast(), QStringLiteral("请输入内容!"));
        QVERIFY(m_shares->previews.isEmpty());
    }

    void workPageCopiesIntoTheSameGroup() {
        // the template home on screen, with its "全部" list
        m_fake->templateStats = SpaceTemplateStatsEntity{};
        // Group -1 is the "全部" list; it holds work 7 so that the rename further down has an item
        // to reach.
        m_fake->works[-1] = workList({7});
        m_router->toNamed(SpaceRoutes::spaceTemplateHomePage.path);
        // Several rounds, because handling one reply can start the next request.
        for (int i = 0; i < 3; ++i) {
            m_fake->runPending();
            QCoreApplication::processEvents();
        }
        // The list holds its first load back by this delay; the extra 50 ms is margin.
        QTest::qWait(SpaceAssetListLogic::kFirstLoadDelayMs + 50);
        QTRY_VERIFY(!m_fake->workQueries.isEmpty());
        auto* home = page<SpaceTemplateHomePage>();
        QVERIFY(home);
        // Counts from before the copy, so later checks see only the loads that the copy causes.
        const qsizetype listLoads = m_fake->workQueries.size();
        const int statsLoads = m_fake->templateStatsCalls;

        SpaceEntity entity = work(7, TemplateType::card, QStringLiteral("源作品"));
        entity.thumbnailUrl = QStringLiteral("works/7.png"); // no group
        m_work->record = workRecord();
        // Closed before the page opens, to hold it in the state without a record.
        m_work->recordGate.close();
        SpaceTemplateDetailPage* detail = openWorkPage(entity);
        QVERIFY(detail);
        // before the record: no copy, no rename, and the share page for the route's work
        click(detail->control(QStringLiteral("复制")));
        click(detail->control(QStringLiteral("title")));
        QVERIFY(m_fake->confirms.isEmpty());
        QVERIFY(m_fake->asks.isEmpty());
        // Sharing needs only the id, which the route's work already has; copy and rename wait for
        // the record.
        click(detail->control(QStringLiteral("分享")));
        QCOMPARE(m_work->shares, (QList<QPair<SpaceEnum, qint64>>{{SpaceEnum::space_template, 7}}));

        m_work->recordGate.open();
        QCoreApplication::processEvents();
        grab(QStringLiteral("space_work_detail.png"));
        click(detail->control(QStringLiteral("复制")));
        QCOMPARE(m_fake->confirms.size(), 1);
        QCOMPARE(m_fake->confirms.front().title, QStringLiteral("复制模板"));
        QCOMPARE(m_fake->confirms.front().content, QStringLiteral("复制模板新增到我的空间"));
        m_fake->lastConfirm();
        QCoreApplication::processEvents();
        // The group is -1 because the work has none. Name and file come from the route's work:
        // "源作品", not the record's "作品". The size equals that of the record's document.
        QCOMPARE(
            m_work->copies,
            QStringList{
                R"({"collectionId":-1,"templateId":0,"type":"card","fileName":"源作品","fileUrl":"works/7.png","width":300.0,"height":400.0})"});
        QVERIFY(m_fake->toasts.contains(QStringLiteral("复制成功")));
        QCOMPARE(m_work->refreshed, QList<qint64>{-1});
        QTRY_VERIFY(m_fake->workQueries.size() > listLoads); // the "-1" list from page 1
        // The copy reloads the quota exactly once.
        QCOMPARE(m_fake->templateStatsCalls, statsLoads + 1);

        // a rename reaches the work's item in the list on screen
        click(detail->control(QStringLiteral("title")));
        m_fake->lastAnswer(QStringLiteral("改过的名字"));
        QCoreApplication::processEvents();
        // The kinds hand out the list under a general type; the cast gives null if the group's
        // list is of another kind, and the check below catches that.
        auto* all = dynamic_cast<TemplateListLogic*>(
            SpaceKinds::listOf(*home->homeLogic(), SpaceEnum::space_template, -1));
        QVERIFY(all);
        QCOMPARE(all->pagingState().list.value().front().title,
                 std::optional<QString>(QStringLiteral("改过的名字")));

        // a work without a type sends no copy
        m_router->back();
        // The entity was copied into the first route's argument, so this changes only the page
        // opened next.
        entity.type.reset();
        detail = openWorkPage(entity);
        QCoreApplication::processEvents();
        click(detail->control(QStringLiteral("复制")));
        m_fake->lastConfirm();
        QCoreApplication::processEvents();
        // The copy is confirmed as before, yet the count stays at the one sent earlier.
        QCOMPARE(m_work->copies.size(), 1);
    }

    // The limit counts characters as typed: " ab " passes because its two spaces count, 1 + 2 + 1
    // = 4.
    void workPageRenamesWithFourCharactersOrMore_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("3") << QStringLiteral("新名字") << false;
        QTest::newRow("4") << QStringLiteral("新的名字") << true;
        QTest::newRow("4 with spaces") << QStringLiteral(" ab ") << true;
    }
    void workPageRenamesWithFourCharactersOrMore() {
        QFETCH(QString, name);
        QFETCH(bool, renamed);
        m_work->record = workRecord();
        SpaceTemplateDetailPage* detail = openWorkPage(work(7));
        QCoreApplication::processEvents();
        click(detail->control(QStringLiteral("title")));
        QCOMPARE(m_fake->asks.size(), 1);
        QCOMPARE(m_fake->asks.front().title, QStringLiteral("编辑名称"));
        QCOMPARE(m_fake->asks.front().initialText, QStringLiteral("作品"));
        m_fake->lastAnswer(name);
        QCoreApplication::processEvents();
        QCOMPARE(m_work->renames.size(), renamed ? 1 : 0);
        // The fake's reply still carries the old title, so the new name shown is the typed one,
        // spaces included.
        QCOMPARE(detail->findChild<QLabel*>(QStringLiteral("titleText"))->text(),
                 renamed ? name : QStringLiteral("作品"));
        if (!renamed)
            QCOMPARE(m_fake->toasts, QStringList{"名称不能少于4个字符"});
    }

    // While the overlay shows, back only dismisses it and the page stays; the next back leaves.
    void backStopsAPreloadFirst() {
        m_work->record = workRecord();
        SpaceTemplateDetailPage* detail = openWorkPage(work(7));
        QVERIFY(detail);
        // Set after opening, so nothing but the back tap meets the overlay.
        m_work->overlayShowing = true; // the preload's progress shows
        click(detail->control(QStringLiteral("back")));
        QCOMPARE(m_work->overlayDismissals, 1);
        QCOMPARE(m_router->currentRoute(), SpaceRoutes::spaceTemplateDetailPage.path);
        FlashClick::reset(); // the second tap comes after the debounce
        click(detail->control(QStringLiteral("back")));
        QCOMPARE(m_router->currentRoute(), QStringLiteral("/tabBarPage"));
    }

    // Runs the asset detail logic without its page and checks that kind and id arrive at the share
    // page through the route.
    void assetShareEntryOpensTheSharePage() {
        SpaceActions d = fakeDeps();
        // Puts the phone's own navigation in place of the fake's, so that a share page is really
        // pushed.
        d.toSharePage = SpacePages::phoneDeps().toSharePage;
        SpaceAssetsDetailLogic logic(SpaceActions::withDefaults(d));
        logic.takeArguments(SpaceAssetDetailRequest{asset(9), SpaceEnum::space_asset_video, {}});
        // The player has to be ready first, for the pause on leaving to be seen.
        m_fake->player->onReady();
        logic.toAssetsSharePage();
        QCoreApplication::processEvents();
        QCOMPARE(m_fake->player->pauses, 1);
        SpaceSharePage* share = page<SpaceSharePage>();
        QVERIFY(share);
        QCOMPARE(share->shareLogic()->state.spaceEnum, SpaceEnum::space_asset_video);
        // The id is that of asset 9 as passed in, not the 6 which openSharePage() uses.
        QCOMPARE(share->shareLogic()->state.relationId, 9);
    }
};

MIVORA_TEST(TstSpaceShare)
#include "tst_space_share.moc"
