/*
 * Turns mouse and wheel events into taps, drags, hover highlights and view zoom. A left press only
 * records where it landed and leaves m_gesture pending, unless a crop editor or a text area claims
 * it at once. The first move beyond the slop picks the gesture, later moves feed it, and the
 * release ends it; a release while still pending is a tap. Hit tests run in document coordinates,
 * while m_pressPos and m_lastPos stay in view coordinates.
 */
#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include "common/utils/clock.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr double kDragSlop = 2; // view pixels before a press becomes a drag
} // namespace

// ---------------- input ----------------

int DynamicBoxCanvas::elementAt(const QPointF& doc) const {
    const auto& list = m_s.widgetList();
    // Later entries are drawn on top, so the search runs from the end and the first hit is the
    // topmost element.
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const Widgets& e = *list[std::size_t(i)];
        if (!e.isEnable || !e.isVisible)
            continue;
        // The point goes through the inverse box transform, so the test is against a plain
        // rectangle at the origin, however the box is placed.
        const QPointF local = ElementRenderer::boxTransform(e).inverted().map(doc);
        if (QRectF(QPointF(0, 0), ElementRenderer::boxSize(e)).contains(local))
            return i;
    }
    return -1;
}

// An index of -1 from elementAt() is a tap beside the elements; neither canTap() nor the debounce
// holds that one back.
void DynamicBoxCanvas::tapElement(int index) {
    if (index < 0) {
        if (m_onEmptyTap)
            m_onEmptyTap();
        return;
    }
    if (canTap())
        return;
    const qint64 now = Clock::nowMs();
    // A rejected tap leaves lastTapTime alone, so the wait counts from the last accepted tap and
    // quick repeats can't extend it.
    if (m_s.lastTapTime && now - *m_s.lastTapTime <= kTapDebounceMs)
        return;
    m_s.lastTapTime = now;
    // A copy, so the callback's argument stays valid even if the callback changes the widget list.
    const Widgets e = *m_s.widgetList()[std::size_t(index)];
    if (m_onTap)
        m_onTap(e);
}

// On a hit, m_areaDrag keeps what dragTextArea() works from: the index, the handle (-1 for the
// body), the rectangle and the point at the press. On false the press goes on to the frame and the
// elements.
bool DynamicBoxCanvas::pressTextArea(const QPointF& doc) {
    if (!m_s.templateInfo.textAreas)
        return false;
    const int n = int(m_s.templateInfo.textAreas->size());
    // the top (last drawn) area first
    for (int k = n - 1; k >= 0; --k) {
        const int handle = textAreaHandleAt(k, doc);
        const QRectF r = textAreaRect((*m_s.templateInfo.textAreas)[std::size_t(k)]);
        if (handle >= 0 || r.contains(doc)) {
            m_areaDrag = {k, handle, r, doc};
            return true;
        }
    }
    return false;
}

// Places the area from its rectangle at the press plus the whole distance since then, not step by
// step, so an area stopped at an edge is back under the pointer when the pointer returns.
void DynamicBoxCanvas::dragTextArea(const QPointF& doc, Qt::KeyboardModifiers mods) {
    auto& areas = m_s.templateInfo.textAreas;
    if (!areas || m_areaDrag.index < 0 || m_areaDrag.index >= int(areas->size()))
        return;
    const QRectF bounds(0, 0, m_s.templateInfo.width, m_s.templateInfo.height);
    const QPointF d = doc - m_areaDrag.pressDoc;
    QRectF r;
    if (m_areaDrag.handle < 0) {
        r = m_areaDrag.start.translated(d);
        // it stops at the document's edge
        r.moveLeft(std::clamp(r.left(), 0.0, std::max(0.0, bounds.width() - r.width())));
        // The inner max keeps the upper limit from falling below 0, which std::clamp doesn't
        // allow. In a document 1000 high, an area 300 high stops at top 700 and one 1200 high
        // stays at 0.
        r.moveTop(std::clamp(r.top(), 0.0, std::max(0.0, bounds.height() - r.height())));
    } else {
        const double ds = m_s.documentScale > 0 ? m_s.documentScale : 1;
        r = resizedTextArea(m_areaDrag.start, m_areaDrag.handle, d, mods & Qt::AltModifier,
                            mods & Qt::ShiftModifier, bounds, 10 * ds);
    }
    TextArea& a = (*areas)[std::size_t(m_areaDrag.index)];
    // The corners are written back in order, even if start and end were swapped before. The undo
    // step waits for mouseReleaseEvent, so a drag saves one and not one per move.
    a.startX = r.left();
    a.startY = r.top();
    a.endX = r.right();
    a.endY = r.bottom();
    m_logic->announce(DynamicBoxLogic::Refresh::document);
    update();
}

// Tests in the order a press does: crop, text areas, handles, knob, then the box.
void DynamicBoxCanvas::updateCursor(const QPointF& doc) {
    if (m_imageCrop || m_videoCrop) {
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (m_s.isTextAreaMode() && m_s.templateInfo.textAreas) {
        for (std::size_t k = 0; k < m_s.templateInfo.textAreas->size(); ++k)
            if (textAreaRect((*m_s.templateInfo.textAreas)[k]).contains(doc) ||
                textAreaHandleAt(int(k), doc) >= 0) {
                setCursor(Qt::ClosedHandCursor);
                return;
            }
    }
    switch (m_frame.hasBox() ? m_frame.handleAt(doc) : CornerPosition::none) {
    case CornerPosition::left:
    case CornerPosition::right:
        setCursor(Qt::SizeHorCursor);
        return;
    case CornerPosition::top:
    case CornerPosition::bottom:
        setCursor(Qt::SizeVerCursor);
        return;
    case CornerPosition::none:
        break;
    default:
        setCursor(Qt::PointingHandCursor);
        return;
    }
    if (m_frame.knobAt(doc))
        setCursor(Qt::PointingHandCursor);
    else if (m_frame.boxContains(doc))
        setCursor(Qt::ClosedHandCursor);
    else
        unsetCursor();
}

void DynamicBoxCanvas::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_pressPos = m_lastPos = e->position();
    const QPointF doc = toDocument(m_pressPos);
    // Fixed at the press, so a tap goes to what lay there even if the pointer drifts within the
    // slop.
    m_pressElement = elementAt(doc);
    m_pressHandle = CornerPosition::none;
    m_pressKnob = false;
    if (m_imageCrop || m_videoCrop) {
        m_gesture = Gesture::crop;
        if (m_imageCrop)
            m_imageCrop->dragStart();
        if (m_videoCrop)
            m_videoCrop->dragStart();
        return;
    }
    if (m_s.isTextAreaMode() && pressTextArea(doc)) {
        m_gesture = Gesture::area;
        return;
    }
    if (m_frame.hasBox() && !m_s.isBatchEdit.value()) {
        m_pressHandle = m_frame.handleAt(doc);
        // Where a handle and the knob overlap, the handle wins.
        m_pressKnob = m_pressHandle == CornerPosition::none && m_frame.knobAt(doc);
    }
    m_gesture = Gesture::pending;
}

void DynamicBoxCanvas::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    const QPointF doc = toDocument(pos);
    if (m_gesture == Gesture::none) {
        int hover = -1;
        const int i = elementAt(doc);
        if (i >= 0 && !m_s.isCapturing && i != m_s.selectIndex && !canTap())
            hover = i;
        if (hover != m_hover) {
            const QRect a = slotViewRect(m_hover), b = slotViewRect(hover);
            m_hover = hover;
            update(a | b);
        }
        updateCursor(doc);
        return;
    }
    const QPointF delta = pos - m_lastPos;
    m_lastPos = pos;
    if (m_gesture == Gesture::area) {
        dragTextArea(doc, e->modifiers());
        return;
    }
    if (m_gesture == Gesture::crop) {
        // At a view scale of 2, a drag of 10 pixels moves the crop by 5.
        const QPointF d = delta / viewScale();
        if (m_imageCrop)
            m_imageCrop->dragUpdate(d);
        if (m_videoCrop)
            m_videoCrop->dragUpdate(d);
        update();
        return;
    }
    if (m_gesture == Gesture::pending) {
        // A distance of exactly 2 is still a tap. Past it the gesture is chosen once, and the same
        // event goes on to the switch below as its first step.
        if (QLineF(pos, m_pressPos).length() <= kDragSlop)
            return;
        if (m_pressHandle != CornerPosition::none) {
            m_gesture = Gesture::handle;
            m_frame.onHandlePanStart(m_pressHandle, m_pressPos, [this](QPointF d) { return toView(d); });
        } else if (m_pressKnob) {
            m_gesture = Gesture::knob;
            m_frame.onRotateStart(toDocument(m_pressPos));
        } else if (m_frame.hasBox() && !m_s.isBatchEdit.value()) {
            // With a box selected, the drag moves it wherever the press landed, not only on the
            // box.
            m_gesture = Gesture::move;
            m_frame.onDragPanStart(m_pressPos);
        } else if (!qFuzzyCompare(m_s.zoom, 1.0)) {
            m_gesture = Gesture::pan; // zoomed: a drag moves the view
        } else if (!m_s.isImageCrop.value()) {
            m_gesture = Gesture::marquee;
            m_logic->onPanStartCanvas(mapToGlobal(m_pressPos));
        } else {
            // With no gesture left, the release of this drag isn't a tap either.
            m_gesture = Gesture::none;
            return;
        }
    }
    switch (m_gesture) {
    case Gesture::move:
        m_dragStep = true;
        m_frame.onDragPanUpdate(pos, pos - (pos - delta), e->modifiers() & Qt::ShiftModifier);
        m_dragStep = false;
        break;
    case Gesture::handle:
        m_frame.onHandlePanUpdate(pos);
        break;
    case Gesture::knob:
        m_frame.onRotateUpdate(doc);
        break;
    case Gesture::marquee:
        m_logic->onPanUpdateCanvas(mapToGlobal(pos));
        update();
        return;
    case Gesture::pan: {
        const QTransform tc = zoomTransform();
        setZoomTransform(tc.m11(), QPointF(tc.dx(), tc.dy()) + delta);
        return;
    }
    default:
        return;
    }
    refreshFrameArea();
}

void DynamicBoxCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // m_gesture is cleared before the handlers run, so what they call already sees no gesture in
    // progress.
    const Gesture g = m_gesture;
    m_gesture = Gesture::none;
    switch (g) {
    case Gesture::pending:
        tapElement(m_pressElement);
        break;
    case Gesture::move: {
        m_frame.onPanEnd();
        // Guides linger for kGuideClearMs. The release of a later move raises the token, so an
        // older timer finds a mismatch and leaves the guides alone; with this as its context, the
        // timer is dropped when the canvas is destroyed.
        const int token = ++m_guideTimerToken;
        QTimer::singleShot(kGuideClearMs, this, [this, token] {
            if (token != m_guideTimerToken)
                return;
            m_frame.updateAuxiliaryLine(false);
            refreshFrameArea();
        });
        break;
    }
    case Gesture::handle:
        m_frame.onHandlePanEnd();
        break;
    case Gesture::knob:
        m_frame.onRotateEnd();
        break;
    case Gesture::crop:
        if (m_imageCrop)
            m_imageCrop->dragEnd();
        update();
        return;
    case Gesture::marquee:
        m_logic->onPanEndCanvas();
        update();
        return;
    case Gesture::pan:
        endZoomGesture();
        return;
    case Gesture::area: {
        // one undo step per move or resize of an area, so the draft has it
        const bool moved =
            m_areaDrag.index >= 0 && m_s.templateInfo.textAreas &&
            m_areaDrag.index < int(m_s.templateInfo.textAreas->size()) &&
            textAreaRect((*m_s.templateInfo.textAreas)[std::size_t(m_areaDrag.index)]) != m_areaDrag.start;
        // Reset only after moved is worked out, which reads the index and the start rectangle.
        m_areaDrag = {};
        if (moved)
            m_logic->saveStepNode();
        update();
        return;
    }
    case Gesture::none:
        return;
    }
    refreshFrameArea();
}

void DynamicBoxCanvas::wheelEvent(QWheelEvent* e) {
    if (!m_imageCrop && !m_videoCrop) {
        // the view zooms, except in image crop mode
        if (m_s.isImageCrop.value() || e->angleDelta().y() == 0) {
            e->ignore();
            return;
        }
        // A notch is 120: up scales by 1.1, down by 1 / 1.1 and half a notch up by about 1.049, so
        // opposite turns cancel out.
        zoomAt(e->position(), std::pow(1.1, e->angleDelta().y() / 120.0));
        // Each wheel event outdates the timers before it, so endZoomGesture() waits until the
        // wheel has rested for kWheelGestureMs.
        const int token = ++m_wheelToken;
        QTimer::singleShot(kWheelGestureMs, this, [this, token] {
            if (token == m_wheelToken)
                endZoomGesture();
        });
        return;
    }
    // One notch is 20 scroll units, scrolling down (towards the user) zooms out.
    const double deltaY = -e->angleDelta().y() / 6.0;
    const QPointF focal = toDocument(e->position());
    if (m_imageCrop)
        m_imageCrop->wheel(deltaY, focal);
    if (m_videoCrop)
        m_videoCrop->wheel(deltaY, focal);
    update();
}

void DynamicBoxCanvas::leaveEvent(QEvent*) {
    if (m_hover >= 0) {
        // Taken before m_hover is cleared, since this is the place to repaint without the hover
        // border.
        const QRect r = slotViewRect(m_hover);
        m_hover = -1;
        update(r);
    }
}
