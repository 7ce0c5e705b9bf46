#pragma once
#include "common/base/page.h"

#include <QPointer>

class AgreementsLogic;
class QWebEngineView;

// One agreement document in a web view under its title.
class AgreementsPage : public Page {
    Q_OBJECT
public:
    explicit AgreementsPage(QWidget* parent = nullptr);
    ~AgreementsPage() override;

    AgreementsLogic* agreementsLogic() const;
    QWebEngineView* webView() const;

protected:
    void build() override;

private:
    QPointer<AgreementsLogic> m_logic;
    QPointer<QWebEngineView> m_view;
};
