#pragma once
// The template catalogue's list controllers (cards, song lists, posters): one design, told once
// here. A controller pages through GET /v1/templates with its page's filters, label, favourites
// switch, sort and search text, and opens the filter popovers below the bar's buttons.
#include "common/base/paging_controller.h"
#include "model/catalogue/filter_entity.h"
#include "model/vuvorozo/enum/template_type.h"
#include "model/vuvorozo/template_entity.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_body.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

struct CatalogueDesktopState : PagingState<TemplateEntity> {
    // The page's search text; the main window's search box writes it (and searchText).
    QString searchController;
    Rx<QString> searchText;
    // Which popover is open: -1 none, 0 sort, 1 colour, 2 format, 3 style.
    int openFilterIndex = -1;
    bool isFavorite = false;
    FilterEntity syntheticSort = FilterEntity::syntheticSortGroup();
    QList<FilterEntity> filterList = FilterEntity::catalogueGroups();

    // The chosen colour, format and style, when the group's choices hold the chosen id.
    std::optional<QColor> getColor() const;
    std::optional<QString> getFormal() const;
    std::optional<QString> getStyle() const;
    // The chosen order's name; "排序" when there is none to show.
    QString getSyntheticSortStr() const;
};

// A catalogue with a label row (cards, posters).
struct LabelledCatalogueState : CatalogueDesktopState {
    QList<TagEntity> labelList; // "全部" (id 0) first once loaded
    qint64 labelId = 0;         // 0: all labels
};

class CatalogueDesktopLogic;

// Height over width of a template's picture; a template without a usable size shows as a square.
double templateAspectRatio(const TemplateEntity& t);
// The centre-crop thumbnail of a grid item, 561 design pixels wide; empty without a picture.
QString templateThumbnailUrl(const TemplateEntity& t);

// What a catalogue controller asks of the window: the overlay kit and the template detail. The
// binding installs the window's own (catalogueWindowDeps); left empty (tests) nothing shows.
struct CatalogueDesktopActions {
    std::function<void()> closeAllOverlays;
    // Shows popover index (0 sort .. 3 style) of the controller attached below anchor.
    std::function<void(CatalogueDesktopLogic& logic, int index, QObject* anchor)> showFilterPopover;
    std::function<void(const TemplateEntity& item)> showTemplateDetail;
};

class CatalogueDesktopLogic : public PagingController<TemplateEntity, CatalogueDesktopState>,
                              public HomeDesktopBodyController {
public:
    static constexpr int kSortPopover = 0;
    static constexpr int kColorPopover = 1;
    static constexpr int kFormatPopover = 2;
    static constexpr int kStylePopover = 3;

    struct Kind {
        TemplateType type;
        int pageSize;
        QString labelResource; // empty: no label row
    };

    explicit CatalogueDesktopLogic(Kind kind, CatalogueDesktopActions deps = {}, QObject* parent = nullptr);
    ~CatalogueDesktopLogic() override;

    const CatalogueDesktopActions& deps() const { return m_deps; }
    // Replaces what the controller asks of the window (tests swap in their fakes).
    void setDeps(CatalogueDesktopActions deps) { m_deps = std::move(deps); }

    TemplateType templateType() const { return m_kind.type; }
    int pageSize() const { return m_kind.pageSize; }
    // The label row's state; null on the song-list page.
    virtual LabelledCatalogueState* labels() { return nullptr; }

    void onInit() override;

    // Loads the label row (pages with one).
    QCoro::Task<void> initData();
    // Applies the current filters from the first page, with the loading view, closing overlays.
    void searchData() override;
    // The main window's search box: the text goes into the page's search fields.
    void setSearchText(const QString& text) override;
    // The tag choices loaded at start (index 0 colour, 1 format, 2 style).
    void setFilterTags(int index, const std::vector<TagEntity>& tags) override;
    // A label chip: the chosen one again (or a tag without id) goes back to all labels.
    void selectKeyWord(const TagEntity& tag);
    void toTemplateDetail(const TemplateEntity& item, int index);

    void openFilterSortDialog(QObject* context) { openFilterDialog(kSortPopover, context); }
    void openFilterColorDialog(QObject* context) { openFilterDialog(kColorPopover, context); }
    void openFilterFormalDialog(QObject* context) { openFilterDialog(kFormatPopover, context); }
    void openFilterStyleDialog(QObject* context) { openFilterDialog(kStylePopover, context); }
    // A second click on the same button closes its popover.
    void openFilterDialog(int index, QObject* context);
    // The overlay kit closed popover index by itself (a click outside it).
    void filterPopoverClosed(int index);
    // The group popover index shows and writes.
    FilterEntity& filterGroup(int index);

    // The query of one page, keys in the order the service documents.
    Json catalogueQuery(PagingParams params);

    // The choices of the tag group at position (colour, format, style), loaded at start. A non-empty
    // list becomes the group's choices in every catalogue controller, also those made later.
    static void applyFilterChoices(int position, const QList<TagEntity>& tags);

protected:
    QCoro::Task<std::optional<PagingData<TemplateEntity>>> loadData(PagingParams params) override;
    // Subclasses call this from their constructor, once their state exists.
    void takeSharedChoices();

private:
    void closeOverlays();

    Kind m_kind;
    CatalogueDesktopActions m_deps;
};

// The tag choices loaded at start, shared by every catalogue controller (an app service).
class CatalogueFilterChoices {
public:
    // The registered one, made in the app scope on first use.
    static CatalogueFilterChoices& to();

    std::array<std::optional<QList<TagEntity>>, 3> lists;
    QList<QPointer<CatalogueDesktopLogic>> live;
};
