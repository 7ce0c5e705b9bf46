#pragma once
#include <QString>

// Whether text is a web link as the article check accepts it: an optional http(s)/ftp(s) scheme
// in any case, a host ending in a dot and 2 to 6 letters, any ports, simple path parts; the whole
// text, untrimmed.
bool isArticleLink(const QString& text);
