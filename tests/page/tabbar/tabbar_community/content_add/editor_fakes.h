#pragma once
// A fake community service for the post editor, the topic picker and the topic square: records
// every call and answers at once unless a gate holds the answer back.
#include "fake_community_provider.h"
#include "gate.h"
#include "page/tabbar/tabbar_community/content_add/content_add_logic.h"
#include "page/tabbar/tabbar_community/moment_tag_list/moment_tag_list_logic.h"

#include <QTest>
#include <map>
#include <memory>

namespace editorfake {

inline MomentTags topic(qint64 id, const QString& name = {}) {
    MomentTags t;
    t.id = id;
    if (!name.isEmpty())
        t.name = name;
    return t;
}

inline QList<MomentTags> topics(qint64 from, int count) {
    QList<MomentTags> out;
    for (int i = 0; i < count; ++i)
        out << topic(from + i, QStringLiteral("话题%1").arg(from + i));
    return out;
}

using Gate = testkit::Gate;

struct EditorService {
    // hot lists; nullopt answers as a failed request
    std::optional<std::vector<MomentTags>> hotTopics = std::vector<MomentTags>{};
    std::optional<std::vector<MomentTags>> hotPlatforms = std::vector<MomentTags>{};
    Gate hotGate;
    // what the file dialog hands back next
    Picked<std::vector<FilesEntity>> nextPick;
    // uploads: the key, or a failed transfer for paths listed here
    QStringList failingUploads;
    std::map<QString, Gate> uploadGates;
    // the same by the upload's number, from 0 in call order
    std::map<int, Gate> uploadCallGates;
    QList<int> failingUploadCalls;
    int uploadCount = 0;
    // uploads still waiting at a gate: they touch this service when they go on
    std::shared_ptr<int> uploadsRunning = std::make_shared<int>(0);
    // registration: the answer's status per call (nullopt status: the key is absent); a null answer
    // for keys listed here
    std::optional<QString> reviewStatus = QStringLiteral("approved");
    QStringList nullRegistrations;
    qint64 nextMediaId = 51;
    // publishing: "data", "null" (code 0 without data) or "fail"
    QString publishAnswer = QStringLiteral("data");
    // tag pages: total topics matching any keyword
    int tagTotal = 3;
    Gate tagGate;

    QStringList calls;
    QList<Json> published;
    QList<Json> tagQueries;
    QStringList toasts;
    QStringList loadings;
    int dismissals = 0;
    QStringList successes;
    int closes = 0;
    int pickerOpens = 0;
    ContentAddTopics pickerList;
    std::function<void(ContentAddTopics)> pickerChanged;

    // An upload a test left at a closed gate would go on after this service is gone: open every
    // gate and let them finish first.
    ~EditorService() {
        for (auto& [path, gate] : uploadGates)
            gate.open();
        for (auto& [n, gate] : uploadCallGates)
            gate.open();
        // a destructor cannot fail the test; the uploads only need a chance to finish
        (void)QTest::qWaitFor([running = uploadsRunning] { return *running == 0; }, 10000);
    }

    static FilesEntity file(const QString& path) {
        FilesEntity f;
        f.file = path;
        return f;
    }

    testkit::FakeCall<std::optional<std::vector<MomentTags>>(QString)>::Reply hotTags() {
        return [this](QString type) -> QCoro::Task<std::optional<std::vector<MomentTags>>> {
            calls << QStringLiteral("hot ") + type;
            co_await hotGate.pass();
            co_return type == QStringLiteral("topic") ? hotTopics : hotPlatforms;
        };
    }

    testkit::FakeCall<std::optional<PagingData<MomentTags>>(Json)>::Reply tagPages() {
        return [this](Json q) -> QCoro::Task<std::optional<PagingData<MomentTags>>> {
            tagQueries << q;
            co_await tagGate.pass();
            PagingData<MomentTags> page;
            page.list = std::vector<MomentTags>{};
            const qint64 offset = q["offset"].get<qint64>();
            const qint64 limit = q["limit"].get<qint64>();
            for (qint64 i = (offset - 1) * limit; i < qMin<qint64>(tagTotal, offset * limit); ++i)
                page.list->push_back(topic(1 + i, QStringLiteral("搜%1").arg(1 + i)));
            page.total = tagTotal;
            co_return page;
        };
    }

    // The service side: the hot lists, picture registration and publishing on the fake community
    // provider in Get.
    testkit::FakeCommunityProvider& installProvider() {
        testkit::FakeCommunityProvider& api = testkit::FakeCommunityProvider::installed();
        api.on.getMomentHotTagsList.replies(hotTags());
        api.on.uploadMomentMedias.replies(
            [this](QString key) -> QCoro::Task<std::optional<MomentMediasInfo>> {
                calls << QStringLiteral("register ") + key;
                if (nullRegistrations.contains(key))
                    co_return std::nullopt;
                MomentMediasInfo m;
                m.id = nextMediaId++;
                m.url = key;
                m.reviewStatus = reviewStatus;
                co_return m;
            });
        api.on.uploadMomentPosts.replies([this](QString content, std::vector<qint64> tagIds,
                                                std::vector<qint64> mediaIds,
                                                bool anonymous) -> QCoro::Task<std::optional<Json>> {
            Json body = Json::object();
            body["content"] = content;
            body["tagIds"] = tagIds;
            body["mediaIds"] = mediaIds;
            body["userAnonymous"] = anonymous ? 1 : 0;
            published << body;
            if (publishAnswer == QStringLiteral("fail"))
                co_return std::nullopt;
            if (publishAnswer == QStringLiteral("null"))
                co_return Json(nullptr);
            co_return Json{{"id", 900}};
        });
        return api;
    }

    // The window's side (the picker and the storage upload too); the service side is installed.
    ContentAddActions deps() {
        installProvider();
        ContentAddActions d;
        d.selectMultiImage = [this]() -> QCoro::Task<Picked<std::vector<FilesEntity>>> {
            calls << QStringLiteral("pick");
            co_return nextPick;
        };
        d.uploadImage = [this](QString path) -> QCoro::Task<std::optional<QString>> {
            calls << QStringLiteral("upload ") + path;
            const int n = uploadCount++;
            Gate gate = uploadGates[path];
            Gate callGate = uploadCallGates[n];
            ++*uploadsRunning;
            co_await gate.pass();
            co_await callGate.pass();
            --*uploadsRunning;
            if (failingUploads.contains(path) || failingUploadCalls.contains(n))
                co_return std::nullopt;
            co_return QStringLiteral("/moment/u/") + path;
        };
        d.toast = [this](const QString& t) { toasts << t; };
        d.showLoading = [this](const QString& t) { loadings << t; };
        d.dismissLoading = [this] { ++dismissals; };
        d.showSuccess = [this](const QString& t) { successes << t; };
        d.close = [this] { ++closes; };
        d.openTopicPicker = [this](Get::Scope*, ContentAddTopics list,
                                   std::function<void(ContentAddTopics)> changed) {
            ++pickerOpens;
            pickerList = std::move(list);
            pickerChanged = std::move(changed);
        };
        return d;
    }

    // The window's side; the topics come through the fake community provider in Get.
    MomentTagListActions squareDeps(QList<MomentTags>* opened = nullptr) {
        testkit::FakeCommunityProvider& api = testkit::FakeCommunityProvider::installed();
        api.on.getMomentTagsList.replies(tagPages());
        api.on.getMomentHotTagsList.replies(hotTags());
        MomentTagListActions d;
        d.openTopic = [opened](const MomentTags& t) {
            if (opened)
                *opened << t;
        };
        return d;
    }
};

// The statuses of the pictures in display order ("reviewing", "approved", "rejected").
inline QStringList statusesOf(const ContentAddState& s) {
    QStringList out;
    for (const auto& e : s.imageList) {
        if (!e)
            continue;
        switch (e->file.reviewStatus) {
        case ReviewStatus::approved:
            out << QStringLiteral("approved");
            break;
        case ReviewStatus::rejected:
            out << QStringLiteral("rejected");
            break;
        case ReviewStatus::reviewing:
            out << QStringLiteral("reviewing");
            break;
        }
    }
    return out;
}

} // namespace editorfake
