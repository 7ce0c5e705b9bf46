// The authoring editor's template commands: tag lists, submit, copy, delete and leaving.
#include "desk_harness.h"
#include "test_kit.h"

using namespace desktest;

namespace {
// The record that stands for an existing template in these tests. Later checks depend on its
// values: id 5 comes back in the submit and delete calls, old.png shows whether a cover was kept,
// and colour 3 with labels 9 and 10 should show up as the chosen filters.
TemplateDetailEntity authoredTemplate(TemplateType type,
                                      std::vector<Widgets> elements = {
                                          element(11, WidgetType::text, 10, 10, 100, 40)}) {
    TemplateDetailEntity r;
    r.id = 5;
    r.type = type;
    r.title = QStringLiteral("夏日歌单");
    r.thumbnailUrl = QStringLiteral("old.png");
    r.colorIds = std::vector<qint64>{3};
    // Left empty on purpose: the filter test checks that a template without a ratio gets no
    // selection there.
    r.ratioIds = std::vector<qint64>{};
    r.labelIds = std::vector<qint64>{9, 10};
    r.structureData = cardWith(std::move(elements));
    return r;
}

// Makes the page differ from what was last saved. The first call on a harness must also run
// onReady and let the loading steps finish; pass false for later edits, so that the page isn't
// loaded twice.
void authoredChange(AddHarness& h, bool first = true) {
    if (first) {
        h.logic->onReady();
        h.takeSteps();
    }
    const qint64 id = h.at(0).id;
    // A refused edit fails here, but QVERIFY returns only from this helper, so the calling test
    // still runs on.
    QVERIFY(h.logic->editElement(
        id, [](Widgets& w) { w.x += 5; }, DynamicBoxLogic::Edit::step));
    h.takeSteps();
}

// Only the id is filled in, because the filter checks compare nothing else.
std::vector<TagEntity> authoredTags(std::initializer_list<qint64> ids) {
    std::vector<TagEntity> tags;
    for (qint64 id : ids) {
        TagEntity t;
        t.id = id;
        tags.push_back(t);
    }
    return tags;
}
} // namespace

// Each test builds its own AddHarness, so its recorded calls start from nothing. Within a test the
// records pile up, so later counts include the earlier steps.
class TstTemplateCommands : public QObject {
    Q_OBJECT
private slots:
    void tagListsAndAnExistingTemplatesChoices() {
        AddHarness poster(QVariant::fromValue(TemplateType::poster));
        // The requests are already there once the harness is built. Their order matters, as the
        // filters are later read by index: colour, ratio, style, then a label list whose key
        // depends on the template type.
        QCOMPARE(poster.save.tagRequests, (QStringList{"template_color", "template_ratio", "template_style",
                                                       "template_poster_label"}));
        poster.logic->toVideoCourse();
        QCOMPARE(poster.save.launched.size(), std::size_t(1));
        QVERIFY(poster.save.launched[0].toString().endsWith("/videos/card_edit_course_pc.mp4"));

        // Passing a whole record instead of a bare type opens an existing template; here its type
        // decides the last key.
        AddHarness song(QVariant::fromValue(authoredTemplate(TemplateType::song)));
        QCOMPARE(song.save.tagRequests.last(), QString("template_song_label"));
        for (const char* r : {"template_color", "template_ratio", "template_style", "template_song_label"})
            song.save.tags.insert(r, authoredTags({3, 9, 10}));
        song.save.tags.remove("template_style"); // an empty answer leaves that filter alone
        testkit::waitFor(song.logic->getFilterList());
        const auto& f = song.s().filterList;
        QCOMPARE(f[0].child->size(), 3);
        // The answer offers 3, 9 and 10 for this filter, but only 3 is selected, so the selection
        // comes from the record and not from the tags on offer.
        QCOMPARE(f[0].selectIds, std::optional<QList<qint64>>(QList<qint64>{3}));
        QVERIFY(!f[1].selectId.has_value()); // the template has no format
        QVERIFY(!f[2].child.has_value() || f[2].child->isEmpty());
        QCOMPARE(f[3].selectIds, std::optional<QList<qint64>>(QList<qint64>{9, 10}));
    }

    void submitUnchangedTemplateKeepsItsCover() {
        AddHarness h(QVariant::fromValue(authoredTemplate(TemplateType::card)));
        testkit::waitFor(h.logic->createTemplates());
        // Nothing was edited, so no picture of the card is taken and nothing is uploaded; the
        // record's old cover address is sent again.
        QVERIFY(h.save.uploads.empty());
        QVERIFY(h.save.captureRatios.empty());
        QCOMPARE(h.save.templateCalls.size(), std::size_t(1));
        const SaveFakes::TemplateCall& call = h.save.templateCalls[0];
        QCOMPARE(call.id, std::optional<qint64>(5));
        QCOMPARE(call.body.thumbnailUrl, QString("old.png"));
        QCOMPARE(call.body.title, QString("夏日歌单"));
        QCOMPARE(call.body.colorIds, std::vector<qint64>{0}); // no tags loaded: nothing chosen
        // The record has colour 3 and no ratio, yet both are sent as a single 0: the body takes
        // its choices from the loaded filters, not from the record.
        QCOMPARE(call.body.ratioIds, std::vector<qint64>{0});
        QVERIFY(h.toasts.contains("保存模板成功"));
        QVERIFY(!h.s().isCapturing);
    }

    void submitNewTemplateUploadsASystemCover() {
        AddHarness h(QVariant::fromValue(TemplateType::song));
        testkit::waitFor(h.logic->createTemplates());
        // Without a name the submit stops at this message, before the loading text appears.
        QCOMPARE(h.toasts, QStringList{"请输入模板名称"});
        QVERIFY(h.save.loading.isEmpty());

        h.s().templateName = QStringLiteral("新模板");
        h.s().templateDescription = QStringLiteral("清爽");
        testkit::waitFor(h.logic->createTemplates());
        QCOMPARE(h.save.uploads.size(), std::size_t(1));
        QCOMPARE(h.save.uploads[0].second, ResourceType::system_asset_image);
        QCOMPARE(h.save.loading, (QStringList{"提交模板中", "提交模板中 0.5"}));
        QCOMPARE(h.save.templateCalls.size(), std::size_t(1));
        const TemplateBody& b = h.save.templateCalls[0].body;
        // A new template is sent without an id, while an existing one is sent with its own, such
        // as 5 in the test above.
        QVERIFY(!h.save.templateCalls[0].id.has_value());
        QCOMPARE(b.type, TemplateType::song);
        QCOMPARE(b.thumbnailUrl, QString("cover/1700000000000.png"));
        QCOMPARE(b.description, QString("清爽"));
        QCOMPARE(b.labelIds, std::vector<qint64>{0});

        h.save.coverFails = true;
        testkit::waitFor(h.logic->createTemplates());
        QCOMPARE(h.save.errors, QStringList{"保存失败"});
        // Still the one call from the successful submit: when the cover can't be uploaded, no
        // template is sent.
        QCOMPARE(h.save.templateCalls.size(), std::size_t(1));
    }

    void leavingAsksAgainAfterAnEditFollowingASave() {
        AddHarness h(QVariant::fromValue(authoredTemplate(TemplateType::card)));
        authoredChange(h);
        testkit::waitFor(h.logic->createTemplates());
        QCOMPARE(h.save.uploads.size(), std::size_t(1)); // changed: a new cover
        // The save has cleared the unsaved state, so leaving closes at once with "success" and
        // asks nothing.
        h.logic->onWillPop();
        QCOMPARE(h.save.closes.size(), std::size_t(1));
        QCOMPARE(h.save.closes[0], QVariant(QStringLiteral("success")));
        QVERIFY(h.save.confirms.empty());

        authoredChange(h, false);
        // Answers are queued before the action that asks, since the question takes the next one
        // from this list.
        h.save.answers.push_back(ConfirmAnswer::cancel);
        h.logic->onWillPop();
        QTRY_COMPARE(h.save.confirms.size(), std::size_t(1));
        QCOMPARE(h.save.confirms[0].text, QString("当前模板未保存，是否退出？"));
        QCOMPARE(h.save.closes.size(), std::size_t(1)); // "取消" keeps the page
        h.save.answers.push_back(ConfirmAnswer::confirm);
        h.logic->onWillPop();
        QTRY_COMPARE(h.save.closes.size(), std::size_t(2));
        // Leaving without saving closes with an invalid QVariant, so the result differs from the
        // "success" of a saved page.
        QVERIFY(!h.save.closes[1].isValid());
    }

    void copySendsTheKeysOfNewPictures() {
        AddHarness h(QVariant::fromValue(authoredTemplate(
            TemplateType::card, {image(12, "/ok/new.png"), element(11, WidgetType::text, 0, 0, 9, 9)})));
        // The typed name differs from the record's title, so the title check below shows that a
        // copy is made from the record.
        h.s().templateName = QStringLiteral("改过的名字");
        h.save.answers.push_back(ConfirmAnswer::confirm);
        testkit::waitFor(h.logic->copyTemplates());
        QCOMPARE(h.save.templateCalls.size(), std::size_t(1));
        const TemplateBody& b = h.save.templateCalls[0].body;
        QCOMPARE(b.title, QString("夏日歌单"));
        QCOMPARE(b.thumbnailUrl, QString("old.png"));
        // The local path must not reach the service; it is replaced by the key that the upload
        // gave. Index 0 is picture 12, the first element in the list above.
        QCOMPARE(
            b.structureData.widgets[0]->imageWidget->imgUrl,
            std::optional<QString>(CommandFakes::keyOf("/ok/new.png", ResourceType::system_asset_image)));
        QVERIFY(h.toasts.contains("复制模板成功"));
        QVERIFY(h.logic->isSavedNow());

        // an upload that fails creates nothing
        AddHarness failing(
            QVariant::fromValue(authoredTemplate(TemplateType::card, {image(12, "/ok/new.png")})));
        failing.fakes.failing << "/ok/new.png";
        failing.save.answers.push_back(ConfirmAnswer::confirm);
        testkit::waitFor(failing.logic->copyTemplates());
        // Pictures are uploaded before the template is sent, so one failed upload leaves no
        // half-made copy behind.
        QVERIFY(failing.save.templateCalls.empty());
        QCOMPARE(failing.fakes.errors, QStringList{"图片未上传成功，请重新提交"});
    }

    // The deletes column counts requests sent and closes counts pages closed. The refused row has
    // 1 and 0: the request went out, but the page stays open because the service said no.
    void deleteClosesWithDelete_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("deletes");
        QTest::addColumn<int>("closes");
        QTest::newRow("确定") << int(ConfirmAnswer::confirm) << true << 1 << 1;
        QTest::newRow("refused by the service") << int(ConfirmAnswer::confirm) << false << 1 << 0;
        QTest::newRow("取消") << int(ConfirmAnswer::cancel) << true << 0 << 0;
    }
    void deleteClosesWithDelete() {
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        QFETCH(int, deletes);
        QFETCH(int, closes);
        AddHarness h(QVariant::fromValue(authoredTemplate(TemplateType::card)));
        h.save.deleteOk = accepted;
        h.save.answers.push_back(ConfirmAnswer(answer));
        testkit::waitFor(h.logic->deleteTemplates());
        QCOMPARE(h.save.confirms[0].text, QString("确认删除模板？删除后不可恢复，请谨慎操作！"));
        QCOMPARE(int(h.save.deletes.size()), deletes);
        // In the cancel row the list is empty, so reading its first entry has to be skipped.
        if (deletes)
            QCOMPARE(h.save.deletes[0], std::vector<qint64>{5});
        QCOMPARE(int(h.save.closes.size()), closes);
        if (closes)
            QCOMPARE(h.save.closes[0], QVariant(QStringLiteral("delete")));
    }
};

MIVORA_TEST(TstTemplateCommands)
#include "tst_template_commands.moc"
