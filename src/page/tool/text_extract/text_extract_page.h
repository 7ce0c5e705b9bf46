#pragma once
// The phone song-list reading page ("/textExtractPage"): the tutorial banner, a sample picture
// with its recognised titles, "歌单排序" and "上传图片".
#include "common/base/page.h"
#include "page/tool/text_extract/text_extract_logic.h"

#include <QPointer>

class QAbstractButton;
class QLabel;

// Registers the page's controller in the route's scope; flows open pages through the app's router
// unless deps say otherwise.
struct TextExtractBinding {
    static void dependencies(ToolFlowActions deps = {});
};

class TextExtractPage : public Page {
    Q_OBJECT
public:
    explicit TextExtractPage(QWidget* parent = nullptr);

    TextExtractLogic* textExtractLogic() const { return m_logic; }
    QAbstractButton* sortButton() const { return m_sort; }
    QAbstractButton* uploadButton() const { return m_upload; }
    QAbstractButton* tutorialBanner() const { return m_banner; }
    // The white card's text, one title per line.
    QLabel* sampleList() const { return m_sample; }

protected:
    void build() override;

private:
    QPointer<TextExtractLogic> m_logic;
    const TextExtractState* m_state = nullptr;
    QPointer<QAbstractButton> m_sort;
    QPointer<QAbstractButton> m_upload;
    QPointer<QAbstractButton> m_banner;
    QPointer<QLabel> m_sample;
};
