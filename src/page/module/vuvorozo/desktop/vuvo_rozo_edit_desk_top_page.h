#pragma once
// The card editor page: a saved card, a card from a template, a restored draft or a blank canvas.
#include "page/module/vuvorozo/desktop/vuvo_rozo_desk_top_page_base.h"

class VuvorozoEditDeskTopLogic;

class VuvoRozoEditDeskTopPage : public VuvoRozoDeskTopPageBase {
    Q_OBJECT
public:
    explicit VuvoRozoEditDeskTopPage(QWidget* parent = nullptr);

    VuvorozoEditDeskTopLogic* editLogic() const;
    // The title over the canvas: the template's, else the space card's, else empty.
    QString titleText() const;

protected:
    void builderAppBar(QWidget* bar, QHBoxLayout* row) override;
    QWidget* builderOrder(BottomMenu menu, QWidget* parent) override;
    bool hasVideoPanel() const override { return true; }
};
