#pragma once
// The photo preview's controller, shared by the desktop page and the phone route: the page on
// screen and the saving of one picture or all of them, one save dialog per picture.
#include "common/base/logic.h"
#include "common/utils/download_util.h"

#include <QCoroTask>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

struct ExtractPhotosPreviewState {
    int index = 0;
    bool isSaving = false;
    int type = 0; // 0: pictures of a link; otherwise one result picture
};

struct ExtractPhotosPreviewActions {
    std::function<void(const QString&)> toast;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    std::function<bool()> checkStoragePermission;
    // A plain GET without the service's headers.
    std::function<QCoro::Task<DownloadResult>(QString url)> download;
    // Save dialog suggesting epoch ms + extension, then the write; false when cancelled or failed.
    std::function<QCoro::Task<bool>(QByteArray bytes, QString extension)> saveImage;
    // The route's arguments when the preview runs as a route page.
    std::function<QVariant()> routeArguments;
};

class ExtractPhotosPreviewLogic : public Logic {
    Q_OBJECT
public:
    static inline const QString kSaved = QStringLiteral("图片已保存");
    static inline const QString kDownloadFailed = QStringLiteral("图片下载失败");

    explicit ExtractPhotosPreviewLogic(std::optional<QVariantMap> argumentsData = std::nullopt,
                                       ExtractPhotosPreviewActions deps = {}, QObject* parent = nullptr);

    ExtractPhotosPreviewState state;

    void onInit() override;
    void onReady() override;
    void onPageChanged(int index);
    void onSave();
    void onSaveAllTap();
    // The same runs as tasks, done when the run ended.
    QCoro::Task<void> save();
    QCoro::Task<void> saveAll();

    QStringList urlList() const;
    // The page the gallery starts on.
    int initialPage() const { return m_initialPage; }

    // The file extension the bytes' picture type calls for (".png", ".jpg", ".webp", ".gif"), ".png"
    // for another picture type, none when the bytes are no picture.
    static std::optional<QString> imageExtension(const QByteArray& bytes);

private:
    enum class Outcome { saved, notSaved, failed };
    static QCoro::Task<Outcome> saveOne(ExtractPhotosPreviewActions deps, QString url);
    // Takes the overlay down and tells how the run ended.
    static void tellOutcome(const ExtractPhotosPreviewActions& deps, Outcome outcome);
    QVariantMap arguments() const;
    void endRun();

    std::optional<QVariantMap> m_argumentsData;
    ExtractPhotosPreviewActions m_deps;
    int m_initialPage = 0;
};

struct ExtractPhotosPreviewBinding {
    static void dependencies(QVariant routeArguments, ExtractPhotosPreviewActions deps = {});
};
