#pragma once
// Pictures the shared controls need that this program draws itself (list states, dialog icons,
// emoji), served under their "assets/..." paths.
#include <QByteArray>
#include <QString>

class GeneratedAssets {
public:
    // The bytes of a drawn asset, or empty when the path names none.
    static QByteArray bytes(const QString& path);
};
