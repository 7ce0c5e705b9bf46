#pragma once
// Controls the cloud space's phone pages share: the homes' app bar, the upload button, the bottom
// action bars and the swipeable pager of the kind tabs and group lists.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QVariantAnimation;

namespace SpacePhone {
struct AppBarArgs {
    bool isEdit = false;
    bool isAllSelect = false;
    QString spaceText;
    std::function<void()> onLeading; // leaves edit mode, else the page
    std::function<void()> onSelectAll;
    std::function<void()> onShareCode;
    std::function<void()> onMore;
};
// Leading 30 x 30 (a close icon in edit mode, else the back arrow), the quota in the centre, and
// "全选"/"取消全选" in edit mode, else the share-code and more icons. Controls are named "leading",
// "selectAll", "shareCode" and "more".
QWidget* appBar(const AppBarArgs& args, QWidget* parent);
// A 40 x 40 button holding an icon of side design units.
QAbstractButton* iconButton(const QString& icon, double side, double box, QWidget* parent);
} // namespace SpacePhone

// "上传云端": a theme-coloured button across the width, 48 high, 14 in from the sides, 12 above and below.
class WidgetUploadButton : public QWidget {
    Q_OBJECT
public:
    explicit WidgetUploadButton(std::function<void()> onTap, QWidget* parent = nullptr);
    QAbstractButton* button() const { return m_button; }

private:
    QAbstractButton* m_button = nullptr;
};

// The 52-high bar of two equal items (icon over label) with a thin top line. The space pages'
// form moves and deletes and is dimmed to 40 % while nothing is selected, still pressable (the
// actions ignore an empty selection); the group page's form renames and deletes.
class WidgetBottomOrder : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString icon;
        QString label;
        std::function<void()> action;
    };

    // "移动到" and "彻底删除".
    WidgetBottomOrder(bool enabled, std::function<void()> onDelete, std::function<void()> onMove,
                      QWidget* parent = nullptr);
    // "重命名" and "删除".
    static WidgetBottomOrder* renameDelete(std::function<void()> onDelete, std::function<void()> onEdit,
                                           QWidget* parent = nullptr);

    const QList<Item>& items() const { return m_items; }
    bool isActive() const { return m_enabled; }
    // The item's button by its label.
    QAbstractButton* button(const QString& label) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    WidgetBottomOrder(QList<Item> items, bool enabled, QWidget* parent);
    void build();

    QList<Item> m_items;
    bool m_enabled = true;
};

// Pages side by side, one in view; a horizontal drag moves them and the page snaps on release.
// Pages are made when they first come into view and kept. While it moves, scrolled() reports the
// page position (a fraction between pages); settled() names the page it came to rest on. Of nested
// pagers the innermost under the pointer that can move takes the drag.
class SpaceSwipePager : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSnapMs = 200;

    explicit SpaceSwipePager(QWidget* parent = nullptr);
    ~SpaceSwipePager() override;

    // count pages made by make(index); pages made before for the same keys are kept.
    void setPages(const QList<qint64>& keys, std::function<QWidget*(int)> make);
    int count() const { return static_cast<int>(m_keys.size()); }
    int currentIndex() const { return m_index; }
    double position() const { return m_position; }
    QWidget* page(int index) const;
    // Shows the page at once, without animation and without settled().
    void jumpTo(int index);
    void setSwipeEnabled(bool on);
    bool swipeEnabled() const { return m_swipe; }
    // Moves to a fractional position as a drag would (reports scrolled()); finish() snaps.
    void dragTo(double position);
    void finish();

Q_SIGNALS:
    void scrolled(double position);
    void settled(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void place();
    QWidget* ensurePage(int index);
    bool ownsTarget(QWidget* target) const;

    QList<qint64> m_keys;
    QHash<qint64, QPointer<QWidget>> m_pages;
    std::function<QWidget*(int)> m_make;
    int m_index = 0;
    double m_position = 0;
    bool m_swipe = true;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressAt;
    double m_pressPosition = 0;
    QPointer<QVariantAnimation> m_snap;
};
