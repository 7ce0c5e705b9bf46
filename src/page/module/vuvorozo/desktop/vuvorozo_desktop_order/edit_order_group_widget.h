#pragma once
// The panel "群组" of a multi-selection: the group menu (copy, delete, nudge) and the canvas
// alignments of the group box.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"

class QLabel;
class QPushButton;

class VuvoRozoDesktopLogicMixin;

class EditOrderGroupWidget : public EditOrderPanel {
    Q_OBJECT
public:
    explicit EditOrderGroupWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent = nullptr);

protected:
    void build() override;

private:
    QPointer<VuvoRozoDesktopLogicMixin> m_desk;
};

// A thin grey rule between the sections of a panel.
QWidget* orderDivider(QWidget* parent);
// A panel heading (14, medium).
QWidget* orderHeading(const QString& text, QWidget* parent);
// A panel label of size (design points) in colour, of medium weight when medium is set.
QLabel* orderLabel(const QString& text, QWidget* parent, double size = 12, const char* colour = "#666666",
                   bool medium = false);
// A translucent dark button over a picture preview, named by its label.
QPushButton* pictureOverlayButton(const QString& label, QWidget* parent);
