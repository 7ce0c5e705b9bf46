#pragma once
// The controller of the saved-work dialog: the full record, renaming in place, saving the cover
// as a file and "编辑草稿" (preload, then the editor).
#include "common/base/logic.h"
#include "model/vuvorozo/space_detail_entity.h"
#include "model/vuvorozo/space_entity.h"
#include "page/tabbar/tabbar_home/detail/template_preloader.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

// What the saved-work dialog asks of the window and the file system; the record and its renaming
// go through the space provider.
struct SpaceDetailActions {
    using Progress = std::function<void(qint64 received, qint64 total)>;

    std::function<void()> dismissLoading;
    std::function<void(const QString&)> toast;
    std::function<bool()> checkStoragePermission;
    std::function<QString()> imageCacheDirectory;
    std::function<QString(QString path)> fullUrl;
    // Downloads url to target; false on failure (nothing left at target).
    std::function<QCoro::Task<bool>(QString url, QString target, Progress progress)> downloadFile;
    // The progress overlay of "保存图片": a fraction with a status text over a black mask.
    std::function<void(double fraction, const QString& status)> showProgress;
    // The save dialog and the copy, with their own toasts; false when cancelled or failed.
    std::function<QCoro::Task<bool>(QString file)> saveImage;
    // Pushes route over the dialog; onResult gets what the editor returns.
    std::function<void(const QString& route, const QVariant& arguments,
                       std::function<void(const QVariant&)> onResult)>
        pushRoute;
    // The list item changed (title or cover): the list shows it.
    std::function<void(const SpaceEntity&)> entityChanged;
    PreloadDeps preload;

    SpaceDetailActions withDefaults() &&;
};

struct SpaceDetailDesktopDialogState {
    std::optional<SpaceDetailEntity> detail;
    bool isEditTitle = false;
    QString titleController;
};

class SpaceDetailDesktopDialogLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kTitleMaxLength = 20;
    static inline const QString kEditRoute = QStringLiteral("/vuvoRozoEditPage");
    static inline const QString kUntitled = QStringLiteral("未命名");
    static inline const QString kUntitledTitle = QStringLiteral("未命名标题");

    explicit SpaceDetailDesktopDialogLogic(SpaceEntity entity, SpaceDetailActions deps = {},
                                           QObject* parent = nullptr);

    void onInit() override;
    void onClose() override;

    QCoro::Task<void> getSpaceDetail();
    // The press on the edit icon: the field starts with the title (empty when there is none).
    void startEditTitle();
    // A press outside the field (the view delays it so the confirm icon is reached first).
    void endEditTitle();
    void setTitleText(const QString& text);
    QCoro::Task<void> editTitleName();
    QCoro::Task<void> saveImage();
    void shareTemplate();
    void toUseTemplatePage();
    void toTemplateEditPage();
    QCoro::Task<void> downloadSources();

    // The title line: the item's title or "未命名".
    QString shownTitle() const { return m_entity.title.value_or(kUntitled); }
    const SpaceEntity& entity() const { return m_entity; }
    const SpaceDetailDesktopDialogState& state() const { return m_state; }
    TemplatePreloader& preloader() { return *m_preloader; }
    bool isClosed() const { return m_closed; }

private:
    void editorReturned(const QVariant& result);

    SpaceEntity m_entity;
    SpaceDetailActions m_deps;
    SpaceDetailDesktopDialogState m_state;
    QPointer<TemplatePreloader> m_preloader;
    bool m_closed = false;
};
