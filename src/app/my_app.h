#pragma once
// The application window: the route host with the overlay host above it, kept at the design
// aspect ratio 1280/812 and never smaller than 640 × 406.
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "common/base/overlay_host.h"
#include "common/router/router.h"

class MyApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 1280;
    static constexpr int kDesignHeight = 812;
    static constexpr double kAspectRatio = 1280.0 / 812.0;

    explicit MyApp(QWidget* parent = nullptr);

    Router* router() const { return m_router; }
    OverlayHost* overlays() const { return m_overlays; }

    // The size that keeps the aspect ratio after a resize from `from` to `to`: the dimension the
    // user changed more is kept.
    static QSize correctedSize(const QSize& from, const QSize& to);

    // The gallery of styles, controls, dialogs and the phone-layout pages: asked for on the
    // command line with --gallery (a debug build always has it).
    static bool galleryRequested(const QStringList& arguments);
    // Ctrl+Shift+G opens and closes the gallery from now on; openNow also opens it once the
    // window shows.
    void enableGallery(bool openNow);
    bool galleryEnabled() const { return m_galleryEnabled; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Installs the theme when the system's light/dark look or the session's colour changed.
    void applyTheme(bool force);

    QPointer<Router> m_router;
    QPointer<OverlayHost> m_overlays;
    QSize m_lastSize;
    bool m_correcting = false;
    bool m_galleryEnabled = false;
};
