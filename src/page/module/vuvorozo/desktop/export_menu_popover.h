#pragma once
// The card editor's export menu: a white panel W(122) wide under the "导出" button, right edges
// level, with one full-width text entry per export or draft command.
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"

#include <QWidget>

class ExportMenuPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidth = 122;
    static constexpr double kEntryHeight = 40;

    // close: closes the popover (a draft entry does so before it acts).
    ExportMenuPopover(std::vector<ExportMenuEntry> entries, std::function<void()> close,
                      QWidget* parent = nullptr);
    // Opens it attached to anchor; gives the panel (null without an overlay host).
    static ExportMenuPopover* open(QWidget* anchor, std::vector<ExportMenuEntry> entries);

protected:
    void paintEvent(QPaintEvent* e) override;
};
