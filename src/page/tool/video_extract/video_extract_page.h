#pragma once
// The phone link-extraction page ("/videoExtract"): the tutorial banner, the link field,
// "粘贴链接" and "提取".
#include "common/base/page.h"
#include "page/tool/video_extract/video_extract_logic.h"

#include <QPointer>

class QAbstractButton;
class QPlainTextEdit;

// Registers the page's controller in the route's scope; flows open pages through the app's router
// unless deps say otherwise.
struct VideoExtractBinding {
    static void dependencies(ToolFlowActions deps = {});
};

class VideoExtractPage : public Page {
    Q_OBJECT
public:
    explicit VideoExtractPage(QWidget* parent = nullptr);

    VideoExtractLogic* videoExtractLogic() const;
    QPlainTextEdit* linkField() const;
    QAbstractButton* pasteButton() const { return m_paste; }
    QAbstractButton* extractButton() const { return m_extract; }
    QAbstractButton* tutorialBanner() const { return m_banner; }

protected:
    void build() override;
    void onUpdated(const QStringList& ids) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyLink();

    QPointer<QPlainTextEdit> m_link;
    QPointer<QAbstractButton> m_paste;
    QPointer<QAbstractButton> m_extract;
    QPointer<QAbstractButton> m_banner;
};
