#pragma once
// The template authoring page: a new template of a type, or an existing one.
#include "page/module/vuvorozo/desktop/vuvo_rozo_desk_top_page_base.h"

class QLineEdit;
class VuvorozoAddDeskTopLogic;

class VuvoRozoAddDeskTopPage : public VuvoRozoDeskTopPageBase {
    Q_OBJECT
public:
    static constexpr int kNameMaxLength = 20;

    explicit VuvoRozoAddDeskTopPage(QWidget* parent = nullptr);

    VuvorozoAddDeskTopLogic* addLogic() const;
    QLineEdit* nameField() const;

protected:
    void builderAppBar(QWidget* bar, QHBoxLayout* row) override;
    QWidget* builderOrder(BottomMenu menu, QWidget* parent) override;
    bool hasVideoPanel() const override { return false; }
    void builderRailFooter(QVBoxLayout* col) override;
};
