#pragma once
// The before-and-after compare view of the background-removal panel: the "before" picture fills
// the box, the "after" picture shows right of a divider the user drags sideways.
#include "common/utils/file_utils.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class UiLoadImage;

class MattingImagePreviewWidget : public QWidget {
    Q_OBJECT
public:
    struct Deps {
        // The local cache file of a picture's address (downloaded first when missing).
        std::function<QCoro::Task<FileOutcome>(QString url)> loadImageFile;
    };
    // Where the divider starts, in logical pixels (not scaled).
    static constexpr double kStartDividerX = 170;

    explicit MattingImagePreviewWidget(QWidget* parent = nullptr, Deps deps = {});

    double dividerX() const { return m_dividerX; }
    bool hasChangedImage() const { return !m_changedImage.isNull(); }
    QWidget* handle() const { return m_handle; }
    QWidget* afterLayer() const { return m_after; }
    UiLoadImage* beforeImage() const;
    // One horizontal drag update: moves the divider by dx and keeps it inside the drag range.
    void dragUpdate(double dx);

Q_SIGNALS:
    // The "after" picture was loaded (or could not be).
    void changedImageLoaded(bool ok);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void loadChangedImage();
    void setChangedImage(QImage image);
    void placeHandle();

    Deps m_deps;
    double m_dividerX = kStartDividerX;
    QImage m_changedImage;
    QPointer<UiLoadImage> m_before;
    QPointer<QWidget> m_after;
    QPointer<QWidget> m_handle;
    std::optional<double> m_dragFrom;
};
