// The card's whole loop in the app's real window: the real start-up, route table, bindings and
// dialogs, the stand-in service with its starter space behind, input pressed on the real buttons.
// Only the save-file dialog (an OS window) is answered by the window kit, into a folder of the test.
#include "app_session.h"
#include "gate.h"
#include "page_window.h"
#include "service_process.h"
#include "test_kit.h"
#include "test_wait.h"

#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "common/service/sp_service.h"
#include "page/login/logic/login_sequence.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/select_source/select_source_desktop_dialog.h"
#include "page/module/space/select_source/source_list_dialog_logic.h"
#include "page/module/space/select_source/source_list_dialog_view.h"
#include "page/module/space/space_group/space_group_bar.h"
#include "page/module/space/space_home/space_home_desktop_page.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "page/module/space/space_list/space_asset_list_desktop_view.h"
#include "page/module/space/space_list/space_asset_list_logic.h"
#include "page/module/space/space_list/space_asset_tab_desktop_page.h"
#include "page/module/space/space_template/space_template_card.h"
#include "page/module/space/space_template_home/space_template_home_desktop_page.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/common_widget/suffix_input_widget.h"
#include "page/module/vuvorozo/desktop/desk_top_controls.h"
#include "page/module/vuvorozo/desktop/export_menu_popover.h"
#include "page/module/vuvorozo/desktop/vuvo_rozo_add_desk_top_page.h"
#include "page/module/vuvorozo/desktop/vuvo_rozo_edit_desk_top_page.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_crop_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_image_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_text_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/layer_list_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_video_desktop_preview_page.h"
#include "page/module/vuvorozo/logic/vuvorozo_add_desk_top_logic.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"
#include "page/module/vuvorozo/route/vuvo_rozo_routes.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_page.h"
#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog.h"
#include "page/tabbar/tabbar_home/detail/template_detail_dialogs.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog/common/saver_progress_dialog.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/dialog/vuvorozo/color_picker_slider.h"
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"
#include "widget/dialog/vuvorozo/video_trim_dialog.h"
#include "widget/dialog/vuvorozo/widget_preview_view.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"
#include "widget/refresh/ui_lazy_items_view.h"
#include "widget/ui_cupertino_sliding_segmented_control.h"
#include "widget/ui_load_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

using testkit::PageWindow;

namespace {
const QString kTabBar = QStringLiteral("/tabBarPage");
const QString kEditor = VuvoRozoRoutes::vuvoRozoEditPage.path;
constexpr const char* kAdminPhone = "13900000072";

// The draft the editor keeps beside the preferences of the app's start-up; empty when none.
QString storedDraft() {
    QFile f(SpService::valueFilePath(PageWindow::appPreferencesPath(), SpKeys::kCardEditDraft));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What ffprobe finds in a video: its size and length.
struct Probed {
    QSize size;
    double seconds = 0;
};
Probed probe(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                        "stream=width,height:format=duration", "-of", "json", file});
    Probed out;
    if (!p.waitForFinished(60000))
        return out;
    const testkit::Json o = testkit::Json::parse(p.readAllStandardOutput().toStdString(), nullptr, false);
    if (!o.is_object() || !o.contains("streams") || o["streams"].empty())
        return out;
    const testkit::Json& stream = o["streams"][0];
    out.size = QSize(stream.value("width", 0), stream.value("height", 0));
    out.seconds = QString::fromStdString(o["format"].value("duration", std::string("0"))).toDouble();
    return out;
}

// The REST space provider with its create requests held at a gate on their way.
class HeldCreates final : public RestSpaceProvider {
public:
    explicit HeldCreates(const testkit::Gate& gate)
        : m_gate(gate) {}
    QCoro::Task<std::optional<SpaceDetailEntity>> createSpaces(qint64 collectionId, qint64 templateId,
                                                               TemplateType type, QString fileName,
                                                               QString fileUrl, double width, double height,
                                                               CardTemplateEntity document) override {
        co_await m_gate.pass();
        co_return co_await RestSpaceProvider::createSpaces(collectionId, templateId, type,
                                                           std::move(fileName), std::move(fileUrl), width,
                                                           height, std::move(document));
    }

private:
    const testkit::Gate& m_gate;
};
// The editor's saves as they are, their create request held at gate on its way.
void holdCreates(const testkit::Gate& gate) {
    Get::put<ApiSpaceProvider>(std::make_unique<HeldCreates>(gate), {}, &Get::appScope());
}

// The text element whose content starts with prefix; its index, -1 when none.
int textIndex(const DynamicBoxState& s, const QString& prefix) {
    const auto& list = s.widgetList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->textWidget && list[i]->textWidget->content.value_or(QString()).startsWith(prefix))
            return int(i);
    return -1;
}
} // namespace

class TstCardJourneys : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;
    testkit::ServiceProcess* m_svc = &m_service; // the service the app of this journey talks to
    std::unique_ptr<QTemporaryDir> m_out;
    std::unique_ptr<PageWindow> m_win;
    std::string m_token;
    int m_users = 0;

    // The app started as main() does, a fresh user of the starter space logged in as a login would.
    bool startLoggedIn(const std::string& phone = {}) {
        m_win = PageWindow::startApp();
        m_win->answerSaveDialogsIn(m_out->path());
        const std::string who = phone.empty() ? "1370000" + std::to_string(1000 + ++m_users) : phone;
        m_token = m_svc->login(who);
        if (m_token.empty())
            return false;
        LoginSequence sequence(LoginSequence::Path::DialogSms, {}, {});
        return testkit::waitFor(sequence.succeed(QString::fromStdString(m_token)));
    }
    HomeDesktopPage* home() { return m_win->waitForPage<HomeDesktopPage>(kTabBar); }

    // Presses a menu entry of the main window and waits for its body.
    template <class Body> Body* openMenu(const QString& value) {
        HomeDesktopPage* page = home();
        if (!page)
            return nullptr;
        QWidget* entry = nullptr;
        testkit::waitUntil(
            [&] { return (entry = page->findChild<HomeMenuButton*>("menu:" + value)) != nullptr; });
        if (!m_win->click(entry))
            return nullptr;
        Body* body = nullptr;
        testkit::waitUntil([&] { return (body = qobject_cast<Body*>(page->currentBody())) != nullptr; });
        return body;
    }

    // catalogue → the template's detail → "立即使用": the editor once its slide ended.
    VuvoRozoEditDeskTopPage* useTemplate(const QString& menu, const QString& title) {
        auto* catalogue = openMenu<CatalogueDesktopPage>(menu);
        if (!catalogue)
            return nullptr;
        int index = -1;
        testkit::waitUntil([&] {
            const QList<TemplateEntity> list = catalogue->catalogueLogic()->pagingState().list.value();
            for (int i = 0; i < list.size(); ++i)
                if (list[i].title.value_or(QString()) == title)
                    index = i;
            return index >= 0;
        });
        auto* grid = catalogue->grid() ? catalogue->grid()->findChild<UiLazyItemsView*>() : nullptr;
        QWidget* item = nullptr;
        if (index < 0 || !grid ||
            !testkit::waitUntil([&] { return (item = grid->itemWidget(index)) && item->isVisible(); }) ||
            !m_win->click(item))
            return nullptr;
        auto* detail = m_win->waitForDialog<TemplateDetailDesktopDialog>();
        if (!detail || !testkit::waitUntil([&] { return detail->detailLogic()->state().detail.has_value(); }))
            return nullptr;
        if (!m_win->click(detail->useButton()))
            return nullptr;
        return m_win->waitForPage<VuvoRozoEditDeskTopPage>(kEditor);
    }

    // A press at the centre of the element at index on the canvas.
    bool pressElement(VuvoRozoEditDeskTopPage* editor, int index) {
        const Widgets& element = *editor->editLogic()->state().widgetList()[size_t(index)];
        return pressCard(editor, QPointF(element.x + element.width / 2, element.y + element.height / 2));
    }
    // The index of the card's first picture, -1 when it has none.
    static int firstPicture(VuvoRozoEditDeskTopPage* editor) {
        const auto& list = editor->editLogic()->state().widgetList();
        const auto it = std::find_if(list.begin(), list.end(),
                                     [](const WidgetRef& w) { return w->type == WidgetType::image; });
        return it == list.end() ? -1 : int(it - list.begin());
    }
    // Presses the picture at index; its panel once the menu item named item can be pressed.
    EditOrderImageWidget* pressPicture(VuvoRozoEditDeskTopPage* editor, int index, const char* item) {
        if (!pressElement(editor, index))
            return nullptr;
        EditOrderImageWidget* panel = nullptr;
        const bool shown = testkit::waitUntil([&] {
            panel = editor->findChild<EditOrderImageWidget*>();
            return panel && m_win->reachable(panel->findChild<QWidget*>(item));
        });
        return shown ? panel : nullptr;
    }
    // A press on the canvas at a point of the card.
    bool pressCard(VuvoRozoEditDeskTopPage* editor, const QPointF& at) {
        DynamicBoxCanvas* canvas = editor->canvas();
        // the canvas drops a tap that follows the last one within its debounce, as a user's never does
        QTest::qWait(DynamicBoxCanvas::kTapDebounceMs + 50);
        return m_win->click(canvas, canvas->toView(at).toPoint());
    }
    // Selects the text on the canvas with a press; its index once the text panel shows it, -1 on
    // failure.
    int selectText(VuvoRozoEditDeskTopPage* editor, const QString& prefix) {
        VuvorozoEditDeskTopLogic* logic = editor->editLogic();
        const int index = textIndex(logic->state(), prefix);
        if (index < 0) {
            qWarning().noquote() << "no text starting with" << prefix;
            return -1;
        }
        if (!pressElement(editor, index))
            return -1;
        const bool shown = testkit::waitUntil([&] {
            auto* field = editor->findChild<InputWidget*>("contentField");
            return field && field->isVisible() && logic->state().selectIndex == index;
        });
        return shown ? index : -1;
    }
    // Selects the text on the canvas and types its new content into the text panel's field,
    // which keeps the focus; the index of the text, -1 on failure.
    int typeText(VuvoRozoEditDeskTopPage* editor, const QString& prefix, const QString& text) {
        const int index = selectText(editor, prefix);
        if (index < 0)
            return -1;
        auto* field = editor->findChild<InputWidget*>("contentField");
        if (!field || !m_win->click(field->editor()))
            return -1;
        m_win->key(Qt::Key_A, Qt::ControlModifier);
        return m_win->type(text) ? index : -1;
    }
    // typeText, then a press beside the field takes the focus away, which commits the text: one
    // more undo step holds it.
    bool changeText(VuvoRozoEditDeskTopPage* editor, const QString& prefix, const QString& text) {
        VuvorozoEditDeskTopLogic* logic = editor->editLogic();
        const int index = typeText(editor, prefix, text);
        if (index < 0 || !m_win->click(editor->findChild<QLabel*>("title")))
            return false;
        return testkit::waitUntil([&] {
            const auto& list = logic->state().widgetList();
            return logic->pendingSteps() == 0 && logic->state().stepList.size() > 1 &&
                   size_t(index) < list.size() &&
                   list[size_t(index)]->textWidget->content.value_or(QString()) == text;
        });
    }

    // The selected text's colour swatch opens the colour popover at its left. A colour picked
    // there reaches the text while the popover stays open; the 渐变 tab then makes the popover
    // taller, and it stays beside the swatch, inside the window, so the next press lands on it. A
    // press beside it closes it.
    void colourPopoverKeepsItsPlace(VuvoRozoEditDeskTopPage* editor) {
        QPointer<QWidget> swatch = editor->findChild<QWidget*>("fillSwatch");
        QVERIFY(swatch);
        QVERIFY(m_win->click(swatch));
        QPointer<ColorSelectDesktopDialog> colour = m_win->waitForShown<ColorSelectDesktopDialog>();
        QVERIFY(colour);
        const auto besideTheSwatch = [&] {
            QWidget* now = editor->findChild<QWidget*>("fillSwatch");
            const QRect at(now->mapTo(m_win->window(), QPoint(0, 0)), now->size());
            return colour->geometry().right() < at.left() && at.left() - colour->geometry().right() <= 8 &&
                   QRect(QPoint(0, 0), m_win->window()->size()).contains(colour->geometry());
        };
        QVERIFY(besideTheSwatch());
        const int opened = colour->height();
        const VuvorozoEditDeskTopState& state = editor->editLogic()->state();
        const auto fill = [&state] {
            const int i = state.selectIndex;
            return state.widgetList()[size_t(i)]->textWidget->fontColor.value_or(QString());
        };
        const QString before = fill();
        QVERIFY(m_win->click(colour->findChild<QWidget*>("solidGrid"), QPoint(4, 4)));
        QVERIFY(testkit::waitUntil([&] { return fill() != before; }));
        // A drag over the palette recolours the text at every step, each painted before the next.
        const QString preset = fill();
        ColorPalette* area = colour->palette();
        QVERIFY(area && m_win->reachable(area, QPoint(6, area->height() - 6)));
        QWindow* handle = m_win->window()->windowHandle();
        const QPoint from = area->mapTo(m_win->window(), QPoint(6, area->height() - 6));
        const QPoint to = area->mapTo(m_win->window(), QPoint(area->width() - 6, 6));
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 6; ++i) {
            QTest::mouseMove(handle, from + (to - from) * i / 6);
            QTest::qWait(20);
        }
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
        QVERIFY(testkit::waitUntil([&] { return fill() != preset; }));
        UiCupertinoSlidingSegmentedControl* tabs = colour->tabBar();
        const QRectF gradientTab = tabs->rowGeometry()
                                       .segmentRect(int(colour->state().tabs().indexOf(1)))
                                       .translated(tabs->rowOrigin());
        QVERIFY(m_win->click(tabs, gradientTab.center().toPoint()));
        QVERIFY(testkit::waitUntil([&] { return colour->state().tab == 1 && colour->height() > opened; }));
        QVERIFY2(besideTheSwatch(), qPrintable(QStringLiteral("at %1,%2").arg(colour->x()).arg(colour->y())));
        QVERIFY(m_win->click(colour->findChild<QWidget*>("gradientGrid"), QPoint(4, 4)));
        QVERIFY(colour && colour->isVisible());
        QVERIFY(m_win->click(editor->findChild<QLabel*>("title")));
        QVERIFY(testkit::waitUntil([&] { return !colour || !colour->isVisible(); }));
        // What the window shows of the text and its frame after those steps is what a full repaint
        // of the canvas draws there (the window's own overlays lie elsewhere: the drawer's edge,
        // the login toast).
        DynamicBoxCanvas* canvas = editor->canvas();
        QTest::qWait(50);
        const Widgets& text = *state.widgetList()[size_t(state.selectIndex)];
        const QRect place = QRectF(canvas->toView(QPointF(text.x, text.y)),
                                   canvas->toView(QPointF(text.x + text.width, text.y + text.height)))
                                .toAlignedRect()
                                .adjusted(-12, -12, 12, 12) &
                            canvas->rect();
        const QPoint at = canvas->mapTo(m_win->window(), place.topLeft());
        const QImage shown =
            QGuiApplication::primaryScreen()
                ->grabWindow(m_win->window()->winId(), at.x(), at.y(), place.width(), place.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, canvas->grab(place).toImage().convertToFormat(QImage::Format_RGB32));
    }

    // The export menu under "导出", and one of its entries pressed.
    bool pressExportEntry(VuvoRozoEditDeskTopPage* editor, const QString& entry) {
        auto* menu = m_win->window()->findChild<ExportMenuPopover*>();
        if (!menu || !menu->isVisible()) {
            if (!m_win->click(editor->findChild<DeskTopButton*>("export")))
                return false;
            menu = m_win->waitForShown<ExportMenuPopover>();
        }
        return menu && m_win->click(menu->findChild<QPushButton*>(entry));
    }

    // ← on the editor, and the leave dialog it asks with.
    NormalDialog* pressBack(VuvoRozoDeskTopPageBase* editor) {
        if (!m_win->click(editor->findChild<DeskTopButton*>("back")))
            return nullptr;
        auto* ask = m_win->waitForDialog<NormalDialog>();
        if (!ask)
            qWarning().noquote() << "no leave dialog; routes" << m_win->router()->stackNames() << "dialog"
                                 << (m_win->topDialog() ? m_win->topDialog()->metaObject()->className()
                                                        : "none")
                                 << "toasts" << m_win->toasts();
        return ask && ask->values().title == QStringLiteral("退出编辑") ? ask : nullptr;
    }

    // ← and "仅退出" in the dialog it opens: the editor closes on the home page, nothing saved.
    bool leaveWithoutSaving(VuvoRozoDeskTopPageBase* editor) {
        NormalDialog* ask = pressBack(editor);
        return ask && ask->cancelButton()->text() == QStringLiteral("仅退出") &&
               m_win->click(ask->cancelButton()) && m_win->waitForPage<HomeDesktopPage>(kTabBar);
    }

    // The saved work of the starter space with that title, pressed in 我的空间: its dialog.
    SpaceDetailDesktopDialog* openWork(const QString& title) {
        auto* space = openMenu<SpaceTemplateHomeDesktopPage>("space");
        if (!space)
            return nullptr;
        SpaceTemplateCard* card = nullptr;
        testkit::waitUntil([&] {
            for (SpaceTemplateCard* c : space->findChildren<SpaceTemplateCard*>())
                if (c->isVisible() && c->work().title.value_or(QString()) == title)
                    return (card = c) != nullptr;
            return false;
        });
        if (!card || !m_win->click(card))
            return nullptr;
        auto* dialog = m_win->waitForDialog<SpaceDetailDesktopDialog>();
        if (!dialog || !testkit::waitUntil([&] { return dialog->detailLogic()->state().detail.has_value(); }))
            return nullptr;
        return dialog;
    }

    // The user's saved works as the service holds them, newest first.
    testkit::Json works() {
        return m_svc->api("GET", "/v1/space_templates?offset=1&limit=50", nullptr, m_token).data()["list"];
    }
    // One saved work with its card document.
    testkit::Json work(qint64 id) {
        return m_svc->api("GET", "/v1/space_templates/" + std::to_string(id), nullptr, m_token).data();
    }
    static bool holdsText(const testkit::Json& work, const std::string& text) {
        return work["structureData"].dump().find(text) != std::string::npos;
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        QVERIFY(m_service.start({"--demo-space", "--admin-phone", kAdminPhone}));
        testkit::pointAppAt(m_service);
    }
    void cleanupTestCase() {
        testkit::unpointApp();
        m_service.stop();
    }
    void init() {
        PageWindow::clearAppFolders();
        m_out = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        m_win.reset();
        PageWindow::clearAppFolders();
        m_svc = &m_service;
        testkit::pointAppAt(m_service);
    }

    // a. A catalogue template made into a card: exported, saved, changed again and saved on the
    // way out; the window is back on the catalogue.
    void aTemplateCardIsExportedSavedAndSavedOnLeaving() {
        QVERIFY(startLoggedIn());
        const int before = int(works().size());
        VuvoRozoEditDeskTopPage* editor = useTemplate("card", "夏夜歌词卡");
        QVERIFY(editor);
        VuvorozoEditDeskTopLogic* logic = editor->editLogic();
        QVERIFY(changeText(editor, "夏夜晚风", "夏夜晚风 · 旅途"));
        colourPopoverKeepsItsPlace(editor);
        if (QTest::currentTestFailed())
            return;

        // from one text to another and back: the text panel shows each one's content and size
        for (const char* prefix : {"晚风吹过", "夏夜晚风"}) {
            const int index = selectText(editor, prefix);
            QVERIFY(index >= 0);
            const TextWidget& t = *logic->state().widgetList()[size_t(index)]->textWidget;
            QCOMPARE(editor->findChild<InputWidget*>("contentField")->text(), t.content.value_or(QString()));
            QCOMPARE(editor->findChild<InputWidget*>("sizeField")->text(),
                     EditOrderTextWidget::sizeText(t.fontSize));
        }

        // 图层调整 opens the layer list with the title's row marked; the 字间距 drag below gives that
        // row a new preview once its undo step is taken, the title still selected
        QVERIFY(m_win->click(editor->findChild<DeskTopButton*>("rail:图层调整")));
        QPointer<LayerListWidget> layers;
        QVERIFY(testkit::waitUntil([&] {
            layers = editor->findChild<LayerListWidget*>();
            return layers && m_win->reachable(layers);
        }));
        const int titleRow = layers->selectedRow();
        QVERIFY(titleRow >= 0);
        const auto titlePreview = [&]() -> WidgetPreviewView* {
            QWidget* row =
                layers ? layers->findChild<QWidget*>(QStringLiteral("layerRow%1").arg(titleRow)) : nullptr;
            return row ? row->findChild<WidgetPreviewView*>() : nullptr;
        };
        QPointer<WidgetPreviewView> previewBefore = titlePreview();
        QVERIFY(previewBefore);

        // the title's 字间距 slider dragged to its start: the letters close up as it moves (the
        // title keeps one line, so a press at its centre still lands on it), and the row shows the
        // value written
        {
            const int title = logic->state().selectIndex;
            const auto spacingOf = [&] {
                return logic->state().widgetList()[size_t(title)]->textWidget->letterSpacing;
            };
            QPointer<ProgressInputWidget> row = editor->findChild<ProgressInputWidget*>("letterSpacingRow");
            QVERIFY(row);
            const double before = spacingOf();
            PropertySlider* slider = row->slider();
            const int y = slider->height() / 2;
            QVERIFY(before > 0);
            QVERIFY(m_win->drag(slider, QPoint(slider->width() / 20, y), QPoint(0, y), 8));
            QVERIFY(testkit::waitUntil([&] { return spacingOf() < before; }));
            QVERIFY(row);
            QVERIFY2(qAbs(row->field()->text().toDouble() - spacingOf()) < 0.051,
                     qPrintable(row->field()->text()));
        }
        QVERIFY(testkit::waitUntil([&] {
            WidgetPreviewView* now = titlePreview();
            return now && now != previewBefore.data() && now->isVisible();
        }));
        QCOMPARE(layers->selectedRow(), titleRow);
        // the drawer's tab closes the list again
        QVERIFY(m_win->click(editor->findChild<QWidget*>("drawerTab")));
        QVERIFY(testkit::waitUntil([&] { return !layers || !m_win->reachable(layers); }));

        // the title's 阴影 row (the panel scrolled to it, as a wheel does) opens the shadow page,
        // made as it first shows, with the title's one shadow; its ← brings the rows back
        {
            // the text panel's row: the picture panel, parked beside it, has one too
            QWidget* textPanel = editor->findChild<QWidget*>("EditOrderTextWidget");
            QVERIFY(textPanel && textPanel->isVisible());
            QPointer<QWidget> shadowRow = textPanel->findChild<QWidget*>("shadowRow");
            QVERIFY(shadowRow);
            QScrollArea* area = nullptr;
            for (QWidget* w = shadowRow->parentWidget(); w && !area; w = w->parentWidget())
                area = qobject_cast<QScrollArea*>(w);
            QVERIFY(area);
            area->ensureWidgetVisible(shadowRow);
            QVERIFY(m_win->click(shadowRow));
            QPointer<QWidget> page = textPanel->findChild<QWidget*>("EditOrder2ShadowWidget");
            QVERIFY(page);
            QVERIFY(testkit::waitUntil(
                [&] { return page && m_win->reachable(page->findChild<QWidget*>("shadowBack")); }));
            auto* first = page->findChild<QLabel*>("shadowTitle0");
            QVERIFY(first && first->text() == QString("阴影一"));
            QVERIFY(!page->findChild<QLabel*>("shadowTitle1"));
            QVERIFY(m_win->click(page->findChild<QWidget*>("shadowBack")));
            QVERIFY(testkit::waitUntil([&] {
                return shadowRow && m_win->reachable(shadowRow) && !(page && m_win->reachable(page));
            }));
        }

        // 导出 → 高清保存: the PNG at the card's own size
        QVERIFY(pressExportEntry(editor, "高清保存"));
        auto* progress = m_win->waitForDialog<SaverProgressDialog>();
        QVERIFY(progress);
        QVERIFY(testkit::waitUntil(
            [&] { return progress->logic()->phase() != SaverProgressLogic::Phase::spinner; }));
        QCOMPARE(progress->logic()->phase(), SaverProgressLogic::Phase::finished);
        QCOMPARE(progress->logic()->title(), QString("导出成功"));
        QCOMPARE(m_win->savedFiles().size(), 1);
        const QImage png(m_win->savedFiles().first());
        const CardTemplateEntity& doc = logic->state().templateInfo;
        QCOMPARE(png.size(), QSize(qRound(doc.width), qRound(doc.height)));
        QVERIFY(m_win->click(progress->findChild<QWidget*>("close")));
        QVERIFY(m_win->waitForNoDialog());

        // the menu stayed open: 保存草稿 closes it and keeps the editor open with a new work
        QPointer<ExportMenuPopover> menu = m_win->window()->findChild<ExportMenuPopover*>();
        QVERIFY(menu && menu->isVisible());
        QVERIFY(pressExportEntry(editor, "保存草稿"));
        QVERIFY(testkit::waitUntil([&] { return !menu || !menu->isVisible(); }));
        QVERIFY(m_win->waitForToast("保存草稿成功"));
        QTRY_COMPARE(int(works().size()), before + 1);
        QCOMPARE(m_win->router()->currentRoute(), kEditor);

        // changed again, ← → "保存退出": while the save is on its way the window takes no second
        // press; then the editor goes, the card saved, and the catalogue is back
        testkit::Gate reply(false);
        holdCreates(reply);
        QVERIFY(changeText(editor, "夏夜晚风", "夏夜晚风 · 归途"));
        NormalDialog* ask = pressBack(editor);
        QVERIFY(ask);
        QVERIFY(m_win->click(ask->confirmButton()));
        QVERIFY(reply.waitHeld(1));
        QVERIFY(m_win->overlays()->isLoading());
        QVERIFY(!m_win->reachable(editor->findChild<DeskTopButton*>("back")));
        QVERIFY(!m_win->reachable(editor->findChild<DeskTopButton*>("export")));
        reply.open();
        QVERIFY(m_win->waitForPage<HomeDesktopPage>(kTabBar));
        QCOMPARE(m_win->router()->stackNames(), QStringList{kTabBar});
        QVERIFY(qobject_cast<CatalogueDesktopPage*>(home()->currentBody()));
        const testkit::Json list = works();
        QCOMPARE(int(list.size()), before + 2);
        QVERIFY(holdsText(work(list[0]["id"].get<qint64>()), "夏夜晚风 · 归途"));
        QVERIFY(SpService::to().getString(SpKeys::kCardEditDraft).isEmpty());
        QVERIFY(!m_win->topDialog());
    }

    // b. The same card left through "仅退出": nothing is sent, the draft goes with the editor. The
    // dialog closed by its × or by Esc keeps the editor and its draft.
    void leavingWithoutSavingSendsNothingAndDropsTheDraft() {
        QVERIFY(startLoggedIn());
        const int before = int(works().size());
        VuvoRozoEditDeskTopPage* editor = useTemplate("card", "夏夜歌词卡");
        QVERIFY(editor);
        QVERIFY(changeText(editor, "夏夜晚风", "夏夜晚风 · 不留"));
        QVERIFY(testkit::waitUntil([] { return storedDraft().contains("夏夜晚风 · 不留"); }));

        NormalDialog* ask = pressBack(editor);
        QVERIFY(ask);
        QVERIFY(m_win->click(ask->closeButton()));
        QVERIFY(m_win->waitForNoDialog());
        QVERIFY(pressBack(editor));
        m_win->key(Qt::Key_Escape);
        QVERIFY(m_win->waitForNoDialog());
        QCOMPARE(m_win->router()->currentRoute(), kEditor);
        QVERIFY(storedDraft().contains("夏夜晚风 · 不留"));

        QVERIFY(leaveWithoutSaving(editor));
        QCOMPARE(m_win->router()->stackNames(), QStringList{kTabBar});
        QVERIFY(testkit::waitUntil([] { return storedDraft().isEmpty(); }));
        QCOMPARE(int(works().size()), before);
        QVERIFY(!m_win->toasts().contains("保存草稿成功"));
        QVERIFY(!m_win->topDialog());
    }

    // b2. A picture cropped, then a text, then the picture again: the right column shows the panel
    // of each kind made once, and the picture's comes back at its top with the crop page gone.
    void aCroppedPictureLeftForATextComesBackAtItsTop() {
        QVERIFY(startLoggedIn());
        VuvoRozoEditDeskTopPage* editor = useTemplate("card", "夏夜歌词卡");
        QVERIFY(editor);
        VuvorozoEditDeskTopLogic* logic = editor->editLogic();
        const int picture = firstPicture(editor);
        QVERIFY(picture >= 0);
        QPointer<EditOrderImageWidget> panel = pressPicture(editor, picture, "menu:crop");
        QVERIFY(panel);
        QVERIFY(m_win->click(panel->findChild<QWidget*>("menu:crop")));
        // the crop page once it has slid in
        QWidget* confirm = nullptr;
        QVERIFY(testkit::waitUntil([&] {
            confirm = panel->findChild<QWidget*>("确定并返回");
            return confirm && panel->cropPage() && panel->cropPage()->x() == 0 && m_win->reachable(confirm);
        }));
        QVERIFY(m_win->click(confirm));
        QVERIFY(testkit::waitUntil([&] { return !logic->state().isImageCrop.value(); }));

        QVERIFY(selectText(editor, "晚风吹过") >= 0);
        QVERIFY(panel && panel->isHidden());
        QVERIFY(pressElement(editor, picture));
        QVERIFY(testkit::waitUntil([&] { return logic->state().selectIndex == picture; }));
        QCOMPARE(editor->findChild<EditOrderImageWidget*>(), panel.data());
        QVERIFY(testkit::waitUntil([&] { return panel->isVisible(); }));
        for (QScrollArea* area : panel->findChildren<QScrollArea*>()) {
            QCOMPARE(area->horizontalScrollBar()->value(), 0);
            QCOMPARE(area->verticalScrollBar()->value(), 0);
        }
        QVERIFY(
            testkit::waitUntil([&] { return !m_win->reachable(panel->findChild<QWidget*>("确定并返回")); }));
        QVERIFY(m_win->reachable(panel->findChild<QWidget*>("menu:crop")));

        QVERIFY(leaveWithoutSaving(editor));
    }

    // The heart copied with 复制, the copy blurred in its panel's field; pressing the original and
    // the copy in turn shows each one's blur in the same rows, built once.
    void aPictureAfterAPictureShowsItsOwnValuesInTheSameRows() {
        QVERIFY(startLoggedIn());
        VuvoRozoEditDeskTopPage* editor = useTemplate("card", "夏夜歌词卡");
        QVERIFY(editor);
        VuvorozoEditDeskTopLogic* logic = editor->editLogic();
        const auto& list = logic->state().widgetList();
        const int heart = firstPicture(editor);
        QVERIFY(heart >= 0);
        const qint64 originalId = list[size_t(heart)]->id;
        const size_t before = list.size();
        const auto pictureAt = [&](bool theOriginal) {
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i]->type == WidgetType::image && (list[i]->id == originalId) == theOriginal)
                    return int(i);
            return -1;
        };
        const auto copyAt = [&] { return pictureAt(false); };
        const auto original = [&] { return pictureAt(true); };

        QPointer<EditOrderImageWidget> panel = pressPicture(editor, heart, "menu:copy");
        QVERIFY(panel);
        QVERIFY(m_win->click(panel->findChild<QWidget*>("menu:copy")));
        QVERIFY(testkit::waitUntil([&] { return list.size() == before + 1; }));
        QVERIFY(testkit::waitUntil([&] { return copyAt() >= 0 && logic->state().selectIndex == copyAt(); }));

        auto* blur = panel->findChild<SuffixInputWidget*>("blurX");
        QVERIFY(blur && m_win->click(blur));
        m_win->key(Qt::Key_A, Qt::ControlModifier);
        QVERIFY(m_win->type("5"));
        m_win->key(Qt::Key_Return);
        QVERIFY(testkit::waitUntil([&] { return list[size_t(copyAt())]->imageWidget->sigmaX == 5; }));
        QVERIFY(testkit::waitUntil([&] { return logic->pendingSteps() == 0; }));
        const int builds = panel->buildCount();

        // the copy lies over the original, moved right and down: the original's left edge is its own
        const Widgets& first = *list[size_t(original())];
        QVERIFY(pressCard(editor, QPointF(first.x + 4, first.y + first.height / 2)));
        QVERIFY(testkit::waitUntil([&] { return logic->state().selectIndex == original(); }));
        QCOMPARE(editor->findChild<EditOrderImageWidget*>(), panel.data());
        QVERIFY(
            testkit::waitUntil([&] { return panel->findChild<SuffixInputWidget*>("blurX")->text() == "0"; }));
        QVERIFY(pressElement(editor, copyAt()));
        QVERIFY(testkit::waitUntil([&] { return logic->state().selectIndex == copyAt(); }));
        QVERIFY(
            testkit::waitUntil([&] { return panel->findChild<SuffixInputWidget*>("blurX")->text() == "5"; }));
        QCOMPARE(panel->buildCount(), builds);

        QVERIFY(leaveWithoutSaving(editor));
    }

    // c. A saved work reopened from 我的空间: the editor opens over its dialog, which waits beneath;
    // "保存退出" updates that very work and the dialog comes back with its new cover.
    void aSavedWorkIsEditedOverItsDialogAndUpdated() {
        QVERIFY(startLoggedIn());
        SpaceDetailDesktopDialog* dialog = openWork("夏夜歌词卡");
        QVERIFY(dialog);
        const qint64 id = dialog->detailLogic()->state().detail->id.value_or(0);
        const QString oldCover = dialog->detailLogic()->state().detail->thumbnailUrl.value_or(QString());
        const int before = int(works().size());
        QVERIFY(m_win->click(dialog->editDraftButton()));
        auto* editor = m_win->waitForPage<VuvoRozoEditDeskTopPage>(kEditor);
        QVERIFY(editor);
        QVERIFY(!m_win->topDialog());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(m_win->widgetAt(editor->canvas()), editor->canvas());

        // typed, and ← pressed at once: that press commits the text, and leaving still asks
        QVERIFY(typeText(editor, "夏夜晚风", "夏夜晚风 · 改") >= 0);
        NormalDialog* ask = pressBack(editor);
        QVERIFY(ask);
        QVERIFY(m_win->click(ask->confirmButton()));
        QVERIFY(m_win->waitForToast("保存草稿成功"));
        QVERIFY(m_win->waitForPage<HomeDesktopPage>(kTabBar));
        QCOMPARE(m_win->waitForDialog<SpaceDetailDesktopDialog>(), dialog);
        QVERIFY(dialog->isVisible());

        const testkit::Json saved = work(id);
        QVERIFY(holdsText(saved, "夏夜晚风 · 改"));
        QCOMPARE(int(works().size()), before);
        const QString cover = QString::fromStdString(saved.value("thumbnailUrl", std::string()));
        QVERIFY(cover != oldCover);
        QCOMPARE(dialog->detailLogic()->state().detail->thumbnailUrl.value_or(QString()), cover);
        QVERIFY(testkit::waitUntil([&] {
            return sourceText(dialog->findChild<UiLoadImage*>("cover")->args().url).contains(cover);
        }));
        QVERIFY(m_win->click(dialog->findChild<QWidget*>("close")));
        QVERIFY(m_win->waitForNoDialog());
    }

    // d. A card with the starter video: trimmed, then 导出 → 高清保存 → the length prompt → 确定
    // writes an MP4 of the card's video size and the typed length.
    void aVideoCardIsTrimmedAndExportedAsMp4() {
        QVERIFY(startLoggedIn());
        VuvoRozoEditDeskTopPage* editor = useTemplate("poster", "周年庆活动海报");
        QVERIFY(editor);
        VuvorozoEditDeskTopLogic* logic = editor->editLogic();
        const auto& list = logic->state().widgetList();
        const auto video = std::find_if(list.begin(), list.end(),
                                        [](const WidgetRef& w) { return w->type == WidgetType::video; });
        QVERIFY(video != list.end());
        const Widgets element = **video;
        QVERIFY(pressElement(editor, int(video - list.begin())));
        auto* trim = editor->findChild<QWidget*>("menu:videoTrim");
        QVERIFY(testkit::waitUntil(
            [&] { return (trim = editor->findChild<QWidget*>("menu:videoTrim")) && trim->isVisible(); }));
        QVERIFY(m_win->click(trim));
        auto* trimDialog = m_win->waitForShown<VideoTrimDialog>();
        QVERIFY(trimDialog);
        VideoTrimSlider* slider = trimDialog->slider();
        QVERIFY(testkit::waitUntil([&] { return slider->frameCount() > 0; }));
        const size_t steps = logic->state().stepList.size();
        // the end handle from the right end to the middle
        QVERIFY(m_win->drag(slider, QPoint(slider->width() - 3, slider->height() / 2),
                            QPoint(slider->width() / 2, slider->height() / 2)));
        QVERIFY(testkit::waitUntil([&] { return logic->state().stepList.size() > steps; }));
        const auto trimmed =
            std::find_if(logic->state().widgetList().begin(), logic->state().widgetList().end(),
                         [&](const WidgetRef& w) { return w->id == element.id; });
        QVERIFY((*trimmed)->videoWidget->maxTrim < 0.9);

        QVERIFY(pressExportEntry(editor, "高清保存"));
        auto* length = m_win->waitForDialog<TextFieldDialog>();
        QVERIFY(length);
        const QList<QLabel*> labels = length->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
            return l->isVisible() && l->text() == QStringLiteral("请输入视频时长");
        }));
        QVERIFY(m_win->click(length->field()));
        m_win->key(Qt::Key_A, Qt::ControlModifier);
        QVERIFY(m_win->type("1"));
        QVERIFY(m_win->click(length->confirmButton()));
        auto* exporting = m_win->waitForDialog<VuvorozoVideoDesktopPreviewPage>();
        QVERIFY(exporting);
        QPointer<VuvorozoVideoExportLogic> run = exporting->exportLogic();
        QVERIFY(testkit::waitUntil([&] { return !run || run->isSettled(); }, 3 * testkit::kUiTimeoutMs));
        QVERIFY2(run && run->result() == QString(), qPrintable(m_win->toasts().join(',')));
        QCOMPARE(run->statusText(), QString("合成成功"));
        QCOMPARE(m_win->savedFiles().size(), 1);
        const Probed mp4 = probe(m_win->savedFiles().first());
        const CardTemplateEntity& doc = logic->state().templateInfo;
        QCOMPARE(mp4.size, VideoSynthesis::outputSize(doc.width, doc.height, false));
        QVERIFY2(std::abs(mp4.seconds - 1.0) < 0.3, qPrintable(QString::number(mp4.seconds)));
        QVERIFY(m_win->click(exporting->closeButton()));
        QVERIFY(m_win->waitForNoDialog());
        QCOMPARE(m_win->router()->currentRoute(), kEditor);
    }

    // e. A draft left by an earlier run: offered at start, "继续编辑" opens it; leaving at once asks,
    // since that work is nowhere else, and "仅退出" removes it.
    void aDraftOfAnEarlierRunIsOfferedAndLeftThroughTheGuard() {
        QVERIFY(startLoggedIn());
        VuvoRozoEditDeskTopPage* editor = useTemplate("card", "夏夜歌词卡");
        QVERIFY(editor);
        QVERIFY(changeText(editor, "夏夜晚风", "夏夜晚风 · 上次"));
        QVERIFY(testkit::waitUntil([] { return storedDraft().contains("夏夜晚风 · 上次"); }));
        m_win.reset(); // the app ends with the editor open

        m_win = PageWindow::startApp();
        auto* offer = m_win->waitForDialog<NormalDialog>();
        QVERIFY(offer);
        QCOMPARE(offer->values().title, QString("温馨提示"));
        QCOMPARE(offer->confirmButton()->text(), QString("继续编辑"));
        QVERIFY(m_win->click(offer->confirmButton()));
        editor = m_win->waitForPage<VuvoRozoEditDeskTopPage>(kEditor);
        QVERIFY(editor);
        QVERIFY(textIndex(editor->editLogic()->state(), "夏夜晚风 · 上次") >= 0);

        QVERIFY2(leaveWithoutSaving(editor), "leaving a recovered draft must ask");
        QVERIFY(testkit::waitUntil([] { return storedDraft().isEmpty(); }));
        QVERIFY(!m_win->topDialog());
    }

    // f. The authoring page opened by the admin from a template's detail: 提交模板 updates the
    // template; 删除模板 asks, then deletes it and closes the page.
    void theAdminSubmitsThenDeletesATemplate() {
        QVERIFY(startLoggedIn(kAdminPhone));
        auto* catalogue = openMenu<CatalogueDesktopPage>("card");
        QVERIFY(catalogue);
        const QString title = QStringLiteral("点歌卡 · 复古");
        int index = -1;
        qint64 id = 0;
        QVERIFY(testkit::waitUntil([&] {
            const QList<TemplateEntity> list = catalogue->catalogueLogic()->pagingState().list.value();
            for (int i = 0; i < list.size(); ++i)
                if (list[i].title.value_or(QString()) == title) {
                    index = i;
                    id = list[i].id.value_or(0);
                }
            return index >= 0;
        }));
        QWidget* item = nullptr;
        QVERIFY(testkit::waitUntil([&] {
            auto* grid = catalogue->grid()->findChild<UiLazyItemsView*>();
            return grid && (item = grid->itemWidget(index)) && item->isVisible();
        }));
        QVERIFY(m_win->click(item));
        auto* detail = m_win->waitForDialog<TemplateDetailDesktopDialog>();
        QVERIFY(detail);
        QVERIFY(testkit::waitUntil(
            [&] { return detail->detailLogic()->state().detail.has_value() && detail->editButton(); }));
        QVERIFY(m_win->click(detail->editButton()));
        auto* page = m_win->waitForPage<VuvoRozoAddDeskTopPage>(VuvoRozoRoutes::vuvoRozoAddPage.path);
        QVERIFY(page);
        QCOMPARE(page->nameField()->text(), title);

        QVERIFY(m_win->click(page->findChild<DeskTopButton*>("submit")));
        QVERIFY(m_win->waitForToast("保存模板成功"));
        QCOMPARE(m_win->router()->currentRoute(), VuvoRozoRoutes::vuvoRozoAddPage.path);

        QVERIFY(m_win->click(page->findChild<DeskTopButton*>("rail:删除模板")));
        auto* ask = m_win->waitForDialog<NormalDialog>();
        QVERIFY(ask);
        QCOMPARE(ask->values().title, QString("删除模板"));
        QVERIFY(m_win->click(ask->confirmButton()));
        QVERIFY(m_win->waitForPage<HomeDesktopPage>(kTabBar));
        QCOMPARE(m_win->router()->stackNames(), QStringList{kTabBar});
        const testkit::Reply gone =
            m_service.api("GET", "/v1/templates/" + std::to_string(id), nullptr, m_token);
        QVERIFY2(gone.code() != 0, gone.raw.c_str());
        QVERIFY(!m_win->topDialog());
    }

    // g. Bad input on the way: an export that cannot be written and a save the service refuses (the
    // space is full) say so in Chinese; the editor stays with the card and its draft, and leaving
    // still asks and does not go without the save. With room made, the same card is saved.
    void aFailedExportAndARefusedSaveKeepTheCard() {
        testkit::ServiceProcess full;
        QVERIFY(full.start({"--demo-space", "--template-quota", "4"}));
        m_svc = &full;
        testkit::pointAppAt(full);
        QVERIFY(startLoggedIn());
        const testkit::Json before = works();
        QCOMPARE(int(before.size()), 4);
        VuvoRozoEditDeskTopPage* editor = useTemplate("card", "夏夜歌词卡");
        QVERIFY(editor);
        QVERIFY(changeText(editor, "夏夜晚风", "夏夜晚风 · 留住"));

        // a folder that is not there: the export fails, the card stays
        m_win->answerSaveDialogsIn(m_out->filePath("gone/away"));
        QVERIFY(pressExportEntry(editor, "高清保存"));
        auto* progress = m_win->waitForDialog<SaverProgressDialog>();
        QVERIFY(progress);
        QVERIFY(testkit::waitUntil(
            [&] { return progress->logic()->phase() == SaverProgressLogic::Phase::failed; }));
        QCOMPARE(progress->shownSubtitle(), QString("任务执行失败"));
        QVERIFY(m_win->click(progress->findChild<QWidget*>("close")));
        QVERIFY(m_win->waitForNoDialog());

        // the full space refuses the save: its message, the editor and the draft stay
        QVERIFY(pressExportEntry(editor, "保存草稿"));
        const QString refused = QStringLiteral("作品空间已满（最多 4 个作品），请删除不需要的作品后再保存");
        QVERIFY2(m_win->waitForToast(refused), qPrintable(m_win->toasts().join(',')));
        QVERIFY(testkit::waitUntil([&] { return !m_win->overlays()->isLoading(); }));
        QCOMPARE(m_win->router()->currentRoute(), kEditor);
        QVERIFY(storedDraft().contains("夏夜晚风 · 留住"));
        QVERIFY(textIndex(editor->editLogic()->state(), "夏夜晚风 · 留住") >= 0);

        // "保存退出" refused as well: the editor does not go
        NormalDialog* ask = pressBack(editor);
        QVERIFY(ask);
        const int shown = int(m_win->toasts().count(refused));
        QVERIFY(m_win->click(ask->confirmButton()));
        QVERIFY(testkit::waitUntil([&] { return int(m_win->toasts().count(refused)) > shown; }));
        QVERIFY(testkit::waitUntil([&] { return !m_win->overlays()->isLoading(); }));
        QCOMPARE(m_win->router()->currentRoute(), kEditor);
        QVERIFY(storedDraft().contains("夏夜晚风 · 留住"));
        QCOMPARE(int(works().size()), 4);

        // room made elsewhere: the same card is saved on the way out
        QCOMPARE(m_svc
                     ->api("DELETE", "/v1/space_templates",
                           testkit::Json{{"ids", {before[0]["id"].get<qint64>()}}}, m_token)
                     .code(),
                 0);
        ask = pressBack(editor);
        QVERIFY(ask);
        QVERIFY(m_win->click(ask->confirmButton()));
        QVERIFY(m_win->waitForPage<HomeDesktopPage>(kTabBar));
        const testkit::Json after = works();
        QCOMPARE(int(after.size()), 4);
        QVERIFY(holdsText(work(after[0]["id"].get<qint64>()), "夏夜晚风 · 留住"));
        QVERIFY(testkit::waitUntil([] { return storedDraft().isEmpty(); }));
    }
    // h. The editor's cloud picker: "图库" on the card's panel, the 纹理 group of the starter space,
    // a picture pressed; the picker closes and the picture is the card's background.
    // 我的素材: the pictures of "全部" come from the service with their badge and title drawn in;
    // 批量编辑 puts the marks over them, a press selects a card, 退出管理 takes the marks off.
    void theAssetSpaceShowsItsPicturesAndMarksThemInEditMode() {
        QVERIFY(startLoggedIn());
        auto* space = openMenu<SpaceHomeDesktopPage>("space_source");
        QVERIFY(space);
        SpaceAssetListDesktopView* all = nullptr;
        const auto firstCard = [&]() -> SpaceMediaCard* {
            SpaceAssetTabDesktopPage* tab = space->tabPage(0);
            all = tab ? tab->listView(-1) : nullptr;
            UiLazyItemsView* items = all ? all->itemsView() : nullptr;
            auto* card = items ? qobject_cast<SpaceMediaCard*>(items->itemWidget(0)) : nullptr;
            return card && card->isVisible() ? card : nullptr;
        };
        QVERIFY(testkit::waitUntil([&] { return firstCard() != nullptr; }));
        QVERIFY(testkit::waitUntil([&] {
            for (int i : all->itemsView()->liveIndexes()) {
                auto* card = qobject_cast<SpaceMediaCard*>(all->itemsView()->itemWidget(i));
                if (card && card->isVisible() && card->phase() != UiThumbnailItem::Phase::loaded)
                    return false;
            }
            return true;
        }));
        const QImage plain = firstCard()->grab().toImage();

        QVERIFY(m_win->click(space->findChild<QWidget*>(QStringLiteral("批量编辑"))));
        QVERIFY(testkit::waitUntil([&] {
            SpaceMediaCard* card = firstCard();
            return card && all->listLogic()->isEdit() && card->grab().toImage() != plain;
        }));
        QVERIFY(m_win->click(firstCard()));
        QVERIFY(testkit::waitUntil([&] { return all->listLogic()->isSelected(firstCard()->item()); }));

        QVERIFY(m_win->click(space->findChild<QWidget*>(QStringLiteral("退出管理"))));
        QVERIFY(testkit::waitUntil([&] {
            SpaceMediaCard* card = firstCard();
            return card && !all->listLogic()->isEdit() && card->grab().toImage() == plain;
        }));
    }

    void aCloudPictureBecomesTheCardsBackground() {
        QVERIFY(startLoggedIn());
        VuvoRozoEditDeskTopPage* editor = useTemplate("card", "夏夜歌词卡");
        QVERIFY(editor);
        VuvorozoEditDeskTopLogic* logic = editor->editLogic();
        QCOMPARE(logic->state().selectIndex, -1); // nothing selected: the card's own panel
        QPushButton* gallery = nullptr;
        QVERIFY(testkit::waitUntil([&] {
            for (QPushButton* b : editor->findChildren<QPushButton*>("图库"))
                if (b->isVisible())
                    return (gallery = b) != nullptr;
            return false;
        }));
        // the opening's own step may still be on its way: count from a settled history
        QVERIFY(testkit::waitUntil([&] { return logic->pendingSteps() == 0; }));
        const size_t steps = logic->state().stepList.size();
        QVERIFY(m_win->click(gallery));
        QPointer<SelectSourceDesktopDialog> picker = m_win->waitForShown<SelectSourceDesktopDialog>();
        QVERIFY(picker);

        SpaceSourceDialogDesktopPage* pictures = nullptr;
        QAbstractButton* chip = nullptr;
        QVERIFY(testkit::waitUntil([&] {
            pictures = picker->tabPage(0);
            if (!pictures || !pictures->groupBar())
                return false;
            for (QAbstractButton* c : pictures->groupBar()->chips())
                if (c->text() == QStringLiteral("纹理") && c->isVisible())
                    return (chip = c) != nullptr;
            return false;
        }));
        QVERIFY(m_win->click(chip));
        SourceListDialogDesktopView* grid = nullptr;
        SourceAssetCell* cell = nullptr;
        QVERIFY(testkit::waitUntil([&] {
            for (auto* g : pictures->findChildren<SourceListDialogDesktopView*>())
                if (g->isVisible() && g->listLogic() &&
                    g->listLogic()->collection.title.value_or(QString()) == QStringLiteral("纹理"))
                    grid = g;
            return grid && (cell = grid->cellAt(0)) && cell->isVisible();
        }));
        const AssetsEntity picked = cell->item();
        QVERIFY(picked.fileUrl.has_value());
        QVERIFY(m_win->click(cell));
        QVERIFY(testkit::waitUntil([&] { return !picker || !picker->isVisible(); }));

        const CardTemplateEntity& doc = logic->state().templateInfo;
        QCOMPARE(doc.backgroundImage, picked.fileUrl);
        QVERIFY(QFileInfo::exists(doc.imgLocalFile.value_or(QString())));
        // one undo step holds it
        QVERIFY(testkit::waitUntil(
            [&] { return logic->pendingSteps() == 0 && logic->state().stepList.size() == steps + 1; }));
        QCOMPARE(m_win->router()->currentRoute(), kEditor);
    }
};

MIVORA_TEST(TstCardJourneys)
#include "tst_card_journeys.moc"
