/*
 * Stands in for the material library's service, image cache and downloads, all in memory. deps()
 * installs the fake asset provider and returns the callbacks a panel needs; both sides read the
 * same FakeLibrary fields, so a test sets tags, materials and cached addresses and later reads
 * queries, loads and toasts. Downloads and next-frame callbacks stay pending until the test calls
 * finish() or runFrames(). The FakeLibrary has to outlive what uses those callbacks, since they
 * capture its address.
 */
#pragma once
// A fake material library: tags, collections and materials, downloads driven by the test.
#include "fake_asset_provider.h"
#include "gate.h"
#include "page/module/vuvorozo/logic/cloud_source/add_cloud_source_logic.h"

#include <map>
#include <memory>

// A download that waits until the test finishes it; one left waiting fails when the fake goes.
struct LibraryDownload {
    FileUtils::Progress progress;
    testkit::Gate gate{false};
    std::shared_ptr<FileOutcome> outcome =
        std::make_shared<FileOutcome>(FileOutcome{QStringLiteral("网络错误"), {}});
    // The outcome is written before the gate opens, because the waiting loadFile reads it as soon
    // as it resumes.
    void finish(FileOutcome o) {
        *outcome = std::move(o);
        gate.open();
    }
};

struct FakeLibrary {
    std::vector<TagEntity> tags;
    std::map<QString, std::vector<SourceEntity>> materials; // by type
    QStringList queries;
    QSet<QString> cached; // addresses already in the image cache
    QStringList loads;
    std::vector<LibraryDownload> running;
    std::vector<std::function<void()>> frames;
    QStringList toasts;

    static TagEntity tag(const QString& name, const QString& value) {
        TagEntity t;
        t.name = name;
        t.value = value;
        return t;
    }
    static SourceEntity material(qint64 id) {
        SourceEntity m;
        m.id = id;
        m.fileUrl = QStringLiteral("material/%1.png").arg(id);
        m.width = 400;
        m.height = 200;
        return m;
    }
    // Takes the queue away before running it, so a callback that asks for another frame lands in
    // the next run instead of changing the vector being walked.
    void runFrames() {
        auto now = std::move(frames);
        frames.clear();
        for (auto& fn : now)
            fn();
    }
    testkit::FakeAssetProvider* api = nullptr; // the provider deps() put in Get last
    FakeLibrary() = default;
    FakeLibrary(const FakeLibrary&) = delete;
    FakeLibrary& operator=(const FakeLibrary&) = delete;
    ~FakeLibrary() { Get::removeInstance(api); } // its replies reach into this object

    // The panel's side; the library's service goes to a fake asset provider put in Get here.
    std::shared_ptr<const CloudSourceActions> deps() {
        api = &testkit::FakeAssetProvider::install();
        api->on.getMaterialTags.replies([this]() -> QCoro::Task<std::vector<TagEntity>> { co_return tags; });
        api->on.getMaterialsList.replies(
            [this](Json q) -> QCoro::Task<std::optional<PagingData<SourceEntity>>> {
                queries << QString::fromStdString(q.dump());
                const QString type = QString::fromStdString(q["type"].get<std::string>());
                auto it = materials.find(type);
                // A type without an entry answers with no page at all, which differs from an entry
                // holding an empty list.
                if (it == materials.end())
                    co_return std::nullopt;
                PagingData<SourceEntity> page;
                page.list = it->second;
                page.total = qint64(it->second.size());
                co_return page;
            });
        CloudSourceActions d;
        // The cached path keeps just the last part of the address: material/2.png becomes
        // /cache/2.png.
        d.cachedFile = [this](const QString& url) -> std::optional<QString> {
            if (cached.contains(url))
                return QStringLiteral("/cache/") + QFileInfo(url).fileName();
            return std::nullopt;
        };
        d.loadFile = [this](QString url, CancellationToken,
                            FileUtils::Progress progress) -> QCoro::Task<FileOutcome> {
            // Requests are logged before the cache check, so loads counts cached files too, while
            // running holds just the real waits.
            loads << url;
            if (cached.contains(url))
                co_return FileOutcome{{}, QStringLiteral("/cache/") + QFileInfo(url).fileName()};
            running.push_back(LibraryDownload{std::move(progress)});
            // Holds its own reference across the wait: another download may grow running and move
            // its elements meanwhile.
            std::shared_ptr<FileOutcome> outcome = running.back().outcome;
            co_await running.back().gate.pass();
            co_return *outcome;
        };
        d.toast = [this](QString t) { toasts << t; };
        d.afterNextFrame = [this](QObject*, std::function<void()> fn) { frames.push_back(std::move(fn)); };
        return CloudSourceActions::withDefaults(std::move(d));
    }
};
