#pragma once
// The phone background-removal page ("/mattingPage"): the tutorial banner, a before-and-after
// example and "上传图片".
#include "common/base/page.h"
#include "page/tool/matting/matting_logic.h"

#include <QPointer>

class QAbstractButton;

// Registers the page's controller in the route's scope; flows open pages through the app's router
// unless deps say otherwise.
struct MattingBinding {
    static void dependencies(ToolFlowActions deps = {});
};

class MattingPage : public Page {
    Q_OBJECT
public:
    explicit MattingPage(QWidget* parent = nullptr);

    MattingLogic* mattingLogic() const { return m_logic; }
    QAbstractButton* uploadButton() const { return m_upload; }
    QAbstractButton* tutorialBanner() const { return m_banner; }

protected:
    void build() override;

private:
    QPointer<MattingLogic> m_logic;
    QPointer<QAbstractButton> m_upload;
    QPointer<QAbstractButton> m_banner;
};
