#pragma once
// A grid item showing a network thumbnail in a thin rounded outline, as high as its ratio asks.
// The picture is requested when the item first shows (items made only to be measured cost
// nothing), decoded and cut to the item's size off the user-interface thread (outline and corners
// included, so a frame only copies it), and kept by address and size for the next time it shows.
// Subclasses draw what lies over the picture in paintOver(), or hand overlayDraw() a drawing that
// the worker puts into the picture as it cuts it.
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class UiThumbnailItem : public QWidget {
    Q_OBJECT
public:
    enum class Phase { idle, loading, loaded, placeholder };

    // ratio: height over width; columnWidth and radius in design units.
    UiThumbnailItem(QString url, double ratio, double columnWidth, double radius, QWidget* parent = nullptr);
    ~UiThumbnailItem() override;

    // The item's height at the design column width, scaled to the window.
    double itemHeight() const;
    double ratio() const { return m_ratio; }
    const QString& thumbnailUrl() const { return m_url; }
    Phase phase() const { return m_phase; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    // Draws the overlay on this thread; by default what overlayDraw() hands out.
    virtual void paintOver(QPainter& p);
    // Names what paintOver draws now; while it stays the same the item draws one image with the
    // overlay already in it. Empty: nothing drawn over the picture.
    virtual QString overlayKey() const { return {}; }
    // The overlay of overlayKey() as a drawing that holds copies of all it reads (no widget, no
    // scale lookups), so a worker can draw it into the picture it cuts; it draws into an image of
    // the item's size. Empty: the overlay is drawn by paintOver on this thread only.
    using OverlayDraw = std::function<void(QPainter&)>;
    virtual OverlayDraw overlayDraw() const { return {}; }
    // A grid that is scrolled repaints the pictures that come close together in one go (the default),
    // so a page's pictures do not each repaint the window between two scroll steps; where the user
    // waits for a screen of pictures instead, each shows the moment it comes.
    void setRepaintsTogether(bool together) { m_repaintsTogether = together; }

private:
    void request();
    void prepare(); // decodes m_bytes for the current size
    QString cacheKey() const;
    // What a composed picture was drawn from: compared at every paint, so plain values, no text.
    struct ComposedKey {
        QString overlay;
        qint64 base = 0; // the base picture's cache key
        QSize size;
        bool operator==(const ComposedKey&) const = default;
    };
    ComposedKey composedKey(const QString& overlay, const QImage& base) const;
    // Takes a cut picture, with the overlay the worker drew into it if that still is the one to
    // show; the caller repaints.
    void adopt(const QImage& plain, const QImage& composed, const QString& overlay);
    // A repaint for what came from a worker, shared with the other items whose pictures come now.
    void repaintSoon();
    // A worker's cut for job: shown while job is the one the item wants (null: no picture).
    void takeCut(const QImage& plain, const QImage& composed, const QString& overlay, int job);
    // Has a worker draw the overlay over the placeholder while the picture loads; false when the
    // overlay is only drawn on this thread.
    bool composeAway(const QImage& base, const ComposedKey& key);

    double m_ratio = 1;
    double m_columnWidth = 187;
    double m_radius = 6;
    QString m_url;
    Phase m_phase = Phase::idle;
    QByteArray m_bytes;
    QImage m_picture;  // at the item's device size, corners rounded and outline drawn
    QImage m_composed; // the picture (or the final placeholder) with the overlay drawn in it
    ComposedKey m_composedKey;
    ComposedKey m_composingKey;   // the placeholder overlay a worker is drawing (none: empty overlay)
    QElapsedTimer m_loadingSince; // the picture's request, for the placeholder overlay's wait
    QBasicTimer m_overlayWait;    // ends that wait: the placeholder then gets the overlay
    bool m_workerOverlay = false; // the loading picture's overlay is drawn by a worker
    bool m_repaintsTogether = true;
    int m_job = 0;
    // The job the item still wants (-1 once it is gone): a decode whose item scrolled away before
    // it started is skipped.
    std::shared_ptr<std::atomic<int>> m_wanted = std::make_shared<std::atomic<int>>(0);
};
