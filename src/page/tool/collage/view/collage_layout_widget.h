#pragma once
// The collage's layout: its flex groups side by side ("row") or stacked ("column"), each group's
// cells inside; any other layout shows nothing. One pass places every group and cell and then
// stores their sizes in the records, silently, so a pass never causes another.
#include "model/collage/collage_layout_entity.h"
#include "page/tool/collage/view/collage_flex_widget.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <map>
#include <memory>
#include <optional>

class CollageController;
class QPainter;

class CollageLayoutWidget : public QObject {
    Q_OBJECT
public:
    struct Args {
        std::optional<CollageLayoutEntity> layoutEntity;
        std::optional<double> margin;
        std::optional<double> radius;
        double viewScale = 1;
        std::optional<int> selectedId;
    };

    explicit CollageLayoutWidget(CollageController* controller, QObject* parent = nullptr);

    void setArgs(Args args) { m_args = std::move(args); }
    const Args& args() const { return m_args; }

    // Lays the groups out in rect (the box inside the frame, template space).
    void layOut(const QRectF& rect, double pixelRatio);
    const CollageSlots& placed() const { return m_slots; }

    // Every cell view, in layout order.
    std::vector<CollageBox*> boxes() const;
    CollageBox* boxAt(const QPointF& point) const;
    CollageBox* selectedBox() const;
    // dirty: the device pixels to draw again; the cells that reach none of them are skipped.
    void paint(QPainter& p, const CollageBoxArt& art, const QColor& themeColor, const QRect& dirty) const;

Q_SIGNALS:
    void repaintNeeded(const QRectF& rect);
    void cellRepaintNeeded(CollageBox* box);

private:
    QPointer<CollageController> m_controller;
    Args m_args;
    CollageSlots m_slots;
    std::vector<std::pair<int, std::unique_ptr<CollageFlexWidget>>> m_groups;
};
