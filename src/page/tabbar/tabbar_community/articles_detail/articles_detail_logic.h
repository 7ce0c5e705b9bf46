#pragma once
// The in-app page of one article: its address, the browser identity it presents, its load
// progress and the rules for where it may navigate.
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "page/tabbar/tabbar_community/model/moment_articles_entity.h"

#include <QPointer>
#include <QUrl>
#include <QVariant>

struct ArticlesDetailState {
    MomentArticlesEntity articleEntity;
    // load progress in percent
    Rx<double> progress{0};
    // the web view once it exists
    QPointer<QObject> webViewController;
};

class ArticlesDetailLogic : public Logic {
public:
    static inline const QString kDefaultUserAgent =
        QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/127.0.0.0 Safari/537.36");

    // argument: the article as a record's JSON text
    explicit ArticlesDetailLogic(QVariant argument, QObject* parent = nullptr);

    ArticlesDetailState& state() { return m_state; }
    void onInit() override;

    // The first request: the article's address when it is a web address, else nothing.
    QUrl initialUrl() const;
    // Whether the web view may go to url. Only http and https load; a main-frame navigation of an
    // article with "articleUrlRedirect" 0 must land on its own address.
    bool acceptNavigation(const QUrl& url, bool isMainFrame) const;
    static bool acceptNavigation(const MomentArticlesEntity& article, const QUrl& url, bool isMainFrame);

    void onLoadStarted();
    void onProgress(int percent);
    void onLoadFinished();

    // The "articleUserAgent" setting, the fixed desktop identity by default.
    static QString userAgent();
    // Adds the upgrade-insecure-requests policy to a document once, as early as its head exists.
    static QString policyScript();
    // The bar's width on a screen of that width: nothing at 0, all of it at 100 and beyond.
    static double progressWidth(double screenWidth, double progress);
    static bool progressVisible(double progress) { return progress != 100; }

    static MomentArticlesEntity articleFromArgument(const QVariant& argument);

private:
    ArticlesDetailState m_state;
    QVariant m_argument;
};
