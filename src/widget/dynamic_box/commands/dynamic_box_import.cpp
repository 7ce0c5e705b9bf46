/*
 * Puts pasted lines into the card's texts and spaces chosen texts evenly. The song-list import
 * takes its places from the loaded template or space document but rewrites the edited list, so a
 * repeated import starts from the same places. The batch import overwrites the content of texts
 * marked for batch editing, and the auto layout moves such texts along x. Each method calls
 * saveStepNode once after its changes, and its early returns come before any change. Both imports
 * report the placed and the remaining lines.
 */
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <algorithm>

using CardCommands::ImportPlace;

void DynamicBoxLogic::handleTextImport(const QString& text) {
    DynamicBoxState& s = *m_state;
    const CardCommandActions sv = services();
    // The template's document is preferred to the space's. With neither, the import ends here
    // without a message.
    const CardTemplateEntity* source = nullptr;
    if (s.templateDetail && s.templateDetail->structureData)
        source = &*s.templateDetail->structureData;
    else if (s.spaceDetail && s.spaceDetail->structureData)
        source = &*s.spaceDetail->structureData;
    if (!source)
        return;
    const QStringList lines = CardCommands::importLines(text);
    // Without a line there is nothing to place: the texts of an earlier import stay.
    if (lines.isEmpty()) {
        toast(CardCommands::kNothingToImport);
        return;
    }
    // sv shares ownership of the measurer, so this reference holds as long as sv does.
    const TextMeasurer& measurer = *sv.textMeasurer;

    std::vector<ImportPlace> places;
    // Text areas, when there are any, are the sole source of places: the elements are not
    // consulted even if every area turns out too low for a line.
    if (source->textAreas && !source->textAreas->empty()) {
        for (const TextArea& area : *source->textAreas) {
            const QRectF r = area.rect();
            // The area's rectangle decides the capacity: a height of 100 with lines of 30 takes 3
            // lines per column, and its width limits the row of columns. These values replace the
            // ones in the copied style.
            const int count = CardCommands::linesThatFit(r.height(), measurer.lineHeight(area.textWidget));
            if (count < 1)
                continue;
            ImportPlace p;
            p.style = area.textWidget.copyWith();
            p.style.editLines = count;
            p.style.editWidth = r.width();
            p.style.editInterval = 20;
            p.x = r.left();
            p.y = r.top();
            places.push_back(std::move(p));
        }
    } else {
        for (const WidgetRef& ref : source->widgets) {
            const Widgets& w = *ref;
            // Here an element must allow both import and an edit rectangle. Its own style supplies
            // the lines per column, width and interval.
            if (w.type != WidgetType::text || !w.textWidget || !w.textWidget->enableImport ||
                !w.textWidget->enableEditRect)
                continue;
            ImportPlace p;
            p.style = w.textWidget->copyWith();
            p.x = w.x;
            p.y = w.y;
            p.rotationAngle = w.rotationAngle;
            p.flipX = w.flipX;
            p.flipY = w.flipY;
            p.fixedSize = w.fixedSize;
            p.opacity = w.opacity;
            places.push_back(std::move(p));
        }
    }
    // Lines are poured in editNo order, and the position after sorting also goes into the column
    // ids. The stable sort keeps places with equal numbers in document order.
    std::stable_sort(places.begin(), places.end(), [](const ImportPlace& a, const ImportPlace& b) {
        return a.style.editNo < b.style.editNo;
    });
    const int n = CardCommands::distributeLines(lines, places, measurer);

    // The earlier import's texts and the template's import texts give way to the new columns.
    const qint64 selectedId = s.validSelectIndex() >= 0 ? s.widgetList()[std::size_t(s.selectIndex)]->id : 0;
    std::vector<WidgetRef>& list = s.widgetList();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const WidgetRef& w) {
                                  return w->type == WidgetType::text && w->textWidget &&
                                         w->textWidget->enableImport;
                              }),
               list.end());
    // Erasing shifts the indexes, so the selection is found again by id: with two import texts
    // removed before it, index 4 becomes 2. If the selected text itself was removed, its box and
    // rotation are cleared as well.
    if (selectedId != 0) {
        s.selectIndex = s.indexOfId(selectedId);
        if (s.selectIndex < 0) {
            s.selectBox.reset();
            s.imageRotation = 0;
        }
    }

    // Taken over all places, since every id of one import must be built with the same digit
    // widths.
    int maxColumns = 0;
    for (const ImportPlace& p : places)
        maxColumns = std::max(maxColumns, int(p.columns.size()));
    for (std::size_t p = 0; p < places.size(); ++p) {
        const ImportPlace& place = places[p];
        const double gap = CardCommands::columnGap(place);
        double x = place.x;
        for (int k = 0; k < int(place.columns.size()); ++k) {
            const qint64 wanted = CardCommands::columnId(int(p), k, int(places.size()), maxColumns);
            // An element that stayed in the list may already hold the wanted id. The list grows
            // inside this loop, so the test is made afresh for each column.
            Widgets e(s.indexOfId(wanted) >= 0 ? uniqueId(wanted) : wanted, WidgetType::text);
            e.textWidget = place.style.copyWith();
            e.textWidget->content = place.columns[k];
            e.textWidget->enableImport = true;
            e.x = x;
            e.y = place.y;
            e.width = place.widths[std::size_t(k)];
            e.height = 0;
            e.rotationAngle = place.rotationAngle;
            e.flipX = place.flipX;
            e.flipY = place.flipY;
            e.fixedSize = place.fixedSize;
            e.opacity = place.opacity;
            list.push_back(std::move(e));
            // Columns run to the right from the place's x: from 50, with widths of 100 and 80 and
            // a gap of 20, they start at 50, 170 and 270.
            x += place.widths[std::size_t(k)] + gap;
        }
    }
    announce(Refresh::document);
    saveStepNode();
    // n counts whole columns and may pass the end: 7 lines at 3 per column give 9, clamped to 7,
    // and nothing remains unplaced.
    const int placed = std::min(n, int(lines.size()));
    sv.showImportResult(lines.mid(0, placed).join(QLatin1Char('\n')),
                        lines.mid(placed).join(QLatin1Char('\n')));
}

void DynamicBoxLogic::batchTextImport(const QString& text) {
    DynamicBoxState& s = *m_state;
    const CardCommandActions sv = services();
    const QStringList lines = CardCommands::importLines(text);
    if (lines.isEmpty()) {
        toast(CardCommands::kNothingToImport);
        return;
    }
    std::vector<int> targets;
    for (std::size_t i = 0; i < s.widgetList().size(); ++i) {
        const Widgets& w = *s.widgetList()[i];
        if (w.type == WidgetType::text && w.isBatchEditSelect && w.textWidget)
            targets.push_back(int(i));
    }
    // Lines are dealt from left to right, whatever the stacking order; texts with the same x keep
    // their list order.
    std::stable_sort(targets.begin(), targets.end(), [&](int a, int b) {
        return s.widgetList()[std::size_t(a)]->x < s.widgetList()[std::size_t(b)]->x;
    });
    const int total = int(lines.size());
    int n = 0;
    for (int i : targets) {
        if (n >= total)
            break;
        // A text takes as many lines as it has now. Empty content still splits into one empty
        // entry, so m is at least 1 and each target uses up a line.
        const QStringList old =
            s.widgetList()[std::size_t(i)]->textWidget->content.value_or(QString()).split(QLatin1Char('\n'));
        const int m = int(old.size());
        const QStringList taken = lines.mid(n, m);
        QString content = taken.join(QLatin1Char('\n'));
        // When the lines run out, the old tail stays: a text of four lines with two left to take
        // gets those two, followed by its old third and fourth.
        if (taken.size() < m)
            content += QLatin1Char('\n') + old.mid(taken.size()).join(QLatin1Char('\n'));
        editElementAt(i, [&content](Widgets& e) { e.textWidget->content = content; });
        n += m;
    }
    saveStepNode();
    // With no text marked, n is still 0 and all lines are reported as unplaced.
    const int placed = std::min(n, total);
    sv.showImportResult(lines.mid(0, placed).join(QLatin1Char('\n')),
                        lines.mid(placed).join(QLatin1Char('\n')));
}

void DynamicBoxLogic::textAutoLayout() {
    DynamicBoxState& s = *m_state;
    std::vector<int> targets;
    for (std::size_t i = 0; i < s.widgetList().size(); ++i) {
        const Widgets& w = *s.widgetList()[i];
        if (w.type == WidgetType::text && w.isBatchEditSelect)
            targets.push_back(int(i));
    }
    if (targets.empty())
        return;
    auto at = [&](int i) -> const Widgets& { return *s.widgetList()[std::size_t(i)]; };
    double left = at(targets[0]).x;
    double right = at(targets[0]).x + at(targets[0]).width;
    double widths = 0;
    for (int i : targets) {
        left = std::min(left, at(i).x);
        right = std::max(right, at(i).x + at(i).width);
        widths += at(i).width;
    }
    // The outer edges stay and the space between is shared: texts at 0, 150 and 300 with widths
    // 100, 50 and 100 span 400, leave 150, and get gaps of 75, so the middle one moves to 175.
    // Texts wider together than their span give a negative gap and overlap evenly.
    const double free = (right - left) - widths;
    std::stable_sort(targets.begin(), targets.end(), [&](int a, int b) { return at(a).x < at(b).x; });
    if (targets.size() > 1) {
        const double gap = free / double(targets.size() - 1);
        for (std::size_t k = 1; k < targets.size(); ++k) {
            // Read again on each turn, so every position builds on the one just set. The leftmost
            // text is the anchor and is not moved.
            const Widgets& prev = at(targets[k - 1]);
            const double x = prev.x + prev.width + gap;
            editElementAt(targets[k], [x](Widgets& e) { e.x = x; });
        }
    }
    saveStepNode();
}
