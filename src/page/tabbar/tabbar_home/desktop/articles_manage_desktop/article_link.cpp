#include "page/tabbar/tabbar_home/desktop/articles_manage_desktop/article_link.h"

#include <QRegularExpression>

bool isArticleLink(const QString& text) {
    // \z, not $: a trailing line break is not the end of the link
    static const QRegularExpression kLink(
        QStringLiteral(R"(\A(?:(?:[Hh][Tt][Tt][Pp][Ss]?|[Ff][Tt][Pp][Ss]?)://)?)"
                       R"([A-Za-z0-9].[A-Za-z0-9.\-]*\.[A-Za-z]{2,6})"
                       R"((?::[0-9]{1,5})*)"
                       R"((?:/(?:\z|[A-Za-z0-9.,;?'\\+&%$#=~_\-]+))*\z)"));
    return kLink.match(text).hasMatch();
}
