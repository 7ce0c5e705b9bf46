/*
 * Checks the undo history of a card and the draft written along with it. Asking for a step starts
 * a timer, and when takeSteps lets it fire, the card is copied into the step list and a draft goes
 * out through the actions the harness was given. Undo and redo move an index through that list,
 * restore the card and write a draft again. The tests replace the draft's reader and writer with a
 * real preference store or with lambdas, to look at the stored text or to make a write fail.
 */
#include "dynamic_box_harness.h"
#include "test_kit.h"
#include "test_wait.h"

#include "common/service/sp_service.h"
#include "model/vuvorozo/card_edit_draft.h"
#include "widget/dynamic_box/draft_writer.h"

#include <stdexcept>

using namespace boxtest;

namespace {
// n changes of the first element's x, each with its own step.
void changeX(Harness& h, int n, int from = 1) {
    // The values run upwards from the given start: four changes give x = 1, 2, 3, 4, and one
    // change from 9 gives just 9. With n at 0 nothing happens.
    for (int i = 0; i < n; ++i) {
        h.edit(0).x = from + i;
        h.logic->saveStepNode();
        // The step has to be taken inside the loop. The card is copied when the timer fires, so
        // draining once at the end would give n steps that all hold the last x.
        h.takeSteps();
    }
}
} // namespace

class TstDynamicBoxHistory : public QObject {
    Q_OBJECT
private slots:
    // With 150 steps and room for 100, the oldest 50 fall out: the list then starts at x = 51 and
    // ends at 150, and the index points to its last entry, 99. A draft is written for each of the
    // 150, whether or not an old step was dropped.
    void historyKeepsTheNewestHundredSteps() {
        Harness h(document({element(1, WidgetType::text, 0, 0, 10, 10)}));
        changeX(h, 150);
        QCOMPARE(h.s().stepList.size(), std::size_t(100));
        QCOMPARE(h.s().stepIndex.value(), 99);
        QCOMPARE(h.s().stepList.front().widgets[0]->x, 51.0);
        QCOMPARE(h.s().stepList.back().widgets[0]->x, 150.0);
        QCOMPARE(h.drafts.size(), std::size_t(150));
    }

    void aStepIsCopiedWhenItsTimerFires() {
        Harness h(document({element(1, WidgetType::text, 0, 0, 10, 10)}));
        // Three requests are not merged into one. They give three steps, and all of them hold the
        // later x of 33.
        h.logic->saveStepNode();
        h.logic->saveStepNode();
        h.logic->saveStepNode();
        h.edit(0).x = 33; // after the calls, before the timers
        h.edit(0).isMoveSelect = true;
        QCOMPARE(h.takeSteps(), 3);
        QCOMPARE(h.s().stepList.size(), std::size_t(3));
        // The mark for moving together belongs to the editing session, not to the card, so it is
        // cleared in the stored copy.
        for (const auto& step : h.s().stepList) {
            QCOMPARE(step.widgets[0]->x, 33.0);
            QVERIFY(!step.widgets[0]->isMoveSelect);
        }
        h.edit(0).x = 44; // the live card moves on, the steps stay private
        QCOMPARE(h.s().stepList.back().widgets[0]->x, 33.0);
    }

    void undoThenChangeDropsTheRedoSteps() {
        Harness h(document({element(1, WidgetType::text, 0, 0, 10, 10)}));
        changeX(h, 4); // steps x = 1, 2, 3, 4
        // Two steps back from index 3 lead to index 1, where x is 2.
        h.logic->backStepNode();
        h.logic->backStepNode();
        QCOMPARE(h.s().stepIndex.value(), 1);
        QCOMPARE(h.at(0).x, 2.0);
        // The new step follows index 1, so the steps with 3 and 4 are dropped and the list becomes
        // 1, 2, 9.
        changeX(h, 1, 9);
        QCOMPARE(h.s().stepList.size(), std::size_t(3));
        QCOMPARE(h.s().stepList[2].widgets[0]->x, 9.0);
        // Both counters are noted here, because moves past either end must add nothing to them.
        const int updates = h.updates;
        const std::size_t drafts = h.drafts.size();
        h.logic->nextStepNode(); // at the last step
        QCOMPARE(h.s().stepIndex.value(), 2);
        // From index 2 the first two calls reach 1 and 0 and the third has nowhere to go. That
        // makes two updates and two drafts for three calls, and the redo at the last step above
        // added none.
        h.logic->backStepNode();
        h.logic->backStepNode();
        h.logic->backStepNode(); // at step 0
        QCOMPARE(h.s().stepIndex.value(), 0);
        QCOMPARE(h.updates, updates + 2);
        QCOMPARE(h.drafts.size(), drafts + 2);
        QVERIFY(h.crash->reports.empty());
    }

    void undoRestoresTheStepAndEndsSelectionAndModes() {
        Widgets video = element(2, WidgetType::video, 0, 0, 160, 90);
        video.videoWidget->minTrim = 0.1;
        video.videoWidget->maxTrim = 0.5;
        video.videoWidget->cacheMinCrop = {0.1, 0.2};
        video.videoWidget->cacheMaxCrop = {0.9, 0.8};
        Harness h(document({element(1, WidgetType::text, 0, 0, 10, 10), video}));
        // Step 0 holds x = 5, the first text and the trim and crop set up above. This is the state
        // that undo has to bring back.
        changeX(h, 1, 5);
        h.edit(0).x = 70;
        h.edit(0).textWidget->content = QStringLiteral("改了");
        h.edit(1).videoWidget->maxTrim = 0.9;
        // The player keeps its own trim beside the element's. It is changed by hand here, so that
        // the checks below can tell whether undo sets the player back as well.
        h.videos[0]->updateTrim(0, 0.9);
        h.edit(1).isBatchEditSelect = true;
        changeX(h, 0);
        h.logic->saveStepNode();
        h.takeSteps();
        // Puts the editor into a selection, a batch edit, another menu, an open side list and a
        // group, so that undo has something to end in each of them.
        h.logic->selectItemAddBorder(0);
        h.s().isBatchEdit = true;
        h.s().currentMenu = MenuEntity(BottomMenu::layer);
        h.s().isShowLeftOrder = true;
        h.s().groupList = {1};

        h.logic->backStepNode();
        QCOMPARE(h.at(0).x, 5.0);
        QCOMPARE(h.at(0).textWidget->content, std::optional<QString>(QStringLiteral("文字1")));
        QCOMPARE(h.at(1).videoWidget->maxTrim, 0.5);
        // The player is given the trim and the cached crop of the restored element. Restoring the
        // element alone would leave it playing the range up to 0.9.
        QCOMPARE(h.videos[0]->minTrim(), 0.1);
        QCOMPARE(h.videos[0]->maxTrim(), 0.5);
        QCOMPARE(h.videos[0]->minCrop(), QPointF(0.1, 0.2));
        QCOMPARE(h.videos[0]->maxCrop(), QPointF(0.9, 0.8));
        QCOMPARE(h.s().selectIndex, -1);
        QVERIFY(!h.s().selectBox);
        QVERIFY(h.s().groupList.empty());
        QVERIFY(!h.s().isBatchEdit.value());
        QCOMPARE(h.s().currentMenu.value().menuType, BottomMenu::canvas);
        QVERIFY(!h.s().isShowLeftOrder.value());
        // Redo brings back x = 70, but not the batch mark that was set when the step was stored,
        // as marks are kept out of steps.
        h.logic->nextStepNode();
        QCOMPARE(h.at(0).x, 70.0);
        QVERIFY(!h.at(1).isBatchEditSelect);
    }

    // The expected drafts are compared as text, so the order of the keys counts as much as their
    // values. The same document sits under a different key, and at a different place, depending on
    // the page type.
    void draftHoldsTheCardInTheFormOfItsPage_data() {
        QTest::addColumn<int>("pageType");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("new template, no tags, typed name")
            << 0
            << QByteArray(
                   R"({"pageType":0,"data":{"id":null,"userId":null,"type":"song","colorIds":[0],)"
                   R"("colors":null,"styleIds":[0],"styles":null,"ratioIds":[0],"ratios":null,"labelIds":[0],)"
                   R"("labels":null,"title":"我的模板","thumbnailUrl":null,"status":null,"isFavorite":null,)"
                   R"("description":null,"width":null,"height":null,"createdAt":null,"updatedAt":null,)"
                   R"("structureData":DOC}})");
        QTest::newRow("card from a template")
            << 1
            << QByteArray(
                   R"({"pageType":1,"data":{"structureData":DOC,"id":null,"userId":null,"type":"song",)"
                   R"("collectionId":null,"title":null,"thumbnailUrl":null,"status":null,"createdAt":null,)"
                   R"("updatedAt":null}})");
        // A bare document has no record around it, so the template type stands beside the data
        // instead of inside it.
        QTest::newRow("bare document")
            << 2 << QByteArray(R"({"pageType":2,"templateType":"song","data":DOC})");
    }
    void draftHoldsTheCardInTheFormOfItsPage() {
        QFETCH(int, pageType);
        QFETCH(QByteArray, expected);
        Harness h(document({element(1, WidgetType::text, 0, 0, 10, 10)}), pageType);
        h.s().templateType = TemplateType::song;
        h.s().templateName = QStringLiteral("我的模板");
        h.edit(0).isBatchEditSelect = true;
        h.logic->saveStepNode();
        h.takeSteps();
        QCOMPARE(h.drafts.size(), std::size_t(1));
        // DOC stands for the document's own text, which is filled in from the live card, so the
        // rows spell out just the record around it.
        expected.replace("DOC", json::dump(h.s().templateInfo.toJson()));
        QCOMPARE(json::dump(h.drafts[0]), expected);
    }

    void draftIsStoredAsAnObjectPreference() {
        // The folder and the preferences are declared before the harness, since the actions refer
        // to them and must not outlive them.
        QTemporaryDir dir;
        SpService sp(std::make_unique<MemorySecretStore>(), dir.filePath("prefs.ini"));
        testkit::waitFor(sp.init());
        DynamicBoxActions deps;
        // The writer goes to the preference file by its path, while reading goes through the
        // service. The test thus also shows that the service can read what the writer put there.
        deps.draftWriter = std::make_shared<DraftWriter>(sp.filePath());
        deps.readDraftText = [&] { return sp.getString(SpKeys::kCardEditDraft); };
        Harness h(document({element(1, WidgetType::text, 10, 0, 10, 10)}), 2, deps);
        h.logic->markReady();
        h.takeSteps();
        h.edit(0).x = 99; // after the step: the draft keeps the card as it was at the step
        // Flushing first means the check does not depend on when the writer gets round to its
        // work.
        h.logic->flushDraft();
        QVERIFY(sp.getString(SpKeys::kCardEditDraft)
                    .startsWith(R"({"object":{"pageType":2,"templateType":"card","data":{)"));
        // getString gives the raw text with the object wrapper around it, while getObject hands
        // back the record inside, which is the form fromJson reads.
        const auto restored = CardEditDraft::fromJson(sp.getObject(SpKeys::kCardEditDraft));
        QVERIFY(restored && restored->document);
        QCOMPARE(restored->document->widgets.size(), std::size_t(1));
        QCOMPARE(restored->document->widgets[0]->x, 10.0);
    }

    // The writer reuses the text of elements it already wrote: after any change of the list the
    // draft must still be the whole record's text.
    void reusedElementTextGivesTheWholeRecord_data() {
        QTest::addColumn<int>("pageType");
        QTest::newRow("authoring") << 0;
        QTest::newRow("card") << 1;
        QTest::newRow("bare") << 2;
    }
    void reusedElementTextGivesTheWholeRecord() {
        QFETCH(int, pageType);
        CardTemplateEntity doc = document(
            {element(1, WidgetType::text, 0, 0, 10, 10), element(2, WidgetType::image, 5, 5, 20, 20),
             element(3, WidgetType::shape, 9, 9, 30, 30), element(4, WidgetType::video, 1, 2, 160, 90)});
        // Gives the card a second list beside the elements, so that the text around the elements
        // is not trivial.
        doc.textAreas = std::vector<TextArea>{TextArea{}};
        // Reads the document anew at each call, so a draft reflects the changes made up to then.
        const auto draftOf = [&] {
            switch (pageType) {
            case 0:
                return CardEditDraft::authoring(std::nullopt, TemplateType::song, {}, doc);
            case 1:
                return CardEditDraft::card(std::nullopt, TemplateType::song, doc);
            default:
                return CardEditDraft::bare(TemplateType::song, doc);
            }
        };
        // The changes build on each other, so their order matters. By id, the list goes from 1, 2,
        // 3, 4 to 5, 1, 2, 3, 4 by the insertion, to 5, 1, 3, 4 by the removal, to 3, 1, 5, 4 by
        // the swap and to 3, 1, 5, 4, 3 by the repeated handle. The quotes in the changed text
        // need escaping, and the empty list followed by a new element checks the separators
        // between elements.
        const std::vector<std::pair<const char*, std::function<void()>>> changes{
            {"first draft", [] {}},
            {"nothing changed", [] {}},
            {"one element moved", [&] { doc.widgets[1].edit().x = 77; }},
            {"a payload changed",
             [&] { doc.widgets[0].edit().textWidget->content = QStringLiteral("新的\"文字\""); }},
            {"element added below",
             [&] { doc.widgets.insert(doc.widgets.begin(), element(5, WidgetType::shape, 0, 0, 1, 1)); }},
            {"element removed", [&] { doc.widgets.erase(doc.widgets.begin() + 2); }},
            {"order changed", [&] { std::swap(doc.widgets[0], doc.widgets[2]); }},
            {"one handle twice", [&] { doc.widgets.push_back(doc.widgets[0]); }},
            {"card changed around the list", [&] { doc.backgroundColor = QStringLiteral("#000000"); }},
            {"empty list", [&] { doc.widgets.clear(); }},
            {"elements again", [&] { doc.widgets.push_back(element(6, WidgetType::text, 3, 3, 9, 9)); }},
        };
        // One encoder serves the whole run. A new one for each draft would have no earlier text to
        // reuse, and the test would show nothing.
        DraftEncoder encoder;
        for (const auto& [what, change] : changes) {
            change();
            const CardEditDraft draft = draftOf();
            // The encoder's output has to equal the plain dump byte for byte, wrapper included.
            // The change's name is printed on failure.
            QVERIFY2(encoder.encode(draft) == json::dump(Json{{"object", draft.toJson()}}), what);
        }
    }

    void anUnreadableDraftIsKeptAndTheUserTold() {
        // The JSON itself parses, but the width is a word where a number belongs, so the draft
        // can't be read as a card.
        QString stored = QStringLiteral(R"({"object":{"pageType":2,"data":{"width":"wide"}}})");
        DynamicBoxActions deps;
        deps.readDraftText = [&] { return stored; };
        // Writing replaces the stored text, as the real preference would. The old draft survives
        // only if it was set aside before that.
        deps.writeDraft = [&](const Json& d) { stored = json::dumpString(Json{{"object", d}}); };
        Harness h(document({}), 2, deps);
        h.logic->saveTheDraftLocally();
        QCOMPARE(h.toasts.size(), 1);
        // The path is whatever follows the first space of the message, so a path with spaces of
        // its own stays whole.
        const QString path = h.toasts[0].section(' ', 1);
        // The message shows the path with the platform's separators, so it is turned back into
        // Qt's form.
        QFile kept(QDir::fromNativeSeparators(path));
        QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(path));
        // The kept file holds the old text unchanged, including the wrapper.
        QCOMPARE(kept.readAll(), QByteArray(R"({"object":{"pageType":2,"data":{"width":"wide"}}})"));
        kept.remove();
        h.logic->saveTheDraftLocally(); // checked once per editor
        QCOMPARE(h.toasts.size(), 1);
    }

    void anErrorInTheUndoPathResetsTheHistoryButNotTheChange() {
        int failures = 1;
        std::vector<Json> written;
        DynamicBoxActions deps;
        // The first two drafts go through and the third throws. The counter lets a single write
        // fail, so the draft that follows the reset can be stored.
        deps.writeDraft = [&](const Json& d) {
            if (failures > 0 && written.size() == 2) {
                --failures;
                throw std::runtime_error("disk gone");
            }
            written.push_back(d);
        };
        Harness h(document({element(1, WidgetType::text, 0, 0, 10, 10)}), 2, deps);
        changeX(h, 3); // the third step's draft write fails
        // The exception ends in a crash report and does not reach the caller, so the loop in
        // changeX simply finishes.
        QCOMPARE(h.crash->reports.size(), std::size_t(1));
        QCOMPARE(h.crash->reports[0].where, QStringLiteral("saveStepNode"));
        QCOMPARE(h.crash->reports[0].error, QStringLiteral("disk gone"));
        QCOMPARE(json::dump(h.crash->reports[0].extra), QByteArray(R"({"id":42})"));
        // The history is emptied, but the card keeps x = 3, and a draft of it is written at once.
        // With the two earlier ones that makes three.
        QVERIFY(h.s().stepList.empty());
        QCOMPARE(written.size(), std::size_t(3)); // the draft of the current card after the reset
        QCOMPARE(written.back()["data"]["widgets"][0]["x"].get<double>(), 3.0);
        // With no steps left, the index can't tell that the card was changed, yet the answer has
        // to stay yes, or the user's edits would pass for an untouched card.
        QVERIFY(h.logic->isDocumentChanged());

        changeX(h, 1, 8); // a new history starts at step 0
        QCOMPARE(h.s().stepList.size(), std::size_t(1));
        QCOMPARE(h.s().stepIndex.value(), 0);
        // Index 0 normally means unchanged, as the fresh card below shows after its first step.
        // After a reset the earlier change still counts.
        QVERIFY(h.logic->isDocumentChanged());
        Harness fresh(document({element(1, WidgetType::text, 0, 0, 10, 10)}));
        changeX(fresh, 1);
        QVERIFY(!fresh.logic->isDocumentChanged());
        // The second step is the first real change, because the first one merely records the card
        // as it was opened.
        changeX(fresh, 1);
        QVERIFY(fresh.logic->isDocumentChanged());
    }

    // An edit whose step is still due (a text committed by the very press on ←) already counts;
    // the first step of a card that is opening does not.
    void aChangeWhoseStepIsStillDueCounts() {
        Harness h(document({element(1, WidgetType::text, 0, 0, 10, 10)}));
        h.logic->saveStepNode(); // the card opening
        QVERIFY(!h.logic->isDocumentChanged());
        QCOMPARE(h.takeSteps(), 1);
        h.edit(0).x = 5;
        // One step is stored and a second is due, so the change counts before the timer fires, and
        // it goes on counting afterwards.
        h.logic->saveStepNode();
        QVERIFY(h.logic->isDocumentChanged());
        QCOMPARE(h.takeSteps(), 1);
        QVERIFY(h.logic->isDocumentChanged());
    }
};

MIVORA_TEST(TstDynamicBoxHistory)
#include "tst_dynamic_box_history.moc"
