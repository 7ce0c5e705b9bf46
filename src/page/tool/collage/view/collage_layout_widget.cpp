/*
 * Runs the layout pass for the whole collage: it computes the slots from the controller's cells
 * and groups, stores them back, then hands each present group its own cells to place. Group
 * objects are kept by id between passes. Hit testing, the lookup of the selected cell and painting
 * walk the list that boxes() builds, so they reflect the last pass. setArgs has to come before
 * layOut.
 */
#include "page/tool/collage/view/collage_layout_widget.h"

#include "page/tool/collage/logic/collage_controller.h"

#include <QPainter>
#include <algorithm>

CollageLayoutWidget::CollageLayoutWidget(CollageController* controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller) {}

void CollageLayoutWidget::layOut(const QRectF& rect, double pixelRatio) {
    if (!m_controller) {
        m_groups.clear();
        m_slots = {};
        return;
    }
    CollageController& c = *m_controller;
    const CollageLayoutEntity* layout = m_args.layoutEntity ? &*m_args.layoutEntity : nullptr;
    m_slots = collageSlots(layout, c.cells, c.groups, rect.size(), m_args.margin, c.templateWidth(),
                           m_args.selectedId);
    // Stored before the loop below, so the copies of groups and cells taken there come from
    // records that already hold this pass's sizes.
    m_slots.store(c);

    std::vector<std::pair<int, std::unique_ptr<CollageFlexWidget>>> kept;
    for (const CollageSlots::Group& g : m_slots.groups) {
        // A group left out here never reaches kept, so its cell views go away with the old
        // m_groups at the end.
        if (!g.present)
            continue;
        auto it =
            std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& e) { return e.first == g.id; });
        std::unique_ptr<CollageFlexWidget> flex;
        // A repeated group id would find an entry that was already moved out and get a new object.
        if (it != m_groups.end() && it->second) {
            flex = std::move(it->second);
        } else {
            flex = std::make_unique<CollageFlexWidget>(m_controller.data());
            connect(flex.get(), &CollageFlexWidget::repaintNeeded, this, &CollageLayoutWidget::repaintNeeded);
            connect(flex.get(), &CollageFlexWidget::cellRepaintNeeded, this,
                    &CollageLayoutWidget::cellRepaintNeeded);
        }
        CollageFlexWidget::Args a;
        if (const CollageFlexEntity* group = c.findFlexEntityAtId(g.id))
            a.flexEntity = *group;
        a.margin = m_args.margin.value_or(0);
        a.radius = m_args.radius;
        a.viewScale = m_args.viewScale;
        a.selectedId = m_args.selectedId;
        // this group's cells, in its order
        std::vector<CollageSlots::Cell> mine;
        // The order comes from the group's children: with children 2 and 3, mine holds cell 2 and
        // then cell 3, whatever their order in m_slots. A child without a slot is skipped.
        if (a.flexEntity)
            for (const CollageItemIdEntity& child : a.flexEntity->children)
                for (const CollageSlots::Cell& cell : m_slots.cells)
                    if (cell.id == child.id)
                        mine.push_back(cell);
        flex->setArgs(std::move(a));
        flex->layOut(mine, rect.topLeft(), pixelRatio);
        kept.emplace_back(g.id, std::move(flex));
    }
    m_groups = std::move(kept);
}

std::vector<CollageBox*> CollageLayoutWidget::boxes() const {
    std::vector<CollageBox*> out;
    for (const auto& [id, flex] : m_groups)
        for (const auto& box : flex->boxes())
            out.push_back(box.get());
    return out;
}

CollageBox* CollageLayoutWidget::boxAt(const QPointF& point) const {
    // QRectF::contains counts the edges as inside, so a point on an edge shared by two cells goes
    // to the one earlier in layout order.
    for (CollageBox* box : boxes())
        if (box->rect().contains(point))
            return box;
    return nullptr;
}

CollageBox* CollageLayoutWidget::selectedBox() const {
    for (CollageBox* box : boxes())
        if (box->args().selected)
            return box;
    return nullptr;
}

void CollageLayoutWidget::paint(QPainter& p, const CollageBoxArt& art, const QColor& themeColor,
                                const QRect& dirty) const {
    // reach() takes the painter's device transform because dirty is given in device pixels, while
    // the boxes lie in template space.
    const QTransform device = p.deviceTransform();
    const std::vector<CollageBox*> all = boxes();
    for (CollageBox* box : all)
        if (box->reach(device).intersects(dirty))
            box->paint(p, art);
    // the frame and handles lie above the neighbours they overhang
    for (CollageBox* box : all)
        box->paintFrame(p, themeColor);
}
