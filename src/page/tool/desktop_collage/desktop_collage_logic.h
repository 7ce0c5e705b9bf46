#pragma once
// The desktop collage page's controller: starts from a 2 x 2 grid of empty cells and applies the
// layouts the user picks in the layout list.
#include "page/tool/collage/logic/collage_controller.h"
#include "page/tool/collage/model/index_path.h"
#include "page/tool/desktop_collage/desktop_collage_state.h"

class DesktopCollageLogic : public CollageController {
    Q_OBJECT
public:
    explicit DesktopCollageLogic(CollageDeps deps = {});

    DesktopCollageState& state() { return static_cast<DesktopCollageState&>(viewModel()); }
    const DesktopCollageState& state() const { return static_cast<const DesktopCollageState&>(viewModel()); }

    void onInit() override;
    // Applies a layout of the table: every cell empty, the background and ratio kept (1:1 when
    // there was none), frame, spacing and radius dropped, the selection cleared.
    void onTemplateChanged(const CollageLayoutEntity& layout, IndexPath indexPath);
    void clearData();

    // The start layout, built by hand: a row of two stacked pairs (the table's first layout for
    // four pictures).
    static CollageLayoutEntity startLayout();

private:
    void init();
};
