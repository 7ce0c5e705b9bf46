/*
 * Stands in for the space service, the downloader, the file pickers and the uploader behind the
 * source picker. PickerSpace answers the space queries from plain maps, and FakeSource adds the
 * file side and bundles both into one set of actions. A test fills the public fields first, passes
 * deps() or raw() to the code under test, then reads the recorded calls. Downloads stay suspended
 * until the test reports progress or finishes them, so it decides the order of events. The hooks
 * keep pointers to these objects, which therefore must outlive the code that uses them and must
 * not be moved.
 */
#pragma once
// The picker over a fake space: group and asset replies from FakeSpace, downloads that the test
// drives by hand (progress, completion, failure), and fake uploads.
#include "fake_space_provider.h"
#include "gate.h"
#include "later_queue.h"
#include "page/module/space/select_source/select_source_actions.h"

#include <QFileInfo>
#include <QPointer>
#include <map>
#include <memory>

// The space as the picker reads it: groups, asset pages of 30, the quota, and pauses run by hand.
struct PickerSpace {
    std::map<SpaceEnum, std::vector<SpaceCollectionsEntity>> groups;
    // asset lists by group id (-1: every asset); an unknown group answers nothing
    std::map<qint64, std::vector<AssetsEntity>> assets;
    QStringList assetQueries; // compact JSON, in call order
    std::optional<SpaceStatsEntity> stats;
    int statsCalls = 0;
    QStringList toasts;
    testkit::LaterQueue pending;

    QCoro::Task<std::optional<PagingData<AssetsEntity>>> assetsReply(Json query) {
        assetQueries << QString::fromStdString(query.dump());
        // A query without collectionId is the one for all assets and is looked up under -1, the
        // key the asset map uses for that list.
        const qint64 group = query.contains("collectionId") ? query["collectionId"].get<qint64>() : -1;
        const qint64 offset = query["offset"].get<qint64>();
        auto it = assets.find(group);
        // An unlisted group gives no reply, which differs from a listed group with no assets: that
        // one gives a page with total 0.
        if (it == assets.end())
            co_return std::nullopt;
        PagingData<AssetsEntity> page;
        page.offset = offset;
        page.limit = 30;
        page.total = qint64(it->second.size());
        std::vector<AssetsEntity> list;
        // Offset is a page number starting at 1, not an index. With 35 assets, offset 1 gives
        // indexes 0 to 29, offset 2 gives 30 to 34, and offset 3 an empty list, while total stays
        // 35.
        for (qint64 i = (offset - 1) * 30; i < qint64(it->second.size()) && i < offset * 30; ++i)
            list.push_back(it->second[size_t(i)]);
        page.list = std::move(list);
        co_return page;
    }
    QCoro::Task<std::optional<SpaceStatsEntity>> statsReply() {
        // Counted before the answer, so a request that gets no stats is still seen by the tests.
        ++statsCalls;
        co_return stats;
    }
    // operator[] adds an empty list for a kind the test did not fill, so such a kind simply has no
    // groups.
    QCoro::Task<std::vector<SpaceCollectionsEntity>> groupsReply(SpaceEnum kind) { co_return groups[kind]; }
    // The window's side; the service side goes to a fake space provider put in Get here.
    testkit::FakeSpaceProvider* api = nullptr; // the provider deps() put in Get last
    // Each call installs a new provider and wires it to this object, so api points to the latest
    // one. Replies are read from the fields at call time, which lets a test change groups, assets
    // or stats after the actions were handed out.
    SpaceActions deps() {
        api = &testkit::FakeSpaceProvider::install();
        api->on.getSpaceStats.replies([this] { return statsReply(); });
        api->on.getSpaceCollectionsList.replies([this](SpaceEnum kind) { return groupsReply(kind); });
        api->on.getSpaceAssetsList.replies([this](Json q) { return assetsReply(std::move(q)); });
        SpaceActions d;
        d.isLogin = [] { return true; };
        d.later = pending.action();
        d.toast = [this](const QString& t) { toasts << t; };
        return d;
    }
    // Runs the pauses asked for so far (the 50 ms step of the group tabs).
    void runPending() { pending.run(); }
};

inline SpaceCollectionsEntity pickerGroup(qint64 id, const QString& title) {
    SpaceCollectionsEntity g;
    g.id = id;
    g.title = title;
    return g;
}

// The id is part of the storage key, so two images with the same file name still have different
// urls: id 7 gives space/7/a.png.
inline AssetsEntity spaceImage(qint64 id, const QString& fileName = QStringLiteral("a.png")) {
    AssetsEntity a;
    a.id = id;
    a.type = QStringLiteral("space_asset_image");
    a.fileName = fileName;
    a.fileUrl = QStringLiteral("space/%1/").arg(id) + fileName;
    a.title = fileName;
    a.width = 300;
    a.height = 200;
    return a;
}

struct FakeSource {
    PickerSpace space;
    // urls whose copy is in the cache: answered at once, without progress
    QHash<QString, QString> cached;
    QStringList loads; // urls asked for
    // A download that waits until the test finishes it; one left waiting fails when the fake goes.
    struct Running {
        QString url;
        FileUtils::Progress progress;
        CancellationToken token;
        testkit::Gate gate{false};
        // Preset to a failure, so a download released without finish() ends as failed. It is
        // shared because the waiting coroutine reads it after the Running entry may have been
        // moved or destroyed.
        std::shared_ptr<FileOutcome> outcome =
            std::make_shared<FileOutcome>(FileOutcome{QStringLiteral("网络错误"), {}});
        void finish(FileOutcome o) {
            *outcome = std::move(o);
            // Opened last, because the waiting coroutine reads the outcome as soon as it goes on.
            gate.open();
        }
    };
    std::vector<Running> running;
    // uploads
    std::vector<FilesEntity> pickedImages;
    std::optional<FilesEntity> pickedVideo;
    QStringList failingUploads; // local paths whose storage upload fails
    QStringList uploaded;       // "kind:path"
    QStringList records;        // "type:collectionId:title"
    QStringList loading;        // "text:progress"
    int dismissed = 0;
    QStringList errors;

    // Logs the url, then either answers from the cache or parks the download in running until the
    // test finishes it. A cached url adds to loads but not to running, which is how tests tell the
    // two apart.
    QCoro::Task<FileOutcome> load(QString url, CancellationToken token, FileUtils::Progress progress) {
        loads << url;
        if (cached.contains(url))
            co_return FileOutcome{{}, cached.value(url)};
        running.push_back({url, std::move(progress), token});
        // Copied into the coroutine before it suspends: a later download can make the vector grow
        // and move its entries, so a reference to the entry would not survive the wait.
        std::shared_ptr<FileOutcome> outcome = running.back().outcome;
        co_await running.back().gate.pass();
        co_return *outcome;
    }
    // The newest download, finished or not, since entries are not removed. At least one must have
    // started; older ones are reached through running itself.
    Running& last() { return running.back(); }
    void report(qint64 received, qint64 total) {
        if (last().progress)
            last().progress(received, total);
    }
    void complete(const QString& path) { last().finish(FileOutcome{{}, path}); }
    void fail() { last().finish(FileOutcome{QStringLiteral("网络错误"), {}}); }

    int imagePicks = 0;
    int videoPicks = 0;
    std::optional<FilesEntity> pickedSingle;
    QList<bool> singlePicks; // canSelectVideo of each single-picture dialog

    std::shared_ptr<const SelectSourceActions> deps() { return SelectSourceActions::withDefaults(raw()); }
    // Builds the actions before the defaults are filled in, which is the form the dialogs' open()
    // takes. A second call goes through space.deps() again and so replaces the provider of the
    // first.
    SelectSourceActions raw() {
        SelectSourceActions d;
        // Has to come before the upload hooks below, because space.deps() sets the space.api they
        // are attached to.
        d.space = SpaceActions::withDefaults(space.deps());
        d.loadFile = [this](QString url, CancellationToken token, FileUtils::Progress progress) {
            return load(std::move(url), std::move(token), std::move(progress));
        };
        d.toast = [this](QString t) { space.toasts << t; };
        d.selectSingleImage = [this](bool canSelectVideo, int) -> QCoro::Task<Picked<FilesEntity>> {
            // Logged before the check, so a dialog in which nothing was picked counts as opened
            // too. The other two pickers do the same with their counters.
            singlePicks << canSelectVideo;
            if (!pickedSingle)
                co_return Picked<FilesEntity>{std::nullopt, FilePickerUtil::kNoImage};
            co_return Picked<FilesEntity>{pickedSingle, {}};
        };
        SpaceUploadActions u;
        u.selectMultiImage = [this]() -> QCoro::Task<Picked<std::vector<FilesEntity>>> {
            ++imagePicks;
            if (pickedImages.empty())
                co_return Picked<std::vector<FilesEntity>>{std::nullopt, FilePickerUtil::kNoImage};
            co_return Picked<std::vector<FilesEntity>>{pickedImages, {}};
        };
        u.selectVideo = [this]() -> QCoro::Task<Picked<FilesEntity>> {
            ++videoPicks;
            if (!pickedVideo)
                co_return Picked<FilesEntity>{std::nullopt, FilePickerUtil::kNoVideo};
            co_return Picked<FilesEntity>{pickedVideo, {}};
        };
        u.uploadFile = [this](QString path, ResourceType kind,
                              CosUploadDio::Progress) -> QCoro::Task<CosUploadResult> {
            // The kind is written as its number, as in 8:/cache/cover.png, and failed uploads are
            // logged as well.
            uploaded << QStringLiteral("%1:%2").arg(int(kind)).arg(path);
            if (failingUploads.contains(path))
                co_return CosUploadResult{std::nullopt, QStringLiteral("上传失败 ")};
            co_return CosUploadResult{QStringLiteral("key/") + QFileInfo(path).fileName(), {}};
        };
        space.api->on.uploadSpaceAssets.replies(
            [this](qint64 collectionId, QString, QString fileName, QString fileUrl, SpaceEnum type,
                   QString title) -> QCoro::Task<std::optional<AssetsEntity>> {
                records << QStringLiteral("%1:%2:%3")
                               .arg(QString::fromLatin1(json::enumName(type)))
                               .arg(collectionId)
                               .arg(title);
                AssetsEntity a;
                // The record was appended just above, so the first stored asset gets id 901 and
                // the next 902.
                a.id = 900 + records.size();
                a.fileName = fileName;
                a.fileUrl = fileUrl;
                a.title = title;
                co_return a;
            });
        // Compression hands back the path it was given, so the upload log shows the picked file
        // itself.
        u.compressVideo = [](QString path, QSizeF, double) -> QCoro::Task<std::optional<QString>> {
            co_return path;
        };
        u.saveImage = [](const QByteArray&) { return QStringLiteral("/cache/cover.png"); };
        u.showLoading = [this](QString text, std::optional<double> p) {
            // Progress is fixed to two decimals, so 0.1 is logged as 0.10; a call without progress
            // is logged as busy.
            loading << QStringLiteral("%1:%2").arg(text).arg(p ? QString::number(*p, 'f', 2)
                                                               : QStringLiteral("busy"));
        };
        u.dismissLoading = [this] { ++dismissed; };
        u.showError = [this](QString text) { errors << text; };
        u.toast = [this](QString t) { space.toasts << t; };
        d.upload = SpaceUploadActions::withDefaults(std::move(u));
        return d;
    }
};

// The duration is in milliseconds, as the space stores it: 15500 stands for 15.5 seconds. The key
// is space/<id>/clip.mp4, built by spaceImage().
inline AssetsEntity spaceVideo(qint64 id, double durationMs) {
    AssetsEntity a = spaceImage(id, QStringLiteral("clip.mp4"));
    a.type = QStringLiteral("space_asset_video");
    a.duration = durationMs;
    a.coverUrl = QStringLiteral("space/clip.png");
    return a;
}
