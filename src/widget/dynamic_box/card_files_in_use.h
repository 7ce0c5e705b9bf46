#pragma once
// Keeps "清除缓存" away from the local files a card still names: the stored draft's (so "继续编辑"
// still finds its pictures and videos) and every open editor's. The cache cleaner runs on a
// worker, so each provider hands it a list made on the UI thread.
#include "model/vuvorozo/card_template_entity.h"

#include <QMutex>
#include <QStringList>
#include <memory>

namespace CardFilesInUse {

// The local pictures, videos and background picture a document names.
QStringList localFiles(const CardTemplateEntity& doc);
// The files the stored draft text names (none when it does not read).
QStringList draftFiles(const QString& draftText);
// Reads the stored draft on this thread and keeps its files for the cleaner (registered once).
void refreshStoredDraft(const QString& draftText);

// One open editor's files, registered while it lives.
class EditorFiles {
public:
    EditorFiles();
    ~EditorFiles();
    EditorFiles(const EditorFiles&) = delete;
    EditorFiles& operator=(const EditorFiles&) = delete;
    void set(QStringList files);
    QStringList files() const;

private:
    struct Shared {
        mutable QMutex mutex;
        QStringList files;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    int m_provider = 0;
};

} // namespace CardFilesInUse
