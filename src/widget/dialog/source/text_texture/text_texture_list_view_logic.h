#pragma once
// The textures of one tag for the fill or the stroke of the selected text.
#include "widget/dialog/source/text_styles/text_styles_list_view_logic.h"

struct TextTextureListViewState : PagingState<AssetsEntity> {
    bool isDownloading = false;
    std::optional<Widgets> widgetInfo; // the element selected when the grid was first shown
};

class TextTextureListViewLogic : public PagingController<AssetsEntity, TextTextureListViewState> {
public:
    static constexpr qint64 kPageSize = 50;
    static constexpr int kMarkDelayMs = 200;

    TextTextureListViewLogic(qint64 tagId, bool isFill, DynamicBoxLogic* box, TextAssetPickerActions deps,
                             QObject* parent = nullptr);
    qint64 tagId() const { return m_tagId; }
    bool isFill() const { return m_isFill; }
    TextTextureListViewState& listState() { return m_state; }

    // Keeps the element selected now as widgetInfo (once, when the grid is first shown).
    void takeSelection();
    // Whether the asset is the fill (or stroke) texture of the text in widgetInfo.
    bool isCurrent(const AssetsEntity& asset) const;
    // A tap: a copy of the asset with the picture's local file, or nothing.
    QCoro::Task<std::optional<AssetsEntity>> pick(int index);

protected:
    TextTextureListViewState& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> loadData(PagingParams params) override;

private:
    qint64 m_tagId;
    bool m_isFill;
    QPointer<DynamicBoxLogic> m_box;
    TextAssetPickerActions m_deps;
    TextTextureListViewState m_state;
    bool m_selectionTaken = false;
};
