#pragma once
// Fakes of the tools' outside needs: a picker, the storage upload, the three tool calls, the
// overlays, the clipboard and the router, each recording what it was asked.
#include "page/tool/tools_desktop_root_view/tool_flow.h"

#include <QVariant>

namespace toolfakes {

template <class T> QCoro::Task<T> ready(T value) {
    co_return value;
}

struct Recorder {
    QStringList toasts;
    QStringList errorToasts;
    bool loadingOn = false;
    int loadingShown = 0;
    int uploads = 0;
    std::vector<Json> bodies;
    QString routed;
    QVariantMap routedArgs;
};

// What the fakes answer; an empty answer text is a failed call.
struct Script {
    bool pickOk = true;
    QString pickError = FilePickerUtil::kNoImage;
    bool uploadOk = true;
    QString uploadError = QStringLiteral("上传失败 403");
    QString answer; // the "data" of the tool's answer as JSON text
    std::optional<QString> clipboard;
};

template <class R> std::optional<R> answerAs(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return R::tryFromJson(Json::parse(text.toStdString()));
}

inline ToolFlowDeps deps(std::shared_ptr<Recorder> rec, Script script) {
    ToolFlowDeps d;
    d.pickImage = [script] {
        Picked<FilesEntity> p;
        if (script.pickOk) {
            FilesEntity f;
            f.file = QStringLiteral("/picked/song.png");
            p.value = f;
        } else {
            p.error = script.pickError;
        }
        return ready(std::move(p));
    };
    d.uploadImage = [rec, script](QString) {
        ++rec->uploads;
        CosUploadResult r;
        if (script.uploadOk)
            r.key = QStringLiteral("asset/image/7/abc.png");
        else
            r.error = script.uploadError;
        return ready(std::move(r));
    };
    d.matting = [rec, script](Json body) {
        rec->bodies.push_back(body);
        return ready(answerAs<MattingImageEntity>(script.answer));
    };
    d.ocrImage = [rec, script](Json body) {
        rec->bodies.push_back(body);
        return ready(answerAs<ImageToTextEntity>(script.answer));
    };
    d.extractVideo = [rec, script](Json body) {
        rec->bodies.push_back(body);
        return ready(answerAs<ExtractResult>(script.answer));
    };
    d.toast = [rec](const QString& t) { rec->toasts << t; };
    d.errorToast = [rec](const QString& t) {
        rec->loadingOn = false; // it takes the loading overlay's place
        rec->errorToasts << t;
    };
    d.showLoading = [rec] {
        rec->loadingOn = true;
        ++rec->loadingShown;
    };
    d.dismissLoading = [rec] { rec->loadingOn = false; };
    d.clipboardText = [script] { return script.clipboard; };
    d.toNamed = [rec](const QString& path, const QVariant& args) {
        rec->routed = path;
        rec->routedArgs = args.toMap();
    };
    return d;
}

} // namespace toolfakes
