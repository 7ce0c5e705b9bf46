#pragma once
// The drafts list: a paged list with no source yet, so it shows placeholder tiles, a selection
// mode and a delete confirmation that deletes nothing.
#include "common/base/paging_controller.h"

#include <QVariant>
#include <functional>

struct DraftsState : PagingState<QVariant> {
    bool isEdit = false; // selection mode
};

struct DraftsActions {
    // The delete confirmation: title, text, cancel and confirm labels, what confirming does.
    std::function<void(const QString& title, const QString& text, const QString& cancel,
                       const QString& confirm, std::function<void()> onConfirm)>
        confirm;
};

class DraftsLogic : public PagingController<QVariant, DraftsState> {
public:
    static constexpr int kPlaceholderTiles = 8;
    static inline const QString kDeleteTitle = QStringLiteral("彻底删除");
    static inline const QString kDeleteText =
        QStringLiteral("所选内容将被永久删除，且无法恢复，彻底删除后将释放存储空间。");

    explicit DraftsLogic(DraftsActions deps = {}, QObject* parent = nullptr);

    DraftsState draftsState;

    void toEdit();
    void endEdit();
    void deleteData();

protected:
    DraftsState& state() override { return draftsState; }
    QCoro::Task<std::optional<PagingData<QVariant>>> loadData(PagingParams params) override;

private:
    DraftsActions m_deps;
};

struct DraftsBinding {
    static void dependencies(DraftsActions deps = {});
};
