/*
 * Fills the core's two file dialog hooks with QFileDialog calls; a hook used before install runs
 * does not get these dialogs.
 */
#include "widget/files/native_file_dialogs.h"

#include "common/utils/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>

void NativeFileDialogs::install() {
    FileDialogs::openFiles = [](const QString& title, const QString& filter, bool multiple) {
        // Looked up at each call, so the dialog belongs to the window active at that moment.
        QWidget* parent = QApplication::activeWindow();
        const QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (multiple)
            return QFileDialog::getOpenFileNames(parent, title, start, filter);
        const QString one = QFileDialog::getOpenFileName(parent, title, start, filter);
        // A cancelled dialog gives an empty string; turning it into an empty list makes cancelling
        // look the same in both modes.
        return one.isEmpty() ? QStringList() : QStringList{one};
    };
    FileDialogs::saveFile = [](const QString& title, const QString& startPath, const QString& filter) {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, startPath, filter);
    };
}
