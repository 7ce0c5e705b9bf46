#pragma once
// The trim popover of a video element: the play position, the trim start and end (shown while a
// handle is dragged) and the trim slider over a strip of eight frames. The selection lives in the
// element's video controller; the end of each handle drag writes it into the element as one undo
// step, so undo, the draft and the saved card keep it.
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/video/video_trim_thumbnails.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QGraphicsOpacityEffect;

// The slider: the frame strip, the selection between two handles, the play position.
class VideoTrimSlider : public QWidget {
    Q_OBJECT
public:
    explicit VideoTrimSlider(std::shared_ptr<VideoEditorController> controller, QWidget* parent = nullptr);
    void setFrames(std::vector<QByteArray> frames);
    int frameCount() const { return int(m_frames.size()); }
    bool isTrimming() const { return m_handle >= 0; }
    // A handle drag, as the pointer does it: handle 0 the start, 1 the end; fraction of the width.
    void dragHandle(int handle, double fraction);
    void endDrag();
    // The dragged handle's time as drawn beside it; empty while no handle is dragged.
    QString dragTimeText() const;

    std::function<void()> onTrimming;              // every change while a handle moves
    std::function<void(double, double)> onTrimEnd; // minTrim, maxTrim after the release

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QRectF track() const;
    std::shared_ptr<VideoEditorController> m_controller;
    std::vector<QImage> m_frames;
    int m_handle = -1;
};

class VideoTrimDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kQuantity = 8;
    static constexpr int kFadeMs = 200;

    // Null when the selection is no video with a controller.
    static VideoTrimDialog* create(DynamicBoxLogic& box, std::function<void()> close = {},
                                   VideoTrimThumbnails::Deps deps = {}, QWidget* parent = nullptr);
    ~VideoTrimDialog() override;

    VideoTrimSlider* slider() const { return m_slider; }
    QString positionText() const;
    QString trimStartText() const;
    QString trimEndText() const;
    bool trimLabelsVisible() const;
    // Writes the controller's selection into the element (one undo step when it changed).
    void trimEnded(double minTrim, double maxTrim);

private:
    VideoTrimDialog(DynamicBoxLogic& box, Widgets element, std::shared_ptr<VideoEditorController> controller,
                    VideoTrimThumbnails::Deps deps, QWidget* parent);
    void refreshLabels();

    QPointer<DynamicBoxLogic> m_box;
    Widgets m_element;
    std::shared_ptr<VideoEditorController> m_controller;
    std::shared_ptr<VideoTrimThumbnails::Listener> m_listener =
        std::make_shared<VideoTrimThumbnails::Listener>();
    VideoTrimSlider* m_slider = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_start = nullptr;
    QLabel* m_end = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
};
