/*
 * Checks what the main window shows and how it reacts to real widgets and events. Some tests build
 * a bare HomeDesktopPage over fake bodies through page(); the others start the whole MyApp, where
 * the router and the overlay host take part. In both cases the session is set in the global bloc
 * before the window is built, unless a change of session is what is being tested. Deferred changes
 * such as layout, closing dialogs and deleted widgets are awaited with QTRY macros, since they may
 * need another turn of the event loop.
 */
#include "app/my_app.h"
#include "common/base/overlay_host.h"
#include "home_fakes.h"
#include "model/vuvorozo/card_document_reader.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_page.h"
#include "res/screen_util.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "widget/dialog/common/app_dialogs.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog/home/create_canvas_type_select_dialog.h"
#include "widget/dialog/home/template_add_type_select_dialog.h"
#include "widget/dialog_route.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_load_image.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {
// Gives the first marked button, or null when none is marked. The callers dereference it directly,
// so a missing mark ends the test there.
HomeMenuButton* selected(const HomeDesktopPage& page) {
    for (HomeMenuButton* b : page.menuButtons())
        if (b->isSelected())
            return b;
    return nullptr;
}
} // namespace

// The main window's view: top bar by session, menu marks, bodies and the type dialogs.
class TstHomeDesktopPage : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    GlobalBloc* bloc = nullptr;
    FakeBodies bodies;
    HookRecorder hooks;

    void login(const QString& nickname, const QString& role) {
        UserModelEntity u;
        // An empty nickname is left unset, the case in which the page shows its name for an
        // anonymous user. The avatar url is set but empty, which leads to the placeholder picture.
        if (!nickname.isEmpty())
            u.nickname = nickname;
        u.avatarUrl = QString();
        u.role = role;
        bloc->state().userInfo.set(u);
        bloc->state().isLogin.set(true);
    }
    // A bare main window over fake bodies.
    std::unique_ptr<HomeDesktopPage> page() {
        // the window's own side, but no login dialog or account menu (the app wires those)
        HomeDesktopActions deps = HomeDesktopBinding::windowDeps();
        deps.presentLoginDialog = nullptr;
        deps.presentUserInfoDialog = nullptr;
        // The page's constructor takes no logic, so the logic has to be in Get before the page is
        // made.
        Get::put<HomeDesktopLogic>(std::make_unique<HomeDesktopLogic>(bodies.table(true), std::move(deps),
                                                                      std::make_shared<FakeInstaller>()));
        auto p = std::make_unique<HomeDesktopPage>();
        p->resize(1280, 812);
        p->show();
        return p;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        bloc = &testkit::registerAppState(*dir);
        bodies = FakeBodies();
        hooks = HookRecorder();
        // The page is laid out against this size, so at 1280 by 812 the factor is 1. The scale is
        // shared by the whole process and is set back in cleanup() as well, because the grabs
        // change it.
        ScreenUtil::instance().setLogicalSize(QSizeF(1280, 812));
        DialogRoute::animationsEnabled = false;
    }
    void cleanup() {
        Get::removeAll();
        ScreenUtil::instance().setLogicalSize(QSizeF(1280, 812));
    }

    // Grabs of the whole window for review: logged out, in and as admin, at 1280 and 640.
    void grabsOfTheWindow_data() {
        QTest::addColumn<QString>("session");
        QTest::addColumn<int>("width");
        // Three sessions at two widths give six rows, named after both, such as "admin-640".
        for (const char* s : {"logged-out", "logged-in", "admin"})
            for (int w : {1280, 640})
                QTest::addRow("%s-%d", s, w) << QString::fromLatin1(s) << w;
    }
    void grabsOfTheWindow() {
        QFETCH(QString, session);
        QFETCH(int, width);
        qputenv("MIVORA_API_HOST", "http://127.0.0.1:9"); // nothing answers there
        // Logs in before the app exists, so the first top bar is already the one for this session.
        // The ordinary user gets no nickname, the admin one that is too long for its label.
        if (session != QLatin1String("logged-out"))
            login(session == QLatin1String("admin") ? QStringLiteral("一个名字很长很长的管理员用户")
                                                    : QString(),
                  session == QLatin1String("admin") ? QStringLiteral("admin") : QStringLiteral("user"));
        MyApp app;
        app.show();
        // Keeps the proportions of 1280 by 812: a width of 640 gives a height of 406 and a factor
        // of 0.5.
        app.resize(width, width * 812 / 1280);
        QTRY_COMPARE(ScreenUtil::instance().factor(), width / 1280.0);
        auto* page = qobject_cast<HomeDesktopPage*>(app.router()->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(page->findChild<QLineEdit*>("searchField"));
        QTest::qWait(50);
        const bool in = session != QLatin1String("logged-out");
        auto* loginButton = page->findChild<QWidget*>("loginButton");
        // The login button may stay in the tree as long as it is hidden, whereas the two buttons
        // below must not exist at all when logged out.
        QCOMPARE(loginButton != nullptr && loginButton->isVisible(), !in);
        QCOMPARE(page->findChild<QWidget*>("officialGroupButton") != nullptr, in);
        QCOMPARE(page->findChild<QWidget*>("accountButton") != nullptr, in);
        if (in) {
            auto* nick = page->findChild<QLabel*>("nickname");
            // A nickname is text from a user, so markup in it must be shown as it stands and not
            // rendered.
            QCOMPARE(nick->textFormat(), Qt::PlainText);
            if (session == QLatin1String("logged-in"))
                QCOMPARE(nick->text(), QStringLiteral("匿名用户"));
            else
                QVERIFY(nick->text().endsWith(QChar(0x2026)));
            auto* avatar = page->findChild<UiLoadImage*>("avatar");
            QCOMPARE(sourceText(avatar->args().url),
                     QStringLiteral("assets/images/img/common/icon_avatar_placeholder.png"));
        }
        // The public groups have 8 entries, a login adds 3 and the admin role 3 more.
        QCOMPARE(page->menuButtons().size(), session == QLatin1String("admin") ? 14 : in ? 11 : 8);
        // The field takes at least 500 of 1280 units, scaled with the window: 499 pixels at full
        // width and 249 at 640, one pixel being allowed for rounding.
        QVERIFY(page->findChild<QLineEdit*>("searchField")->width() >= width * 500 / 1280 - 1);
        app.grab().save(testkit::outputDir() + "/home-desktop-" + session + "-" + QString::number(width) +
                        ".png");
        qunsetenv("MIVORA_API_HOST");
    }

    // The window offers a stored draft at start; discarding removes it.
    void aStoredDraftIsOfferedAtStart() {
        qputenv("MIVORA_API_HOST", "http://127.0.0.1:9");
        CardTemplateEntity doc;
        doc.width = 800;
        doc.height = 800;
        SpService& sp = SpService::to();
        // The draft has to be written completely before the app starts, because it is looked for
        // at that moment.
        testkit::waitFor(sp.setString(
            SpKeys::kCardEditDraft,
            QString::fromUtf8(CardDocumentReader::writeDraft(CardEditDraft::bare(TemplateType::song, doc)))));
        MyApp app;
        app.show();
        QTRY_VERIFY(qobject_cast<NormalDialog*>(app.overlays()->topPanel()));
        auto* dialog = qobject_cast<NormalDialog*>(app.overlays()->topPanel());
        QCOMPARE(dialog->values().title, QStringLiteral("温馨提示"));
        QCOMPARE(dialog->values().cancelText, QStringLiteral("放弃草稿"));
        QCOMPARE(dialog->values().confirmText, QStringLiteral("继续编辑"));
        QTest::qWait(400); // past the fade-in
        app.grab().save(testkit::outputDir() + "/home-draft-dialog.png");
        // Cancel is the button that gives the draft up, so the stored text must be gone afterwards
        // and not just the dialog.
        dialog->pressCancel();
        QTRY_VERIFY(sp.getString(SpKeys::kCardEditDraft).isEmpty());
        QTRY_VERIFY(!app.overlays()->hasOverlay());
        qunsetenv("MIVORA_API_HOST");
    }

    void theOfficialGroupButtonOpensItsPopover() {
        qputenv("MIVORA_API_HOST", "http://127.0.0.1:9");
        login(QStringLiteral("小雨"), QStringLiteral("user"));
        MyApp app;
        app.show();
        auto* page = qobject_cast<HomeDesktopPage*>(app.router()->currentPage());
        QTRY_VERIFY(page->findChild<QAbstractButton*>("officialGroupButton"));
        // Waits for the window to be free of overlays first, so that the panel found on top after
        // the click is the one it opened.
        QTRY_VERIFY(!app.overlays()->hasOverlay());
        page->findChild<QAbstractButton*>("officialGroupButton")->click();
        QTRY_VERIFY(qobject_cast<OfficialGroupDialog*>(app.overlays()->topPanel()));
        qunsetenv("MIVORA_API_HOST");
    }

    void theSelectionMarkFollowsTheCurrentEntry() {
        login({}, QStringLiteral("user"));
        auto p = page();
        QCOMPARE(selected(*p)->entry().value, std::optional<QString>("card"));
        p->homeLogic()->selectTab(entryOf("space"));
        QCOMPARE(selected(*p)->entry().value, std::optional<QString>("space"));
        QCOMPARE(p->currentBody()->objectName(), QStringLiteral("body:space"));
        // The space entry is no longer allowed after the logout, so the mark and the body must
        // both return to the cards.
        testkit::waitFor(bloc->logout());
        QCOMPARE(selected(*p)->entry().value, std::optional<QString>("card"));
        QCOMPARE(p->currentBody()->objectName(), QStringLiteral("body:card"));
        QVERIFY(!p->findChild<QWidget*>("accountButton"));
    }

    // Tool bodies are new for each tool; choosing the same tool again keeps its panel.
    void eachToolGetsANewPanel() {
        login({}, QStringLiteral("user"));
        auto p = page();
        p->homeLogic()->selectTab(entryOf("text_extraction"));
        // A QPointer turns null when its widget is deleted, which is how the end of the old panel
        // is noticed below.
        QPointer<QWidget> reading = p->currentBody();
        QCOMPARE(reading->objectName(), QStringLiteral("body:text_extraction"));
        p->homeLogic()->selectTab(entryOf("text_extraction"));
        QCOMPARE(p->currentBody(), reading.data());
        p->homeLogic()->selectTab(entryOf("matting"));
        QCOMPARE(p->currentBody()->objectName(), QStringLiteral("body:matting"));
        // The old panel need not be deleted during the switch itself, so its end is awaited.
        QTRY_VERIFY(!reading);
    }

    void searchBoxFollowsTheState() {
        auto p = page();
        QLineEdit* field = p->searchField();
        QVERIFY(field);
        // The search button exists only while there is text in the box, so its absence is the
        // starting point.
        QVERIFY(!p->findChild<QWidget*>("searchButton"));
        // Sends real key events, so the path from the field to the state and on to the page's
        // controller is tested as a whole.
        QTest::keyClicks(field, "ab");
        QCOMPARE(p->homeLogic()->state.searchText(), QStringLiteral("ab"));
        QCOMPARE(bodies["card"].searchText, QStringLiteral("ab"));
        QTRY_VERIFY(p->findChild<QWidget*>("searchButton"));
        QCOMPARE(bodies["card"].searches, 0);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(bodies["card"].searches, 1);
        auto* clear = p->findChild<QAbstractButton*>("searchClear");
        QVERIFY(clear);
        clear->click();
        QCOMPARE(field->text(), QString());
        QCOMPARE(p->searchField(), field); // the field is kept, not recreated
        QTRY_VERIFY(!p->findChild<QWidget*>("searchButton"));
        QCOMPARE(bodies["card"].searches, 1);
        // Enter with an empty box still searches
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(bodies["card"].searches, 2);
        // a login-only entry hides the box
        p->homeLogic()->setDeps(hooks.deps());
        p->homeLogic()->selectTab(entryOf("matting"));
        QTRY_VERIFY(!p->searchField());
    }

    void newCanvasArguments_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        QTest::newRow("卡片") << 0 << int(TemplateType::card);
        QTest::newRow("歌单") << 1 << int(TemplateType::song);
        QTest::newRow("海报") << 2 << int(TemplateType::poster);
    }
    void newCanvasArguments() {
        QFETCH(int, index);
        QFETCH(int, type);
        // Goes through the index in the dialog's own list, so the order of the three kinds is
        // checked along with the arguments.
        const QVariantMap m =
            CreateCanvasTypeSelectDialog::arguments(TypeSelectDialog::typeList()[index].type);
        // A QVariantMap returns its keys sorted, hence the alphabetical order. Comparing the whole
        // list also rules out extra arguments.
        QCOMPARE(m.keys(), (QStringList{"height", "type", "width"}));
        QCOMPARE(int(m.value("type").value<TemplateType>()), type);
        QCOMPARE(m.value("width").typeId(), QMetaType::Double);
        QCOMPARE(m.value("width").toDouble(), 2000.0);
        QCOMPARE(m.value("height").toDouble(), 2000.0);
    }

    // A choice closes the dialog and then pushes the editor page.
    void aChoiceClosesTheDialogThenPushes_data() {
        QTest::addColumn<bool>("canvas");
        QTest::addColumn<QString>("route");
        QTest::newRow("新建画布") << true << "/vuvoRozoEditPage";
        QTest::newRow("上传模板") << false << "/vuvoRozoAddPage";
    }
    void aChoiceClosesTheDialogThenPushes() {
        QFETCH(bool, canvas);
        QFETCH(QString, route);
        qputenv("MIVORA_API_HOST", "http://127.0.0.1:9");
        MyApp app;
        app.show();
        // Both dialogs share the base TypeSelectDialog, so the rest of the test is the same for
        // either; the row just decides which one opens and which route must follow.
        canvas ? CreateCanvasTypeSelectDialog::show() : TemplateAddTypeSelectDialog::show();
        auto* dialog = qobject_cast<TypeSelectDialog*>(app.overlays()->topPanel());
        QVERIFY(dialog);
        QCOMPARE(dialog->kindButtons().size(), 3);
        app.grab().save(testkit::outputDir() + "/home-type-dialog.png");
        // Any kind would do for the route; this takes the second of the three.
        dialog->kindButtons().at(1)->click();
        QTRY_VERIFY(!app.overlays()->hasOverlay());
        QTRY_COMPARE(app.router()->currentRoute(), route);
        // the close icon only closes
        CreateCanvasTypeSelectDialog::show();
        auto* again = qobject_cast<TypeSelectDialog*>(app.overlays()->topPanel());
        again->closeButton()->click();
        QTRY_VERIFY(!app.overlays()->hasOverlay());
        // Depth 2 is the main window with one page on it. A third level would mean that closing
        // the second dialog had pushed a page as well.
        QCOMPARE(app.router()->depth(), 2); // the editor, and nothing more
        qunsetenv("MIVORA_API_HOST");
    }
};

MIVORA_TEST(TstHomeDesktopPage)
#include "tst_home_desktop_page.moc"
