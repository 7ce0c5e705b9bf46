#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QPointer>

namespace {

// Where an uploaded key goes: the background picture (id 0) or a field of an element.
enum class KeyField { background, image, textFill, textStroke, shape, video };

struct Target {
    KeyField field;
    qint64 id = 0;
};

void writeKey(Widgets& w, const Target& t, const QString& key) {
    switch (t.field) {
    case KeyField::image:
        if (w.imageWidget)
            w.imageWidget->imgUrl = key;
        break;
    case KeyField::textFill:
        if (w.textWidget)
            w.textWidget->fontShader = key;
        break;
    case KeyField::textStroke:
        if (w.textWidget)
            w.textWidget->fontStrokeShader = key;
        break;
    case KeyField::shape:
        if (w.shapeWidget)
            w.shapeWidget->imgUrl = key;
        break;
    case KeyField::video:
        if (w.videoWidget)
            w.videoWidget->videoUrl = key;
        break;
    case KeyField::background:
        break;
    }
}

bool isEmpty(const std::optional<QString>& v) {
    return !v || v->isEmpty();
}

} // namespace

QCoro::Task<void> DynamicBoxLogic::uploadSources() {
    const CardCommandActions sv = services();
    std::shared_ptr<DynamicBoxState> state = m_state;
    DynamicBoxState& s = *state;
    const bool system = s.pageType == 0;
    const ResourceType imageKind = system ? ResourceType::system_asset_image : ResourceType::asset_image;
    const ResourceType videoKind = system ? ResourceType::system_asset_video : ResourceType::asset_video;

    // One upload per file in this run; every target of that file gets its key when it is stored.
    struct Upload {
        QString path;
        ResourceType kind;
        bool isVideo;
        std::vector<Target> targets;
    };
    std::vector<Upload> uploads;

    QPointer<DynamicBoxLogic> self(this);
    // A key changes no pixels: the views are left alone, the frame's copy follows.
    auto put = [&s, &self](const Target& t, const QString& key) {
        if (t.field == KeyField::background) {
            s.templateInfo.backgroundImage = key;
            return;
        }
        // The element may have been moved or removed while its file was on the way.
        const auto write = [&t, &key](Widgets& w) { writeKey(w, t, key); };
        if (self) {
            self->editElement(t.id, write, Edit::quiet);
        } else if (const int i = s.indexOfId(t.id); i >= 0) {
            // The editor has closed: no views, frame or steps are left to keep in step, and the
            // state outlives it for the save that asked.
            write(s.widgetList()[std::size_t(i)].edit());
        }
    };

    auto handle = [&](const QString& path, bool isVideo, Target target) {
        if (!sv.mayUpload(path))
            return; // a path the user never picked and the app never made stays on this machine
        const ResourceType kind = isVideo ? videoKind : imageKind;
        for (Upload& u : uploads)
            if (u.path == path && u.kind == kind) {
                u.targets.push_back(target);
                return;
            }
        const QStringList& done = isVideo ? uploadedVideoPaths : uploadedImagePaths;
        if (done.contains(path)) {
            put(target, sv.resourcePath(path, kind));
            return;
        }
        uploads.push_back({path, kind, isVideo, {target}});
    };

    if (isEmpty(s.templateInfo.backgroundImage) && !isEmpty(s.templateInfo.imgLocalFile))
        handle(*s.templateInfo.imgLocalFile, false, {KeyField::background, 0});
    for (const WidgetRef& ref : s.widgetList()) {
        const Widgets& w = *ref;
        switch (w.type) {
        case WidgetType::image:
            if (w.imageWidget && isEmpty(w.imageWidget->imgUrl) && !isEmpty(w.imageWidget->imgLocalFile))
                handle(*w.imageWidget->imgLocalFile, false, {KeyField::image, w.id});
            break;
        case WidgetType::text:
            if (!w.textWidget)
                break;
            if (isEmpty(w.textWidget->fontShader) && !isEmpty(w.textWidget->imgLocalFile))
                handle(*w.textWidget->imgLocalFile, false, {KeyField::textFill, w.id});
            if (isEmpty(w.textWidget->fontStrokeShader) && !isEmpty(w.textWidget->strokeImgLocalFile))
                handle(*w.textWidget->strokeImgLocalFile, false, {KeyField::textStroke, w.id});
            break;
        case WidgetType::shape:
            if (w.shapeWidget && isEmpty(w.shapeWidget->imgUrl) && !isEmpty(w.shapeWidget->imgLocalFile))
                handle(*w.shapeWidget->imgLocalFile, false, {KeyField::shape, w.id});
            break;
        case WidgetType::video:
            if (w.videoWidget && isEmpty(w.videoWidget->videoUrl) && !isEmpty(w.videoWidget->videoLocalFile))
                handle(*w.videoWidget->videoLocalFile, true, {KeyField::video, w.id});
            break;
        default:
            break;
        }
    }
    if (uploads.empty())
        co_return;

    // Tasks start when made: every upload is under way before the first is awaited.
    std::vector<QCoro::Task<CosUploadResult>> running;
    running.reserve(uploads.size());
    for (const Upload& u : uploads) {
        (u.isVideo ? uploadedVideoPaths : uploadedImagePaths).append(u.path);
        running.push_back(sv.upload(u.path, u.kind));
    }
    int failed = 0;
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        const CosUploadResult result = co_await std::move(running[i]);
        const Upload& u = uploads[i];
        if (result.ok()) {
            for (const Target& t : u.targets)
                put(t, *result.key);
            continue;
        }
        ++failed;
        // Not stored: the next save sends it again instead of writing its key.
        if (self)
            (u.isVideo ? self->uploadedVideoPaths : self->uploadedImagePaths).removeAll(u.path);
    }
    if (failed > 0) {
        sv.showError(CardCommands::kUploadFailedOverlay);
        throw CardCommandError(CardCommands::kUploadFailed);
    }
}
