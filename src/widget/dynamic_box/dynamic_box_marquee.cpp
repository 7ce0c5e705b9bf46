// Marquee selection and text-area drawing.
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/geometry/box_geometry.h"

#include "common/utils/clock.h"

#include <algorithm>
#include <limits>

// Pass-through to BoxGeometry, as is doRectanglesIntersect below, so the marquee code shares the
// geometry rules of the rest of the canvas.
bool DynamicBoxLogic::isPointInPolygon(const QPointF& point, const std::vector<QPointF>& polygon) {
    return BoxGeometry::isPointInPolygon(point, polygon);
}

bool DynamicBoxLogic::doRectanglesIntersect(const std::vector<QPointF>& a, const std::vector<QPointF>& b) {
    return BoxGeometry::doRectanglesIntersect(a, b);
}

// Divides the zoom out first, then adds canvasOrigin and scales to document units, so canvasOrigin
// must be in unzoomed view units. With zoom 2, origin (10, 20) and documentScale 3, the pointer at
// (200, 100) becomes (330, 210). A zoom of zero or less counts as 1, which avoids a division by
// zero.
QPointF DynamicBoxLogic::toDocument(const QPointF& globalPos) const {
    const DynamicBoxState& s = *m_state;
    const double zoom = s.zoom > 0 ? s.zoom : 1.0;
    return (globalPos / zoom + s.canvasOrigin) * s.documentScale;
}

void DynamicBoxLogic::onPanStartCanvas(const QPointF& globalPos) {
    DynamicBoxState& s = *m_state;
    s.selectStartPosition = globalPos;
    s.selectEndPosition = globalPos;
    s.canvasOrigin = m_deps.canvasAreaOrigin();
    s.selectStart = s.selectEnd = toDocument(globalPos);
    clearFocus();
}

void DynamicBoxLogic::onPanUpdateCanvas(const QPointF& globalPos) {
    DynamicBoxState& s = *m_state;
    s.selectEndPosition = globalPos;
    s.selectEnd = toDocument(globalPos);
    // In text-area mode the drag only tracks its rectangle; no element is marked.
    if (s.isTextAreaMode())
        return;
    // The drag can run in either direction on both axes, so the corners are sorted before the
    // outline is built clockwise from the top left.
    const double left = std::min(s.selectStart.x(), s.selectEnd.x());
    const double right = std::max(s.selectStart.x(), s.selectEnd.x());
    const double top = std::min(s.selectStart.y(), s.selectEnd.y());
    const double bottom = std::max(s.selectStart.y(), s.selectEnd.y());
    const std::vector<QPointF> marquee{{left, top}, {right, top}, {right, bottom}, {left, bottom}};

    const auto& list = s.widgetList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Widgets& e = *list[i];
        const std::vector<QPointF> points = BoxGeometry::toPoints(cornerPointsOf(e));
        bool marked = false;
        // toPoints drops pairs that do not hold exactly two numbers, so an element may come back
        // with fewer than five points; it then counts as unmarked.
        if (points.size() >= 5) {
            const std::vector<QPointF> outline(points.begin(), points.begin() + 4);
            // An element is marked when it overlaps the marquee, its centre lies inside, and the
            // marquee is not drawn wholly within it. A marquee from (10, 10) to (90, 90) on an
            // element from (0, 0) to (100, 100) contains the centre but leaves the element
            // unmarked.
            marked = doRectanglesIntersect(marquee, outline) && isPointInPolygon(points[4], marquee) &&
                     !std::all_of(marquee.begin(), marquee.end(),
                                  [&](const QPointF& p) { return isPointInPolygon(p, outline); });
        }
        // Only a changed mark is written, so a pointer move does not edit elements whose state
        // stays the same. Locked or disabled elements keep the mark they had.
        if (marked != e.isMoveSelect && !e.isLock && e.isEnable)
            editElementAt(int(i), [marked](Widgets& m) { m.isMoveSelect = marked; });
    }
}

void DynamicBoxLogic::onPanEndCanvas() {
    DynamicBoxState& s = *m_state;
    if (s.isTextAreaMode()) {
        if (!s.templateInfo.textAreas)
            s.templateInfo.textAreas = std::vector<TextArea>{};
        // Has to come before initOffset, which zeroes the two corners read here.
        s.templateInfo.textAreas->push_back(TextArea(s.selectStart.x(), s.selectStart.y(), s.selectEnd.x(),
                                                     s.selectEnd.y(),
                                                     s.textAreaTemplate.value_or(TextWidget{})));
        initOffset();
        announce(Refresh::document);
        // A drawn area is part of the card: it can be undone and survives in the draft.
        saveStepNode();
        return;
    }
    initOffset();
    // The two lists run in parallel: entry g of both belongs to the same member, and
    // valueChangeGroupSave pairs them by that index.
    s.groupList.clear();
    s.groupCornerPoints.clear();
    for (const WidgetRef& w : s.widgetList()) {
        if (!w->isMoveSelect)
            continue;
        s.groupList.push_back(w->id);
        s.groupCornerPoints.push_back(cornerPointsOf(*w));
    }
    if (!s.groupList.empty())
        rectSelectWidget();
}

// Builds the upright box around the corner points of all group members. Members spanning (10, 20)
// to (50, 40) and (30, 0) to (80, 30) give x 10, y 0, width 70 and height 40.
void DynamicBoxLogic::rectSelectWidget() {
    DynamicBoxState& s = *m_state;
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (const auto& points : s.groupCornerPoints)
        for (const auto& p : points) {
            if (p.size() < 2)
                continue;
            left = std::min(left, p[0]);
            right = std::max(right, p[0]);
            top = std::min(top, p[1]);
            bottom = std::max(bottom, p[1]);
        }
    // Without a usable point the bounds are still infinite and reversed, and selectBox stays as it
    // was.
    if (!(left <= right) || !(top <= bottom))
        return;
    Widgets box(Clock::nowMs(), WidgetType::borderGroup);
    box.x = left;
    box.y = top;
    box.width = right - left;
    box.height = bottom - top;
    // The group frame starts upright even when its members are turned; valueChangeGroupSave adds
    // only the change of this angle to each member.
    box.rotationAngle = 0;
    // Five points like every element's, the centre last, so the frame can treat it as one.
    box.cornerPoint = std::vector<std::vector<double>>{
        {left, top}, {right, top}, {right, bottom}, {left, bottom}, {(left + right) / 2, (top + bottom) / 2}};
    box.fixedSize = true;
    box.isEnable = true;
    box.opacity = 1;
    s.selectBox = std::move(box);
    announce(Refresh::selection);
}

// Ends the marquee by zeroing its origin, corners and pointer positions. Callers must read the
// corners first.
void DynamicBoxLogic::initOffset() {
    DynamicBoxState& s = *m_state;
    s.canvasOrigin = s.selectStart = s.selectEnd = QPointF();
    s.selectStartPosition = QPointF();
    s.selectEndPosition = QPointF();
}
