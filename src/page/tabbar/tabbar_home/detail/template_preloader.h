#pragma once
// Brings every remote file a card document names to the local caches and registers its fonts,
// behind the progress dialog, before the editor opens the document. Shared by the template detail
// and the saved-work dialogs.
#include "common/base/task_guard.h"
#include "model/vuvorozo/card_template_entity.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QTimer;
class SaverProgressLogic;

struct PreloadDeps {
    using Progress = std::function<void(qint64 received, qint64 total)>;
    // A cache path on success, an empty text on failure.
    using FileLoad = std::function<QCoro::Task<QString>(QString fullUrl, CancellationToken, Progress)>;

    FileLoad loadImage;
    FileLoad loadVideo;
    std::function<QString(QString fullUrl)> imagePath;
    std::function<QString(QString fullUrl)> videoPath;
    // Ends once {family}.ttf lies in the font folder; false on failure.
    std::function<QCoro::Task<bool>(QString url, QString fileName, QString family, Progress,
                                    CancellationToken)>
        downloadFont;
    std::function<bool(QString family)> fontExists;
    std::function<bool(QString family)> registerFont;
    std::function<QString(QString path)> fullUrl;
    // The progress dialog: opened under tag (its controller exists when this returns); onClosed
    // runs however it closes. closeProgress closes it when it is still open.
    std::function<void(QString tag, std::function<void()> onClosed)> showProgress;
    std::function<SaverProgressLogic*(QString tag)> findProgress;
    std::function<void(QString tag)> closeProgress;
    int pollMs = 100;

    PreloadDeps withDefaults() &&;
};

struct PreloadState {
    QStringList imgUrls;
    QStringList videoUrls;
    QStringList fontUrls;
    int downloadFutures = 0;
    std::optional<CancellationToken> cancelToken;
    QHash<QString, double> progressMap;
    int downloadCount = 0;
    QPointer<QTimer> progressTimer;
    QPointer<SaverProgressLogic> progressLogic;
    QString progressTag;
    bool failed = false;
};

class TemplatePreloader : public QObject {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("正在下载资源...");
    static inline const QString kSubtitle = QStringLiteral("请不要退出，退出将下载失败");

    explicit TemplatePreloader(PreloadDeps deps = {}, QObject* parent = nullptr);
    ~TemplatePreloader() override;

    // The document with its local paths written in, or none when a download failed, the progress
    // dialog was closed or the preloader went away meanwhile.
    QCoro::Task<std::optional<CardTemplateEntity>> downloadSources(CardTemplateEntity document);
    // Cancels the running preload and its poll.
    void cancel();

    const PreloadState& state() const { return m_state; }

    // Local-file fields a document from the service may not set: cleared before the preload.
    static void clearLocalFiles(CardTemplateEntity& document);

    // The remote files a document names, each with the local-file field it fills: the background
    // picture (element -1), pictures, text fills and strokes, shapes and videos, in element order.
    enum class RemoteField { background, image, textFill, textStroke, shape, video };
    struct RemoteFile {
        int element;
        RemoteField field;
        QString url;
    };
    static std::vector<RemoteFile> remoteFiles(const CardTemplateEntity& document);
    // Writes the local path of one of those files into its field.
    static void setLocalFile(CardTemplateEntity& document, const RemoteFile& file, const QString& path);
    // The progress rule of one download.
    static double percent(qint64 received, qint64 total);

private:
    struct Planned; // what one preload fetches
    QCoro::Task<bool> downloadImg(QString url, bool video);
    QCoro::Task<bool> downloadTextFont(QString title, QString fileName, QString url);
    void downloadProgressDialog();
    void handleDownloadError();
    void pollProgress();
    PreloadDeps::Progress progressFor(const QString& key);

    PreloadDeps m_deps;
    PreloadState m_state;
};
