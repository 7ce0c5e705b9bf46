#pragma once
// The panel "视频" of a selected video element: replace, volume and loop, opacity and mask; the
// video crop page slides in over it in video crop mode. The element's video controller is looked
// up by the element's id at each use, so the panel always reaches the selected video's player.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/media_order_panel.h"

class EditOrder2VideoCropWidget;

class EditOrderVideoWidget : public MediaOrderPanel {
    Q_OBJECT
public:
    explicit EditOrderVideoWidget(VuvoRozoDesktopLogicMixin& logic, EditOrderPanelActions deps = {},
                                  MediaPanelActions media = {}, QWidget* parent = nullptr);

    void setVolume(double v);
    void toggleLoop();
    void deleteMask();
    EditOrder2VideoCropWidget* cropPage() const;
    // The cover frame the replace box shows; null without a controller or cover.
    QImage coverImage() const;

protected:
    void build() override;

private:
    std::shared_ptr<VideoEditorController> controller() const;
    // The one wait for a cover still being made; a rebuild replaces it rather than adding one.
    QMetaObject::Connection m_coverWait;
};
