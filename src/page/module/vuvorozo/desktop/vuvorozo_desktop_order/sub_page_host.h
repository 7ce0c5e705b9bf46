#pragma once
// The column that holds a panel and the sub-pages over it (crop, shadows): each sub-page slides
// in from the right over what lies beneath and slides out again; sub-pages stack.
#include <QPointer>
#include <QWidget>
#include <vector>

class SubPageHost : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidth = 240;
    static constexpr double kHeight = 762;
    static constexpr int kSlideMs = 200;

    explicit SubPageHost(QWidget* parent = nullptr);

    // The panel at the bottom of the stack (owned by the host).
    void setBase(QWidget* panel);
    QWidget* base() const { return m_base; }
    // Slides page in over the top of the stack; the host owns it.
    void push(QWidget* page);
    // Slides the top sub-page out and deletes it; false when only the base is left.
    bool pop();
    int depth() const { return int(m_pages.size()); }
    QWidget* top() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QPointer<QWidget> m_base;
    std::vector<QPointer<QWidget>> m_pages;
};
