#pragma once
// What the empty view of a list shows for each state, and how far it shrinks in a small space.
#include "common/base/paging_controller.h"

#include <QSizeF>
#include <QString>

struct EmptyPageContent {
    static inline const QString kDataEmptyPicture =
        QStringLiteral("assets/images/img/common/icon_page_data_empty.png");
    static inline const QString kNetErrorPicture =
        QStringLiteral("assets/images/img/common/icon_page_net_error.png");

    QString picture; // empty while loading (a spinner shows instead)
    QString text;

    static EmptyPageContent of(EmptyPageType type);
    // The factor the view is drawn at in a space of this size (design lengths through W).
    static double scaleFor(const QSizeF& available);
};
