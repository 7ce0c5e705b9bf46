#pragma once
// The topic picker: a bottom sheet over the post editor that searches topics by keyword and
// edits the editor's chosen topics in place (at most five), reporting each change.
#include "common/base/page.h"
#include "page/tabbar/tabbar_community/content_add/content_add_state.h"
#include "page/tabbar/tabbar_community/select_topic/select_topic_logic.h"

#include <QPointer>

class QLineEdit;

class SelectTopicPage : public Page {
    Q_OBJECT
public:
    using OnChanged = std::function<void(ContentAddTopics)>;

    // Uses the SelectTopicLogic registered in home (or above it), or registers a new one there.
    SelectTopicPage(ContentAddTopics selectedTopicList, OnChanged onChanged, Get::Scope* home = nullptr,
                    QWidget* parent = nullptr);

    // Opens the sheet; its controller lives in editorScope and is reused by a later opening.
    static SelectTopicPage* open(Get::Scope* editorScope, ContentAddTopics selectedTopicList,
                                 OnChanged onChanged);

    SelectTopicLogic* topicLogic() const { return m_logic; }
    QLineEdit* searchField() const;
    // A tap on the chip of topic.
    void tapTopic(const MomentTags& topic);
    void tapClose();

    QSize sizeHint() const override;

protected:
    void build() override;
    void onUpdated(const QStringList&) override {}
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* e) override;

private:
    ContentAddTopics m_list;
    OnChanged m_onChanged;
    QPointer<SelectTopicLogic> m_logic;
    QPointer<QLineEdit> m_search;
};
