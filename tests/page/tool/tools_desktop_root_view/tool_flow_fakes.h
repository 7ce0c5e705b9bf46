#pragma once
// Fakes of the tools' outside needs: a picker, the storage upload, the overlays, the clipboard and
// the router, each recording what it was asked; the three tool calls answer through the fake tool
// provider.
#include "fake_tool_provider.h"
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

// Points the fake tool provider (installed when none is) at rec and script: every tool call's body
// goes to rec->bodies, and script.answer answers it, whichever controller calls.
inline void serve(std::shared_ptr<Recorder> rec, const Script& script) {
    testkit::FakeToolProvider& tools = testkit::FakeToolProvider::installed();
    const QString answer = script.answer;
    tools.on.matting.replies([rec, answer](Json body) {
        rec->bodies.push_back(body);
        return ready(answerAs<MattingImageEntity>(answer));
    });
    tools.on.ocrImage.replies([rec, answer](Json body) {
        rec->bodies.push_back(body);
        return ready(answerAs<ImageToTextEntity>(answer));
    });
    tools.on.extractVideo.replies([rec, answer](Json body) {
        rec->bodies.push_back(body);
        return ready(answerAs<ExtractResult>(answer));
    });
}

// The window's fakes for one controller; the tool provider is served from rec and script too.
inline ToolFlowActions deps(std::shared_ptr<Recorder> rec, Script script) {
    serve(rec, script);
    ToolFlowActions d;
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
