/*
 * Fetches the pictures, videos and fonts a card document refers to and returns the document with
 * local paths filled in. downloadSources() plans the work without duplicates, opens the progress
 * dialog, starts the downloads side by side and then awaits them in turn. They share m_state: each
 * writes its percentage into progressMap, a timer turns the map into one figure for the dialog,
 * and a failure cancels the others through the common token. The object can be destroyed while a
 * download is awaited, so the coroutines test a QPointer to it before they touch m_state again.
 */
#include "page/tabbar/tabbar_home/detail/template_preloader.h"

#include "common/base/get.h"
#include "common/utils/download_util.h"
#include "common/utils/file_utils.h"
#include "common/utils/string_util.h"
#include "widget/dialog/common/saver_progress_logic.h"

#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <vector>

// Fills the hooks that are empty and keeps those the caller set. showProgress and closeProgress
// get no default, so downloadSources() tests them before calling; the other hooks are called
// without a test and depend on this step.
PreloadDeps PreloadDeps::withDefaults() && {
    PreloadDeps d = std::move(*this);
    if (!d.loadImage)
        d.loadImage = [](QString url, CancellationToken token, Progress progress) -> QCoro::Task<QString> {
            // Reduces the outcome to a path, where an empty one means failure; downloadImg()
            // relies on that.
            const FileOutcome r = co_await FileUtils::processImageToolLoadImageAtFilePath(
                std::move(url), std::move(token), std::move(progress));
            co_return r.ok() ? r.path : QString();
        };
    if (!d.loadVideo)
        d.loadVideo = [](QString url, CancellationToken token, Progress progress) -> QCoro::Task<QString> {
            const FileOutcome r = co_await FileUtils::processVideoToolLoadVideoAtFilePath(
                std::move(url), std::move(token), std::move(progress));
            co_return r.ok() ? r.path : QString();
        };
    if (!d.imagePath)
        d.imagePath = [](QString url) { return FileUtils::getImageAtFilePath(url); };
    if (!d.videoPath)
        d.videoPath = [](QString url) { return FileUtils::getVideoAtFilePath(url); };
    // Here the progress callback comes before the token, the reverse of the two loaders above.
    if (!d.downloadFont)
        d.downloadFont = [](QString url, QString fileName, QString family, Progress progress,
                            CancellationToken token) -> QCoro::Task<bool> {
            const DownloadResult r = co_await DownloadUtil::downloadFontFile(
                std::move(url), std::move(fileName), std::move(family), std::move(progress),
                std::move(token));
            co_return r.ok();
        };
    if (!d.fontExists)
        d.fontExists = [](QString family) { return FileUtils::checkFontExists(family); };
    if (!d.registerFont)
        d.registerFont = [](QString family) { return FileUtils::useLoadFont(family); };
    if (!d.fullUrl)
        d.fullUrl = [](QString path) { return StringUtil::oss(path); };
    if (!d.findProgress)
        d.findProgress = [](QString tag) { return Get::find<SaverProgressLogic>(tag); };
    return d;
}

namespace {
// A missing address and an empty one are treated alike: nothing to download.
bool preloadPresent(const std::optional<QString>& url) {
    return url && !url->isEmpty();
}
} // namespace

// Separates where files are used from what must be fetched. If the background and two images share
// one address, places gets three entries and images one, so the file loads once and its path is
// still set in three spots.
struct TemplatePreloader::Planned {
    std::vector<RemoteFile> places;
    QStringList images;
    QStringList videos;
    struct Font {
        QString title, fileName, url;
    };
    std::vector<Font> fonts;

    void add(const RemoteFile& file) {
        places.push_back(file);
        QStringList& list = file.field == RemoteField::video ? videos : images;
        if (!list.contains(file.url))
            list << file.url;
    }
};

// The defaults are applied once here, so the methods can call the hooks directly.
TemplatePreloader::TemplatePreloader(PreloadDeps deps, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(deps).withDefaults()) {}

TemplatePreloader::~TemplatePreloader() {
    // Stops running downloads; their coroutines then find the QPointer empty and return without
    // touching the state.
    cancel();
}

// 50 of 200 bytes gives 25. For received counts from zero up, a total of zero or below counts as
// complete, so no division by zero arises.
double TemplatePreloader::percent(qint64 received, qint64 total) {
    return received < total ? double(received) / double(total) * 100.0 : 100.0;
}

// Drops local paths the document brought along, so that a path in the result comes from this run
// and not from an earlier one.
void TemplatePreloader::clearLocalFiles(CardTemplateEntity& document) {
    document.imgLocalFile.reset();
    for (WidgetRef& ref : document.widgets) {
        const Widgets& w = *ref;
        // Looks through the read-only reference first, so edit() is called just for elements that
        // hold a path. It checks the parts whatever the element's type, unlike remoteFiles(),
        // which goes by type.
        const bool carries =
            (w.imageWidget && w.imageWidget->imgLocalFile) ||
            (w.shapeWidget && w.shapeWidget->imgLocalFile) ||
            (w.videoWidget && w.videoWidget->videoLocalFile) ||
            (w.textWidget && (w.textWidget->imgLocalFile || w.textWidget->strokeImgLocalFile));
        if (!carries)
            continue;
        Widgets& e = ref.edit();
        if (e.imageWidget)
            e.imageWidget->imgLocalFile.reset();
        if (e.shapeWidget)
            e.shapeWidget->imgLocalFile.reset();
        if (e.videoWidget)
            e.videoWidget->videoLocalFile.reset();
        if (e.textWidget) {
            e.textWidget->imgLocalFile.reset();
            e.textWidget->strokeImgLocalFile.reset();
        }
    }
}

std::vector<TemplatePreloader::RemoteFile>
TemplatePreloader::remoteFiles(const CardTemplateEntity& document) {
    // Lists the places in a fixed order, background first with index -1, then the elements by
    // index. An element's type decides which address is read, and a text with both shaders gives
    // two entries with the same index. Fonts are not listed here; downloadSources() gathers them
    // itself.
    std::vector<RemoteFile> out;
    if (preloadPresent(document.backgroundImage))
        out.push_back({-1, RemoteField::background, *document.backgroundImage});
    for (int i = 0; i < int(document.widgets.size()); ++i) {
        const Widgets& w = *document.widgets[i];
        switch (w.type) {
        case WidgetType::image:
            if (w.imageWidget && preloadPresent(w.imageWidget->imgUrl))
                out.push_back({i, RemoteField::image, *w.imageWidget->imgUrl});
            break;
        case WidgetType::text:
            if (!w.textWidget)
                break;
            if (preloadPresent(w.textWidget->fontShader))
                out.push_back({i, RemoteField::textFill, *w.textWidget->fontShader});
            if (preloadPresent(w.textWidget->fontStrokeShader))
                out.push_back({i, RemoteField::textStroke, *w.textWidget->fontStrokeShader});
            break;
        case WidgetType::shape:
            if (w.shapeWidget && preloadPresent(w.shapeWidget->imgUrl))
                out.push_back({i, RemoteField::shape, *w.shapeWidget->imgUrl});
            break;
        case WidgetType::video:
            if (w.videoWidget && preloadPresent(w.videoWidget->videoUrl))
                out.push_back({i, RemoteField::video, *w.videoWidget->videoUrl});
            break;
        default:
            break;
        }
    }
    return out;
}

void TemplatePreloader::setLocalFile(CardTemplateEntity& document, const RemoteFile& file,
                                     const QString& path) {
    // The background belongs to the document, so it is handled before the index test that its -1
    // would fail.
    if (file.field == RemoteField::background) {
        document.imgLocalFile = path;
        return;
    }
    // The index comes from remoteFiles(), so the element list must keep its order between the two
    // calls; an index out of range is ignored.
    if (file.element < 0 || file.element >= int(document.widgets.size()))
        return;
    Widgets& w = document.widgets[file.element].edit();
    switch (file.field) {
    case RemoteField::image:
        if (w.imageWidget)
            w.imageWidget->imgLocalFile = path;
        break;
    case RemoteField::textFill:
        if (w.textWidget)
            w.textWidget->imgLocalFile = path;
        break;
    case RemoteField::textStroke:
        if (w.textWidget)
            w.textWidget->strokeImgLocalFile = path;
        break;
    case RemoteField::shape:
        if (w.shapeWidget)
            w.shapeWidget->imgLocalFile = path;
        break;
    case RemoteField::video:
        if (w.videoWidget)
            w.videoWidget->videoLocalFile = path;
        break;
    // Already handled above; listed so that the switch names this value too.
    case RemoteField::background:
        break;
    }
}

// Shared by the destructor, a closed dialog, a failed download and the start of a new run. Both
// members are tested, so a call before the first run does nothing.
void TemplatePreloader::cancel() {
    if (m_state.cancelToken)
        m_state.cancelToken->cancel();
    if (m_state.progressTimer)
        m_state.progressTimer->stop();
}

// The callback may still fire after the preloader is gone, hence the QPointer. The key must be the
// one the download uses for its 0 and 100 entries, or the file would be counted twice.
PreloadDeps::Progress TemplatePreloader::progressFor(const QString& key) {
    QPointer<TemplatePreloader> self(this);
    return [self, key](qint64 received, qint64 total) {
        if (self)
            self->m_state.progressMap[key] = percent(received, total);
    };
}

QCoro::Task<std::optional<CardTemplateEntity>>
TemplatePreloader::downloadSources(CardTemplateEntity document) {
    // Gives the document on success and nullopt after a failure, a cancellation or the destruction
    // of this object. A former run is cancelled and its timer released before the state is
    // replaced, because the reset forgets both.
    QPointer<TemplatePreloader> self(this);
    cancel();
    if (m_state.progressTimer)
        m_state.progressTimer->deleteLater();
    m_state = PreloadState{};
    m_state.cancelToken = CancellationToken();
    clearLocalFiles(document);

    Planned plan;
    for (const RemoteFile& file : remoteFiles(document))
        plan.add(file);
    // the first text with a font address decides its family and file name
    for (const WidgetRef& ref : document.widgets) {
        if (ref->type != WidgetType::text || !ref->textWidget || !preloadPresent(ref->textWidget->fontUrl))
            continue;
        const TextWidget& t = *ref->textWidget;
        const bool known = std::any_of(plan.fonts.begin(), plan.fonts.end(),
                                       [&](const Planned::Font& f) { return f.url == *t.fontUrl; });
        if (!known)
            plan.fonts.push_back(
                {t.fontFamily.value_or(QString()), t.fontFileName.value_or(QString()), *t.fontUrl});
    }

    // Counts distinct files, not places, and is the divisor for the progress. With nothing to
    // fetch, no dialog opens and the document returns without local paths.
    const int count = int(plan.images.size() + plan.videos.size() + plan.fonts.size());
    if (count > 0) {
        m_state.downloadCount = count;
        // the dialog and its controller exist before any download starts, so a failure at any
        // moment reaches it
        m_state.progressTag = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (m_deps.showProgress) {
            // Closing the dialog cancels the run. It may outlive the preloader, so the callback
            // tests for it.
            auto onClosed = [self] {
                if (self)
                    self->cancel();
            };
            m_deps.showProgress(m_state.progressTag, onClosed);
        }
        m_state.progressLogic = m_deps.findProgress(m_state.progressTag);
        if (m_state.progressLogic) {
            m_state.progressLogic->title = kTitle;
            m_state.progressLogic->subtitle = kSubtitle;
        }
        downloadProgressDialog();

        // A QCoro task starts running when it is created, so filling this vector already sets the
        // downloads going at the same time.
        std::vector<QCoro::Task<bool>> downloads;
        downloads.reserve(count);
        // the fonts first: they are the largest files and still have to be unpacked and registered
        for (const Planned::Font& f : plan.fonts)
            downloads.push_back(downloadTextFont(f.title, f.fileName, m_deps.fullUrl(f.url)));
        for (const QString& url : plan.images)
            downloads.push_back(downloadImg(url, false));
        for (const QString& url : plan.videos)
            downloads.push_back(downloadImg(url, true));
        m_state.downloadFutures = int(downloads.size());
        bool ok = true;
        // co_await stands left of && on purpose: each task is awaited even after one has failed.
        // The other way round, the loop would skip the rest while they were still writing to the
        // state.
        for (QCoro::Task<bool>& t : downloads)
            ok = (co_await std::move(t)) && ok;
        if (!self)
            co_return std::nullopt;
        // Read before the dialog is closed below, so a cancel() triggered by that closing can't
        // turn a finished run into a cancelled one.
        const bool cancelled = m_state.cancelToken->isCancelled();
        // A cancellation counts even if each download succeeded. closeProgress isn't called on
        // this path, so after an error the dialog's controller keeps its failed mark.
        if (!ok || cancelled) {
            if (m_state.progressTimer)
                m_state.progressTimer->stop();
            co_return std::nullopt;
        }
        if (m_state.progressTimer)
            m_state.progressTimer->stop();
        // The timer may have stopped short of the last update, so the final value is set by hand.
        if (m_state.progressLogic)
            m_state.progressLogic->progress = 100.0;
        if (m_deps.closeProgress)
            m_deps.closeProgress(m_state.progressTag);
    }

    // Goes through the places, not the distinct files, so shared addresses are filled in wherever
    // they occur. The path is derived again from the same full address the loader received.
    for (const RemoteFile& file : plan.places) {
        const QString full = m_deps.fullUrl(file.url);
        setLocalFile(document, file,
                     file.field == RemoteField::video ? m_deps.videoPath(full) : m_deps.imagePath(full));
    }
    co_return document;
}

QCoro::Task<bool> TemplatePreloader::downloadImg(QString url, bool video) {
    QPointer<TemplatePreloader> self(this);
    (video ? m_state.videoUrls : m_state.imgUrls) << url;
    m_state.progressMap[url] = 0;
    // Copied into the coroutine, because the hook must stay alive until its task ends even if the
    // preloader and m_deps are destroyed meanwhile.
    auto load = video ? m_deps.loadVideo : m_deps.loadImage;
    const QString path = co_await load(m_deps.fullUrl(url), *m_state.cancelToken, progressFor(url));
    if (!self)
        co_return false;
    if (path.isEmpty()) {
        handleDownloadError();
        co_return false;
    }
    // Set explicitly, since the last progress report need not have reached 100.
    m_state.progressMap[url] = 100;
    co_return true;
}

QCoro::Task<bool> TemplatePreloader::downloadTextFont(QString title, QString fileName, QString url) {
    QPointer<TemplatePreloader> self(this);
    // Two addresses can expand to the same full one. The second call returns true at once and
    // leaves the download, and any failure, to the first.
    if (m_state.fontUrls.contains(url))
        co_return true;
    m_state.fontUrls << url;
    m_state.progressMap[url] = 0;
    // A font that is already there skips the download but not the registration below.
    if (!m_deps.fontExists(title)) {
        auto download = m_deps.downloadFont;
        const bool ok = co_await download(url, fileName, title, progressFor(url), *m_state.cancelToken);
        if (!self)
            co_return false;
        if (!ok) {
            handleDownloadError();
            co_return false;
        }
    }
    if (!m_deps.registerFont(title)) {
        handleDownloadError();
        co_return false;
    }
    m_state.progressMap[url] = 100;
    co_return true;
}

void TemplatePreloader::downloadProgressDialog() {
    // The timer reports for the first time after one interval. It is kept in the state so that
    // cancel() can stop it.
    auto* timer = new QTimer(this);
    timer->setInterval(m_deps.pollMs);
    connect(timer, &QTimer::timeout, this, &TemplatePreloader::pollProgress);
    m_state.progressTimer = timer;
    timer->start();
}

void TemplatePreloader::pollProgress() {
    if (m_state.downloadCount <= 0)
        return;
    double sum = 0;
    for (double v : std::as_const(m_state.progressMap))
        sum += v;
    // Each file weighs the same whatever its size: four downloads at 100, 100, 50 and 0 give 250 /
    // 400 = 0.625, shown as 62.5. The test for a positive count above keeps the divisor from being
    // zero.
    const double ratio = sum / (m_state.downloadCount * 100.0);
    if (m_state.progressLogic)
        m_state.progressLogic->progress = ratio >= 1 ? 100.0 : ratio * 100.0;
    if (ratio >= 1 && m_state.progressTimer)
        m_state.progressTimer->stop();
}

// Marks the failure before cancelling, so the dialog's controller knows of it first. Cancelled
// downloads that then fail may call this again, which sets the same flags and changes nothing
// more.
void TemplatePreloader::handleDownloadError() {
    m_state.failed = true;
    if (m_state.progressLogic)
        m_state.progressLogic->failed = true;
    cancel();
}
