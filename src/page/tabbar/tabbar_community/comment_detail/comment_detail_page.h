#pragma once
// One community post in full: author, text, pictures, topics, likers and every comment, with the
// comment input and its emoji panel at the foot. Each page has its own controller under its time
// tag, so several detail pages can lie on the stack.
#include "common/base/page.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_logic.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_reply_bar.h"

#include <QPointer>

class EmojiTextEdit;
class QScrollArea;

class CommentDetailPage : public Page {
    Q_OBJECT
public:
    explicit CommentDetailPage(QVariant argument, CommentDetailActions deps = {}, QWidget* parent = nullptr);

    // The app's dialogs, router and popover for what deps leaves empty.
    static CommentDetailActions appDeps(CommentDetailActions deps = {});

    const QString& tag() const { return m_tag; }
    CommentDetailLogic* detailLogic() const { return m_logic; }
    EmojiTextEdit* inputField() const;
    QScrollArea* scrollArea() const;
    CommentDetailPanelContainer* panelContainer() const;

    // The controls, reachable for tests and accessibility.
    void tapMore();
    void tapLikesRow();
    void tapComment(int index);
    void tapSend();
    void tapEmoji();
    void tapAnonymous();
    void tapScrollArea();

protected:
    void build() override;

private:
    void buildContent(QWidget* host);
    void buildInput(QWidget* host);
    QWidget* buildPost(QWidget* parent);
    QWidget* buildBox(QWidget* parent);
    QWidget* buildComment(const CommentEntity& comment, int index, QWidget* parent);
    void openUserPosts(std::optional<qint64> anonymous, std::optional<qint64> userId);
    void scrollToEnd();

    QString m_tag;
    QPointer<CommentDetailLogic> m_logic;
    QPointer<EmojiTextEdit> m_field;
    QPointer<QScrollArea> m_scroll;
    QPointer<CommentDetailPanelContainer> m_panel;
    QPointer<QWidget> m_moreButton;
};
