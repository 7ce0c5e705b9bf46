#pragma once
// The preset text effects and textures of one tag, 50 a page, and their picks: a pick fetches
// the pictures it needs into the image cache (with a ring on the cell) and hands the result on.
#include "common/base/paging_controller.h"
#include "common/utils/file_utils.h"
#include "model/asset/assets_entity.h"
#include "model/asset/tag_entity.h"
#include "model/vuvorozo/text_widget.h"
#include "model/vuvorozo/widgets.h"

#include <QPointer>
#include <functional>

class DynamicBoxLogic;

// What both pickers need from outside besides the asset provider (their tags and pages, through
// api::call); empty members get the app's defaults.
struct TextAssetPickerActions {
    // A picture into the image cache (at once when it is there already), with progress.
    std::function<QCoro::Task<FileOutcome>(QString url, FileUtils::Progress progress)> loadImage;
    // Runs fn after ms while context lives.
    std::function<void(int ms, QObject* context, std::function<void()> fn)> later;

    TextAssetPickerActions withDefaults() const;
};

// The ring of a cell shows while the share is strictly between 0 and 1.
inline bool textAssetRingShows(double progress) {
    return progress > 0 && progress < 1;
}

// The query of one page of a tag's assets.
Json textAssetPageQuery(qint64 offset, qint64 tagId);

struct TextStylesListViewState : PagingState<AssetsEntity> {
    bool isDownloading = false;
};

class TextStylesListViewLogic : public PagingController<AssetsEntity, TextStylesListViewState> {
public:
    static constexpr qint64 kPageSize = 50;

    TextStylesListViewLogic(qint64 tagId, TextAssetPickerActions deps, QObject* parent = nullptr);
    qint64 tagId() const { return m_tagId; }
    TextStylesListViewState& listState() { return m_state; }

    // The preset's text style, or nothing when its extension is no text payload.
    static std::optional<TextWidget> presetStyle(const AssetsEntity& preset);
    // A tap on the cell at index: the preset with its textures' local files, or nothing.
    QCoro::Task<std::optional<TextWidget>> pick(int index);

protected:
    TextStylesListViewState& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> loadData(PagingParams params) override;

private:
    void setProgress(int index, const QString& key, double share);

    qint64 m_tagId;
    TextAssetPickerActions m_deps;
    TextStylesListViewState m_state;
};
