#pragma once
// An area that keeps its presses from what lies behind it and runs onTap on a release inside it.
#include <QWidget>

#include <functional>

class TapArea : public QWidget {
public:
    explicit TapArea(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> m_onTap;
};
