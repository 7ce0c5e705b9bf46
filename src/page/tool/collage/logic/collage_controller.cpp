/*
 * Turns a layout into the live cell and group records the controller works on, and resets what was
 * measured when the template's proportions change. Recorded sizes come from layout passes and
 * border drags, so applying a layout or a scale empties them. A new layout gives each cell a new
 * picture state, while a new scale asks the mounted ones to fit again.
 */
#include "page/tool/collage/logic/collage_controller.h"

CollageController::CollageController(std::unique_ptr<CollageViewModel> viewModel, CollageActions deps)
    : m_viewModel(viewModel ? std::move(viewModel) : std::make_unique<CollageViewModel>())
    , m_deps(CollageActions::withDefaults(std::move(deps))) {}

CollageController::~CollageController() = default;

QSizeF CollageController::templateSize() const {
    const auto& doc = m_viewModel->templateEntity;
    if (doc && doc->scaleEntity)
        return QSizeF(doc->scaleEntity->width, doc->scaleEntity->height);
    return QSizeF(kDefaultTemplateWidth, kDefaultTemplateHeight);
}

CollageBoxKey CollageController::newKey() const {
    return std::make_shared<CollageBoxModel>(m_deps.timer);
}

CollageImageEntity CollageController::imageOf(const FilesEntity& file) {
    return CollageImageEntity{file.file, file.width, file.height};
}

CollageLayoutEntity CollageController::applyLayout(CollageLayoutEntity layout,
                                                   const std::vector<FilesEntity>* pictures) {
    // Groups left over from a larger layout would be found as neighbours of a border: start empty.
    groups.clear();
    // Iterating by reference clears the sizes in the returned layout as well as in the stored
    // copies.
    for (CollageFlexEntity& group : layout.children) {
        group.width.reset();
        group.height.reset();
        groups[group.id] = group;
    }
    cells.clear();
    for (std::size_t i = 0; i < layout.itemLayouts.size(); ++i) {
        const CollageItemLayoutEntity& from = layout.itemLayouts[i];
        // The cell's id is its position in the layout; the neighbour lookups count on these
        // consecutive ids.
        CollageItemLayoutEntity cell(from.flex, static_cast<int>(i), from.parentId);
        cell.marginLeft = from.marginLeft;
        cell.marginRight = from.marginRight;
        cell.marginTop = from.marginTop;
        cell.marginBottom = from.marginBottom;
        cell.key = newKey();
        // Surplus pictures are ignored and surplus cells stay empty: with 2 pictures for 3 cells,
        // cell 2 has none.
        if (pictures && i < pictures->size())
            cell.imageEntity = imageOf((*pictures)[i]);
        cells[cell.id] = std::move(cell);
    }
    return layout;
}

void CollageController::clearRecordedSizes() {
    for (auto& [id, group] : groups) {
        group.width.reset();
        group.height.reset();
    }
    for (auto& [id, cell] : cells) {
        cell.width.reset();
        cell.height.reset();
    }
}

void CollageController::applyScale(const ScaleEntity& scale) {
    auto& doc = viewModel().templateEntity;
    if (doc) {
        doc->scaleEntity = scale;
        doc->padding.reset();
        doc->margin.reset();
    }
    clearRecordedSizes();
    for (auto& [id, cell] : cells)
        if (cell.key && cell.key->isMounted())
            cell.key->refresh();
    update();
}

// The pointer is borrowed from the cell's shared key, so do not keep it past a change of layout.
CollageBoxModel* CollageController::selectedView() {
    CollageItemLayoutEntity* cell = findSelectWidget();
    if (!cell || !cell->key || !cell->key->isMounted())
        return nullptr;
    return cell->key.get();
}
