// The card editor's export menu, PNG export, save into the template space and leave guard.
#include "desk_harness.h"
#include "page/module/vuvorozo/logic/recovered_draft.h"
#include "test_kit.h"

#include <QCoro/QCoroTimer>
#include <QImage>

using namespace desktest;

namespace {
// A template route argument with one text element of id 11, the element cardSaveChange() edits.
QVariant cardSaveTemplate(qint64 id) {
    TemplateDetailEntity r;
    r.id = id;
    r.type = TemplateType::song;
    r.title = QStringLiteral("夏日歌单");
    r.structureData = cardWith({element(11, WidgetType::text, 10, 10, 100, 40)});
    return QVariant::fromValue(r);
}

// The id decides between update and create, and the collection is where a create goes. The fixed
// title is compared again when an update is checked.
QVariant cardSaveSpace(std::optional<qint64> id, std::optional<qint64> collection,
                       std::vector<Widgets> elements = {element(11, WidgetType::text, 10, 10, 100, 40)}) {
    SpaceDetailEntity r;
    r.id = id;
    r.collectionId = collection;
    r.type = TemplateType::poster;
    r.title = QStringLiteral("我的歌单");
    r.structureData = cardWith(std::move(elements));
    return QVariant::fromValue(r);
}

// The card has changed since it opened: the first step, an edit and its step.
void cardSaveChange(EditHarness& h) {
    // The opening step must be taken before the edit, so that the edit is a change against it.
    // Needs element 11 on the card. A QVERIFY that fails in here returns from this helper, not
    // from the test that called it.
    h.logic->onReady();
    h.takeSteps();
    QVERIFY(h.logic->editElement(
        11, [](Widgets& w) { w.x += 5; }, DynamicBoxLogic::Edit::step));
    h.takeSteps();
    QVERIFY(h.logic->isDocumentChanged());
}

// Flattens each entry to its text, with /closes added when it closes the menu, so one list
// comparison covers wording, order and flag.
QStringList cardSaveTexts(const std::vector<ExportMenuEntry>& entries) {
    QStringList texts;
    for (const ExportMenuEntry& e : entries)
        texts << e.text + (e.closesMenu ? QStringLiteral("/closes") : QString());
    return texts;
}
} // namespace

class TstCardSave : public QObject {
    Q_OBJECT
private slots:
    // idOrCollection is what SpaceCall::id should hold: the record's id for an update, the
    // collection for a create, with -1 where there is no collection. closes says whether the
    // editor is left after the save.
    void saveBranches_data() {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<bool>("isNewDraft");
        QTest::addColumn<bool>("isQuit");
        QTest::addColumn<bool>("update");
        QTest::addColumn<qint64>("idOrCollection");
        QTest::addColumn<qint64>("templateId");
        QTest::addColumn<bool>("closes");
        QTest::newRow("template: create, stay")
            << cardSaveTemplate(42) << false << false << false << qint64(-1) << qint64(42) << false;
        QTest::newRow("template, 保存退出: create, close")
            << cardSaveTemplate(42) << false << true << false << qint64(-1) << qint64(42) << true;
        // An id on the record turns the save into an update, and this closes the editor though
        // isQuit is false.
        QTest::newRow("space record: update, close")
            << cardSaveSpace(7, 3) << false << false << true << qint64(7) << qint64(0) << true;
        // isNewDraft overrides the id 7: the copy is created in collection 3 and the original
        // record is not updated.
        QTest::newRow("另存草稿: create in its group, stay")
            << cardSaveSpace(7, 3) << true << false << false << qint64(3) << qint64(0) << false;
        QTest::newRow("space record without id: create")
            << cardSaveSpace(std::nullopt, std::nullopt) << false << false << false << qint64(-1) << qint64(0)
            << false;
        QTest::newRow("bare canvas: create") << QVariant(blankCanvas(TemplateType::card)) << false << false
                                             << false << qint64(-1) << qint64(0) << false;
    }
    void saveBranches() {
        QFETCH(QVariant, argument);
        QFETCH(bool, isNewDraft);
        QFETCH(bool, isQuit);
        QFETCH(bool, update);
        QFETCH(qint64, idOrCollection);
        QFETCH(qint64, templateId);
        QFETCH(bool, closes);
        EditHarness h(argument);
        testkit::waitFor(h.logic->saveDraft(isNewDraft, isQuit));

        QCOMPARE(h.save.loading, QStringList{"保存草稿中"});
        QCOMPARE(h.save.captureRatios, std::vector<double>{1.0});
        QCOMPARE(h.save.uploads.size(), std::size_t(1));
        QCOMPARE(h.save.uploads[0].second, ResourceType::asset_image);
        QCOMPARE(h.save.spaceCalls.size(), std::size_t(1));
        const SaveFakes::SpaceCall& call = h.save.spaceCalls[0];
        QCOMPARE(call.update, update);
        QCOMPARE(call.id, idOrCollection);
        // The fake upload builds this from the last part of coverPath, so it is the uploaded key,
        // not the local path, that reaches the service.
        QCOMPARE(call.key, QString("cover/1700000000000.png"));
        QCOMPARE(call.document, h.s().templateInfo.toJson());
        QCOMPARE(call.width, h.s().templateInfo.width);
        if (update) {
            QCOMPARE(call.title, QString("我的歌单"));
        } else {
            // Checked for creates alone, since the fake leaves these fields at their defaults for
            // an update.
            QCOMPARE(call.templateId, templateId);
            QCOMPARE(call.type, h.s().templateType);
            // the platform's file name, not the whole path
            QCOMPARE(call.fileName, QString("1700000000000.png"));
        }
        QVERIFY(h.toasts.contains("保存草稿成功"));
        QCOMPARE(h.save.closes.size(), std::size_t(closes ? 1 : 0));
        // The editor closes with the record the service returned: id 7 echoed for the update, 500
        // from the fake create.
        if (closes)
            QCOMPARE(h.save.closes[0].value<SpaceDetailEntity>().id, std::optional<qint64>(update ? 7 : 500));
        QVERIFY(!h.s().isCapturing);
        QVERIFY(!h.logic->isSaving());
        // the editor stays bound to what it was opened with
        QCOMPARE(h.s().spaceDetail.has_value(), argument.canConvert<SpaceDetailEntity>());
    }

    // The number picks the one thing that fails; the other two succeed, so each row isolates a
    // stage of the save.
    void failedSavesSendNothingOrKeepTheEditor_data() {
        QTest::addColumn<int>("failure");
        QTest::newRow("media upload") << 0;
        QTest::newRow("cover upload") << 1;
        QTest::newRow("service") << 2;
    }
    void failedSavesSendNothingOrKeepTheEditor() {
        QFETCH(int, failure);
        Widgets picture = image(12, "/ok/new.png");
        EditHarness h(cardSaveSpace(7, 3, {picture}));
        h.fakes.failing << "/ok/new.png";
        if (failure != 0)
            h.fakes.failing.clear();
        h.save.coverFails = failure == 1;
        h.save.spaceFails = failure == 2;
        testkit::waitFor(h.logic->saveDraft());

        // Two separate lists: a media failure is reported through the command fakes, a cover
        // failure through the save fakes, and a service failure adds to neither.
        QCOMPARE(h.fakes.errors, failure == 0 ? QStringList{"图片未上传成功，请重新提交"} : QStringList{});
        QCOMPARE(h.save.errors, failure == 1 ? QStringList{"保存失败"} : QStringList{});
        // Failed uploads must stop the save before the service is called; only the service case
        // gets as far as one call.
        QCOMPARE(h.save.spaceCalls.size(), std::size_t(failure == 2 ? 1 : 0));
        QVERIFY(!h.toasts.contains("保存草稿成功"));
        QVERIFY(h.save.closes.empty());
        QVERIFY(!h.s().isCapturing);
        // a later save may try again
        h.fakes.failing.clear();
        h.save.coverFails = h.save.spaceFails = false;
        testkit::waitFor(h.logic->saveDraft());
        QVERIFY(h.toasts.contains("保存草稿成功"));
    }

    void aSecondSaveWhileOneRunsIsIgnored() {
        EditHarness h(cardSaveTemplate(42));
        // deps() puts new fake providers in Get, while the calls still land in h.save. wait is
        // then made to really suspend for 30 ms: the harness's own returns at once, so the first
        // save could be over before the second begins.
        EditorSaveActions deps = h.save.deps();
        deps.wait = [](int) -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::milliseconds(30)); };
        h.logic->saveDeps = deps;
        // A QCoro task starts running when called, so the save has already begun when isSaving()
        // is read. The task is kept to be waited for below.
        QCoro::Task<void> first = h.logic->saveDraft();
        QVERIFY(h.logic->isSaving());
        testkit::waitFor(h.logic->saveDraft());
        testkit::waitFor(std::move(first));
        QCOMPARE(h.save.spaceCalls.size(), std::size_t(1));
        QVERIFY(!h.logic->isSaving());
    }

    void exportMenuEntries_data() {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QStringList>("texts");
        const QStringList exports{"高清保存", "超清保存"};
        QTest::newRow("template") << cardSaveTemplate(1) << exports + QStringList{"保存草稿/closes"};
        QTest::newRow("space record")
            << cardSaveSpace(7, 3) << exports + QStringList{"另存草稿/closes", "保存草稿/closes"};
        // An id of 0 counts as no saved record, so the entry for saving a separate draft is
        // missing, as it is for a template.
        QTest::newRow("space record with id 0")
            << cardSaveSpace(0, 3) << exports + QStringList{"保存草稿/closes"};
    }
    void exportMenuEntries() {
        QFETCH(QVariant, argument);
        QFETCH(QStringList, texts);
        EditHarness h(argument);
        QCOMPARE(cardSaveTexts(h.logic->exportMenuEntries()), texts);
    }

    void aCardWithAVideoExportsVideoFromBothEntries() {
        Widgets clip = element(12, WidgetType::video, 0, 0, 320, 180);
        // 12.6 seconds is offered as 12: the fraction is cut off, not rounded.
        clip.videoWidget->duration = 12.6;
        EditHarness h(cardSaveSpace(7, 3, {element(11, WidgetType::text, 10, 10, 100, 40), clip}));
        // Entries 0 and 1 are the two export entries, which for a card with a video ask for a
        // length first. The harness gives none back.
        for (int entry : {0, 1}) {
            h.logic->exportMenuEntries()[std::size_t(entry)].run();
            QTRY_COMPARE(h.lengthAsks.size(), entry + 1);
        }
        QCOMPARE(h.lengthAsks, (QStringList{"12", "12"}));
        QVERIFY(h.save.captureRatios.empty()); // never a PNG
    }

    // The window size must not reach the file: 2000 × 2000 times 1.0 or 1.5 gives 2000 or 3000
    // pixels a side in either area.
    void pngHasTheCardsOwnSize_data() {
        QTest::addColumn<QSizeF>("area"); // the canvas area of a 1280 or a 640 wide window
        QTest::addColumn<bool>("superDefinition");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280, ×1.0") << QSizeF(974, 762) << false << QSize(2000, 2000);
        QTest::newRow("1280, ×1.5") << QSizeF(974, 762) << true << QSize(3000, 3000);
        QTest::newRow("640, ×1.0") << QSizeF(487, 381) << false << QSize(2000, 2000);
        QTest::newRow("640, ×1.5") << QSizeF(487, 381) << true << QSize(3000, 3000);
    }
    void pngHasTheCardsOwnSize() {
        QFETCH(QSizeF, area);
        QFETCH(bool, superDefinition);
        QFETCH(QSize, size);
        EditHarness h(blankCanvas(TemplateType::card));
        h.area = area;
        // The scale is worked out again because the harness opened with its default area of 974 ×
        // 700.
        h.logic->updateDocumentScale();
        // Without this the capture gives just the bytes PNG, which do not decode as an image.
        h.save.realCapture = true;
        testkit::waitFor(h.logic->exportImage(superDefinition));
        const QImage png = QImage::fromData(h.save.savedPng, "PNG");
        QCOMPARE(png.size(), size);
        // The middle pixel shows that the card was painted and not just sized: a blank card is
        // white.
        QCOMPARE(png.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::white));
        SaverProgressLogic& p = *h.save.progress;
        QVERIFY(!p.showPercentage.value());
        QCOMPARE(p.title.value(), QString("导出成功"));
        QCOMPARE(p.progress.value(), 100.0);
        QCOMPARE(p.subtitle.value(), QString("图片已导出至 /home/user/Downloads/card.png"));
        QVERIFY(!p.failed.value());
        QVERIFY(!h.s().isCapturing);
    }

    void pngExportEndsQuietlyOrFails() {
        EditHarness refused(blankCanvas(TemplateType::card));
        // Refusing the storage permission ends the export before anything is drawn, and
        // isCapturing must be false again.
        refused.save.permission = false;
        testkit::waitFor(refused.logic->exportImage());
        QVERIFY(refused.save.captureRatios.empty());
        QVERIFY(!refused.s().isCapturing);

        EditHarness cancelled(blankCanvas(TemplateType::card));
        // An empty path is a cancelled save dialog: the progress is marked failed but keeps the
        // title it had while exporting.
        cancelled.save.savePngAs.clear();
        testkit::waitFor(cancelled.logic->exportImage());
        QVERIFY(cancelled.save.progress->failed.value());
        QCOMPARE(cancelled.save.progress->title.value(), QString("正在导出中..."));

        // the dialog closed early: the export goes on without it
        EditHarness closed(blankCanvas(TemplateType::card));
        closed.save.progress.reset();
        testkit::waitFor(closed.logic->exportImage(true));
        QCOMPARE(closed.save.captureRatios, std::vector<double>{1.5});
        QVERIFY(!closed.save.savedPng.isEmpty());
    }

    void leavingAsksOnlyAfterAChange_data() {
        QTest::addColumn<bool>("change");
        QTest::addColumn<int>("answer"); // ConfirmAnswer
        QTest::addColumn<int>("closes");
        QTest::addColumn<int>("creates");
        QTest::newRow("unchanged: closes at once") << false << -1 << 1 << 0;
        QTest::newRow("仅退出") << true << int(ConfirmAnswer::cancel) << 1 << 0;
        QTest::newRow("保存退出") << true << int(ConfirmAnswer::confirm) << 1 << 1;
        QTest::newRow("closed beside") << true << int(ConfirmAnswer::dismissed) << 0 << 0;
    }
    void leavingAsksOnlyAfterAChange() {
        QFETCH(bool, change);
        QFETCH(int, answer);
        QFETCH(int, closes);
        QFETCH(int, creates);
        EditHarness h(cardSaveTemplate(42));
        if (change)
            cardSaveChange(h);
        // Queued before leaving starts; with an empty queue the fake would answer dismissed.
        if (answer >= 0)
            h.save.answers.push_back(ConfirmAnswer(answer));
        h.logic->onWillPop();
        QTRY_COMPARE(int(h.save.closes.size()), closes);
        QCOMPARE(int(h.save.spaceCalls.size()), creates);
        QCOMPARE(int(h.save.confirms.size()), change ? 1 : 0);
        if (change) {
            QCOMPARE(h.save.confirms[0].title, QString("退出编辑"));
            QCOMPARE(h.save.confirms[0].text, QString("未完成的作品将会保存到“我的空间”"));
            QCOMPARE(h.save.confirms[0].cancel, QString("仅退出"));
            QCOMPARE(h.save.confirms[0].confirm, QString("保存退出"));
        }
        // Leaving without a save closes with an invalid QVariant; after a save it carries the
        // record.
        if (closes == 1)
            QCOMPARE(h.save.closes[0].isValid(), creates == 1); // with the saved record
    }

    void aQuietChangeMakesLeavingAsk() {
        EditHarness h(cardSaveTemplate(42));
        h.logic->onReady();
        // The opening step is drained, so the quiet change is the one difference left to cause the
        // question.
        h.takeSteps();
        h.logic->saveQuietChange(); // a lock or a switch takes no step
        h.logic->onWillPop();
        QTRY_COMPARE(int(h.save.confirms.size()), 1);
    }

    // A card reopened from the draft of an earlier run was never saved anywhere: leaving it
    // unchanged still asks, until a save has put it in the space.
    void aRecoveredDraftAsksUntilItIsSaved_data() {
        QTest::addColumn<QVariant>("opened");
        QTest::newRow("saved work") << cardSaveSpace(5, 9);
        QTest::newRow("from a template") << cardSaveTemplate(42);
        // The third form of route argument: a map with the document under templateEntity, as there
        // is no record to hold it.
        QVariantMap bare;
        bare.insert("isDraft", true);
        bare.insert("type", QVariant::fromValue(TemplateType::card));
        bare.insert("templateEntity",
                    QVariant::fromValue(cardWith({element(11, WidgetType::text, 10, 10, 100, 40)})));
        QTest::newRow("bare card") << QVariant(bare);
    }
    void aRecoveredDraftAsksUntilItIsSaved() {
        QFETCH(QVariant, opened);
        EditHarness h(RecoveredDraft::mark(opened));
        h.logic->onReady();
        h.takeSteps();
        // Opening and its first step made no edit, so the change reported here comes from the mark
        // alone.
        QVERIFY(h.logic->isDocumentChanged());
        h.save.answers.push_back(ConfirmAnswer::dismissed);
        h.logic->onWillPop();
        QTRY_COMPARE(int(h.save.confirms.size()), 1);
        QCOMPARE(int(h.save.closes.size()), 0);

        testkit::waitFor(h.logic->saveDraft());
        QTRY_VERIFY(!h.save.spaceCalls.empty());
        // The save has put the card in the space, so it now counts as unchanged.
        QVERIFY(!h.logic->isDocumentChanged());
    }
};

MIVORA_TEST(TstCardSave)
#include "tst_card_save.moc"
