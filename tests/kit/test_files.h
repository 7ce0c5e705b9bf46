#pragma once
// Files a test makes or borrows: a zip archive in memory, a font file of this machine.
#include <QBuffer>
#include <QByteArray>
#include <QDirIterator>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace testkit {

// A zip archive of the entries (name, body), compressed or stored as they are.
inline QByteArray zipOf(const QList<QPair<QString, QByteArray>>& entries, bool stored = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, body] : entries) {
        QuaZipFile f(&zip);
        f.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, stored ? 0 : 8, stored ? 0 : -1);
        f.write(body);
        f.close();
    }
    zip.close();
    return bytes;
}

// DejaVu Sans when installed, else the first file under /usr/share/fonts matching patterns; empty
// when there is none.
inline QString systemFontFile(const QStringList& patterns = {QStringLiteral("*.ttf")}) {
    for (const QString& p : {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                             QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")})
        if (QFileInfo::exists(p))
            return p;
    QDirIterator it(QStringLiteral("/usr/share/fonts"), patterns, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace testkit
