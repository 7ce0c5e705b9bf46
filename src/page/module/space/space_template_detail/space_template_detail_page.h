#pragma once
// "/spaceDetailPage" of the phone layout: the app bar (back, the title with its pencil, "复制"),
// the work's picture to zoom and pan, and "分享", "保存图片" and "编辑草稿" at the bottom.
#include "common/base/page.h"

#include <QPointer>

class QAbstractButton;
class SpaceTemplateDetailLogic;

class SpaceTemplateDetailPage : public Page {
    Q_OBJECT
public:
    explicit SpaceTemplateDetailPage(QWidget* parent = nullptr);

    SpaceTemplateDetailLogic* detailLogic() const;
    // "back", "title", "复制", "分享", "保存图片" or "编辑草稿".
    QAbstractButton* control(const QString& name) const;

protected:
    void build() override;

private:
    QWidget* buildAppBar(QWidget* parent);
    QWidget* buildBottomBar(QWidget* parent);

    QPointer<SpaceTemplateDetailLogic> m_logic;
};
