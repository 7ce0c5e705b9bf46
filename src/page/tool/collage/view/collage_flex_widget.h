#pragma once
// One flex group of the collage: the cell views of its slots, kept by the cells' keys so a cell's
// view (and the picture it decoded) lives on across layout passes until its record is replaced.
#include "page/tool/collage/logic/collage_slots.h"
#include "page/tool/collage/view/collage_box.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class CollageController;

class CollageFlexWidget : public QObject {
    Q_OBJECT
public:
    struct Args {
        std::optional<CollageFlexEntity> flexEntity;
        double margin = 0;
        std::optional<double> radius;
        double viewScale = 1;
        std::optional<int> selectedId;
    };

    CollageFlexWidget(CollageController* controller, QObject* parent = nullptr);

    void setArgs(Args args) { m_args = std::move(args); }
    const Args& args() const { return m_args; }
    // The group's cells as the layout pass placed them (origin: the canvas's template box).
    void layOut(const std::vector<CollageSlots::Cell>& placed, const QPointF& origin, double pixelRatio);
    const std::vector<std::unique_ptr<CollageBox>>& boxes() const { return m_boxes; }

Q_SIGNALS:
    void repaintNeeded(const QRectF& rect);
    void cellRepaintNeeded(CollageBox* box);

private:
    void didSelectedItem(int id);

    QPointer<CollageController> m_controller;
    Args m_args;
    std::vector<std::unique_ptr<CollageBox>> m_boxes;
};
