/*
 * Keeps the selection flag of the drafts list and supplies its one page of eight empty values.
 * Both mode switches end in update(), so listeners rebuild from the new flag, and a delete request
 * goes no further than the confirmation callback.
 */
#include "page/module/vuvorozo/drafts/drafts_logic.h"

DraftsLogic::DraftsLogic(DraftsActions deps, QObject* parent)
    : PagingController(parent)
    , m_deps(std::move(deps)) {}

void DraftsLogic::toEdit() {
    draftsState.isEdit = true;
    update();
}

void DraftsLogic::endEdit() {
    draftsState.isEdit = false;
    update();
}

void DraftsLogic::deleteData() {
    if (!m_deps.confirm) {
        qInfo("drafts: no confirmation dialog");
        return;
    }
    // Nothing is behind the tiles yet: confirming only closes the dialog.
    m_deps.confirm(kDeleteTitle, kDeleteText, QStringLiteral("取消"), kDeleteTitle, [] {});
}

QCoro::Task<std::optional<PagingData<QVariant>>> DraftsLogic::loadData(PagingParams) {
    PagingData<QVariant> page;
    page.total = kPlaceholderTiles;
    // Default-constructed values; the page builds its tiles from the index alone.
    page.list = std::vector<QVariant>(kPlaceholderTiles);
    co_return page;
}

void DraftsBinding::dependencies(DraftsActions deps) {
    Get::put<DraftsLogic>(std::make_unique<DraftsLogic>(std::move(deps)));
}
