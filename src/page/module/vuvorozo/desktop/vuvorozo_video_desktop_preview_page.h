#pragma once
// The video export dialog: a small preview of the card, the mode title, the hint, the progress
// bar and the status. It starts the export 100 ms after its first frame; closing it in any way
// (close icon, a tap beside it, the editor or the window going) cancels the export.
#include "common/base/page.h"
#include "page/module/vuvorozo/logic/vuvorozo_video_export_logic.h"

#include <QImage>
#include <QPointer>

#include "widget/ui_custom_linear_progress_indicator.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"

class VuvorozoVideoDesktopPreviewPage : public Page {
    Q_OBJECT
public:
    static constexpr double kPreviewSide = 112;
    static constexpr int kStartDelayMs = 100;

    VuvorozoVideoDesktopPreviewPage(VuvorozoEditDeskTopLogic* editor, QString durationText,
                                    std::vector<VideoLayer> layers, bool superDefinition,
                                    VideoExportDeps deps = {}, QWidget* parent = nullptr);
    ~VuvorozoVideoDesktopPreviewPage() override;

    // Opens it as a dialog over the window; null without an overlay host.
    static VuvorozoVideoDesktopPreviewPage* open(VuvorozoEditDeskTopLogic* editor, QString durationText,
                                                 std::vector<VideoLayer> layers, bool superDefinition,
                                                 VideoExportDeps deps = {});

    VuvorozoVideoExportLogic* exportLogic() const { return m_export; }
    UiIconButton* closeButton() const { return m_close; }
    // The close icon: cancels and closes.
    void pressClose();

protected:
    void build() override;
    void showEvent(QShowEvent* e) override;

private:
    void refreshValues();
    // Closes the overlay holding this dialog (or the widget itself when it has none).
    void closeSelf();

    QPointer<VuvorozoVideoExportLogic> m_export;
    QPointer<VuvorozoEditDeskTopLogic> m_editor;
    QImage m_preview;
    QString m_tag;
    bool m_firstFrame = false;
    QPointer<UiIconButton> m_close;
    QPointer<UiLabel> m_hint;
    QPointer<UiLabel> m_status;
    QPointer<UiCustomLinearProgressIndicator> m_bar;
};
