#pragma once
// In-window overlays (dialogs, popovers, toasts, the loading overlay) hosted above the routes,
// so they scale with the window. Only file dialogs are OS windows.
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;

struct OverlayOptions {
    QColor barrierColor = QColor(0, 0, 0, 0x80);
    bool barrierDismissible = true;
    Qt::Alignment alignment = Qt::AlignCenter;
    // Popovers: the panel's top-left in host coordinates (kept inside the host).
    std::optional<QPoint> anchor;
    // Runs after the overlay was removed, however it was closed.
    std::function<void()> onDismissed;
    QString tag;
    // The page it belongs to: hidden while another page is on top, closed when its page goes.
    QPointer<QWidget> page;
};

// Where an attached popover prefers to sit against its anchor; it moves to the other side (or
// into the window) when there is no room.
enum class PopoverSide {
    leftTop,     // left of the anchor, tops level
    leftCenter,  // left of the anchor, centred on it
    rightBottom, // right of the anchor, lower edges level
    belowRight,  // below the anchor, right edges level
};

struct PopoverOptions {
    // The control it is attached to; when null, point (window coordinates) is the anchor.
    QPointer<QWidget> anchor;
    QPoint point;
    PopoverSide side = PopoverSide::leftTop;
    int gap = 4;
    std::function<void()> onDismissed;
    QString tag;
};

class OverlayHost : public QWidget {
    Q_OBJECT
public:
    explicit OverlayHost(QWidget* parent);
    ~OverlayHost() override;

    static OverlayHost* instance();

    // Shows panel above a barrier; the host owns the panel from now on. Returns the overlay's id.
    int show(QWidget* panel, OverlayOptions options = {});
    bool dismiss(int id);
    bool dismissTag(const QString& tag);
    bool dismissTop();
    void dismissAll();
    // Overlays on screen: those of a page beneath the top one wait hidden and do not count.
    bool hasOverlay() const { return overlayCount() > 0; }
    int overlayCount() const;
    QWidget* topPanel() const;
    // Open, on screen or waiting beneath.
    bool isShowing(const QString& tag) const;
    // The page now on top of the window's routes: overlays that belong to another page wait hidden
    // until theirs is on top again, and the popovers close (their anchors are out of sight).
    void setTopPage(QWidget* page);
    // The panel of the newest overlay shown under tag; null when none.
    QWidget* panelOf(const QString& tag) const;

    // An attached popover: not modal, so a press outside closes it and still reaches the widget
    // beneath. Takes the panel; returns its id.
    static constexpr int kPopoverMs = 150;
    int showPopover(QWidget* panel, PopoverOptions options);
    bool closePopover(int id);
    // The close function handed to a popover's panel.
    std::function<void()> popoverCloser(int id);
    int popoverCount() const { return static_cast<int>(m_popovers.size()); }
    QWidget* popoverPanel(int id) const;
    // Every popover (the overlays stay).
    void closeAllPopovers();
    // Every popover and every overlay.
    void closeAll();
    // Top-left (window coordinates) of a panel of that size against anchor, kept inside the window.
    static QPoint popoverPosition(const QRect& anchor, const QSize& panel, const QSize& window,
                                  PopoverSide side, int gap);

    void showToast(const QString& text, int durationMs = 2000);
    // The same toast with the error look (a red panel); it also replaces the loading overlay.
    void showErrorToast(const QString& text, int durationMs = 2000);
    QString currentToast() const;
    bool currentToastIsError() const { return !m_toast.isNull() && m_toastIsError; }

    // The loading overlay: a status text, an optional progress fraction and a mask colour.
    void showLoading(const QString& status = {}, std::optional<double> progress = std::nullopt,
                     QColor maskColor = QColor(0, 0, 0, 0));
    void dismissLoading();
    bool isLoading() const { return m_loading != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Entry {
        int id;
        QPointer<QWidget> barrier;
        QPointer<QWidget> panel;
        OverlayOptions options;
        bool waiting = false; // its page is beneath the top one
        QMetaObject::Connection pageGone;
    };
    bool waitsBeneath(const OverlayOptions& o) const { return m_topPage && o.page && o.page != m_topPage; }
    const Entry* topEntry() const;
    struct Popover {
        int id;
        QPointer<QWidget> panel;
        PopoverOptions options;
        // Where the anchor was last seen (window coordinates): a panel that rebuilds its anchor
        // (a swatch refilled by the colour being picked) keeps its place against it.
        std::optional<QRect> anchorSeen;
    };
    void layoutEntry(const Entry& e);
    void layoutPopover(Popover& p);
    void closePopoversOutside(QWidget* target);
    void updateVisibility();
    void removeAt(size_t index);

    std::vector<Entry> m_overlays;
    QPointer<QWidget> m_topPage;
    std::vector<Popover> m_popovers;
    bool m_appFilter = false;
    quint64 m_lastPressStamp = 0;
    QPointF m_lastPressAt{-1, -1};
    int m_nextId = 1;
    void presentToast(const QString& text, int durationMs, bool error);

    QPointer<QLabel> m_toast;
    bool m_toastIsError = false;
    QPointer<QWidget> m_loading;
};
