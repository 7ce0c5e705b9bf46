#pragma once
// The platform's open- and save-file dialogs, as the core asks for them. The window installs the
// real dialogs at start; tests install their own answers. Left empty, nothing is ever picked.
#include <QString>
#include <QStringList>
#include <functional>

class FileDialogs {
public:
    // filter: a Qt name filter ("图片 (*.png *.jpg)"). Returns the chosen paths, empty when cancelled.
    static inline std::function<QStringList(const QString& title, const QString& filter, bool multiple)>
        openFiles;
    // startPath: folder plus the proposed name. Returns the chosen path, empty when cancelled.
    static inline std::function<QString(const QString& title, const QString& startPath,
                                        const QString& filter)>
        saveFile;

    static QStringList open(const QString& title, const QString& filter, bool multiple) {
        return openFiles ? openFiles(title, filter, multiple) : QStringList();
    }
    static QString save(const QString& title, const QString& startPath, const QString& filter) {
        return saveFile ? saveFile(title, startPath, filter) : QString();
    }
};
