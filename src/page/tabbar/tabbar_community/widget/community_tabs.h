#pragma once
// The community pages' fixed tab bar: tabs sharing the width, the selected one underlined, a
// hairline under it; a release on a tab calls onTap.
#include <QStringList>
#include <QWidget>
#include <functional>

class CommunityTabs : public QWidget {
public:
    CommunityTabs(QStringList titles, std::function<int()> current, std::function<void(int)> onTap,
                  QWidget* parent = nullptr);
    QRectF tabRect(int i) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QStringList m_titles;
    std::function<int()> m_current;
    std::function<void(int)> m_onTap;
};
