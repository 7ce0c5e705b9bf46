#pragma once
// Pull to refresh in a desktop form: at the top of its content, the wheel turned on upwards or
// the mouse dragged down pulls a header into view; letting go past the trigger distance refreshes.
// F5 refreshes at once.
#include "common/base/paging_controller.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

class UiRefreshFrame : public QWidget {
    Q_OBJECT
public:
    enum class HeaderState { idle, canRefresh, refreshing, completed };

    static constexpr int kCompletedMs = 600;
    static constexpr int kWheelReleaseMs = 250;

    UiRefreshFrame(bool enablePullDown, std::function<void()> onLoading, std::function<void()> onRefresh,
                   RefreshController* refreshController, QWidget* parent = nullptr);

    // The content; the frame owns it. A new child replaces the old one.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

    HeaderState headerState() const { return m_state; }
    double pullDistance() const { return m_pull; }
    double triggerDistance() const;
    double headerHeight() const;
    QString headerText() const;
    bool enablePullDown() const { return m_enabled; }

    // The gesture in steps, as the wheel and the mouse drive it.
    void pullTo(double distance);
    void release();
    void refreshNow();
    void loadMore();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Header;
    bool childAtTop() const;
    void watch(QWidget* w);
    void setState(HeaderState s);
    void place();
    void finishRefresh();

    bool m_enabled;
    std::function<void()> m_onLoading;
    std::function<void()> m_onRefresh;
    RefreshController* m_controller;
    QPointer<QWidget> m_child;
    Header* m_header;
    HeaderState m_state = HeaderState::idle;
    double m_pull = 0;
    bool m_dragging = false;
    QPointF m_dragStart;
    QTimer m_wheelRelease;
    QVariantAnimation* m_collapse = nullptr;
    QMetaObject::Connection m_refreshingConn;
};
