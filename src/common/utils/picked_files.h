#pragma once
// The files the user picked through a file dialog in this run. Uploads read it: only files inside
// the app's cache folders or named here ever leave the machine.
#include <QString>
#include <QStringList>

class PickedFiles {
public:
    // Remembers a picked file by its resolved path (links followed, so a later link swap is caught).
    static void add(const QString& path);
    static void add(const QStringList& paths);
    // Whether the file at path (resolved the same way) was picked in this run.
    static bool contains(const QString& path);
    static void clear();
};
