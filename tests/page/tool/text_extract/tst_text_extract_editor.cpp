/*
 * Tests the text editor at three levels: the controller alone, the desktop view, and the phone
 * page opened through the router. Text enters by constructor or route arguments, markReady sorts
 * it and fills in the variant, and commands then change the controller's state. The views show
 * that state and send typing back to it. Controller tests pass in their own toast and clipboard
 * functions. View and page tests go through the Get registry, where a controller can outlive its
 * view, so they empty it after each test.
 */
#include "page_window.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_body.h"
#include "page/tool/text_extract/text_extract_editor/text_editor_panel.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_desktop_view.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_logic.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_page.h"
#include "page/tool/tool_routes.h"
#include "res/screen_util.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Toasts and a clipboard of our own, so tests never touch the machine's clipboard.
struct Fakes {
    QStringList toasts;
    // An empty optional means the clipboard holds no text, which differs from holding an empty
    // string: paste is tested with the first, copying an empty text yields the second.
    std::optional<QString> clipboard;
    // The functions capture this, so a Fakes object must outlive the controllers built from it;
    // the tests declare it first for that reason. routeArguments is left unset, and tests that
    // need it assign it on the returned copy.
    TextExtractEditorActions deps() {
        TextExtractEditorActions d;
        d.toast = [this](const QString& t) { toasts << t; };
        d.clipboardText = [this] { return clipboard; };
        d.setClipboardText = [this](const QString& t) { clipboard = t; };
        return d;
    }
};

QString lines(const QStringList& l) {
    return l.join(u'\n');
}
} // namespace

// The controller's start per variant, its commands with their toasts and the sort options.
class TstTextExtractEditorLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readyFillsTheVariant_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QStringList>("menus");
        QTest::newRow("recognition") << "0"
                                     << "歌单识别"
                                     << "点击文字可以进行编辑"
                                     << QStringList{"自动去重", "自动换行", "复制全文", "排序方式"};
        QTest::newRow("sorting") << "1"
                                 << "歌单排序"
                                 << "请将需要排序的文本粘贴到文本框"
                                 << QStringList{"粘贴文本", "清空文本", "自动去重", "自动换行", "复制全文"};
        // Only the presentation falls back to sorting. The test also compares state.type with the
        // given value, so "x" is kept as it is and not rewritten to "1".
        QTest::newRow("any other value sorts")
            << "x"
            << "歌单排序"
            << "请将需要排序的文本粘贴到文本框"
            << QStringList{"粘贴文本", "清空文本", "自动去重", "自动换行", "复制全文"};
    }
    void readyFillsTheVariant() {
        QFETCH(QString, type);
        QFETCH(QString, title);
        QFETCH(QString, tip);
        QFETCH(QStringList, menus);
        Fakes f;
        // The text has both a duplicate and empty lines, to show that the start removes the empty
        // ones but keeps the second "b".
        TextExtractEditorLogic logic(lines({"b", "", "a", "b", ""}), type, f.deps());
        logic.markReady();
        QCOMPARE(logic.state.type, type);
        QCOMPARE(logic.state.title, title);
        QCOMPARE(logic.state.tipText, tip);
        QStringList names;
        for (const MenuEntity& m : logic.state.menus)
            names << m.menuName.value_or(QString());
        QCOMPARE(names, menus);
        QCOMPARE(logic.state.data, lines({"b", "a", "b"})); // the start sorts: empty lines go
        QVERIFY(!logic.state.showTrueButton);
        QVERIFY(f.toasts.isEmpty());
    }

    void routeArgumentsWhenNoneWereGiven() {
        Fakes f;
        TextExtractEditorActions d = f.deps();
        // Must be set before the controller is built from d, as the text, type and button flag are
        // all expected to come from this map.
        d.routeArguments = [] {
            return QVariant(
                QVariantMap{{"data", lines({"x", "", "y"})}, {"type", "1"}, {"showTrueButton", true}});
        };
        // With neither text nor type given, both come from the route. The routed text passes
        // through the same start sort, so "x", "", "y" becomes "x", "y".
        TextExtractEditorLogic phone(std::nullopt, std::nullopt, d);
        phone.markReady();
        QCOMPARE(phone.state.data, lines({"x", "y"}));
        QCOMPARE(phone.state.type, QString("1"));
        QVERIFY(phone.state.showTrueButton);

        // A map without text or flag is valid too: the text becomes empty and the button stays
        // off.
        d.routeArguments = [] { return QVariant(QVariantMap{{"type", "0"}}); };
        TextExtractEditorLogic noData(std::nullopt, std::nullopt, d);
        noData.markReady();
        QCOMPARE(noData.state.data, QString());
        QVERIFY(!noData.state.showTrueButton);

        // constructor arguments win over the route's
        TextExtractEditorLogic desktop(QString("q"), QString("0"), d);
        desktop.markReady();
        QCOMPARE(desktop.state.data, QString("q"));
        QCOMPARE(desktop.state.type, QString("0"));
    }

    // Removing duplicates and breaking lines are silent when there is no text. Copying is not: it
    // replaces "old" with an empty string and reports success.
    void commandsOnAnEmptyText() {
        Fakes f;
        f.clipboard = QString("old");
        TextExtractEditorLogic logic(QString(), QString("1"), f.deps());
        logic.markReady();
        QCOMPARE(logic.state.data, QString());
        logic.removeDuplicates();
        logic.autoNewLine();
        QVERIFY(f.toasts.isEmpty());
        logic.onCopy();
        QCOMPARE(f.clipboard, std::optional<QString>(QString()));
        QCOMPARE(f.toasts, QStringList{"复制成功"});
    }

    void commandsTheirToastsAndTheSortOptions() {
        Fakes f;
        TextExtractEditorLogic logic(lines({"b", "", "a", "b"}), QString("0"), f.deps());
        logic.markReady();
        // markReady has already dropped the empty line. onTextChanged stores the text as given, so
        // the empty line is back for removeDuplicates, which keeps it: "b", "", "a".
        logic.onTextChanged(lines({"b", "", "a", "b"})); // typed back in
        logic.toggleSortBar();
        logic.removeDuplicates();
        QCOMPARE(logic.state.data, lines({"b", "", "a"}));
        QVERIFY(!logic.state.showSortBar);
        // takeLast also removes the toast, so the same message expected after autoNewLine below
        // has to come from a new toast.
        QCOMPARE(f.toasts.takeLast(), QString("操作成功"));

        logic.toggleSortBar();
        logic.onTextChanged("甲，乙 丙");
        logic.autoNewLine();
        QCOMPARE(logic.state.data, lines({"甲", "乙", "丙"}));
        QVERIFY(logic.state.showSortBar); // line breaks leave the options open
        QCOMPARE(f.toasts.takeLast(), QString("操作成功"));

        logic.onCopy();
        // Copying closes the sort options, as removing duplicates does, while breaking lines left
        // them open above.
        QVERIFY(!logic.state.showSortBar);
        QCOMPARE(*f.clipboard, lines({"甲", "乙", "丙"}));
        QCOMPARE(f.toasts.takeLast(), QString("复制成功"));
    }

    void ordersCombineUntilPasteOrClear() {
        Fakes f;
        TextExtractEditorLogic logic(lines({"xx", "y", "zzz"}), QString("1"), f.deps());
        logic.markReady();
        logic.toggleSortBar();
        logic.sortS2L();
        QCOMPARE(logic.state.data, lines({"y", "xx", "zzz"}));
        // The new length order replaces the previous one; the two length orders are one setting
        // with opposite values.
        logic.sortL2S();
        QCOMPARE(logic.state.data, lines({"zzz", "xx", "y"}));
        QVERIFY(logic.state.showSortBar); // choosing an order keeps the options open
        // The letter order joins the length order and does not replace it, so both are set
        // afterwards.
        logic.sortA2Z();
        QCOMPARE(logic.state.lengthOrder, std::optional<bool>(true));
        QCOMPARE(logic.state.letterOrder, std::optional<bool>(true));

        // a paste without text changes nothing but closes the options
        f.clipboard.reset();
        logic.onPaste();
        QVERIFY(!logic.state.showSortBar);
        QCOMPARE(logic.state.lengthOrder, std::optional<bool>(true));
        QVERIFY(f.toasts.isEmpty());

        // Pasted text is stored unsorted and with its carriage returns, and both orders are reset.
        // The two line feeds give the line count of 3.
        f.clipboard = QString("a\r\nbb\r\nc");
        logic.onPaste();
        QCOMPARE(logic.state.data, QString("a\r\nbb\r\nc"));
        QVERIFY(!logic.state.lengthOrder && !logic.state.letterOrder);
        QCOMPARE(f.toasts.takeLast(), QString("粘贴成功"));
        QCOMPARE(logic.lineCount(), 3);
        logic.sortL2S();
        QCOMPARE(logic.state.data, QString("bb\r\na\r\nc")); // "bb\r" 3, "a\r" 2, "c" 1
        // Sets a letter order beside the length order from sortL2S, so that the clear below has
        // both to reset.
        logic.sortZ2A();
        logic.onClear();
        QCOMPARE(logic.state.data, QString());
        QVERIFY(!logic.state.lengthOrder && !logic.state.letterOrder);
        QVERIFY(f.toasts.isEmpty());
    }

    // Each update carries the ids of the parts that changed. Typing must name the counter alone:
    // if it named the text as well, the view would be told to write back into the field being
    // typed in.
    void updatesNameWhatChanged() {
        Fakes f;
        TextExtractEditorLogic logic(QString("a"), QString("1"), f.deps());
        logic.markReady();
        QList<QStringList> seen;
        // Connected after markReady, so the updates of the start are not recorded and each
        // takeLast refers to the call just before it.
        connect(&logic, &Logic::updated, this, [&](const QStringList& ids) { seen << ids; });
        logic.onTextChanged("ab");
        QCOMPARE(seen.takeLast(), QStringList{TextExtractEditorLogic::kCounter}); // no text push on typing
        // Checked with contains and not by equality, since a sort may name other parts along with
        // the text.
        logic.sortA2Z();
        QVERIFY(seen.takeLast().contains(TextExtractEditorLogic::kText));
        logic.toggleSortBar();
        QCOMPARE(seen.takeLast(), QStringList{TextExtractEditorLogic::kSortBar});
    }
};

// The desktop view in both variants: registry tags, toolbar, counter, the sort card and the
// field that mirrors the controller's text.
class TstTextExtractEditorViews : public QObject {
    Q_OBJECT

    std::unique_ptr<testkit::PageWindow> m_window;

    // Has to be called before add(), which uses m_window without a check. A second call replaces
    // the former window.
    QWidget* openWindow(int width) {
        m_window = std::make_unique<testkit::PageWindow>(testkit::PageWindow::designSize(width));
        return m_window->window();
    }
    // Returns the pointer it was given, with its own type, so a test can create, show and keep a
    // view in one statement.
    template <class V> V* add(V* view) {
        m_window->setContent(view);
        QCoreApplication::processEvents();
        return view;
    }
    // Work done in one pass may post further events, so several passes run before geometry or text
    // is checked.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // The window goes first, so the views in it are gone before the controllers they use. Emptying
    // the registry matters because a sorting controller survives its view and would carry its text
    // into the next test.
    void cleanup() {
        m_window.reset();
        Get::removeAll();
    }

    // The counter starts at 90 when the quit button is shown and at 20 when it is not. These are
    // design units, which the test converts with Wi.
    void toolbarAndCounterPerType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<int>("counterX");
        QTest::newRow("recognition") << "0" << QStringList{"自动去重", "排序方式", "复制全文"} << true << 90;
        // The toolbar labels are not the names in state.menus: here it is 粘贴, not 粘贴文本, and 排序方式
        // has a button although this variant's menu list lacks it.
        QTest::newRow("sorting") << "1" << QStringList{"粘贴",     "清空",     "自动去重",
                                                       "自动换行", "排序方式", "复制全文"}
                                 << false << 20;
    }
    void toolbarAndCounterPerType() {
        QFETCH(QString, type);
        QFETCH(QStringList, buttons);
        QFETCH(bool, quit);
        QFETCH(int, counterX);
        openWindow(1280);
        auto* view = add(new TextExtractEditorDesktopView(QString(), type));
        settle();
        QCOMPARE(view->quitButton() != nullptr, quit);
        QCOMPARE(view->counterLabel()->text(), QString("共0行"));
        QCOMPARE(view->counterLabel()->x(), Wi(counterX));
        QCOMPARE(view->counterLabel()->y(), Wi(22));
        // Starts at -1 so that a first button at x = 0 would still pass the strict comparison in
        // the loop.
        int lastRight = -1;
        for (const QString& label : buttons) {
            QAbstractButton* b = view->toolbarButton(label);
            QVERIFY2(b, qPrintable(label));
            const bool narrow = label == QStringLiteral("粘贴") || label == QStringLiteral("清空");
            // The two-character labels get buttons 78 design units wide, the longer ones 102.
            QCOMPARE(b->size(), QSize(Wi(narrow ? 78 : 102), Wi(31)));
            QVERIFY(b->x() > lastRight); // in this order, left to right
            lastRight = b->x() + b->width();
        }
        // After the loop lastRight is the right edge of the last button, so this checks the margin
        // to the right of the toolbar.
        QCOMPARE(view->width() - lastRight, Wi(18));
        auto* copy = qobject_cast<UiButton*>(view->toolbarButton("复制全文"));
        QCOMPARE(copy->buttonStyle().background, UiButtonStyle::themeButtonStyle().background);
        // The text is changed through the controller and not the field, so the label can only
        // follow by the controller's update.
        view->editorLogic()->onTextChanged("a\n");
        QCOMPARE(view->counterLabel()->text(), QString("共2行"));
    }

    void twoSortingViewsShareOneControllerAndQuitRemovesOnlyItsOwn() {
        openWindow(1280);
        QString hidden;
        TextExtractEditorDesktopView::Deps deps;
        deps.hideToolResult = [&](const QString& tool) { hidden = tool; };
        auto* first = add(new TextExtractEditorDesktopView(QString(), "1"));
        settle();
        QTest::keyClicks(first->textField(), "song");
        QCOMPARE(first->editorLogic()->state.data, QString("song"));
        delete first; // the user switches to another entry and back
        // The view is built with empty text but finds the controller registered under the sorting
        // tag, and the text kept there wins over the argument.
        auto* second = add(new TextExtractEditorDesktopView(QString(), "1"));
        settle();
        QCOMPARE(second->textField()->toPlainText(), QString("song"));
        QCOMPARE(second->editorLogic(), Get::find<TextExtractEditorLogic>(TextExtractEditorLogic::kTagSort));

        // The recognition variant registers under its own tag, so quitting it can remove its
        // controller and leave the sorting one alone.
        auto* extract = add(new TextExtractEditorDesktopView(lines({"b", "a"}), "0", nullptr, deps));
        settle();
        QCOMPARE(extract->textField()->toPlainText(), lines({"b", "a"}));
        QVERIFY(Get::find<TextExtractEditorLogic>(TextExtractEditorLogic::kTagExtract));
        QTest::mouseClick(extract->quitButton(), Qt::LeftButton);
        QCOMPARE(hidden, QString("text_extraction"));
        QVERIFY(!Get::find<TextExtractEditorLogic>(TextExtractEditorLogic::kTagExtract));
        // The view itself still exists after quitting, but editorLogic() now returns null, so code
        // that runs after a quit has to check it.
        QVERIFY(!extract->editorLogic());
        QVERIFY(Get::find<TextExtractEditorLogic>(TextExtractEditorLogic::kTagSort));
    }

    void sortCardOpensStaysForChoicesAndClosesBesideTheField() {
        openWindow(1280);
        auto* view = add(new TextExtractEditorDesktopView(QString(), "1"));
        settle();
        TextExtractEditorLogic* logic = view->editorLogic();
        QVERIFY(!view->sortCard()->isVisible());
        QTest::mouseClick(view->toolbarButton("排序方式"), Qt::LeftButton);
        QVERIFY(view->sortCard()->isVisible());
        QVERIFY(view->findChild<TextEditorPanel*>()->squareBottom());
        // The face is a child of the card, so its geometry is relative to the card. Adding the
        // card's position gives coordinates in the view, which the checks below need.
        const QRect card = view->sortCard()
                               ->findChild<QWidget*>("sortCardFace")
                               ->geometry()
                               .translated(view->sortCard()->pos());
        QCOMPARE(card.width(), Wi(168));
        QCOMPARE(card.top(), Wi(50));
        // QRect::right() is left + width - 1, hence the extra 1. At a scale of 1, a view 1000 wide
        // with a face at x = 766 and width 168 has right() 933, and 1000 - 933 - 1 = 66.
        QCOMPARE(view->width() - card.right() - 1, Wi(66));

        logic->onTextChanged(lines({"xx", "y", "zzz"}));
        QTest::mouseClick(view->sortOption("从短到长"), Qt::LeftButton);
        QCOMPARE(view->textField()->toPlainText(), lines({"y", "xx", "zzz"}));
        QVERIFY(view->sortCard()->isVisible());
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + "/text_extract_editor_sort_card.png"));

        // beside the field, under the toolbar
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(Wi(8), view->height() - Wi(8)));
        // Closing the card also gives the panel its other bottom shape back; the two change
        // together in both directions.
        QVERIFY(!view->sortCard()->isVisible());
        QVERIFY(!view->findChild<TextEditorPanel*>()->squareBottom());
    }

    void anOperationIsOneUndoStepWithTheCaretAtTheEnd() {
        openWindow(1280);
        auto* view = add(new TextExtractEditorDesktopView(QString(), "1"));
        settle();
        QPlainTextEdit* field = view->textField();
        field->setFocus();
        // Typed as key presses and not set through the controller, so that the field's own undo
        // history holds the text before the sort.
        QTest::keyClicks(field, "b");
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, "a");
        QCOMPARE(view->editorLogic()->state.data, lines({"b", "a"}));
        // The card is not opened first; QTest delivers the click to the option widget itself.
        QTest::mouseClick(view->sortOption("A-Z排序"), Qt::LeftButton);
        QCOMPARE(field->toPlainText(), lines({"a", "b"}));
        QCOMPARE(field->textCursor().position(), field->toPlainText().size());
        // One undo has to bring back the whole former text, so the view must replace the text as a
        // single edit. QPlainTextEdit::setPlainText would not do, as it clears the undo history.
        field->undo();
        QCOMPARE(field->toPlainText(), lines({"b", "a"}));
        QCOMPARE(view->editorLogic()->state.data, lines({"b", "a"})); // the undo reaches the controller
    }

    // Builds the view through the table entry of the home page and not directly, then deletes it
    // and builds it again. The text set in between has to come from the controller that stayed
    // registered.
    void bodyEntryKeepsItsControllerForTheRun() {
        openWindow(1280);
        const auto entries = HomeDesktopBodyTable::entries();
        auto it = std::find_if(entries.begin(), entries.end(),
                               [](const HomeDesktopBody& b) { return b.value == "sort"; });
        QVERIFY(it != entries.end());
        QVERIFY(it->keyedByValue);
        // The body is created without a parent; add() then puts it into the window.
        auto* view = qobject_cast<TextExtractEditorDesktopView*>(it->body(nullptr));
        QVERIFY(view);
        add(view);
        settle();
        QCOMPARE(view->editorLogic()->state.type, QString("1"));
        QVERIFY(!view->quitButton());
        view->editorLogic()->onTextChanged("kept");
        delete view;
        auto* again = add(qobject_cast<TextExtractEditorDesktopView*>(it->body(nullptr)));
        settle();
        QCOMPARE(again->textField()->toPlainText(), QString("kept"));
    }

    void grabsAtTwoWidths_data() { testkit::widthRows(); }
    // The pictures are not compared with anything: the test fails only if one cannot be saved. The
    // width in the file name keeps the rows from overwriting each other.
    void grabsAtTwoWidths() {
        QFETCH(int, width);
        openWindow(width);
        const QString text =
            lines({"最炫民族风", "同桌的你", "月亮代表我的心", "忘情水", "小苹果", "後來", "重庆森林"});
        auto* view = add(new TextExtractEditorDesktopView(text, "0"));
        settle();
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() +
                                                QString("/text_extract_editor_type0_%1.png").arg(width)));
        delete view;
        view = add(new TextExtractEditorDesktopView(QString(), "1"));
        settle();
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() +
                                                QString("/text_extract_editor_type1_%1.png").arg(width)));
    }
};

// The phone page through the route table: "确定" only when asked, and it hands the text back.
class TstTextExtractEditorPhone : public QObject {
    Q_OBJECT

    struct Env {
        // Must stay declared before router: members are initialised in declaration order, and
        // router is read from the window.
        testkit::PageWindow window;
        Router* router = nullptr;
        Env(int width)
            : window(testkit::withHome(ToolPages::pages()), "/home", testkit::PageWindow::designSize(width))
            , router(window.router()) {
            router->setAnimationsEnabled(false);
        }
        // Returns null if the route is refused or the current page has another type. Otherwise it
        // waits up to two seconds for the controller to exist and be ready. The outcome of the
        // wait is dropped, so a late controller shows up in the caller's checks.
        TextExtractEditorPage* open(const QVariantMap& args, Router::ResultCallback onResult = {}) {
            if (!router->toNamed(ToolRoutes::textExtractEditorPage.path, args, std::move(onResult)))
                return nullptr;
            auto* page = qobject_cast<TextExtractEditorPage*>(router->currentPage());
            if (page)
                (void)QTest::qWaitFor(
                    [page] { return page->editorLogic() && page->editorLogic()->isReady(); }, 2000);
            return page;
        }
    };

private Q_SLOTS:
    // Env is local to each test, so its window is already gone when the registry is emptied here.
    void cleanup() { Get::removeAll(); }

    void confirmOnlyWhenAskedAndItReturnsTheText() {
        Env env(1280);
        TextExtractEditorPage* page = env.open({{"data", lines({"b", "", "a"})}, {"type", "1"}});
        QVERIFY(page);
        QVERIFY(!page->confirmButton());
        // The routed text has passed through the start sort: the empty line is gone and the count
        // is 2, with "b" still before "a" because no order is set.
        QCOMPARE(page->textField()->toPlainText(), lines({"b", "a"}));
        QCOMPARE(page->counterLabel()->text(), QString("共2行"));
        QVERIFY(page->sortOption("从长到短")->isVisible()); // the sort bar is always there
        QVERIFY(page->menuButton("粘贴文本"));
        // Returns to the home page first, so the second editor does not open on top of this one.
        env.router->pop();

        QVariant result;
        page = env.open({{"data", QString()}, {"type", "0"}, {"showTrueButton", true}},
                        [&](const QVariant& r) { result = r; });
        QVERIFY(page && page->confirmButton());
        QVERIFY(page->menuButton("排序方式"));
        QCOMPARE(page->confirmButton()->buttonStyle().background,
                 QColor(0xF2, 0xF2, 0xF6)); // greyed while empty
        // The first typed text switches the button from grey to the theme background without
        // reopening the page.
        QTest::keyClicks(page->textField(), "song");
        QCOMPARE(page->confirmButton()->buttonStyle().background,
                 UiButtonStyle::themeButtonStyle().background);
        // In this variant the options are opened from the menu, whereas the sorting page above
        // shows them from the start.
        QTest::mouseClick(page->menuButton("排序方式"), Qt::LeftButton);
        QVERIFY(page->panel()->squareBottom());
        QVERIFY(page->grab().save(testkit::outputDir() + "/text_extract_editor_phone.png"));
        QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
        // Confirming closes the page, so page is not used from here on. The result is compared
        // once the route is back at home, when the callback has had its value.
        QTRY_COMPARE(env.router->currentRoute(), QString("/home"));
        QCOMPARE(result.toString(), QString("song"));
    }

    void phoneGrabs_data() { testkit::widthRows(); }
    // Like the desktop pictures, these are saved and not compared; page is checked first so that a
    // failed open is reported as such.
    void phoneGrabs() {
        QFETCH(int, width);
        Env env(width);
        TextExtractEditorPage* page =
            env.open({{"data", lines({"最炫民族风", "同桌的你", "忘情水"})}, {"type", "0"}});
        QVERIFY(page);
        QVERIFY(env.window.window()->grab().save(testkit::outputDir() +
                                                 QString("/text_extract_editor_phone_%1.png").arg(width)));
    }
};

MIVORA_TEST(TstTextExtractEditorLogic)
MIVORA_TEST(TstTextExtractEditorViews)
MIVORA_TEST(TstTextExtractEditorPhone)
#include "tst_text_extract_editor.moc"
