#pragma once
// The post editor: the text, the pictures with their upload and review, the chosen topics, the
// hot platforms and topics, the emoji panel and publishing.
#include "common/base/logic.h"
#include "common/utils/file_picker_util.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_logic.h"
#include "page/tabbar/tabbar_community/content_add/content_add_state.h"
#include "page/tabbar/tabbar_community/model/moment_medias_info.h"
#include "page/tabbar/tabbar_community/select_topic/select_topic_logic.h"

#include <QCoro/QCoroTask>

// What the editor asks of the window: the picture picker, the pictures' storage upload, toasts,
// the loading overlay, closing and the topic picker. The service calls go through the community
// provider (api::call on ApiCommunityProvider).
struct ContentAddActions {
    std::function<QCoro::Task<Picked<std::vector<FilesEntity>>>()> selectMultiImage;
    // Puts the picture into the object storage; the object key, or nullopt when it failed.
    std::function<QCoro::Task<std::optional<QString>>(QString path)> uploadImage;
    std::function<void(const QString&)> toast;
    std::function<void(const QString&)> showLoading;
    std::function<void()> dismissLoading;
    std::function<void(const QString&)> showSuccess;
    // Closes the editor page.
    std::function<void()> close;
    // Opens the topic picker over the editor's own list; onChanged gets the list after each tap.
    // The picker's controller lives in editorScope, so a later opening finds it again.
    std::function<void(Get::Scope* editorScope, ContentAddTopics list,
                       std::function<void(ContentAddTopics)> onChanged)>
        openTopicPicker;

    // Empty members get the app's picker, storage and toasts; the page installs the overlays, the
    // sheet and close.
    ContentAddActions withDefaults() &&;
};

class ContentAddLogic : public Logic {
    Q_OBJECT
public:
    static inline const QString kTextId = QStringLiteral("contentText");
    static inline const QString kTopicLimitToast = QStringLiteral("最多选择5个话题");
    static inline const QString kReviewToast = QStringLiteral("有图片审核中或未审核通过");

    explicit ContentAddLogic(ContentAddActions deps = {}, QObject* parent = nullptr);

    ContentAddState& state() { return m_state; }

    void onInit() override;
    void onReady() override;
    void onClose() override;

    QCoro::Task<void> initData();
    QCoro::Task<void> addImage();
    QCoro::Task<void> uploadImg(quint64 entryId);
    void selectTopic();
    void switchToEmojiPanel();
    QCoro::Task<void> submitContent();

    // What the page changes directly.
    void setText(const QString& text);
    void toggleAnonymous();
    void removeImage(quint64 entryId);
    void removeTopic(const MomentTags& topic);
    // The topic rule for a hot chip; the toast when five are chosen.
    void tapTopic(const MomentTags& topic);
    void onPanelChanged(ChatPanelKind kind, std::optional<PanelType> data);

Q_SIGNALS:
    // The panel container is asked for this panel (keyboard, emoji or none).
    void panelRequested(PanelType type);

private:
    ContentAddState m_state;
    ContentAddActions m_deps;
    quint64 m_nextEntryId = 1;
    bool m_closed = false;
};

struct ContentAddBinding {
    // Registers the editor's controller in the current scope unless one is there.
    static void dependencies(ContentAddActions deps = {});
};
