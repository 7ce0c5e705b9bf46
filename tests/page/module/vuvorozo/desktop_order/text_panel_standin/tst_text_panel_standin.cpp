// A seed song card of the stand-in service: its texts edited one by one and in batch through the
// text panels, and every edit undone again.
#include "../../../../../common/http/net_fixture.h"
#include "app_session.h"
#include "service_process.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "page/module/vuvorozo/common_widget/commit_line_edit.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_batch_edit_text_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/panel_icon_button.h"
#include "page/module/vuvorozo/desktop_order/order_test_util.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"
#include "widget/dynamic_box/dynamic_box_harness.h"

#include <QPlainTextEdit>
#include <QStandardPaths>

class TstTextPanelStandIn : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

    // The first seed song card with at least two texts.
    std::optional<CardTemplateEntity> seedSongCard() {
        // Just one request is made, so a fitting card has to be among the at most 30 songs it
        // returns.
        Json query = Json::object();
        query["offset"] = 1;
        query["limit"] = 30;
        query["type"] = "song";
        const auto page = testkit::waitFor(ApiService::to().cardProvider().getTemplatesList(query));
        if (!page || !page->list)
            return std::nullopt;
        for (const TemplateEntity& t : *page->list) {
            // The list entry supplies only the id; the widgets are read from the detail answer. A
            // card whose detail fails to load is skipped, not treated as the end of the search.
            const auto detail =
                testkit::waitFor(ApiService::to().cardProvider().getTemplateDetail(t.id.value_or(0)));
            if (!detail || !detail->structureData)
                continue;
            int texts = 0;
            for (const WidgetRef& w : detail->structureData->widgets)
                texts += w->textWidget ? 1 : 0;
            if (texts >= 2)
                return detail->structureData;
        }
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase() {
        // Must come before anything asks for a standard path, so that files land in Qt's test
        // locations and not in the user's own.
        QStandardPaths::setTestModeEnabled(true);
        MIVORA_START_STAND_IN(m_service);
    }
    void cleanupTestCase() { testkit::unpointApp(); }

    void seedSongCardEditedSinglyAndInBatchWithUndo() {
        NetEnv env;
        // seedSongCard reaches the service through ApiService::to(), so the instance has to be
        // registered first.
        Get::put<ApiService>(std::make_unique<ApiService>());
        const std::optional<CardTemplateEntity> card = seedSongCard();
        QVERIFY2(card, "no seed song card with two texts");

        boxtest::Harness h(*card, 1);
        h.s().templateType = TemplateType::song;
        // Indexes are kept, not ids, and the same ones address the untouched copy at the end. This
        // holds because no edit here adds, removes or reorders elements.
        std::vector<int> texts;
        for (std::size_t i = 0; i < h.s().widgetList().size(); ++i)
            if (h.s().widgetList()[i]->textWidget)
                texts.push_back(int(i));
        // Has to be taken before the first edit, since the last loop compares against it.
        const CardTemplateEntity before = h.s().templateInfo;
        // Gives undo a base state to come back to. The takeSteps call then empties the count, so
        // each later check sees only the steps of its own edit.
        h.logic->saveStepNode();
        h.takeSteps();

        // one text: a size and bold, each its own step
        h.tap(texts[0]);
        {
            EditOrderTextWidget panel(*h.logic);
            auto* size =
                qobject_cast<CommitLineEdit*>(ordertest::child<InputWidget>(&panel, "sizeField")->editor());
            size->typeText("77");
            ordertest::leave(size);
            QCOMPARE(h.at(texts[0]).textWidget->fontSize, 77.0);
            QCOMPARE(h.takeSteps(), 1);
            // A seed card may already be bold, so the test expects the opposite of what it finds
            // instead of a fixed value.
            const bool bold = h.at(texts[0]).textWidget->fontBold;
            ordertest::child<QAbstractButton>(&panel, "style:bold")->click();
            QCOMPARE(h.at(texts[0]).textWidget->fontBold, !bold);
            QCOMPARE(h.takeSteps(), 1);
        }

        // every text marked: the lines go out from left to right
        h.logic->clearFocus();
        // The mark is set on each element directly, and batch mode is switched on only afterwards,
        // before the panel is built.
        for (int i : texts)
            h.edit(i).isBatchEditSelect = true;
        h.s().isBatchEdit.set(true);
        QStringList placed;
        {
            EditOrderBatchEditTextWidget panel(*h.logic);
            QStringList lines;
            for (int k = 1; k <= 40; ++k)
                lines << QStringLiteral("第%1首").arg(k);
            auto* content = qobject_cast<QPlainTextEdit*>(
                ordertest::child<InputWidget>(&panel, "contentField")->editor());
            content->setPlainText(lines.join('\n'));
            ordertest::leave(content);
            // One step for the whole batch, however many texts received a line.
            QCOMPARE(h.takeSteps(), 1);
            // Widget order need not follow position, so the leftmost text is searched by x. The
            // first line ends in 首 right after the 1, so "第10首" could not pass for it.
            int leftmost = texts[0];
            for (int i : texts)
                if (h.at(i).x < h.at(leftmost).x)
                    leftmost = i;
            QVERIFY(h.at(leftmost).textWidget->content.value_or("").startsWith("第1首"));
        }

        // undone step by step, the card is as the service gave it
        for (int k = 0; k < 3; ++k)
            h.logic->backStepNode();
        // Three undos match the three counted steps: size, bold and batch. Batch mode is expected
        // to be off again as well, although the test had switched it on directly.
        QVERIFY(!h.s().isBatchEdit.value());
        for (int i : texts) {
            const TextWidget& now = *h.at(i).textWidget;
            const TextWidget& was = *before.widgets[std::size_t(i)]->textWidget;
            QCOMPARE(now.content, was.content);
            QCOMPARE(now.fontSize, was.fontSize);
            QCOMPARE(now.fontBold, was.fontBold);
        }
    }
};

MIVORA_TEST(TstTextPanelStandIn)
#include "tst_text_panel_standin.moc"
