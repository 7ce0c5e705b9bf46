// Layer commands: duplicate, delete, z-order, reorder, nudges, flips, alignment, opacity.
#include "widget/dynamic_box/dynamic_box_logic.h"

#include "common/base/work_pools.h"
#include "common/utils/clock.h"

#include <QCoroFuture>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>

namespace {

int videoCount(const std::vector<WidgetRef>& list) {
    return int(std::count_if(list.begin(), list.end(),
                             [](const WidgetRef& w) { return w->type == WidgetType::video; }));
}

// Moves the points in place. An unset list stays unset, and a point with fewer than two
// coordinates is skipped rather than read out of range.
void translate(std::optional<std::vector<std::vector<double>>>& points, double dx, double dy) {
    if (!points)
        return;
    for (auto& p : *points)
        if (p.size() >= 2) {
            p[0] += dx;
            p[1] += dy;
        }
}

} // namespace

// Runs the file copy on the I/O pool and returns the new path, or an empty string if the copy
// failed. Members are read only before the wait, and the worker gets both paths by value, so
// nothing here touches the logic after resuming.
QCoro::Task<QString> DynamicBoxLogic::copyVideoForDuplicate(QString source, qint64 nameId) {
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const QString dir = m_deps.videoDirectoryPath();
    QString target;
    // Counts up until a name is free: with micros 1000 and nameId 7 it tries 1007.mp4, then
    // 1008.mp4. QFile::copy does not overwrite, so a name taken in the meantime makes the copy
    // fail instead of replacing a file.
    for (qint64 n = micros + nameId;; ++n) {
        target = dir + QString::number(n) + QStringLiteral(".mp4");
        if (!QFile::exists(target))
            break;
    }
    // Made outside the co_await: g++ 12 destroys lambda temporaries of a co_await expression twice.
    QFuture<bool> copying =
        QtConcurrent::run(WorkPools::io(), [source, target] { return QFile::copy(source, target); });
    const bool ok = co_await copying;
    co_return ok ? target : QString();
}

// Registers a controller under the duplicate's id and waits for it to initialize. The result tells
// only whether the logic still exists afterwards, not whether the video loaded; on false the
// caller must not touch its state again.
QCoro::Task<bool> DynamicBoxLogic::attachCopiedVideo(qint64 duplicateId, QString file,
                                                     const Widgets& element) {
    QPointer<DynamicBoxLogic> self(this);
    auto controller = m_deps.videoControllerFactory(file);
    m_state->videoControllers.push_back({duplicateId, controller});
    // Stays empty unless both sides are positive, which also rules out a division by zero.
    std::optional<double> ratio;
    if (element.videoWidget && element.videoWidget->width > 0 && element.videoWidget->height > 0)
        ratio = element.videoWidget->width / element.videoWidget->height;
    co_await controller->initialize(ratio);
    co_return bool(self);
}

// Duplicates the whole group if there is one, otherwise the selected layer. Elements join the list
// only after their video files are copied and attached. The list can change or the logic can go
// away during a wait, so the code works on value copies and checks self before using s again.
QCoro::Task<void> DynamicBoxLogic::copyLayer() {
    QPointer<DynamicBoxLogic> self(this);
    DynamicBoxState& s = *m_state;
    if (!s.groupList.empty()) {
        std::vector<Widgets> members;
        for (qint64 id : s.groupList)
            if (int i = s.indexOfId(id); i >= 0)
                members.push_back(*s.widgetList()[std::size_t(i)]);
        const int groupVideos = int(std::count_if(
            members.begin(), members.end(), [](const Widgets& w) { return w.type == WidgetType::video; }));
        // The group is copied whole or not at all: with a limit of 5, four videos on the card and
        // two in the group make 6, so nothing is copied.
        if (videoCount(s.widgetList()) + groupVideos > kMaxVideos) {
            toast(QStringLiteral("视频数量不能超过5个"));
            co_return;
        }
        const qint64 now = Clock::nowMs();
        std::vector<Widgets> copies;
        for (const Widgets& m : members) {
            // The id must be free both on the card and among the copies made so far. With now 1000
            // and members 5 and 6, if 1005 is taken the first copy gets 1006, and the second then
            // moves on to 1007.
            qint64 id = now + m.id;
            while (s.indexOfId(id) >= 0 ||
                   std::any_of(copies.begin(), copies.end(), [id](const Widgets& c) { return c.id == id; }))
                ++id;
            Widgets c = m.copyWith(id, m.type,
                                   {{&Widgets::isMoveSelect, true},
                                    {&Widgets::x, m.x + kCopyOffset},
                                    {&Widgets::y, m.y + kCopyOffset}});
            // The corner points are stored as positions of their own, so changing x and y does not
            // move them.
            translate(c.cornerPoint, kCopyOffset, kCopyOffset);
            copies.push_back(std::move(c));
        }
        // Files first: a copy that fails leaves the card and the group as they were.
        for (Widgets& c : copies) {
            if (c.type != WidgetType::video || !c.videoWidget)
                continue;
            QCoro::Task<QString> copying =
                copyVideoForDuplicate(c.videoWidget->videoLocalFile.value_or(QString()), c.id);
            const QString file = co_await std::move(copying);
            if (!self)
                co_return;
            if (file.isEmpty()) {
                qWarning() << "video copy failed" << c.videoWidget->videoLocalFile.value_or(QString());
                co_return;
            }
            registerCreatedVideoFile(file);
            c.videoWidget->videoLocalFile = file; // the copy names its own file
            QCoro::Task<bool> attaching = attachCopiedVideo(c.id, file, c);
            if (!co_await std::move(attaching))
                co_return;
        }
        // The move mark passes from the originals to the copies, which were created with it set.
        // From here on there is no wait, so the group, its corner points and the list change
        // together.
        for (const Widgets& m : members)
            editElement(m.id, [](Widgets& e) { e.isMoveSelect = false; });
        s.groupList.clear();
        for (const Widgets& c : copies)
            s.groupList.push_back(c.id);
        // The copy's layout is the source's moved by the offset, so turning the copy places it right.
        for (auto& points : s.groupCornerPoints)
            for (auto& p : points)
                if (p.size() >= 2) {
                    p[0] += kCopyOffset;
                    p[1] += kCopyOffset;
                }
        // The end of the list is the top of the stack, so the copies lie above everything else, in
        // the order of groupList.
        for (Widgets& c : copies)
            s.widgetList().push_back(std::move(c));
        announce(Refresh::document | Refresh::selection);
        if (s.selectBox) {
            s.selectBox->x += kCopyOffset;
            s.selectBox->y += kCopyOffset;
            translate(s.selectBox->cornerPoint, kCopyOffset, kCopyOffset);
            s.refreshBoxRefreshId(s.selectBox->id);
        }
        saveStepNode();
        co_return;
    }

    const int index = s.validSelectIndex();
    if (index < 0)
        co_return;
    // A value copy, because the source is still read after the waits below.
    const Widgets source = *s.widgetList()[std::size_t(index)];
    // Exactly one video would be added, so a card already at the limit is refused.
    if (source.type == WidgetType::video && videoCount(s.widgetList()) >= kMaxVideos) {
        toast(QStringLiteral("视频数量不能超过5个"));
        co_return;
    }
    Widgets copy =
        source.copyWith(uniqueId(Clock::nowMs()), source.type,
                        {{&Widgets::x, source.x + kCopyOffset}, {&Widgets::y, source.y + kCopyOffset}});
    translate(copy.cornerPoint, kCopyOffset, kCopyOffset);
    if (copy.type == WidgetType::video && copy.videoWidget) {
        QCoro::Task<QString> copying =
            copyVideoForDuplicate(source.videoWidget->videoLocalFile.value_or(QString()), source.id);
        const QString file = co_await std::move(copying);
        if (!self)
            co_return;
        if (file.isEmpty()) {
            qWarning() << "video copy failed" << source.videoWidget->videoLocalFile.value_or(QString());
            co_return;
        }
        registerCreatedVideoFile(file);
        copy.videoWidget->videoLocalFile = file;
        QCoro::Task<bool> attaching = attachCopiedVideo(copy.id, file, copy);
        if (!co_await std::move(attaching))
            co_return;
    }
    // Kept because copy is moved from on the next line; the new element is then looked up by this
    // id.
    const qint64 copyId = copy.id;
    s.widgetList().push_back(std::move(copy));
    announce(Refresh::document);
    const int copyIndex = s.indexOfId(copyId);
    QCoro::Task<void> selecting = selectItem(*s.widgetList()[std::size_t(copyIndex)]);
    co_await std::move(selecting);
    if (!self)
        co_return;
    saveStepNode();
}

// A group takes precedence over the single selection, and with neither nothing changes and no step
// is taken. Video controllers are not removed here; restoreStepNode looks them up by id when an
// undo brings a video back.
void DynamicBoxLogic::deleteLayer() {
    DynamicBoxState& s = *m_state;
    auto& list = s.widgetList();
    if (!s.groupList.empty()) {
        const QSet<qint64> ids(s.groupList.begin(), s.groupList.end());
        std::erase_if(list, [&](const WidgetRef& w) { return ids.contains(w->id); });
    } else if (const int i = s.validSelectIndex(); i >= 0) {
        list.erase(list.begin() + i);
    } else {
        return;
    }
    // Nothing may stay selected that is gone, even in a mode where clearFocus keeps the selection.
    s.isImageCrop = false;
    s.isVideoCrop = false;
    clearFocus();
    s.selectIndex = -1;
    s.selectBox.reset();
    s.groupList.clear();
    s.groupCornerPoints.clear();
    announce(Refresh::document);
    saveStepNode();
}

// The target is the index the layer ends up at. Erasing first makes that hold in both directions:
// moving B from 1 to 3 in A B C D leaves A C D, and inserting at 3 gives A C D B. A missing
// selection, a target out of range or an unchanged position is ignored without a step, and the
// move commands below rely on that.
void DynamicBoxLogic::moveSelected(int to) {
    DynamicBoxState& s = *m_state;
    const int from = s.validSelectIndex();
    auto& list = s.widgetList();
    if (from < 0 || to < 0 || to >= int(list.size()) || from == to)
        return;
    WidgetRef w = std::move(list[std::size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(w));
    s.selectIndex = to;
    announce(Refresh::document | Refresh::selection);
    saveStepNode();
}

void DynamicBoxLogic::itemTopMove() {
    moveSelected(int(m_state->widgetList().size()) - 1);
}

void DynamicBoxLogic::itemUpMove() {
    // On the top layer i + 1 equals the list size, which moveSelected ignores.
    if (const int i = m_state->validSelectIndex(); i >= 0)
        moveSelected(i + 1);
}

void DynamicBoxLogic::itemDownMove() {
    // On the bottom layer the target becomes -1 and is ignored likewise.
    if (const int i = m_state->validSelectIndex(); i >= 0)
        moveSelected(i - 1);
}

void DynamicBoxLogic::itemBottomMove() {
    moveSelected(0);
}

// Takes list indices, not display rows, and selects the moved layer whatever was selected before.
// Equal indices are not rejected: the layer is still selected and a step requested.
void DynamicBoxLogic::updateListOrder(int from, int to) {
    DynamicBoxState& s = *m_state;
    auto& list = s.widgetList();
    const int n = int(list.size());
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    WidgetRef w = std::move(list[std::size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(w));
    s.selectIndex = to;
    announce(Refresh::document | Refresh::selection);
    saveStepNode();
}

// Converts a drag in the layer list, which shows the top layer first, into list indices. Here a is
// the dragged row and b the gap it is dropped into, from 0 to count, counted before the row is
// taken out. With count 4, a 0 and b 3, b becomes 2 and the result is 3 and 1. Dropping a row into
// the gap on either side of it gives nullopt.
std::optional<std::pair<int, int>> DynamicBoxLogic::listOrderFromDisplay(int count, int a, int b) {
    if (a < 0 || a >= count || b < 0 || b > count)
        return std::nullopt;
    // Taking out a row above the gap moves the gap up by one.
    if (a < b)
        --b;
    if (a == b)
        return std::nullopt;
    return std::make_pair(count - 1 - a, count - 1 - b);
}

// Moves a group through its frame, and otherwise the selected layer. If editSelected reports that
// it changed nothing, no step is requested.
void DynamicBoxLogic::shift(double dx, double dy) {
    DynamicBoxState& s = *m_state;
    if (!s.groupList.empty() && s.selectBox) {
        // The moved frame is built as a separate copy and handed to valueChangeGroupSave; this
        // method does not write the new position into selectBox itself.
        Widgets box =
            s.selectBox->copyWith(s.selectBox->id, s.selectBox->type,
                                  {{&Widgets::x, s.selectBox->x + dx}, {&Widgets::y, s.selectBox->y + dy}});
        translate(box.cornerPoint, dx, dy);
        valueChangeGroupSave(box);
        s.refreshBoxRefreshId(s.selectBox->id);
    } else if (!editSelected([dx, dy](Widgets& w) {
                   w.x += dx;
                   w.y += dy;
                   translate(w.cornerPoint, dx, dy); // the frame and the marquee read them
               })) {
        return;
    }
    saveStepNode();
}

// The new value comes from the element passed in, but the edit goes to the selected layer, so the
// two should be the same layer.
void DynamicBoxLogic::horizontalFlip(const Widgets& element) {
    const bool flip = !element.flipX;
    editSelected([flip](Widgets& w) { w.flipX = flip; }, Edit::step);
}

void DynamicBoxLogic::verticalFlip(const Widgets& element) {
    const bool flip = !element.flipY;
    editSelected([flip](Widgets& w) { w.flipY = flip; }, Edit::step);
}

// Aligns the marked texts to the first of them in list order, which is the lowest in the stack.
// With alignX, x values of 10, 40 and 25 all become 10 and y stays as it is.
void DynamicBoxLogic::alignBatchTexts(bool alignX) {
    DynamicBoxState& s = *m_state;
    auto marked = [](const WidgetRef& w) { return w->type == WidgetType::text && w->isBatchEditSelect; };
    const auto ref = std::find_if(s.widgetList().begin(), s.widgetList().end(), marked);
    if (ref == s.widgetList().end())
        return;
    // Taken as a number before the loop, since the reference text is itself among those edited.
    const double value = alignX ? (*ref)->x : (*ref)->y;
    for (std::size_t i = 0; i < s.widgetList().size(); ++i)
        if (marked(s.widgetList()[i]))
            editElementAt(int(i), [alignX, value](Widgets& e) { (alignX ? e.x : e.y) = value; });
    saveStepNode();
}

// Values outside the range are clamped, so 1.7 becomes 1. NaN has to be stopped first because
// std::clamp would pass it through; infinities are dropped by the same check.
void DynamicBoxLogic::updateWidgetTransparency(double opacity) {
    if (!std::isfinite(opacity))
        return;
    editSelected([opacity](Widgets& w) { w.opacity = std::clamp(opacity, 0.0, 1.0); });
}
