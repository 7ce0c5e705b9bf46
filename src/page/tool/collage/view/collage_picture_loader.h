#pragma once
// One picture of the collage canvas, decoded off the interface thread at most at the size it is
// drawn at (times the pixel ratio, times 2): a local file through a scaled read, a network address
// through the shared cache. A larger need decodes again; the newest request wins.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

class CollagePictureLoader : public QObject {
    Q_OBJECT
public:
    enum class Phase { none, loading, ready, failed };

    explicit CollagePictureLoader(QObject* parent = nullptr);

    // path: a URL or a local file; bound: the largest decoded size wanted. Empty path: nothing.
    void request(const QString& path, const QSize& bound);
    Phase phase() const { return m_phase; }
    // The decoded picture; may still be an earlier, smaller decode while a larger one runs.
    const QImage& image() const { return m_image; }
    const QString& path() const { return m_path; }

Q_SIGNALS:
    void loaded();

private:
    void start();
    void finish(quint64 generation, const QImage& image);

    QString m_path;
    QSize m_bound;       // of the newest request
    bool m_full = false; // the picture was decoded at its own size: no larger need can be met
    Phase m_phase = Phase::none;
    QImage m_image;
    quint64 m_generation = 0;
};
