/*
 * Runs the form for composing a post: topics, pictures, text, anonymity and the final submit. Each
 * picked picture gets an entry id, is uploaded and then registered, and its review status decides
 * whether the post may be sent. Side effects such as dialogs, toasts and uploads go through
 * replaceable actions, and most changes to m_state end in update(). Coroutines resume after the
 * user may have left or edited the lists, so they check the logic and m_closed after each wait and
 * find pictures again by id.
 */
#include "page/tabbar/tabbar_community/content_add/content_add_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/cos_upload_dio.h"
#include "common/http/ui_hooks.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_community/chat_panel_switch.h"

#include <QPointer>
#include <algorithm>

int ContentAddState::rejectedCount() const {
    int n = 0;
    for (const auto& e : imageList)
        if (e && e->file.reviewStatus == ReviewStatus::rejected)
            ++n;
    return n;
}

// imageList keeps an empty entry at its end, so a size of 1 means no pictures and two pictures
// give a size of 3.
bool ContentAddState::isEmpty() const {
    return text.isEmpty() && imageList.size() <= 1;
}

// The pointer leads into the list and may dangle after an insert or removal, so fetch it again
// after every co_await.
ContentAddImage* ContentAddState::image(quint64 entryId) {
    for (auto& e : imageList)
        if (e && e->entryId == entryId)
            return &*e;
    return nullptr;
}

// Topics are compared by id alone; a differing name does not make a different topic.
bool ContentAddState::isChosen(const QList<MomentTags>& list, const MomentTags& topic) {
    return std::any_of(list.begin(), list.end(), [&](const MomentTags& t) { return t.id == topic.id; });
}

// Removal is tried before the limit is checked, so a chosen topic can still be taken off a full
// list. On full the list stays unchanged.
TopicToggle ContentAddState::toggleTopic(QList<MomentTags>& list, const MomentTags& topic) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == topic.id) {
            list.removeAt(i);
            return TopicToggle::removed;
        }
    if (list.size() >= kMaxTopics)
        return TopicToggle::full;
    list.append(topic);
    return TopicToggle::added;
}

// Fills only the actions the caller left empty, so the logic can call each of them without testing
// it first. Being rvalue-qualified, it consumes the object it is called on.
ContentAddActions ContentAddActions::withDefaults() && {
    ContentAddActions d = std::move(*this);
    if (!d.selectMultiImage)
        d.selectMultiImage = [] { return FilePickerUtil::selectMultiImage(); };
    if (!d.uploadImage)
        d.uploadImage = [](QString path) -> QCoro::Task<std::optional<QString>> {
            const CosUploadResult r =
                co_await CosUploadDio::upload(std::move(path), ResourceType::moment_image);
            co_return r.key;
        };
    if (!d.toast)
        d.toast = [](const QString& t) { UiHooks::toast(t); };
    if (!d.showLoading)
        d.showLoading = [](const QString&) { UiHooks::loading(); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.showSuccess)
        d.showSuccess = [](const QString& t) { UiHooks::toast(t); };
    if (!d.close)
        d.close = [] {};
    if (!d.openTopicPicker)
        d.openTopicPicker = [](Get::Scope*, ContentAddTopics, std::function<void(ContentAddTopics)>) {};
    return d;
}

ContentAddLogic::ContentAddLogic(ContentAddActions deps, QObject* parent)
    : Logic(parent)
    , m_deps(std::move(deps).withDefaults()) {}

void ContentAddLogic::onInit() {
    Logic::onInit();
    startDetached(initData(), QStringLiteral("hot tags"));
}

void ContentAddLogic::onReady() {
    Logic::onReady();
    Q_EMIT panelRequested(PanelType::keyboard);
}

// The base class is called last, so the flag is already set during its own closing work.
void ContentAddLogic::onClose() {
    // uploads and answers still under way change nothing any more
    m_closed = true;
    Logic::onClose();
}

QCoro::Task<void> ContentAddLogic::initData() {
    QPointer<ContentAddLogic> self(this);
    // both requests go out before either answer is awaited
    auto topicTask = api::call(&ApiCommunityProvider::getMomentHotTagsList, QStringLiteral("topic"));
    auto platformTask = api::call(&ApiCommunityProvider::getMomentHotTagsList, QStringLiteral("platform"));
    // Awaiting in sequence costs no extra round trip, as both requests are already running. A
    // failed answer leaves its own list as it was and does not hold back the other.
    std::optional<std::vector<MomentTags>> topics = co_await std::move(topicTask);
    std::optional<std::vector<MomentTags>> platforms = co_await std::move(platformTask);
    if (!self || m_closed)
        co_return;
    if (topics)
        m_state.hotTopicList = QList<MomentTags>(topics->begin(), topics->end());
    if (platforms)
        m_state.hotPlatformList = QList<MomentTags>(platforms->begin(), platforms->end());
    update();
}

QCoro::Task<void> ContentAddLogic::addImage() {
    QPointer<ContentAddLogic> self(this);
    // The copy keeps the callable and its captures alive while the coroutine waits, even if the
    // logic is destroyed meanwhile.
    auto pick = m_deps.selectMultiImage;
    Picked<std::vector<FilesEntity>> picked = co_await pick();
    // a cancelled dialog ("未选择图片") changes nothing and says nothing
    if (!self || m_closed || !picked.ok() || picked.value->empty())
        co_return;
    QList<quint64> added;
    for (FilesEntity& f : *picked.value) {
        ContentAddImage entry;
        entry.entryId = m_nextEntryId++;
        entry.file = std::move(f);
        entry.file.reviewStatus = ReviewStatus::reviewing;
        added << entry.entryId;
        // Inserting before the last entry keeps the empty one at the end and preserves the picked
        // order: [A, empty] plus B and C becomes [A, B, C, empty].
        m_state.imageList.insert(m_state.imageList.size() - 1, std::move(entry));
    }
    update();
    // Uploads start only after all entries are in the list and shown as reviewing; each then runs
    // on its own and finds its entry by id.
    for (quint64 id : added)
        startDetached(uploadImg(id), QStringLiteral("post picture upload"));
}

// Works in two steps: the file goes up and yields a key, then the key is registered and the answer
// brings the review status and media id. A failure in either step marks the picture rejected.
QCoro::Task<void> ContentAddLogic::uploadImg(quint64 entryId) {
    QPointer<ContentAddLogic> self(this);
    const ContentAddImage* entry = m_state.image(entryId);
    if (!entry)
        co_return;
    // Copied because the entry may be moved or removed during the upload.
    const QString path = entry->file.file;
    auto upload = m_deps.uploadImage;
    std::optional<QString> key = co_await upload(path);
    if (!self || m_closed)
        co_return;
    if (!key) {
        if (ContentAddImage* e = m_state.image(entryId)) {
            e->file.reviewStatus = ReviewStatus::rejected;
            update();
        }
        co_return;
    }
    if (!m_state.image(entryId))
        co_return; // removed while it went up
    std::optional<MomentMediasInfo> media =
        co_await api::call(&ApiCommunityProvider::uploadMomentMedias, *key);
    if (!self || m_closed)
        co_return;
    ContentAddImage* e = m_state.image(entryId);
    if (!e)
        co_return;
    if (!media) {
        e->file.reviewStatus = ReviewStatus::rejected;
    } else {
        // Only the exact word "approved" passes; any other status, including one that is still
        // pending, counts as rejected.
        e->file.reviewStatus = media->reviewStatus == QStringLiteral("approved") ? ReviewStatus::approved
                                                                                 : ReviewStatus::rejected;
        e->mediaId = media->id;
    }
    update();
}

void ContentAddLogic::selectTopic() {
    QPointer<ContentAddLogic> self(this);
    // The picker may answer after this logic is gone, or with a null list; in both cases the
    // current choice stays.
    m_deps.openTopicPicker(scope(), m_state.selectedTopicList, [self](ContentAddTopics list) {
        if (!self || !list)
            return;
        self->m_state.selectedTopicList = std::move(list);
        self->update();
    });
}

void ContentAddLogic::switchToEmojiPanel() {
    ChatPanelSwitch::toggleEmoji(this, m_state);
}

// Takes over what the panel container reports. Only none lifts the read-only state; the keyboard
// and custom cases leave it as it is.
void ContentAddLogic::onPanelChanged(ChatPanelKind kind, std::optional<PanelType> data) {
    switch (kind) {
    case ChatPanelKind::none:
        m_state.panelType = PanelType::none;
        m_state.inputReadOnly = false;
        break;
    case ChatPanelKind::keyboard:
        m_state.panelType = PanelType::keyboard;
        break;
    case ChatPanelKind::custom:
        m_state.panelType = data == PanelType::emoji ? PanelType::emoji : PanelType::none;
        break;
    }
}

QCoro::Task<void> ContentAddLogic::submitContent() {
    if (m_state.isEmpty())
        co_return;
    std::vector<qint64> mediaIds;
    for (const auto& e : m_state.imageList) {
        if (!e)
            continue;
        // A single picture still under review or rejected stops the whole post, with the same
        // toast for both.
        if (e->file.reviewStatus != ReviewStatus::approved) {
            m_deps.toast(kReviewToast);
            co_return;
        }
        mediaIds.push_back(e->mediaId.value_or(0));
    }
    std::vector<qint64> tagIds;
    for (const MomentTags& t : *m_state.selectedTopicList)
        tagIds.push_back(t.id.value_or(0));
    QPointer<ContentAddLogic> self(this);
    m_deps.showLoading(QStringLiteral("正在提交"));
    // Copied before the wait so that the loading display can still be taken down when the logic no
    // longer exists.
    auto dismiss = m_deps.dismissLoading;
    std::optional<Json> answer =
        co_await api::call(&ApiCommunityProvider::uploadMomentPosts, m_state.text, std::move(tagIds),
                           std::move(mediaIds), m_state.isAnonymous);
    if (!self || m_closed) {
        dismiss();
        co_return;
    }
    // a failure leaves everything in place: the network layer has shown why
    if (!answer)
        co_return;
    m_deps.showSuccess(QStringLiteral("发布成功"));
    m_deps.close();
}

void ContentAddLogic::setText(const QString& text) {
    const QString clipped = text.left(ContentAddState::kMaxText);
    // Typing past the limit clips to the text already held, so it ends here without a rebuild. A
    // real change refreshes only the parts registered under kTextId.
    if (clipped == m_state.text)
        return;
    m_state.text = clipped;
    update({kTextId});
}

void ContentAddLogic::toggleAnonymous() {
    m_state.isAnonymous = !m_state.isAnonymous;
    update();
}

// The empty last entry is skipped, so it cannot be removed. An upload still running for this id
// finds no entry at its next lookup and stops.
void ContentAddLogic::removeImage(quint64 entryId) {
    for (qsizetype i = 0; i < m_state.imageList.size(); ++i)
        if (m_state.imageList[i] && m_state.imageList[i]->entryId == entryId) {
            m_state.imageList.removeAt(i);
            update();
            return;
        }
}

void ContentAddLogic::removeTopic(const MomentTags& topic) {
    QList<MomentTags>& list = *m_state.selectedTopicList;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == topic.id) {
            list.removeAt(i);
            update();
            return;
        }
}

void ContentAddLogic::tapTopic(const MomentTags& topic) {
    // Adding and removing both refresh the page; a full list only shows the toast.
    if (ContentAddState::toggleTopic(*m_state.selectedTopicList, topic) == TopicToggle::full) {
        m_deps.toast(kTopicLimitToast);
        return;
    }
    update();
}

void ContentAddBinding::dependencies(ContentAddActions deps) {
    // Repeated calls within one scope keep the existing logic and drop the new deps; a logic
    // belonging to another scope does not prevent a fresh one.
    if (Get::find<ContentAddLogic>() && Get::find<ContentAddLogic>()->scope() == Get::currentScope())
        return;
    Get::put<ContentAddLogic>(std::make_unique<ContentAddLogic>(std::move(deps)));
}
