#pragma once
// The post editor ("/contentAddPage"): text with emoji, the picture grid with review veils, the
// chosen topics, the topic picker row, the hot platforms and topics, and the bottom bar with the
// emoji button, the anonymity pill and the character count.
#include "common/base/page.h"
#include "page/tabbar/tabbar_community/content_add/content_add_logic.h"

#include <QHash>
#include <QImage>
#include <QPointer>

class EmojiTextEdit;
class QLabel;
class QScrollArea;
class CommentDetailPanelContainer;

class ContentAddPage : public Page {
    Q_OBJECT
public:
    explicit ContentAddPage(QWidget* parent = nullptr);

    // The app's overlays, topic picker and router for what deps leaves empty.
    static ContentAddActions appDeps(ContentAddActions deps = {});

    ContentAddLogic* addLogic() const { return m_logic; }
    EmojiTextEdit* textField() const;
    CommentDetailPanelContainer* panelContainer() const;
    QWidget* publishButton() const { return m_publish; }
    QLabel* countLabel() const;

    // The controls, reachable for tests and accessibility.
    void tapPublish();
    void tapEmoji();
    void tapContent();
    // A picture scaled for its tile, decoded once per file.
    QImage thumbnail(const QString& path);

protected:
    void build() override;
    void onUpdated(const QStringList& ids) override;

private:
    void buildContent(QWidget* host);
    void buildBar(QWidget* host);
    void refreshTextParts();
    QWidget* buildGrid(QWidget* parent);
    QWidget* buildHotSection(const QString& title, const QList<MomentTags>& topics, QWidget* parent);
    void openViewer(int pictureIndex);

    QPointer<ContentAddLogic> m_logic;
    QPointer<EmojiTextEdit> m_field;
    QPointer<QScrollArea> m_scroll;
    QPointer<CommentDetailPanelContainer> m_panel;
    QPointer<QWidget> m_publish;
    QPointer<QLabel> m_count;
    QHash<QString, QImage> m_thumbs;
};
