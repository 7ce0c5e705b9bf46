#pragma once
#include "common/base/rx.h"
#include "model/asset/files_entity.h"
#include "page/tabbar/tabbar_community/enum/panel_type.h"
#include "page/tabbar/tabbar_community/model/moment_tags.h"

#include <QList>
#include <memory>

// A picked picture of the post. Entries are told apart by entryId, not by their file: the same
// file picked twice gives two entries, each waiting for its own answers.
struct ContentAddImage {
    quint64 entryId = 0;
    FilesEntity file;
    std::optional<qint64> mediaId; // set once the service registered the picture
};

// The chosen topics, shared with the topic picker (which edits this very list).
using ContentAddTopics = std::shared_ptr<QList<MomentTags>>;

// What a tap on a topic did.
enum class TopicToggle { removed, added, full };

struct ContentAddState {
    static constexpr int kMaxTopics = 5;
    static constexpr int kMaxText = 1000;

    // The pictures in display order; the trailing empty entry is the add slot.
    QList<std::optional<ContentAddImage>> imageList{std::nullopt};
    QList<MomentTags> hotTopicList;
    QList<MomentTags> hotPlatformList;
    ContentAddTopics selectedTopicList = std::make_shared<QList<MomentTags>>();
    bool isAnonymous = false;
    QString text;
    PanelType panelType = PanelType::none;
    // The field takes no typing while the emoji panel is wanted (its caret stays).
    Rx<bool> inputReadOnly;

    int rejectedCount() const;
    // Empty text and only the add slot: publishing does nothing.
    bool isEmpty() const;
    // The entry with this id, or null once it was removed.
    ContentAddImage* image(quint64 entryId);

    // Same id: chosen. A chosen topic is removed; another is appended unless kMaxTopics are chosen.
    static bool isChosen(const QList<MomentTags>& list, const MomentTags& topic);
    static TopicToggle toggleTopic(QList<MomentTags>& list, const MomentTags& topic);
};
