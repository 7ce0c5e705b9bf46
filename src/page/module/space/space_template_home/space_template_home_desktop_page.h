#pragma once
// The template space in the main window's content area: a 67-high header (the work quota and the
// toolbar, or the batch-edit actions) over the works of SpaceTemplateDesktopPage.
#include "common/base/page.h"

#include <QPointer>

class QAbstractButton;
class SpaceTemplateDesktopPage;
class SpaceTemplateHomeLogic;

class SpaceTemplateHomeDesktopPage : public Page {
    Q_OBJECT
public:
    explicit SpaceTemplateHomeDesktopPage(SpaceTemplateHomeLogic* logic, QWidget* parent = nullptr);

    SpaceTemplateHomeLogic* homeLogic() const;
    // The header's controls by their text ("分享导入", "全选", …); null when not shown.
    QAbstractButton* headerButton(const QString& text) const;
    QString quotaText() const;
    SpaceTemplateDesktopPage* templatePage() const;

protected:
    void build() override;

private:
    void buildHeader(QWidget* host);
    void buildTabWidget(QWidget* host);
    void buildEditTitleWidget(QWidget* host);

    QPointer<SpaceTemplateHomeLogic> m_logic;
    QPointer<SpaceTemplateDesktopPage> m_works;
};
