/*
 * Gathers the local paths a card document names and offers them to FileUtils through registered
 * callbacks. The stored draft has one process-wide record, whose callback is registered at the
 * first refresh, while each EditorFiles registers its own and removes it on destruction. A
 * callback may run on another thread than the one that sets the list, so both kinds of list sit
 * behind a mutex and are handed out as copies.
 */
#include "widget/dynamic_box/card_files_in_use.h"

#include "common/utils/file_utils.h"
#include "model/vuvorozo/card_document_reader.h"

namespace CardFilesInUse {

namespace {
void appendFile(QStringList& out, const std::optional<QString>& path) {
    if (path && !path->isEmpty())
        out << *path;
}

void appendDocument(QStringList& out, const CardTemplateEntity& doc) {
    appendFile(out, doc.imgLocalFile);
    // The payloads are tested one by one and not by the element's type, so an element carrying
    // several adds the path of each. Repeats are left in for the callers to remove.
    for (const WidgetRef& w : doc.widgets) {
        if (w->imageWidget)
            appendFile(out, w->imageWidget->imgLocalFile);
        if (w->videoWidget)
            appendFile(out, w->videoWidget->videoLocalFile);
        if (w->shapeWidget)
            appendFile(out, w->shapeWidget->imgLocalFile);
    }
}

struct StoredDraftFiles {
    QMutex mutex;
    QStringList files;
    int provider = 0;
};

StoredDraftFiles& storedDraft() {
    static StoredDraftFiles s;
    return s;
}
} // namespace

QStringList localFiles(const CardTemplateEntity& doc) {
    QStringList out;
    appendDocument(out, doc);
    out.removeDuplicates();
    return out;
}

QStringList draftFiles(const QString& draftText) {
    if (draftText.isEmpty())
        return {};
    const auto read = CardDocumentReader::readDraft(draftText.toUtf8());
    if (!read.ok())
        return {};
    // A draft can carry up to three documents: the edited one, the template's and the space's. The
    // files of all three count as in use.
    QStringList out;
    if (read.value->document)
        appendDocument(out, *read.value->document);
    if (read.value->templateDetail && read.value->templateDetail->structureData)
        appendDocument(out, *read.value->templateDetail->structureData);
    if (read.value->spaceDetail && read.value->spaceDetail->structureData)
        appendDocument(out, *read.value->spaceDetail->structureData);
    out.removeDuplicates();
    return out;
}

void refreshStoredDraft(const QString& draftText) {
    StoredDraftFiles& s = storedDraft();
    // The draft is parsed before the lock is taken, so a cleaner asking meanwhile waits for a
    // short assignment and not for the parsing. An empty or unreadable draft replaces the earlier
    // list with an empty one.
    const QStringList files = draftFiles(draftText);
    QMutexLocker lock(&s.mutex);
    s.files = files;
    // Zero means not registered yet. Testing and setting it under the mutex keeps two calls from
    // registering twice.
    if (s.provider == 0)
        s.provider = FileUtils::addFilesInUseProvider([] {
            StoredDraftFiles& d = storedDraft();
            QMutexLocker inner(&d.mutex);
            return d.files;
        });
}

EditorFiles::EditorFiles() {
    // The callback holds a weak pointer and not this: a call that overlaps the editor's
    // destruction either keeps the list alive through lock() or returns an empty one.
    std::weak_ptr<Shared> weak = m_shared;
    m_provider = FileUtils::addFilesInUseProvider([weak] {
        const std::shared_ptr<Shared> s = weak.lock();
        if (!s)
            return QStringList();
        QMutexLocker lock(&s->mutex);
        return s->files;
    });
}

EditorFiles::~EditorFiles() {
    FileUtils::removeFilesInUseProvider(m_provider);
}

void EditorFiles::set(QStringList files) {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->files = std::move(files);
}

QStringList EditorFiles::files() const {
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->files;
}

} // namespace CardFilesInUse
