#pragma once
// Debug-only gallery: every text, button and box style, the small controls, the painters and the
// common dialogs side by side, for comparing the looks by eye at any window width.
#include "common/base/logic.h"
#include "common/base/page.h"

class DebugGalleryPage : public Page {
    Q_OBJECT
public:
    explicit DebugGalleryPage(QWidget* parent = nullptr);
    // Shows the gallery over the whole window; a second call closes it.
    static void open();

protected:
    void build() override;
};
