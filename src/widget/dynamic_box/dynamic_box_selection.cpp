// Selection, batch marks, lock and the marquee group's moves and turns.
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/geometry/box_geometry.h"

#include "common/utils/clock.h"

#include <cmath>
#include <numbers>

QPointF DynamicBoxLogic::rotatePoint(const QPointF& centre, double x, double y, double angle) {
    return BoxGeometry::rotatePoint(centre, x, y, angle);
}

std::vector<std::vector<double>> DynamicBoxLogic::cornerPointsOf(const Widgets& w) {
    if (w.cornerPoint && w.cornerPoint->size() >= 5 &&
        std::all_of(w.cornerPoint->begin(), w.cornerPoint->begin() + 5,
                    [](const std::vector<double>& p) { return p.size() >= 2; }))
        return *w.cornerPoint;
    // Not laid out yet: the corners of its box, turned like its view would turn them.
    const QPointF c(w.x + w.width / 2, w.y + w.height / 2);
    std::vector<std::vector<double>> points;
    for (const QPointF& p : {QPointF(w.x, w.y), QPointF(w.x + w.width, w.y),
                             QPointF(w.x + w.width, w.y + w.height), QPointF(w.x, w.y + w.height)}) {
        const QPointF r = rotatePoint(c, p.x(), p.y(), w.rotationAngle);
        points.push_back({r.x(), r.y()});
    }
    points.push_back({BoxGeometry::roundToTenth(c.x()), BoxGeometry::roundToTenth(c.y())});
    return points;
}

QCoro::Task<void> DynamicBoxLogic::selectItem(Widgets element) {
    DynamicBoxState& s = *m_state;
    if (s.isImageCrop.value() || s.isVideoCrop.value() || !s.isBatchEdit.value())
        co_return;
    if (element.type != WidgetType::text)
        co_return;
    const int i = s.indexOfId(element.id);
    if (i < 0)
        co_return;
    int marked = 0;
    int markedIndex = -1;
    for (std::size_t k = 0; k < s.widgetList().size(); ++k) {
        const Widgets& w = *s.widgetList()[k];
        if (w.type == WidgetType::text && w.isBatchEditSelect) {
            ++marked;
            markedIndex = int(k);
        }
    }
    if (marked == 1 && markedIndex == i) {
        toast(QStringLiteral("至少选中一个文本"));
        co_return;
    }
    editElementAt(i, [](Widgets& w) { w.isBatchEditSelect = !w.isBatchEditSelect; });
}

void DynamicBoxLogic::selectItemAddBorder(int index) {
    DynamicBoxState& s = *m_state;
    if (index < 0 || index >= int(s.widgetList().size()))
        return;
    // The focus that leaves on the way is not announced, so the views refresh once for the new
    // element rather than first for none (which puts up the canvas panel and takes down the
    // element's panel for nothing).
    dropFocus(false);
    s.selectIndex = index;
    const Widgets& e = *s.widgetList()[std::size_t(index)];
    if (e.type == WidgetType::image && e.imageWidget) {
        const double degrees = e.imageWidget->rotationAngle.value_or(0) / (std::numbers::pi / 180);
        s.imageRotation = std::isfinite(degrees) ? int(std::lround(degrees)) : 0;
    }
    s.refreshWidgetRefreshId(e.id);

    Widgets box(uniqueId(Clock::nowMs()), e.type);
    box.textWidget = e.textWidget;
    box.imageWidget = e.imageWidget;
    box.shapeWidget = e.shapeWidget;
    box.videoWidget = e.videoWidget;
    box.x = e.x;
    box.y = e.y;
    box.width = e.width;
    box.height = e.height;
    box.rotationAngle = e.rotationAngle;
    box.fixedSize = e.fixedSize;
    box.isLock = e.isLock;
    box.clipPath = e.clipPath;
    box.cornerPoint = e.cornerPoint;
    s.selectBox = std::move(box);
    announce(Refresh::selection);
}

void DynamicBoxLogic::clearFocus() {
    dropFocus(true);
}

void DynamicBoxLogic::dropFocus(bool announceIt) {
    DynamicBoxState& s = *m_state;
    if (s.isImageCrop.value() || s.isVideoCrop.value() || s.isTextAreaMode())
        return;
    const auto& list = s.widgetList();
    if (s.isBatchEdit.value()) {
        // Every view refreshes once at the end.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->type == WidgetType::text && list[i]->isBatchEditSelect)
                editElementAt(
                    int(i), [](Widgets& e) { e.isBatchEditSelect = false; }, Edit::quiet);
        s.isBatchEdit = false;
        refreshData();
        return;
    }
    if (s.selectIndex < 0 && s.groupList.empty())
        return;
    s.groupList.clear();
    s.groupCornerPoints.clear();
    s.imageRotation = 0;
    s.selectIndex = -1;
    bool marksCleared = false;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->isBatchEditSelect || list[i]->isMoveSelect) {
            editElementAt(
                int(i),
                [](Widgets& e) {
                    e.isBatchEditSelect = false;
                    e.isMoveSelect = false;
                },
                Edit::quiet);
            marksCleared = true;
        }
    s.selectBox.reset();
    if (announceIt)
        announce(Refresh::selection);
    // The views redraw every element only when marks went; a focus that merely left keeps every
    // raster (the selection's own refresh redraws the pictures and videos, which show the focus),
    // so a new selection on a large card does not draw it all again.
    if (marksCleared)
        refreshData();
}

void DynamicBoxLogic::updateLockState(qint64 id, bool isLock) {
    DynamicBoxState& s = *m_state;
    const int i = s.indexOfId(id);
    if (i < 0)
        return;
    // The frame's copy follows, and with it the frame's lock badge.
    editElementAt(i, [isLock](Widgets& e) { e.isLock = isLock; });
    announce(Refresh::selection);
    saveQuietChange();
}

void DynamicBoxLogic::valueChangeGroupSave(const Widgets& box, const std::optional<Widgets>& oldSelectBox) {
    DynamicBoxState& s = *m_state;
    const std::optional<Widgets>& oldBox = oldSelectBox ? oldSelectBox : s.selectBox;
    if (!oldBox)
        return;
    const Widgets old = *oldBox; // selectBox may be the same object and is rewritten below
    const QPointF centre(box.x + box.width / 2, box.y + box.height / 2);
    const double theta = box.rotationAngle;
    const double dx = box.x - old.x;
    const double dy = box.y - old.y;
    const bool rotated = theta != old.rotationAngle;

    for (std::size_t g = 0; g < s.groupList.size(); ++g) {
        const int i = s.indexOfId(s.groupList[g]);
        if (i < 0)
            continue;
        if (g >= s.groupCornerPoints.size() || s.groupCornerPoints[g].size() < 5)
            continue;
        auto& points = s.groupCornerPoints[g];
        editElementAt(i, [&](Widgets& m) {
            if (rotated) {
                const QPointF p0 = rotatePoint(centre, points[0][0], points[0][1], theta);
                const QPointF p4 = rotatePoint(centre, points[4][0], points[4][1], theta);
                const QPointF q = rotatePoint(p4, p0.x(), p0.y(), -theta);
                m.x = q.x() + dx;
                m.y = q.y() + dy;
            } else {
                m.x += dx;
                m.y += dy;
                for (auto& p : points)
                    if (p.size() >= 2) {
                        p[0] += dx;
                        p[1] += dy;
                    }
            }
            m.rotationAngle += theta - old.rotationAngle;
            // the member's own corners follow (the frame and the marquee read them)
            m.cornerPoint.reset();
            m.cornerPoint = cornerPointsOf(m);
        });
    }
    if (s.selectBox) {
        s.selectBox->x = box.x;
        s.selectBox->y = box.y;
        s.selectBox->rotationAngle = box.rotationAngle;
        s.selectBox->cornerPoint = box.cornerPoint;
        s.refreshBoxRefreshId(s.selectBox->id);
    }
}
