#pragma once
// The post detail: the post and its comments, the likes re-read with the post, comments and
// replies sent from the input, the emoji panel, deleting the user's own comments and post,
// reporting and blocking the author, and the like / favourite bar of the more button.
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_state.h"
#include "page/tabbar/tabbar_community/widget/community_options_request.h"

#include <QCoro/QCoroTask>

#include <QVariant>

// What the bottom panel container reports: nothing open, the keyboard (the focused field) or a
// custom panel with its data.
enum class ChatPanelKind { none, keyboard, custom };

// What the post detail asks of the window: the session, navigation, the confirm dialog, the
// loading overlay, the report sheet and the options bar. The service calls go through the
// community provider (api::call on ApiCommunityProvider).
struct CommentDetailActions {
    std::function<bool()> isLogin;
    // The logged-in user's id; nullopt without a user.
    std::function<std::optional<qint64>()> currentUserId;
    // Opens a named route ("/loginPage").
    std::function<void(const QString&)> toNamed;
    // Asks title / text with "取消" and "删除"; onConfirm runs on "删除".
    std::function<void(const QString& title, const QString& text, std::function<void()> onConfirm)> confirm;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    // Closes the detail page handing the result to its opener.
    std::function<void(const QVariant& result)> close;
    // The report sheet for the post; onBlock is its "屏蔽该用户".
    std::function<void(qint64 postId, std::function<void()> onBlock)> report;
    // Shows the options bar attached to the request's anchor; gives the function that closes it.
    std::function<std::function<void()>(const CommunityOptionsRequest&)> showOptions;
    // Closes every popover and overlay on screen.
    std::function<void()> closeAll;
    int focusDelayMs = 150;
    int scrollDelayMs = 100;

    // Empty members get the session and the app's loading overlay; navigation and overlays stay
    // no-ops (the page installs them).
    CommentDetailActions withDefaults() &&;
};

class CommentDetailLogic : public PagingController<CommentEntity, CommentDetailState> {
    Q_OBJECT
public:
    static constexpr int kPageSize = 1000;
    static inline const QString kInputId = QStringLiteral("commentInput");

    explicit CommentDetailLogic(QVariant argument, CommentDetailActions deps = {}, QObject* parent = nullptr);

    // The post an argument carries: the record itself or its JSON text; nullopt for anything else.
    static std::optional<MomentPostInfo> postFromArgument(const QVariant& argument);

    CommentDetailState& state() override { return m_state; }

    void onInit() override;
    void onReady() override;

    // Re-reads the likes of post and puts them on the post shown now.
    QCoro::Task<void> updateListItem(MomentPostInfo post);
    bool checkUserLogin();
    QCoro::Task<void> sendComment();
    void switchToEmojiPanel();
    void deleteMomentComment(const CommentEntity& comment, int index);
    void deleteComment();
    void reportContent();
    void openOptions(QObject* anchor, const MomentPostInfo& post);
    // A tap on a comment row.
    void selectReply(const CommentEntity& comment);
    // What the panel container reports.
    void onPanelChanged(ChatPanelKind kind, std::optional<PanelType> data);
    // The input's text changed (typing, an emoji chosen or deleted).
    void setText(const QString& text);
    void toggleAnonymous();
    void toggleExpanded(int index);

    bool isLogin() const { return m_deps.isLogin(); }
    std::optional<qint64> currentUserId() const { return m_deps.currentUserId(); }

    QCoro::Task<std::optional<PagingData<CommentEntity>>> loadData(PagingParams params) override;

Q_SIGNALS:
    // The input takes the focus / drops it.
    void focusRequested();
    void unfocusRequested();
    // The panel container is asked for this panel (keyboard, emoji or none).
    void panelRequested(PanelType type);
    void scrollToEndRequested();

private:
    QCoro::Task<void> rereadPost(qint64 id);
    QCoro::Task<void> deleteCommentConfirmed(CommentEntity comment, int index);
    QCoro::Task<void> deletePostConfirmed(qint64 id);
    QCoro::Task<void> blockAuthor(qint64 userId);
    QCoro::Task<void> likeChanged(MomentPostInfo post, std::shared_ptr<std::function<void()>> closer);
    void refreshAll();

    CommentDetailState m_state;
    CommentDetailActions m_deps;
    QVariant m_argument;
};
