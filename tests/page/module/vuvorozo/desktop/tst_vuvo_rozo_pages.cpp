/*
 * Opens the drafts page, the card editor and the template authoring page by route in a real
 * window, and works them through clicks, key presses and direct calls to their logic. Each test
 * gets a fresh window from init() and passes the page its argument: a map for a blank card or
 * draft, a record, or a template type. Widgets are found by object name or type, and results are
 * read from the page and from the state its logic shares with the panels: the elements, the
 * selected index and the undo steps. Rebuilds and slides run in the event loop, so checks on them
 * come after a wait or retry.
 */
#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "common/service/secret_store.h"
#include "common/service/sp_service.h"
#include "common/utils/flash_click.h"
#include "model/vuvorozo/card_document_reader.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/desktop/desk_top_controls.h"
#include "page/module/vuvorozo/desktop/export_menu_popover.h"
#include "page/module/vuvorozo/desktop/quick_edit_widget.h"
#include "page/module/vuvorozo/desktop/text_import_widget.h"
#include "page/module/vuvorozo/desktop/vuvo_rozo_add_desk_top_page.h"
#include "page/module/vuvorozo/desktop/vuvo_rozo_edit_desk_top_page.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_shadow_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_canvas_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_image_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_text_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/layer_list_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/sub_page_host.h"
#include "page/module/vuvorozo/drafts/drafts_logic.h"
#include "page/module/vuvorozo/drafts/drafts_page.h"
#include "page/module/vuvorozo/logic/vuvorozo_add_desk_top_logic.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"
#include "page/module/vuvorozo/route/vuvo_rozo_routes.h"
#include "page_window.h"
#include "res/screen_util.h"
#include "test_kit.h"
#include "test_wait.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"
#include "widget/refresh/ui_empty_component.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {
// The map form of the route argument, describing a card with no elements. The type travels as the
// enum itself inside the QVariant, not as a number or a string.
QVariantMap pagesBlankCanvas(TemplateType type) {
    QVariantMap m;
    m.insert("type", QVariant::fromValue(type));
    m.insert("width", 2000.0);
    m.insert("height", 2000.0);
    return m;
}

// The text contains the id, as in "文字3" for 3, so a panel's content field tells which element it
// is showing. The quick flag decides whether the element appears in the quick edit list.
Widgets pagesText(qint64 id, double x, double y, bool quick) {
    Widgets e(id, WidgetType::text);
    e.textWidget = TextWidget(QStringLiteral("文字%1").arg(id), TextAxis::horizontal, 40);
    e.x = x;
    e.y = y;
    e.width = 200;
    e.height = 50;
    e.isQuickEdit = quick;
    return e;
}
// Carries an ImageWidget without a picture in it, which is enough to make the right column choose
// its picture panel.
Widgets pagesPicture(qint64 id, double x, double y) {
    Widgets e(id, WidgetType::image);
    e.imageWidget = ImageWidget();
    e.x = x;
    e.y = y;
    e.width = e.height = 200;
    return e;
}

// The editor's route argument: a 1000 × 1000 song card of these elements.
QVariant pagesCard(const std::vector<Widgets>& elements) {
    // The order of the elements is the layer order, with the last on top. Index 0 in the logic's
    // list is therefore the lowest layer, while the lists on screen start from the other end.
    CardTemplateEntity doc;
    doc.width = 1000;
    doc.height = 1000;
    for (const Widgets& e : elements)
        doc.widgets.push_back(e);
    SpaceDetailEntity record;
    record.type = TemplateType::song;
    record.structureData = doc;
    return QVariant::fromValue(record);
}

// Takes a position in the element list, not an id: index 2 is the element with id 3 in the cards
// built here. It returns once the selection task has finished, so callers can check the panel
// straight away.
void pagesSelect(VuvoRozoEditDeskTopPage* page, int index) {
    VuvoRozoDesktopLogicMixin* logic = page->deskLogic();
    testkit::waitFor(logic->selectItem(*logic->dynamicBoxState().widgetList()[std::size_t(index)]));
}
} // namespace

// The tests share no page or window, as both are rebuilt around each one.
class TstVuvoRozoPages : public QObject {
    Q_OBJECT
    std::unique_ptr<testkit::PageWindow> m_window;
    // These pointers are borrowed and refreshed by init() for each test; m_window is the one owner
    // in this class.
    Router* m_router = nullptr;
    OverlayHost* m_host = nullptr;
    SpService* m_sp = nullptr;

    template <class P> P* open(const QString& route, const QVariant& args = {}) {
        return m_window->open<P>(route, args);
    }
    // Keeps the event loop running for a while, so queued rebuilds and animations can proceed.
    // Checks on a slide pass its duration plus a margin in place of the default.
    void settle(int ms = 150) { QTest::qWait(ms); }

private slots:
    void init() {
        // A plain label serves as the home route, so there is a page beneath the editor to go back
        // to when it is popped or refuses its argument.
        std::vector<GetPage> table{GetPage{"/home", [] { return new QLabel("home"); }, {}}};
        for (GetPage& p : VuvoRozoPages::pages())
            table.push_back(std::move(p));
        m_window = std::make_unique<testkit::PageWindow>(std::move(table));
        m_router = m_window->router();
        m_host = m_window->overlays();
        m_sp = Get::find<SpService>();
        QCOMPARE(m_router->currentRoute(), QStringLiteral("/home"));
    }
    void cleanup() {
        // Destroys the window and its pages here, so nothing from one test is still alive when
        // init() builds the next window.
        m_window.reset();
        m_router = nullptr;
    }

    void threeRoutesWithoutTheLoginGuard() {
        const auto pages = VuvoRozoPages::pages();
        QStringList names;
        for (const GetPage& p : pages) {
            names << p.name;
            // A route with a middleware, such as a login check, would fail here; these pages have
            // to open without one.
            QVERIFY(p.middlewares.empty());
        }
        // The order counts too, since the names are compared as a list.
        QCOMPARE(names, (QStringList{"/cardDraftsPage", "/vuvoRozoEditPage", "/vuvoRozoAddPage"}));
    }

    void draftsShowPlaceholdersAndDeleteNothing() {
        auto* page = open<DraftsPage>("/cardDraftsPage");
        QVERIFY(page);
        // The tiles are numbered from 0, so number 7 means that all eight have been built.
        QTRY_VERIFY(page->findChild<QWidget*>("draftTile7") != nullptr);
        QVERIFY(page->findChild<QLabel*>("draftsNotice")->text().startsWith("草稿箱里存放着自动保存的模版"));
        QCOMPARE(page->findChildren<QLabel*>("draftDays").size(), 8);
        QVERIFY(page->findChild<QWidget*>("draftTile0")->height() <
                page->findChild<QWidget*>("draftTile1")->height());
        QVERIFY(!page->deleteBar());

        page->rightButton()->click();
        // The bar for deleting exists just while tiles are being selected, so its presence stands
        // for the mode itself.
        QTRY_VERIFY(page->deleteBar() != nullptr);
        // The mode starts with one tile already ticked and the other seven open, which together
        // make up the eight.
        QCOMPARE(page->findChildren<QWidget*>("draftCheckOn").size(), 1);
        QCOMPARE(page->findChildren<QWidget*>("draftCheckOff").size(), 7);
        // The logic is looked up in the page's own scope and not in the global registry.
        auto* logic = Get::findIn<DraftsLogic>(page->scope());
        logic->deleteData();
        auto* dialog = qobject_cast<NormalDialog*>(m_host->topPanel());
        QVERIFY(dialog);
        QCOMPARE(dialog->values().title, QString("彻底删除"));
        dialog->confirmButton()->click();
        settle();
        QVERIFY(!m_host->hasOverlay());
        // Confirming closes the dialog but takes nothing off the list: the tiles are placeholders
        // and all eight remain.
        QCOMPARE(logic->draftsState.list.value().size(), 8);

        // Waits out the interval within which repeated clicks are held back, so that the next
        // click is sure to count.
        QTest::qWait(FlashClick::kIntervalMs + 10);
        page->leftButton()->click(); // ends the selection mode, the page stays
        QTRY_VERIFY(page->deleteBar() == nullptr);
        QCOMPARE(m_router->currentRoute(), QString("/cardDraftsPage"));
    }

    void undoAndRedoDimWithTheHistory() {
        auto* page = open<VuvoRozoEditDeskTopPage>("/vuvoRozoEditPage", pagesBlankCanvas(TemplateType::song));
        QVERIFY(page && page->deskLogic());
        settle();
        // Looked up again at each use, so that no pointer is held across a refresh that might
        // replace the buttons.
        auto undo = [&] { return page->findChild<DeskTopButton*>("undo"); };
        auto redo = [&] { return page->findChild<DeskTopButton*>("redo"); };
        // The untouched card is itself the first step. One step therefore means that there is
        // nothing to undo, and both buttons are dim.
        QCOMPARE(page->deskLogic()->dynamicBoxState().stepList.size(), std::size_t(1));
        QVERIFY(undo()->isDimmed() && redo()->isDimmed());
        page->findChild<DeskTopButton*>("rail:加字")->click();
        QTRY_VERIFY(page->deskLogic()->dynamicBoxState().stepList.size() == 2);
        QVERIFY(!undo()->isDimmed() && redo()->isDimmed());
        undo()->click();
        // Back at step 0 of two, the roles of the buttons swap: undo has nothing left and redo has
        // the added text ahead.
        QVERIFY(undo()->isDimmed() && !redo()->isDimmed());
        undo()->click(); // nothing further back: nothing changes
        // The index stops at 0 and does not go to -1.
        QCOMPARE(page->deskLogic()->dynamicBoxState().stepIndex.value(), 0);
        QCOMPARE(page->findChild<QLabel*>("title")->text(), QString()); // a blank card has no title
    }

    void railTogglesTheDrawerAndTheRightColumnFollows() {
        CardTemplateEntity doc;
        doc.width = 1000;
        doc.height = 1000;
        // Elements 1 and 3 are marked for quick editing and 2 is not, so the list has to leave out
        // the one in the middle.
        doc.widgets.push_back(pagesText(1, 10, 10, true));
        doc.widgets.push_back(pagesText(2, 300, 300, false));
        doc.widgets.push_back(pagesText(3, 600, 600, true));
        SpaceDetailEntity record;
        record.type = TemplateType::song;
        record.title = "我的卡片";
        record.structureData = doc;
        auto* page = open<VuvoRozoEditDeskTopPage>("/vuvoRozoEditPage", QVariant::fromValue(record));
        QVERIFY(page);
        settle();
        auto& s = page->deskLogic()->dynamicBoxState();
        QCOMPARE(page->findChild<QLabel*>("title")->text(), QString("我的卡片"));
        QCOMPARE(page->rightPanelName(), QString("EditOrderCanvasWidget"));

        auto* quick = page->findChild<DeskTopButton*>("rail:快捷编辑");
        quick->click();
        // The drawer slides in, so its position is final only after the animation. Being fully
        // open means that its left edge is at 0.
        settle(VuvoRozoDeskTopPageBase::kDrawerMs + 100);
        QVERIFY(s.isShowLeftOrder.value());
        QCOMPARE(page->drawer()->x(), 0);
        auto* list = page->findChild<QuickEditWidget*>();
        QVERIFY(list);
        QCOMPARE(list->list(), (std::vector<qint64>{3, 1})); // top layer first
        list->clickRow(0);
        settle();
        // Row 0 shows id 3, which is at index 2 of the element list. Rows and indexes run in
        // opposite directions and skip unmarked elements, so one cannot be used for the other.
        QCOMPARE(s.selectIndex, 2);
        QCOMPARE(list->outlinedRow(), 0);
        QCOMPARE(page->rightPanelName(), QString("EditOrderTextWidget"));
        list->clickRow(0); // the selected one again: dropped
        settle();
        QCOMPARE(s.selectIndex, -1);
        QCOMPARE(list->outlinedRow(), -1);

        page->findChild<DeskTopButton*>("rail:快捷编辑")->click(); // the current entry closes it
        settle(VuvoRozoDeskTopPageBase::kDrawerMs + 100);
        QVERIFY(!s.isShowLeftOrder.value());
        // Closing the drawer also resets the current menu to the canvas entry, so no rail entry
        // remains current.
        QCOMPARE(s.currentMenu.value().menuType, BottomMenu::canvas);
        QVERIFY(page->drawer()->x() < 0);
        // The content is removed along with the closing, not just moved out of view with the
        // drawer.
        QVERIFY(!page->findChild<QuickEditWidget*>());

        page->findChild<DeskTopButton*>("rail:歌曲导入")->click();
        settle();
        auto* import = page->findChild<TextImportWidget*>();
        QVERIFY(import);
        import->field()->setPlainText("晴天\n\n稻香\n");
        import->importButton()->click();
        // The field is emptied once its text has been imported, so a second click would not import
        // the same songs again.
        QCOMPARE(import->field()->toPlainText(), QString());
        page->findChild<DeskTopButton*>("rail:图层调整")->click();
        settle();
        page->findChild<DeskTopButton*>("rail:歌曲导入")->click();
        settle();
        // The widget is searched for again, because the drawer showed another one in between. The
        // text must not come back with it.
        QCOMPARE(page->findChild<TextImportWidget*>()->field()->toPlainText(), QString());

        // Setting the state value is enough: the right column and the hint follow without a menu
        // click and without a wait.
        s.isBatchEdit = true;
        QCOMPARE(page->rightPanelName(), QString("EditOrderBatchEditTextWidget"));
        QCOMPARE(page->findChild<QLabel*>("modeHint")->text(), QString("支持选择多个文本批量编辑"));
    }

    // The card does have a text, but none marked for quick editing, so the list is empty and shows
    // its notice in place of rows.
    void quickEditWithNothingMarkedShowsNoData() {
        SpaceDetailEntity record;
        record.type = TemplateType::card;
        CardTemplateEntity doc;
        doc.width = doc.height = 500;
        doc.widgets.push_back(pagesText(1, 0, 0, false));
        record.structureData = doc;
        auto* page = open<VuvoRozoEditDeskTopPage>("/vuvoRozoEditPage", QVariant::fromValue(record));
        QVERIFY(page);
        page->findChild<DeskTopButton*>("rail:快捷编辑")->click();
        settle();
        auto* list = page->findChild<QuickEditWidget*>();
        QVERIFY(list && list->list().empty());
        auto* empty = list->findChild<UiEmptyComponent*>();
        QVERIFY(empty);
        QCOMPARE(empty->text(), QString("暂无数据"));
    }

    void authoringPageShowsTheTemplateMenuOnlyForARecord() {
        // A bare template type as argument means a new template, so there is nothing yet to delete
        // or copy. The same route with a record, further down, opens an existing one.
        auto* fresh =
            open<VuvoRozoAddDeskTopPage>("/vuvoRozoAddPage", QVariant::fromValue(TemplateType::song));
        QVERIFY(fresh);
        settle();
        QVERIFY(!fresh->findChild<DeskTopButton*>("rail:删除模板"));
        QVERIFY(fresh->findChild<DeskTopButton*>("rail:文本区域"));
        QLineEdit* name = fresh->nameField();
        QCOMPARE(name->placeholderText(), QString("在此输入模板名称"));
        // Types one character more than the field takes. The 21st is dropped, and the name kept in
        // the logic has the same 20 characters as the field.
        QTest::keyClicks(name, QString(21, QLatin1Char('a')));
        QCOMPARE(name->text().size(), 20);
        QCOMPARE(fresh->addLogic()->state().templateName.size(), 20);
        QVERIFY(!fresh->findChild<DeskTopButton*>("export"));

        TemplateDetailEntity record;
        record.type = TemplateType::poster;
        record.title = "海报";
        CardTemplateEntity doc;
        doc.width = 800;
        doc.height = 1200;
        // A video element is used because the authoring page has no panel for that kind. Selecting
        // it must leave the canvas panel in place and not an empty column.
        Widgets video(5, WidgetType::video);
        video.videoWidget = VideoWidget{};
        video.width = video.height = 100;
        doc.widgets.push_back(video);
        record.structureData = doc;
        auto* existing = open<VuvoRozoAddDeskTopPage>("/vuvoRozoAddPage", QVariant::fromValue(record));
        QVERIFY(existing);
        settle();
        auto* del = existing->findChild<DeskTopButton*>("rail:删除模板");
        QVERIFY(del && del->isDanger());
        QVERIFY(!existing->findChild<DeskTopButton*>("rail:复制模板")->isDanger());
        QCOMPARE(existing->nameField()->text(), QString("海报"));
        testkit::waitFor(
            existing->deskLogic()->selectItem(*existing->deskLogic()->dynamicBoxState().widgetList()[0]));
        QCOMPARE(existing->rightPanelName(), QString("EditOrderCanvasWidget")); // no video panel here
    }

    // The scale is document units per view unit, and the larger of the two ratios wins so that the
    // whole document fits. 2000 × 1000 in 974 × 762 gives 2.05 by width against 1.31 by height, so
    // the width decides. 1000 × 2000 gives 1.03 against 2.62, so the height does. At the same
    // ratio both sides give 2.0.
    void fitsByWidthOrHeight_data() {
        QTest::addColumn<QSizeF>("doc");
        QTest::addColumn<double>("scale");
        const QSizeF area(974, 762);
        QTest::newRow("wider: by width") << QSizeF(2000, 1000) << 2000 / 974.0;
        QTest::newRow("taller: by height") << QSizeF(1000, 2000) << 2000 / 762.0;
        QTest::newRow("same ratio: by height") << QSizeF(974 * 2, 762 * 2) << 2.0;
        Q_UNUSED(area);
    }
    void fitsByWidthOrHeight() {
        QFETCH(QSizeF, doc);
        QFETCH(double, scale);
        QCOMPARE(DynamicBoxLogic::computeDocumentScale(doc.width(), doc.height(), QSizeF(974, 762)), scale);
    }

    void blankCardEditUndoAndReopenFromTheDraft() {
        auto* page = open<VuvoRozoEditDeskTopPage>("/vuvoRozoEditPage", pagesBlankCanvas(TemplateType::card));
        QVERIFY(page);
        settle();
        VuvoRozoDesktopLogicMixin* logic = page->deskLogic();
        page->findChild<DeskTopButton*>("rail:加字")->click();
        QTRY_VERIFY(logic->dynamicBoxState().stepList.size() == 2);
        // A copy, not a reference: it keeps the position from before the drag for the comparisons
        // below.
        const Widgets added = *logic->dynamicBoxState().widgetList()[0];
        // drag the selected text on the canvas: one step at the end of the move
        DynamicBoxCanvas* canvas = page->canvas();
        // The middle of the text, converted from document to view coordinates, so the press lands
        // on the element at whatever scale the canvas has.
        const QPoint from =
            canvas->toView(QPointF(added.x + added.width / 2, added.y + added.height / 2)).toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        // Moves in five small steps of (10, 6) up to (50, 30), like a real drag.
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(canvas, from + QPoint(10 * i, 6 * i));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(50, 30));
        // The five moves add a single step, going from two to three, so one undo takes back the
        // whole drag.
        QTRY_VERIFY(logic->dynamicBoxState().stepList.size() == 3);
        QVERIFY(logic->dynamicBoxState().widgetList()[0]->x > added.x);
        page->findChild<DeskTopButton*>("undo")->click();
        QCOMPARE(logic->dynamicBoxState().widgetList()[0]->x, added.x);
        // Writes the draft at once, so the stored text can be read back on the next line without
        // waiting for a save.
        logic->flushDraft();
        const auto read = CardDocumentReader::readDraft(m_sp->getString(SpKeys::kCardEditDraft).toUtf8());
        QVERIFY(read.ok());
        QVERIFY(read.value->document);
        QCOMPARE(read.value->document->widgets.size(), std::size_t(1));
        // The draft holds the position after the undo, not the one the drag had reached.
        QCOMPARE(read.value->document->widgets[0]->x, added.x);

        m_window->window()->resize(640, 406);
        // The window size and the logical size used for scaling are changed together, so that the
        // scaled lengths match the window being drawn. The pictures are saved for a person to look
        // at; the test checks only that saving worked.
        ScreenUtil::instance().setLogicalSize({640, 406});
        settle(300);
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + "/card_editor_640.png"));
        m_window->window()->resize(1280, 812);
        ScreenUtil::instance().setLogicalSize({1280, 812});
        settle(300);
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + "/card_editor_1280.png"));

        // reopened from the draft map, as the home window does
        QVariantMap map;
        map.insert("isDraft", true);
        map.insert("type", QVariant::fromValue(read.value->templateType));
        map.insert("templateEntity", QVariant::fromValue(*read.value->document));
        auto* again = open<VuvoRozoEditDeskTopPage>("/vuvoRozoEditPage", map);
        // A second page is created although the same route is already open, so the state compared
        // below comes from the draft and not from the first page.
        QVERIFY(again && again != page);
        QCOMPARE(again->deskLogic()->dynamicBoxState().widgetList().size(), std::size_t(1));
        QCOMPARE(again->deskLogic()->dynamicBoxState().widgetList()[0]->x, added.x);

        // leaving deletes the page, canvas included, before the route's controllers
        QPointer<VuvoRozoEditDeskTopPage> leaving = again;
        QVERIFY(m_router->pop());
        QTRY_VERIFY(!leaving);
    }

    // The right column keeps its panel across refreshes, and parks it while another kind shows;
    // the layer rail fills the drawer with the layer list; the element menu's layer command opens
    // its popover beside the cell.
    void panelsLayerListAndPopoverAreWired() {
        CardTemplateEntity doc;
        doc.width = 1000;
        doc.height = 1000;
        doc.widgets.push_back(pagesText(1, 10, 10, false));
        doc.widgets.push_back(pagesText(2, 300, 300, false));
        SpaceDetailEntity record;
        record.type = TemplateType::song;
        record.structureData = doc;
        auto* page = open<VuvoRozoEditDeskTopPage>("/vuvoRozoEditPage", QVariant::fromValue(record));
        QVERIFY(page);
        settle();
        auto* logic = page->deskLogic();
        // Held weakly, so the later checks can tell a panel that is hidden from one that was
        // deleted.
        QPointer<EditOrderCanvasWidget> panel = page->findChild<EditOrderCanvasWidget*>();
        QVERIFY(panel);
        logic->announce(DynamicBoxLogic::Refresh::document);
        settle();
        // A refresh of the whole document updates the panel in place: the same object is found
        // again.
        QCOMPARE(page->findChild<EditOrderCanvasWidget*>(), panel.data());

        page->findChild<DeskTopButton*>("rail:图层调整")->click();
        settle(VuvoRozoDeskTopPageBase::kDrawerMs + 100);
        auto* layers = page->findChild<LayerListWidget*>();
        QVERIFY(layers);
        // These are ids from the top layer down. Row 0 is therefore id 2, which is at index 1 of
        // the element list.
        QCOMPARE(layers->rows(), (std::vector<qint64>{2, 1}));
        layers->clickRow(0);
        settle();
        QCOMPARE(logic->dynamicBoxState().selectIndex, 1);
        QCOMPARE(layers->selectedRow(), 0);
        // Still alive but hidden: the canvas panel was put aside for the text panel and not
        // destroyed.
        QVERIFY(panel && panel->isHidden());
        QCOMPARE(page->rightPanelName(), QString("EditOrderTextWidget"));

        // The second argument is the widget beside which the popover opens. Here the right column
        // stands in for the menu cell.
        logic->clickMenuLevel2(MenuEntity(BottomMenu::layer), page->findChild<QWidget*>("rightColumn"));
        settle();
        QCOMPARE(m_host->popoverCount(), 1);
        QTRY_VERIFY(page->window()->findChild<LayerSettingWidget*>() != nullptr);
    }

    // A change of kind shows the panel made before, not a new one: text, picture, then another
    // text brings back the same text panel, which shows the new text's values and has closed the
    // sub-page that was open when it was parked; a card edit while parked builds it again on show.
    void aPanelOfAnotherKindWaitsParkedForTheNextElementOfItsKind() {
        auto* page = open<VuvoRozoEditDeskTopPage>(
            "/vuvoRozoEditPage", pagesCard({pagesText(1, 10, 10, false), pagesPicture(2, 300, 300),
                                            pagesText(3, 600, 600, false)}));
        QVERIFY(page);
        settle();
        VuvoRozoDesktopLogicMixin* logic = page->deskLogic();
        const auto select = [page](int i) { pagesSelect(page, i); };
        const auto content = [](EditOrderTextWidget* p) {
            return p->findChild<InputWidget*>("contentField")->text();
        };

        select(0);
        QPointer<EditOrderTextWidget> text = page->findChild<EditOrderTextWidget*>();
        QVERIFY(text && text->isVisible());
        QCOMPARE(content(text), QString("文字1"));
        // Opens the shadow sub-page inside the panel and waits for its slide to end, so that it is
        // really open when the panel is parked.
        text->setShowShadow(true);
        settle(SubPageHost::kSlideMs + 50);

        select(1);
        auto* image = page->findChild<EditOrderImageWidget*>();
        QVERIFY(image && image->isVisible());
        QVERIFY(text && text->isHidden());
        // Read while the text panel is parked. It is the baseline for telling whether rows were
        // built again or merely given new values.
        const int builds = text->buildCount();

        select(2);
        QCOMPARE(page->findChild<EditOrderTextWidget*>(), text.data());
        QVERIFY(text->isVisible() && image->isHidden());
        QCOMPARE(content(text), QString("文字3"));
        // The flag and the page are checked separately: the sub-page must be closed in state and
        // also no longer on screen.
        QVERIFY(!text->isShowShadow());
        QVERIFY(!text->shadowPage()->isVisible());
        QCOMPARE(text->buildCount(), builds); // the same rows, new values

        select(1);
        // Addressed by id, not by index: the text with id 3 is at index 2 and is not selected at
        // this moment.
        QVERIFY(logic->editElement(3, [](Widgets& w) { w.textWidget->content = QStringLiteral("改过"); }));
        logic->announce(DynamicBoxLogic::Refresh::document);
        QCOMPARE(text->buildCount(), builds); // parked: nothing built for a picture's selection
        select(2);
        // The edit while parked is made up for when the panel is shown, so the count rises now and
        // the changed text appears.
        QVERIFY(text->buildCount() > builds);
        QCOMPARE(content(text), QString("改过"));
    }

    // After the editor's first frame, the panels of the kinds on the card are made, parked, with
    // the rows of an element of their kind: the first selection of a text shows that panel with
    // the text's values and builds nothing. The selection itself is left alone.
    void theFirstFrameIsFollowedByThePanelsOfTheCardsKinds() {
        auto* page = open<VuvoRozoEditDeskTopPage>(
            "/vuvoRozoEditPage",
            pagesCard({pagesPicture(1, 0, 0), pagesText(2, 300, 300, false), pagesText(3, 600, 600, false)}));
        QVERIFY(page);
        // The panels are made after the page is first drawn, so they appear some time later and
        // have to be waited for.
        QTRY_VERIFY(page->findChild<EditOrderTextWidget*>() && page->findChild<EditOrderImageWidget*>());
        VuvoRozoDesktopLogicMixin* logic = page->deskLogic();
        QCOMPARE(logic->dynamicBoxState().selectIndex, -1);
        QCOMPARE(page->rightPanelName(), QString("EditOrderCanvasWidget"));
        QPointer<EditOrderTextWidget> text = page->findChild<EditOrderTextWidget*>();
        QVERIFY(text->isHidden() && page->findChild<EditOrderImageWidget*>()->isHidden());
        // The rows are already inside the hidden panel, so what is prepared is more than an empty
        // shell.
        QVERIFY(text->findChild<InputWidget*>("contentField"));
        const int builds = text->buildCount();

        // Index 2 is the second text on the card. Whichever text the rows were first made for, the
        // panel must show this one's values without another build.
        pagesSelect(page, 2);
        QCOMPARE(page->findChild<EditOrderTextWidget*>(), text.data());
        QVERIFY(text->isVisible());
        QCOMPARE(text->findChild<InputWidget*>("contentField")->text(), QString("文字3"));
        QCOMPARE(text->buildCount(), builds);
    }

    // A picture's crop confirmed leaves the focus on the crop page's button; once the picture
    // panel has been parked for a text and shows again, its rows are where a new panel has them,
    // not scrolled after a focus handed along the rows by the build.
    void aPanelParkedAfterACropComesBackUnscrolled() {
        auto* page = open<VuvoRozoEditDeskTopPage>(
            "/vuvoRozoEditPage", pagesCard({pagesText(1, 10, 10, false), pagesPicture(2, 300, 300)}));
        QVERIFY(page);
        settle();
        VuvoRozoDesktopLogicMixin* logic = page->deskLogic();
        const auto select = [page](int i) { pagesSelect(page, i); };
        select(1);
        // Setting the state value opens the crop page, as the crop command would; the wait covers
        // its slide.
        logic->dynamicBoxState().isImageCrop = true;
        settle(SubPageHost::kSlideMs + 100);
        // The button has no object name to search for, so it is picked by its label. The
        // visibility check skips buttons with the same label on pages that are not showing.
        QPushButton* ok = nullptr;
        for (auto* b : page->findChildren<QPushButton*>())
            if (b->text() == QString("确定并返回") && b->isVisible())
                ok = b;
        QVERIFY(ok);
        // A mouse event, not click(): calling click() would not move the keyboard focus to the
        // button, and that focus is what this test depends on.
        QTest::mouseClick(ok, Qt::LeftButton);
        settle(SubPageHost::kSlideMs + 100);
        QVERIFY(!logic->dynamicBoxState().isImageCrop.value());

        // Selecting the text parks the picture panel with the focus left in it, and selecting the
        // picture again brings it back.
        select(0);
        select(1);
        settle();
        auto* image = page->findChild<EditOrderImageWidget*>();
        QVERIFY(image && image->isVisible());
        // Goes through each scroll area in the panel, since a moved focus can scroll whichever one
        // contains the focused row.
        for (QScrollArea* area : image->findChildren<QScrollArea*>()) {
            QCOMPARE(area->horizontalScrollBar()->value(), 0);
            QCOMPARE(area->verticalScrollBar()->value(), 0);
        }
    }

    void aForeignArgumentLeavesTheEditor() {
        // A draft is stored beforehand so that the end of the test can show that it was not
        // overwritten.
        testkit::waitFor(m_sp->setString(SpKeys::kCardEditDraft, QStringLiteral("{\"object\":{}}")));
        // A string is none of the argument forms the editor takes. The route is requested directly
        // and not through open(), since no page is expected to stay.
        QVERIFY(m_router->toNamed("/vuvoRozoEditPage", QStringLiteral("nonsense")));
        QTRY_VERIFY(m_router->currentRoute() == "/home");
        // An editor that leaves because of its argument must not save an empty card over the
        // user's draft.
        QCOMPARE(m_sp->getString(SpKeys::kCardEditDraft), QStringLiteral("{\"object\":{}}"));
    }

    void exportMenuHangsUnderItsButton() {
        auto* page = open<VuvoRozoEditDeskTopPage>("/vuvoRozoEditPage", pagesBlankCanvas(TemplateType::card));
        QVERIFY(page);
        auto* button = page->findChild<QAbstractButton*>("export");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(m_window->window()->findChild<ExportMenuPopover*>("exportMenu"));
        auto* menu = m_window->window()->findChild<ExportMenuPopover*>("exportMenu");
        QTRY_VERIFY(menu->isVisible());
        // The width is a design length, so it goes through the same scaling as the page before
        // being compared.
        QCOMPARE(menu->width(), Wi(ExportMenuPopover::kWidth));
        // Both rectangles are brought into the window's coordinates, because the menu and the
        // button have different parents.
        const QRect b(button->mapTo(m_window->window(), QPoint(0, 0)), button->size());
        const QRect m(menu->mapTo(m_window->window(), QPoint(0, 0)), menu->size());
        QCOMPARE(m.right(), b.right());
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a button at 10 with
        // a height of 30 has its bottom at 39, and the menu starts at 40 plus the scaled gap of 4.
        QCOMPARE(m.top(), b.bottom() + 1 + Wi(4));
        QStringList texts;
        for (QAbstractButton* entry : menu->findChildren<QAbstractButton*>())
            texts << entry->text();
        QCOMPARE(texts, (QStringList{"高清保存", "超清保存", "保存草稿"}));
        // an export entry keeps the menu; the export opens its progress dialog over the editor
        QTest::mouseClick(menu->findChild<QAbstractButton*>("高清保存"), Qt::LeftButton);
        // Dialogs and popovers are counted separately, so one of each shows that the progress
        // dialog opened while the menu stayed.
        QTRY_COMPARE(m_host->overlayCount(), 1);
        QCOMPARE(m_host->popoverCount(), 1);
    }
};

MIVORA_TEST(TstVuvoRozoPages)
#include "tst_vuvo_rozo_pages.moc"
