#pragma once
// The administrators' view of every user's saved works: one user's counts and sizes by kind above a
// grid of works filtered by kind. The service enforces the admin role; the check here only spares
// a request that would be refused.
#include "common/base/paging_controller.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_body.h"
#include "page/tabbar/tabbar_home/desktop/user_space_preview_desktop/user_space_preview_desktop_state.h"

#include <functional>

// What the preview asks of the window and the session; the statistics and the works come from the
// space provider.
struct UserSpacePreviewActions {
    // Logged in with the role "admin".
    std::function<bool()> isAdmin;
    // The saved-work dialog.
    std::function<void(const SpaceEntity& item)> showSpaceDetail;

    // Empty members get the app's own: the session, a diagnostic line.
    UserSpacePreviewActions withDefaults() &&;
};

class UserSpacePreviewDesktopLogic : public PagingController<SpaceEntity, UserSpacePreviewDesktopState>,
                                     public HomeDesktopBodyController {
public:
    static constexpr int kPageSize = 30;
    static constexpr int kTabCount = 4;

    explicit UserSpacePreviewDesktopLogic(UserSpacePreviewActions deps = {}, QObject* parent = nullptr);

    UserSpacePreviewDesktopState& state() override { return m_state; }

    void onInit() override;

    // A new search: loading view, page 1 and the statistics of the searched user.
    void searchData() override;
    void setSearchText(const QString& text) override;
    // A kind tab; the current one again does nothing.
    void selectTab(int index);
    void toSpaceDetail(const SpaceEntity& item);
    // The saved-work dialog changed an item (title or cover): the list shows it at once.
    void replaceItem(const SpaceEntity& item);

    // The query of one page (without sending it).
    Json previewQuery(PagingParams params) const;
    // The user id the statistics are asked for: the trimmed search, "0" when empty.
    QString statsUserId() const;

    static constexpr double kItemWidth = 187; // design units

    // Height over width of a work; 1 when either is not positive.
    static double aspectRatio(const SpaceEntity& item);
    // A grid item's height in design units at the design column width.
    static double itemHeight(const SpaceEntity& item) { return kItemWidth * aspectRatio(item); }
    // The centre-crop thumbnail of a work, 561 pixels wide; empty without a picture.
    static QString thumbnailUrl(const SpaceEntity& item);

protected:
    QCoro::Task<std::optional<PagingData<SpaceEntity>>> loadData(PagingParams params) override;

private:
    QCoro::Task<void> loadStats(QString userId);

    UserSpacePreviewDesktopState m_state;
    UserSpacePreviewActions m_deps;
    quint64 m_statsGeneration = 0;
};
