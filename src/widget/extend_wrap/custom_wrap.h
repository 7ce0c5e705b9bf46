#pragma once
// A wrapping flow of widgets (chips) with an optional line budget. In a strip that scrolls
// sideways (unbounded width) the budget folds the children into about maxLine runs whose width
// follows the application window; in a bounded box it is a plain wrapping flow.
#include "widget/extend_wrap/custom_wrap_layout.h"

#include <QLayout>
#include <QList>

class CustomWrap : public QLayout {
    Q_OBJECT
public:
    CustomWrap(std::optional<int> maxLine, double spacing, double runSpacing, QWidget* parent = nullptr);
    ~CustomWrap() override;

    // On: the width is unbounded (a sideways-scrolling strip); the layout asks for the width it needs.
    void setUnboundedWidth(bool on);
    void setMaxLine(std::optional<int> maxLine);
    std::optional<int> maxLine() const { return m_maxLine; }
    int runCount() const { return m_lastRuns; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return !m_unbounded; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSizeF> sizes() const;
    CustomWrapLayout::Params params() const;
    CustomWrapLayout::Result compute(double maxWidth) const;

    QList<QLayoutItem*> m_items;
    std::optional<int> m_maxLine;
    double m_spacing;
    double m_runSpacing;
    bool m_unbounded = false;
    int m_lastRuns = 0;
};
