#pragma once
// The mask chooser's controller: the mask tags as tabs plus "自定义", the masks of the current tag
// page by page with "清除蒙版" first (and "自定义蒙版" last on the custom tab), and what a cell tap
// does to the element the chooser was opened for. Every change is one undo step.
#include "common/base/paging_controller.h"
#include "model/asset/assets_entity.h"
#include "model/asset/tag_entity.h"
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QPointer>
#include <functional>
#include <vector>

struct SelectMaskSourceDialogState : PagingState<AssetsEntity> {
    qint64 tagId = 0; // -1: the custom tab
    std::vector<TagEntity> tagList;
    // The tab bar exists once the tags are in (the number of tabs).
    std::optional<int> tabController;
};

// The mask chooser's files, timers and overlays; its tags and masks come from the asset provider
// (api::call).
struct SelectMaskActions {
    // The cached file of a mask's address ({md5}.svg), downloaded once; none on failure.
    std::function<QCoro::Task<std::optional<QString>>(QString url)> loadImageFile;
    std::function<void(int ms, QObject* context, std::function<void()> fn)> later;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    std::function<void(const QString&)> toast;

    SelectMaskActions withDefaults() const;
};

class SelectMaskDialogLogic : public PagingController<AssetsEntity, SelectMaskSourceDialogState> {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 50;
    static constexpr int kReloadDelayMs = 200;
    static constexpr qint64 kCustomTagId = -1;
    static inline const QString kClearMask = QStringLiteral("清除蒙版");
    static inline const QString kCustomMask = QStringLiteral("自定义蒙版");
    static inline const QString kCustomTag = QStringLiteral("自定义");
    static inline const QString kLoadFailed = QStringLiteral("蒙版加载失败");

    SelectMaskDialogLogic(DynamicBoxLogic* box, Widgets widgetInfo, SelectMaskActions deps = {},
                          QObject* parent = nullptr);

    SelectMaskSourceDialogState& maskState() { return m_state; }
    const Widgets& widgetInfo() const { return m_widgetInfo; }
    // The element as it is now (the one the chooser was opened for); null once it is gone.
    const Widgets* element() const;
    bool isVideo() const { return m_widgetInfo.type == WidgetType::video; }

    void onInit() override;
    QCoro::Task<void> getClass();
    void clickTab(int index);
    // Whether the cell at index is marked (the element's library mask).
    bool isMarked(int index) const;
    QCoro::Task<void> clickCell(int index);
    QCoro::Task<QStringList> downLoadImage(AssetsEntity asset);
    void deleteMask();
    void saveData();
    // The content's own proportion (picture or video size), 0 when unknown.
    static double contentRatio(const Widgets& e);

protected:
    SelectMaskSourceDialogState& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> loadData(PagingParams params) override;

private:
    QCoro::Task<void> applyLibraryMask(AssetsEntity asset);
    QPointer<DynamicBoxLogic> m_box;
    Widgets m_widgetInfo;
    SelectMaskActions m_deps;
    SelectMaskSourceDialogState m_state;
};
