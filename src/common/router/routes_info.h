#pragma once
#include <QString>

// A route's title (the page's Chinese title) and path.
struct RoutesInfo {
    QString title;
    QString path;
};
