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
    bool hasOverlay() const { return !m_overlays.empty(); }
    int overlayCount() const { return static_cast<int>(m_overlays.size()); }
    QWidget* topPanel() const;
    bool isShowing(const QString& tag) const;

    void showToast(const QString& text, int durationMs = 2000);
    QString currentToast() const;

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
    };
    void layoutEntry(const Entry& e);
    void updateVisibility();
    void removeAt(size_t index);

    std::vector<Entry> m_overlays;
    int m_nextId = 1;
    QPointer<QLabel> m_toast;
    QPointer<QWidget> m_loading;
};
