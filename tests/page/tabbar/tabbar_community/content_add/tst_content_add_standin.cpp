// A post with pictures, emoji and topics published through the editor's controller against the
// stand-in service, then read back from the newest feed and from its topic.
#include "app_session.h"
#include "common/api/api_service.h"
#include "common/utils/picked_files.h"
#include "net_fixture.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_community/content_add/content_add_logic.h"
#include "page/tabbar/tabbar_community/widget/content_item_model.h"
#include "service_process.h"
#include "test_kit.h"

#include <QImage>

// One service process serves every test in the class: it starts before the first test and stops
// after the last, whereas cleanup() runs after each single test.
class TstContentAddStandIn : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;
    // The directory and the pictures in it are deleted when the test object goes, so the paths
    // handed to the controller stay valid for the whole run.
    QTemporaryDir m_dir;

    // QImage::save takes the format from the suffix of the name, so a name without a known image
    // suffix fails. On failure the path comes back empty and nothing is added to PickedFiles.
    QString editorPicture(const QString& name, QColor colour) {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = m_dir.filePath(name);
        if (!img.save(path))
            return {};
        PickedFiles::add(path); // as the open-file dialog does
        return path;
    }

private Q_SLOTS:
    void initTestCase() { MIVORA_START_STAND_IN(m_service); }
    void cleanupTestCase() { m_service.stop(); }
    void cleanup() { testkit::unpointApp(); }

    void anAnonymousPostWithPicturesAndTopicsIsPublished() {
        NetEnv env;
        QVERIFY(testkit::standInSession(m_service, "13700000601"));

        const QString red = editorPicture(QStringLiteral("red.png"), Qt::red);
        const QString blue = editorPicture(QStringLiteral("blue.png"), Qt::blue);
        // a file that is no picture: the service's review rejects it
        const QString text = m_dir.filePath(QStringLiteral("notes.png"));
        {
            // The inner scope closes the file, which flushes its text to disk before the path is
            // handed on.
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        PickedFiles::add(text);

        // Both are captured by reference in the actions, so they are declared before the
        // controller and outlive it.
        int closes = 0;
        QStringList toasts;
        ContentAddActions deps;
        std::vector<FilesEntity> picks;
        // The order matters: the text file goes last, which puts it at index 2 when it is removed
        // further down.
        for (const QString& p : {red, blue, text}) {
            FilesEntity f;
            f.file = p;
            picks.push_back(f);
        }
        // The captured copy of the picks lives in the closure and not in the coroutine frame, so
        // the stored function must exist until its task has finished.
        deps.selectMultiImage = [picks]() -> QCoro::Task<Picked<std::vector<FilesEntity>>> {
            co_return Picked<std::vector<FilesEntity>>{picks, {}};
        };
        deps.close = [&closes] { ++closes; };
        deps.toast = [&toasts](const QString& t) { toasts << t; };
        ContentAddLogic logic(std::move(deps));
        logic.onInit();
        QTRY_VERIFY_WITH_TIMEOUT(logic.state().hotTopicList.size() >= 2, 10000);
        QVERIFY(!logic.state().hotPlatformList.isEmpty());
        const MomentTags first = logic.state().hotTopicList[0];
        const MomentTags second = logic.state().hotTopicList[1];
        // Tapped against the order of the hot list, so the tags read back later can tell the order
        // of tapping from the order of the list.
        logic.tapTopic(second);
        logic.tapTopic(first);
        logic.setText(QStringLiteral("新歌单[12]来了"));
        logic.toggleAnonymous();

        testkit::waitFor(logic.addImage());
        QTRY_VERIFY_WITH_TIMEOUT(logic.state().rejectedCount() == 1, 20000);
        // The last entry is left out because the predicate dereferences each pointer it visits and
        // the list may hold an empty one, as the null check on the media ids allows for.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(logic.state().imageList.begin(), logic.state().imageList.end() - 1,
                        [](const auto& e) { return e->file.reviewStatus != ReviewStatus::reviewing; }),
            20000);
        // the rejected picture blocks the post until it is removed
        testkit::waitFor(logic.submitContent());
        // The list holds every toast so far, so this also shows that picking and uploading raised
        // none.
        QCOMPARE(toasts, QStringList{QStringLiteral("有图片审核中或未审核通过")});
        logic.removeImage(logic.state().imageList[2]->entryId);
        // Collected before the post is sent, to be compared with the media of the published post.
        // An entry without an id counts as 0 and would show up in that comparison.
        std::vector<qint64> mediaIds;
        for (const auto& e : logic.state().imageList)
            if (e)
                mediaIds.push_back(e->mediaId.value_or(0));
        QCOMPARE(mediaIds.size(), 2u);

        testkit::waitFor(logic.submitContent());
        // The count covers both submits, so the blocked one did not close the editor.
        QCOMPARE(closes, 1);

        ApiCommunityProvider& api = ApiService::to().communityProvider();
        const auto feed = testkit::waitFor(api.getMomentPostsLatestList(Json{{"offset", 1}, {"limit", 10}}));
        QVERIFY(feed && feed->list && !feed->list->empty());
        // The post is taken by position, so nothing else may publish to this service between the
        // submit and this read.
        const MomentPostInfo& post = feed->list->front();
        QCOMPARE(post.content, std::optional<QString>(QStringLiteral("新歌单[12]来了")));
        QCOMPARE(post.userAnonymous, std::optional<qint64>(1));
        QVERIFY(ContentItemModel::anonymousAvatar(post));
        // the service hides the author from others only: the author still reads their own name
        QVERIFY(post.medias && post.medias->size() == 2);
        QCOMPARE((*post.medias)[0].id, std::optional<qint64>(mediaIds[0]));
        QCOMPARE((*post.medias)[1].id, std::optional<qint64>(mediaIds[1]));
        QVERIFY(post.tags && post.tags->size() == 2);
        // The tags keep the order of tapping: second, then first.
        QCOMPARE((*post.tags)[0].id, second.id);
        QCOMPARE((*post.tags)[1].id, first.id);

        // and under its topic
        const auto topicFeed = testkit::waitFor(
            api.getMomentPostsLatestList(Json{{"offset", 1}, {"limit", 10}, {"tagId", *first.id}}));
        QVERIFY(topicFeed && topicFeed->list && !topicFeed->list->empty());
        // The topic asked for is the one tapped last, so a post is found under a tag that is not
        // its leading one too.
        QCOMPARE(topicFeed->list->front().id, post.id);
    }
};

// Q_OBJECT classes defined in a source file need the generated .moc included at its end, or their
// meta-object code is missing at link time.
MIVORA_TEST(TstContentAddStandIn)
#include "tst_content_add_standin.moc"
