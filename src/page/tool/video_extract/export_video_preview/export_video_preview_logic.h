#pragma once
// The video preview's controller, shared by the desktop page and the phone route: opens the
// video named by "filePath", keeps the time labels and the slider in step with the player, and
// saves the video through a cached download.
//
// Only a web address (http or https with a host) is played or saved: the address comes from a
// service reply, so other text is never opened as a local path. Closing deletes only the cached
// copy a save of this preview downloaded.
#include "common/base/logic.h"
#include "page/tool/video_extract/export_video_preview/export_video_preview_state.h"

#include <QCoroTask>
#include <QVariantMap>
#include <functional>
#include <optional>

struct ExportVideoPreviewActions {
    std::function<void(const QString&)> toast;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    std::function<std::shared_ptr<PreviewPlayer>()> makePlayer; // none: nothing can be played
    // The cached copy of a web video ({md5}.mp4 in the video cache), none when the download failed.
    std::function<QCoro::Task<std::optional<QString>>(QString url)> loadVideoFile;
    // Save dialog and copy, with their own toasts; false when cancelled or failed.
    std::function<QCoro::Task<bool>(QString file)> saveVideo;
    std::function<bool()> checkStoragePermission;
    std::function<QString()> videoCacheDirectory;
    // The route's arguments when the preview runs as a route page.
    std::function<QVariant()> routeArguments;
};

class ExportVideoPreviewLogic : public Logic {
    Q_OBJECT
public:
    explicit ExportVideoPreviewLogic(std::optional<QVariantMap> argumentsData = std::nullopt,
                                     ExportVideoPreviewActions deps = {}, QObject* parent = nullptr);
    ~ExportVideoPreviewLogic() override;

    ExportVideoPreviewState state;

    void onInit() override;
    void onClose() override;

    void playerPlay();
    void playerPause();
    void onPlayerTogglePlay();
    void onSliderChangeStart(double value);
    void onSliderChanged(double value);
    void onSliderChangeEnd(double value);
    void onSaveTap();

    // The opening as a task (onInit starts it); done once the video opened or failed.
    QCoro::Task<void> openVideo();
    // The route page's title: the "title" argument, or "生成成功".
    QString title() const;

    // A valid http or https URL with a host.
    static bool isWebAddress(const QString& text);

private:
    QVariantMap arguments() const;
    void onPosition(qint64 ms);
    QCoro::Task<void> save();
    static QCoro::Task<void> saveLocal(ExportVideoPreviewActions deps, QString file);

    std::optional<QVariantMap> m_argumentsData;
    ExportVideoPreviewActions m_deps;
    bool m_downloaded = false; // filePath is a copy this preview downloaded
    bool m_closed = false;
};

struct ExportVideoPreviewBinding {
    static void dependencies(QVariant routeArguments, ExportVideoPreviewActions deps = {});
};
