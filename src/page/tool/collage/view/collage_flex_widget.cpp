/*
 * Turns the placed slots of one group into cell views, reusing a view when its key matches that of
 * the cell's record and building a new one otherwise. The arguments have to be set before layOut,
 * which copies selection, radius and scale from them into each box. A tap travels back to the
 * controller, while the boxes' repaint signals are passed on as this object's own.
 */
#include "page/tool/collage/view/collage_flex_widget.h"

#include "page/tool/collage/logic/collage_controller.h"

#include <algorithm>

CollageFlexWidget::CollageFlexWidget(CollageController* controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller) {}

void CollageFlexWidget::didSelectedItem(int id) {
    if (m_controller)
        m_controller->didSelectedItemAtId(id);
}

void CollageFlexWidget::layOut(const std::vector<CollageSlots::Cell>& placed, const QPointF& origin,
                               double pixelRatio) {
    std::vector<std::unique_ptr<CollageBox>> kept;
    for (const CollageSlots::Cell& slot : placed) {
        CollageItemLayoutEntity* cell = m_controller ? m_controller->findLayoutEntityAtId(slot.id) : nullptr;
        if (!cell || !cell->key)
            continue;
        // Matching goes by key, not by id: a record with a new key under the same id gets a fresh
        // view. Entries already moved out are null, hence the test before key().
        auto it = std::find_if(m_boxes.begin(), m_boxes.end(), [&](const std::unique_ptr<CollageBox>& b) {
            return b && b->key() == cell->key;
        });
        std::unique_ptr<CollageBox> box;
        if (it != m_boxes.end()) {
            box = std::move(*it);
        } else {
            box = std::make_unique<CollageBox>(cell->key, m_controller.data());
            connect(box.get(), &CollageBox::repaintNeeded, this, &CollageFlexWidget::repaintNeeded);
            connect(box.get(), &CollageBox::cellRepaintNeeded, this, &CollageFlexWidget::cellRepaintNeeded);
        }
        CollageBox::Args a;
        a.cell = *cell;
        a.cell.key.reset(); // the view holds its key itself
        a.imageEntity = cell->imageEntity;
        const int id = cell->id;
        // The id is captured by value, so a later tap does not depend on the cell pointer of this
        // pass.
        a.onTap = [this, id] { didSelectedItem(id); };
        a.selected = m_args.selectedId && *m_args.selectedId == id;
        a.radius = m_args.radius;
        a.viewScale = m_args.viewScale;
        box->setArgs(std::move(a));
        box->layOut(slot.view.translated(origin), pixelRatio);
        kept.push_back(std::move(box));
    }
    // views of records that are gone are dropped now, unmounting their state
    m_boxes = std::move(kept);
}
