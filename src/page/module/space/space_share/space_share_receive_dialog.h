#pragma once
// The receive sheet of a share code: the sharer, "分享内容" with the preview by kind, the facts,
// "取消" and "保存为我的". Its controller is registered under the code.
#include "common/base/page.h"
#include "model/space/space_share_detail_entity.h"

#include <QPointer>
#include <functional>
#include <memory>

class QAbstractButton;
class SpaceShareReceiveLogic;
struct SpaceActions;

class SpaceShareReceiveDialog : public Page {
    Q_OBJECT
public:
    explicit SpaceShareReceiveDialog(SpaceShareDetailEntity detail,
                                     std::shared_ptr<const SpaceActions> deps = {},
                                     QWidget* parent = nullptr);

    // Opens the sheet over the window; onClosed runs however it closes.
    static void open(SpaceShareDetailEntity detail, std::shared_ptr<const SpaceActions> deps,
                     std::function<void()> onClosed);

    SpaceShareReceiveLogic* receiveLogic() const;
    // "取消" or "保存为我的".
    QAbstractButton* control(const QString& name) const;
    // As wide as the window, as high as its content.
    QSize sizeHint() const override;

protected:
    void build() override;
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* buildSharer(QWidget* parent);
    QWidget* buildPreview(QWidget* parent);
    QWidget* buildBody(QWidget* parent);
    QWidget* buildFacts(QWidget* parent);

    QPointer<SpaceShareReceiveLogic> m_logic;
};
