#pragma once
// "看点详情": the article in a web view of its own (an off-the-record profile that shares nothing
// with the login view), with a thin progress bar over it.
#include "common/base/page.h"
#include "page/tabbar/tabbar_community/articles_detail/articles_detail_logic.h"

#include <QPointer>

class QWebEngineProfile;
class QWebEngineView;

struct ArticlesDetailBinding {
    // Registers the page's controller with the route's argument.
    static void dependencies();
};

class ArticlesDetailPage : public Page {
    Q_OBJECT
public:
    explicit ArticlesDetailPage(QWidget* parent = nullptr);
    ~ArticlesDetailPage() override;

    ArticlesDetailLogic* detailLogic() const { return m_logic; }
    // null when web views are off on this machine
    QWebEngineView* webView() const;
    QWebEngineProfile* profile() const;
    QWidget* progressBar() const { return m_bar; }

protected:
    void build() override;
    void resizeEvent(QResizeEvent* e) override;
    // the web view is made once: a new scale only moves the bar
    void onMetricsChanged() override { placeBar(); }

private:
    void placeBar();

    QPointer<ArticlesDetailLogic> m_logic;
    QPointer<QWebEngineProfile> m_profile;
    QPointer<QWebEngineView> m_view;
    QPointer<QWidget> m_bar;
    QPointer<QWidget> m_body;
};
