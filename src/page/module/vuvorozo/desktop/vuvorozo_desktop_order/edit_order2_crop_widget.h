#pragma once
// The crop sub-pages over the image and video panels while the editor is in crop mode: zoom by
// click or hold, rotation, reset and flips for a picture, six size presets for a video; "确定并返回"
// keeps the crop, the back arrow drops it.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/media_order_panel.h"

#include <QPointer>
#include <QTimer>

class QAbstractButton;

// The zoom buttons' repeat: a click steps once; a press held past the long-press delay steps every
// 50 ms until the release, with no extra step at the release.
class CropZoomRepeat : public QObject {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    static constexpr int kRepeatMs = 50;

    explicit CropZoomRepeat(std::function<void(bool zoomOut)> step, QObject* parent = nullptr);
    // Wires a button ("放大" with zoomOut false, "缩小" with true).
    void attach(QAbstractButton* button, bool zoomOut);
    void press(bool zoomOut);
    void release();
    // The hold was recognised: the repeat starts (its first step 50 ms later).
    void longPressStart(bool zoomOut);
    // One step of the repeat (what each 50 ms tick runs).
    void tick();
    QTimer& repeatTimer() { return m_repeat; }
    bool isRepeating() const { return m_repeat.isActive(); }

private:
    std::function<void(bool)> m_step;
    QTimer m_hold;
    QTimer m_repeat;
    bool m_zoomOut = false;
    bool m_held = false;
};

class EditOrder2CropWidget : public MediaOrderPanel {
    Q_OBJECT
public:
    explicit EditOrder2CropWidget(VuvoRozoDesktopLogicMixin& logic, EditOrderPanelActions deps = {},
                                  MediaPanelActions media = {}, QWidget* parent = nullptr);

    int oldRotationAngle() const { return m_oldRotationAngle; }
    CropZoomRepeat& zoom() { return *m_zoom; }
    void rotate(double v);
    void reset();
    void flip(bool horizontal);
    void back();
    void confirm();

protected:
    void build() override;

private:
    void cropModeChanged();
    int m_oldRotationAngle = 0;
    CropZoomRepeat* m_zoom;
};

class EditOrder2VideoCropWidget : public MediaOrderPanel {
    Q_OBJECT
public:
    struct Preset {
        QString label;
        double ratio; // 0: the video's own
        QSizeF icon;
    };
    static const std::vector<Preset>& presets();
    // The crop size of a preset of ratio r for a box of that size over a video of ratio v.
    static QSizeF presetSize(double r, const QSizeF& box, double v);

    explicit EditOrder2VideoCropWidget(VuvoRozoDesktopLogicMixin& logic, EditOrderPanelActions deps = {},
                                       MediaPanelActions media = {}, QWidget* parent = nullptr);

    int ratioIndex() const { return m_ratioIndex; }
    const std::optional<Widgets>& widgetInfo() const { return m_widgetInfo; }
    CropZoomRepeat& zoom() { return *m_zoom; }
    void choosePreset(int index);
    void back();
    void confirm();

protected:
    void build() override;

private:
    void cropModeChanged();
    std::optional<Widgets> m_widgetInfo;
    int m_ratioIndex = 0;
    CropZoomRepeat* m_zoom;
};
