#pragma once
// The phone page of one saved work ("/spaceDetailPage"). The record, the cover export, the
// preload and the editor are the saved-work dialog's; this page adds copying the work, renaming
// it through the text dialog, its share page and a back step that first stops a running preload.
#include "page/module/space/space_home/space_deps.h"
#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog_logic.h"

// What the page asks of the window; the copy goes through the space provider (api::call).
struct SpaceTemplateDetailActions {
    SpaceDetailActions detail;
    std::function<void(SpaceConfirm values, std::function<void()> onConfirm)> confirm;
    std::function<void(SpaceTextAsk ask, std::function<void(QString)> onText)> askText;
    // After a copy: the template quota and the list of the group (-1: "全部"), where they are open.
    std::function<void(qint64 groupId)> refreshAfterCopy;
    std::function<void(SpaceEnum kind, qint64 relationId)> toSharePage;
    // The preload's progress dialog (under its tag) or the loading overlay shows.
    std::function<bool(const QString& progressTag)> isOverlayShowing;
    std::function<void(const QString& progressTag)> dismissOverlay;

    SpaceTemplateDetailActions withDefaults() &&;
};

class SpaceTemplateDetailLogic : public SpaceDetailDesktopDialogLogic {
    Q_OBJECT
public:
    static constexpr int kMinTitleLength = 4;

    explicit SpaceTemplateDetailLogic(SpaceEntity entity, SpaceTemplateDetailActions deps = {},
                                      QObject* parent = nullptr);

    void copySpaceTemplate();
    // "编辑名称": the new name as typed, at least 4 UTF-16 units.
    void askTitleName();
    void toTemplateSharePage();
    // "编辑草稿": starts the preload once the record has arrived.
    void startDownloadSources();
    // The back arrow: true when it stopped a running preload (the page stays).
    bool stopPreload();

private:
    QCoro::Task<void> copy(SpaceTemplateDetailActions actions, qint64 groupId, TemplateType type,
                           QString fileName, QString fileUrl, double width, double height,
                           CardTemplateEntity document);

    SpaceTemplateDetailActions m_phone;
};
