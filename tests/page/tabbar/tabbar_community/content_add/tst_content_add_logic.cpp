// The post editor's controller against a fake service: publishing, picture review, topics and
// the hot lists.
#include "editor_fakes.h"
#include "test_kit.h"
#include "test_wait.h"

using namespace editorfake;

namespace {

// A picture entry in a given state, as the review leaves it.
ContentAddImage contentAddEntry(quint64 id, ReviewStatus status, std::optional<qint64> mediaId) {
    ContentAddImage e;
    e.entryId = id;
    e.file.file = QStringLiteral("/tmp/p%1.png").arg(id);
    e.file.reviewStatus = status;
    e.mediaId = mediaId;
    return e;
}

// Words other than the two named here fall through to reviewing, so a misspelled status in a data
// row would not fail by itself; it would turn the picture into one under review.
ReviewStatus contentAddStatus(const QString& s) {
    return s == QStringLiteral("approved")   ? ReviewStatus::approved
           : s == QStringLiteral("rejected") ? ReviewStatus::rejected
                                             : ReviewStatus::reviewing;
}

} // namespace

// The tests build their own EditorService and then a ContentAddLogic over service.deps(). The
// order of these two locals matters: the logic is destroyed first, so the service is still there
// while the controller goes away.
class TstContentAddLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row as well as after each plain test, so a controller
    // registered in one run cannot be found by the next.
    void cleanup() { Get::removeAll(); }

    // Each row gives the editor's content, the service's answer and what must follow. The body is
    // compared as dumped text, so the order of the keys and the order inside the arrays count as
    // well as the values.
    void publish_data() {
        QTest::addColumn<QString>("text");
        // The part before the colon becomes the review status and the part after it the media id.
        // A negative number means no id: "approved:-1" is an approved entry whose mediaId is
        // nullopt, while "reviewing:0" has the id 0.
        QTest::addColumn<QStringList>("pictures"); // "status:mediaId"
        QTest::addColumn<QList<qint64>>("topicIds");
        QTest::addColumn<bool>("anonymous");
        // Goes unchanged into service.publishAnswer. The rows use "data" for an accepted post,
        // "null" for one accepted without data and "fail" for a refused one.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("body"); // empty: nothing sent
        QTest::addColumn<QString>("toast");
        // Stands for two effects checked together: the editor is closed once and the success
        // message is shown once, or neither happens.
        QTest::addColumn<bool>("closed");

        // An empty post is dropped silently: no request, no toast, and the editor stays open.
        QTest::newRow("empty text, no picture") << "" << QStringList{} << QList<qint64>{} << false << "data"
                                                << ""
                                                << "" << false;
        // The text is not trimmed, neither for the emptiness check nor for the body, so three
        // blanks make a post of three blanks.
        QTest::newRow("blanks are text") << "   " << QStringList{} << QList<qint64>{} << false << "data"
                                         << R"({"content":"   ","tagIds":[],"mediaIds":[],"userAnonymous":0})"
                                         << "" << true;
        // One unapproved picture holds back the whole post, although there is text and the other
        // picture is approved.
        QTest::newRow("a picture under review")
            << "hi" << QStringList{"approved:51", "reviewing:0"} << QList<qint64>{} << false << "data"
            << ""
            << "有图片审核中或未审核通过" << false;
        // A picture alone makes the post non-empty. The user therefore gets the toast about the
        // review here, not the silence of the first row.
        QTest::newRow("a rejected picture")
            << "" << QStringList{"rejected:52"} << QList<qint64>{} << false << "data"
            << ""
            << "有图片审核中或未审核通过" << false;
        QTest::newRow("text, topics and pictures in order")
            << "hello" << QStringList{"approved:51", "approved:52"} << QList<qint64>{3, 8} << false << "data"
            << R"({"content":"hello","tagIds":[3,8],"mediaIds":[51,52],"userAnonymous":0})"
            << "" << true;
        // The ids 8 and 3 leave in the order chosen, not sorted, the blanks around the text
        // survive, and the flag is sent as the number 1.
        QTest::newRow("anonymous, emoji codes kept as typed")
            << " 好[12] " << QStringList{} << QList<qint64>{8, 3} << true << "data"
            << R"({"content":" 好[12] ","tagIds":[8,3],"mediaIds":[],"userAnonymous":1})"
            << "" << true;
        // The missing id becomes 0 instead of being skipped, so mediaIds still has one item for
        // the one picture.
        QTest::newRow("a picture without media id sends 0")
            << "" << QStringList{"approved:-1"} << QList<qint64>{} << false << "data"
            << R"({"content":"","tagIds":[],"mediaIds":[0],"userAnonymous":0})"
            << "" << true;
        QTest::newRow("accepted without data still closes")
            << "x" << QStringList{} << QList<qint64>{} << false << "null"
            << R"({"content":"x","tagIds":[],"mediaIds":[],"userAnonymous":0})"
            << "" << true;
        // The request did go out here, so the body is expected as usual; what differs is that
        // neither the close nor the success message follows.
        QTest::newRow("a failure keeps the editor")
            << "x" << QStringList{} << QList<qint64>{} << false << "fail"
            << R"({"content":"x","tagIds":[],"mediaIds":[],"userAnonymous":0})"
            << "" << false;
    }
    void publish() {
        QFETCH(QString, text);
        QFETCH(QStringList, pictures);
        QFETCH(QList<qint64>, topicIds);
        QFETCH(bool, anonymous);
        QFETCH(QString, answer);
        QFETCH(QString, body);
        QFETCH(QString, toast);
        QFETCH(bool, closed);

        EditorService service;
        service.publishAnswer = answer;
        ContentAddLogic logic(service.deps());
        // A reference into the controller, not a copy: pictures, topics and the anonymous flag are
        // written straight into the live state. This sets up review results without running an
        // upload; the text alone goes through the controller's own method.
        ContentAddState& s = logic.state();
        logic.setText(text);
        quint64 id = 1;
        for (const QString& p : pictures) {
            const QStringList parts = p.split(QLatin1Char(':'));
            const qint64 media = parts[1].toLongLong();
            // The last item of imageList is the empty add slot, so size() - 1 inserts just before
            // it. With two pictures the list grows from [slot] to [51, slot] to [51, 52, slot],
            // which keeps the order the body must show.
            s.imageList.insert(s.imageList.size() - 1,
                               contentAddEntry(id++, contentAddStatus(parts[0]),
                                               media < 0 ? std::nullopt : std::optional<qint64>(media)));
        }
        for (qint64 t : topicIds)
            s.selectedTopicList->append(topic(t));
        s.isAnonymous = anonymous;

        testkit::waitFor(logic.submitContent());

        // The whole list is compared, so a second or unexpected toast fails the row too.
        QCOMPARE(service.toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
        // When the post is held back, the loading overlay must not have appeared either: the
        // checks come before anything is shown or sent.
        if (body.isEmpty()) {
            QVERIFY(service.published.isEmpty());
            QVERIFY(service.loadings.isEmpty());
        } else {
            QCOMPARE(service.published.size(), 1);
            QCOMPARE(QString::fromStdString(service.published[0].dump()), body);
            QCOMPARE(service.loadings, QStringList{QStringLiteral("正在提交")});
        }
        QCOMPARE(service.closes, closed ? 1 : 0);
        QCOMPARE(service.successes, closed ? QStringList{QStringLiteral("发布成功")} : QStringList{});
        // nothing of the post is lost when it is not published
        QCOMPARE(s.text, text);
        // One more than the pictures, for the add slot, which publishing must leave in place as
        // well.
        QCOMPARE(s.imageList.size(), pictures.size() + 1);
        QCOMPARE(s.selectedTopicList->size(), topicIds.size());
    }

    // The rows cover the ways a picture can leave the reviewing state: by the status in the
    // service's answer, by an answer that is null, and by an upload that fails before there is
    // anything to register.
    void review_data() {
        QTest::addColumn<bool>("uploadFails");
        QTest::addColumn<bool>("nullAnswer");
        // Optional, so that a missing status and an empty string are separate cases; both end as
        // rejected.
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<QString>("result");
        // True when the entry must end with a media id. It is separate from the verdict: "still
        // reviewing is final" is rejected and yet has its id.
        QTest::addColumn<bool>("registered");

        QTest::newRow("approved") << false << false << std::optional<QString>(QStringLiteral("approved"))
                                  << "approved" << true;
        // The controller does not ask again later. An answer of "reviewing" settles the entry as
        // rejected, as does anything but the exact word "approved".
        QTest::newRow("still reviewing is final")
            << false << false << std::optional<QString>(QStringLiteral("reviewing")) << "rejected" << true;
        QTest::newRow("empty status")
            << false << false << std::optional<QString>(QString()) << "rejected" << true;
        QTest::newRow("no status") << false << false << std::optional<QString>() << "rejected" << true;
        QTest::newRow("case matters")
            << false << false << std::optional<QString>(QStringLiteral("Approved")) << "rejected" << true;
        // The status is set to "approved" here and in the next row on purpose: the rejection must
        // come from the missing answer or the failed upload, not from the status.
        QTest::newRow("null answer") << false << true << std::optional<QString>(QStringLiteral("approved"))
                                     << "rejected" << false;
        QTest::newRow("failed upload")
            << true << false << std::optional<QString>(QStringLiteral("approved")) << "rejected" << false;
    }
    void review() {
        QFETCH(bool, uploadFails);
        QFETCH(bool, nullAnswer);
        QFETCH(std::optional<QString>, status);
        QFETCH(QString, result);
        QFETCH(bool, registered);

        EditorService service;
        service.reviewStatus = status;
        if (uploadFails)
            service.failingUploads << QStringLiteral("a.png");
        if (nullAnswer)
            service.nullRegistrations << QStringLiteral("/moment/u/a.png");
        service.nextPick.value = std::vector<FilesEntity>{EditorService::file(QStringLiteral("a.png"))};
        ContentAddLogic logic(service.deps());
        QSignalSpy updates(&logic, &Logic::updated);
        // This wait ends once the picked file is in the list, not once it is reviewed. That is why
        // the entry count is checked at once, while the verdict on the line after it is polled.
        testkit::waitFor(logic.addImage());
        QCOMPARE(statusesOf(logic.state()).size(), 1);
        QTRY_COMPARE(statusesOf(logic.state()), QStringList{result});
        const ContentAddImage& e = *logic.state().imageList[0];
        // a registered picture keeps its id whatever the verdict
        QCOMPARE(e.mediaId.has_value(), registered);
        QVERIFY(!logic.state().imageList.last().has_value()); // the add slot stays last
        QVERIFY(service.toasts.isEmpty());
        // A lower bound, since further updates between the two would do no harm.
        QVERIFY(updates.size() >= 2); // the pick and the verdict
        QCOMPARE(logic.state().rejectedCount(), result == QStringLiteral("rejected") ? 1 : 0);
    }

    // A pick that ends in an error counts as the user backing out: the list keeps its lone add
    // slot, nothing is rebuilt and the error text is not shown as a toast.
    void aCancelledPickChangesNothing() {
        EditorService service;
        service.nextPick.error = QStringLiteral("未选择图片");
        ContentAddLogic logic(service.deps());
        QSignalSpy updates(&logic, &Logic::updated);
        testkit::waitFor(logic.addImage());
        QCOMPARE(logic.state().imageList.size(), 1);
        QCOMPARE(updates.size(), 0);
        QVERIFY(service.toasts.isEmpty());
    }

    // Closed gates hold a.png and b.png in their uploads while c.png passes freely. The second
    // addImage() completes with the first two still held, which shows that picking does not wait
    // for running uploads.
    void picksGoBeforeTheSlotAndUploadTogether() {
        EditorService service;
        service.uploadGates[QStringLiteral("a.png")].close();
        service.uploadGates[QStringLiteral("b.png")].close();
        service.nextPick.value = std::vector<FilesEntity>{EditorService::file(QStringLiteral("a.png")),
                                                          EditorService::file(QStringLiteral("b.png"))};
        ContentAddLogic logic(service.deps());
        testkit::waitFor(logic.addImage());
        service.nextPick.value = std::vector<FilesEntity>{EditorService::file(QStringLiteral("c.png"))};
        testkit::waitFor(logic.addImage());
        // all three went up without waiting for each other
        QTRY_COMPARE(service.calls.filter(QStringLiteral("upload")).size(), 3);
        QStringList files;
        for (const auto& e : logic.state().imageList)
            files << (e ? e->file.file : QStringLiteral("slot"));
        QCOMPARE(files, (QStringList{"a.png", "b.png", "c.png", "slot"}));
        QCOMPARE(statusesOf(logic.state()), (QStringList{"reviewing", "reviewing", "approved"}));
        // The gates open in the reverse of the picking order, so a verdict given to the first
        // waiting entry, and not to the entry it belongs to, would show up as a wrong list.
        service.uploadGates[QStringLiteral("b.png")].open();
        QTRY_COMPARE(statusesOf(logic.state()), (QStringList{"reviewing", "approved", "approved"}));
        service.uploadGates[QStringLiteral("a.png")].open();
        QTRY_COMPARE(statusesOf(logic.state()), (QStringList{"approved", "approved", "approved"}));
    }

    void aPictureRemovedDuringItsUploadChangesNoOther() {
        EditorService service;
        // Gated and failed by call number, not by file name, because a.png is uploaded twice. Call
        // 0 is the first a.png; a gate on the name would hold the second upload as well.
        service.uploadCallGates[0].close();
        service.failingUploadCalls << 0;
        service.nextPick.value = std::vector<FilesEntity>{EditorService::file(QStringLiteral("a.png")),
                                                          EditorService::file(QStringLiteral("b.png"))};
        ContentAddLogic logic(service.deps());
        testkit::waitFor(logic.addImage());
        QTRY_COMPARE(statusesOf(logic.state()), (QStringList{"reviewing", "approved"}));
        logic.removeImage(logic.state().imageList[0]->entryId);
        // the same file picked again goes through while the first upload still runs
        service.nextPick.value = std::vector<FilesEntity>{EditorService::file(QStringLiteral("a.png"))};
        // After the removal the list is [b, slot], so the new a.png lands at index 1, which is
        // where its media id is read below.
        testkit::waitFor(logic.addImage());
        QTRY_COMPARE(statusesOf(logic.state()), (QStringList{"approved", "approved"}));
        const std::optional<qint64> newMedia = logic.state().imageList[1]->mediaId;
        // the first upload now fails: it finds its own entry gone and touches no other
        service.uploadCallGates[0].open();
        // A fixed wait, because the expected result is that nothing changes: a polling check would
        // pass at once, before the late failure had a chance to arrive.
        QTest::qWait(30);
        QCOMPARE(statusesOf(logic.state()), (QStringList{"approved", "approved"}));
        QCOMPARE(logic.state().imageList[1]->mediaId, newMedia);
        QCOMPARE(logic.state().rejectedCount(), 0);
    }

    // The path cannot serve as a key here, as both entries share it. Each must get its own
    // verdict, entry id and media id, and the post must carry both pictures without merging them.
    void oneFilePickedTwiceGivesTwoApprovedEntries() {
        EditorService service;
        service.uploadGates[QStringLiteral("same.png")].close();
        service.nextPick.value = std::vector<FilesEntity>{EditorService::file(QStringLiteral("same.png")),
                                                          EditorService::file(QStringLiteral("same.png"))};
        ContentAddLogic logic(service.deps());
        testkit::waitFor(logic.addImage());
        service.uploadGates[QStringLiteral("same.png")].open();
        QTRY_COMPARE(statusesOf(logic.state()), (QStringList{"approved", "approved"}));
        const auto& list = logic.state().imageList;
        // Checked before the comparison below, since two missing ids would need a different
        // explanation than two equal ones.
        QVERIFY(list[0]->mediaId && list[1]->mediaId);
        QVERIFY(list[0]->mediaId != list[1]->mediaId);
        QVERIFY(list[0]->entryId != list[1]->entryId);
        testkit::waitFor(logic.submitContent());
        QCOMPARE(service.published.size(), 1);
        QCOMPARE(service.published[0]["mediaIds"].size(), 2u);
    }

    // Two kinds of work are left hanging when the editor closes: a picture upload and the hot
    // lists asked for by onInit(). Neither may touch the state or signal an update afterwards.
    void answersAfterTheCloseAreDropped() {
        EditorService service;
        service.uploadGates[QStringLiteral("a.png")].close();
        service.hotGate.close();
        service.hotTopics = std::vector<MomentTags>{topic(1, QStringLiteral("热"))};
        service.nextPick.value = std::vector<FilesEntity>{EditorService::file(QStringLiteral("a.png"))};
        ContentAddLogic logic(service.deps());
        logic.onInit();
        testkit::waitFor(logic.addImage());
        // Created after the pick, so that the update for the new entry is not counted and the
        // expected number is simply 0.
        QSignalSpy updates(&logic, &Logic::updated);
        logic.onClose();
        service.uploadGates[QStringLiteral("a.png")].open();
        service.hotGate.open();
        QTest::qWait(30);
        QCOMPARE(updates.size(), 0);
        QCOMPARE(statusesOf(logic.state()), QStringList{"reviewing"});
        QVERIFY(logic.state().hotTopicList.isEmpty());
        // The upload itself completes after the close, but the step that follows it, registering
        // the picture, must not be started any more.
        QVERIFY(!service.calls.contains(QStringLiteral("register /moment/u/a.png")));
    }

    // Traced by id: taps on 1 to 6 leave 1,2,3,4,5 and one toast for the sixth; the tap on 2
    // removes it, leaving 1,3,4,5; the tap on 6 now fits and is appended. The toast count staying
    // at 1 shows that the last two taps were not refused.
    void topicRule() {
        EditorService service;
        ContentAddLogic logic(service.deps());
        const QList<MomentTags> six = topics(1, 6);
        for (const MomentTags& t : six)
            logic.tapTopic(t);
        QCOMPARE(service.toasts, QStringList{QStringLiteral("最多选择5个话题")});
        QCOMPARE(logic.state().selectedTopicList->size(), 5);
        QCOMPARE(logic.state().selectedTopicList->last().id, std::optional<qint64>(5));
        // a chosen one is removed even with five chosen; the same id counts as chosen
        logic.tapTopic(topic(2, QStringLiteral("别名")));
        QCOMPARE(logic.state().selectedTopicList->size(), 4);
        QVERIFY(!ContentAddState::isChosen(*logic.state().selectedTopicList, topic(2)));
        logic.tapTopic(six[5]);
        QCOMPARE(logic.state().selectedTopicList->last().id, std::optional<qint64>(6));
        QCOMPARE(service.toasts.size(), 1);
    }

    // The picker gets the same shared list, not a copy, which the pointer comparison checks.
    // Appending to it changes the editor's state directly, so the callback's job is to make the
    // editor rebuild, exactly once.
    void thePickerEditsTheEditorsOwnList() {
        EditorService service;
        ContentAddLogic logic(service.deps());
        logic.tapTopic(topic(1));
        QSignalSpy updates(&logic, &Logic::updated);
        logic.selectTopic();
        QCOMPARE(service.pickerOpens, 1);
        QCOMPARE(service.pickerList.get(), logic.state().selectedTopicList.get());
        service.pickerList->append(topic(2));
        service.pickerChanged(service.pickerList);
        QCOMPARE(updates.size(), 1);
        QCOMPARE(logic.state().selectedTopicList->size(), 2);
    }

    void hotListsArriveTogether_data() {
        QTest::addColumn<bool>("topicsFail");
        QTest::addColumn<bool>("platformsFail");
        QTest::newRow("both") << false << false;
        QTest::newRow("topics fail") << true << false;
        QTest::newRow("platforms fail") << false << true;
    }
    // A failing request must neither block the other one nor hide its result: its own list stays
    // empty and the other is filled. A single update covers both, so the page is not rebuilt once
    // per list.
    void hotListsArriveTogether() {
        QFETCH(bool, topicsFail);
        QFETCH(bool, platformsFail);
        EditorService service;
        service.hotTopics =
            topicsFail ? std::nullopt : std::optional(std::vector<MomentTags>{topic(1), topic(2)});
        service.hotPlatforms =
            platformsFail ? std::nullopt : std::optional(std::vector<MomentTags>{topic(9)});
        // Holds both answers back, so the calls recorded right after onInit() show what was sent
        // without waiting.
        service.hotGate.close();
        ContentAddLogic logic(service.deps());
        QSignalSpy updates(&logic, &Logic::updated);
        logic.onInit();
        // both requests are out before either answers
        QCOMPARE(service.calls, (QStringList{"hot topic", "hot platform"}));
        service.hotGate.open();
        QTRY_COMPARE(updates.size(), 1);
        QCOMPARE(logic.state().hotTopicList.size(), topicsFail ? 0 : 2);
        QCOMPARE(logic.state().hotPlatformList.size(), platformsFail ? 0 : 1);
    }

    // Switching takes two steps. The controller sets the read-only flag and asks for a panel
    // through a signal; panelType changes when the panel reports back through onPanelChanged().
    // The test plays the panel's part, and the second switch goes to the keyboard because emoji
    // was reported as shown.
    void emojiPanelSwitching() {
        EditorService service;
        ContentAddLogic logic(service.deps());
        QSignalSpy asked(&logic, &ContentAddLogic::panelRequested);
        logic.switchToEmojiPanel();
        QVERIFY(logic.state().inputReadOnly.value());
        // Polled, whereas the keyboard request further down is checked directly after the call.
        QTRY_COMPARE(asked.size(), 1);
        QVERIFY(asked[0][0].value<PanelType>() == PanelType::emoji);
        logic.onPanelChanged(ChatPanelKind::custom, PanelType::emoji);
        QVERIFY(logic.state().panelType == PanelType::emoji);
        logic.switchToEmojiPanel();
        QVERIFY(!logic.state().inputReadOnly.value());
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked[1][0].value<PanelType>() == PanelType::keyboard);
        logic.onPanelChanged(ChatPanelKind::none, std::nullopt);
        QVERIFY(logic.state().panelType == PanelType::none);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is declared in a source
// file; without it the class would lack its meta-object code.
MIVORA_TEST(TstContentAddLogic)
#include "tst_content_add_logic.moc"
