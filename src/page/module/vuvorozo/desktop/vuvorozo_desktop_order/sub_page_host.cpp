/*
 * Stacks sub-pages over a base panel as child widgets of a fixed-size column and animates their
 * position. pop() takes a page off m_pages at once, though the widget lives on until its slide has
 * finished. Pages deleted elsewhere leave null entries, which top(), pop() and resizeEvent() pass
 * over.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/sub_page_host.h"

#include "res/screen_util.h"

#include <QPropertyAnimation>

SubPageHost::SubPageHost(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(Wi(kWidth), Wi(kHeight));
}

void SubPageHost::setBase(QWidget* panel) {
    // Setting the panel that is already the base must not delete it.
    if (m_base && m_base != panel)
        m_base->deleteLater();
    m_base = panel;
    if (panel) {
        panel->setParent(this);
        panel->setGeometry(rect());
        panel->show();
        panel->lower();
    }
}

QWidget* SubPageHost::top() const {
    for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it)
        if (*it)
            return *it;
    return m_base;
}

void SubPageHost::push(QWidget* page) {
    if (!page)
        return;
    page->setParent(this);
    page->setAutoFillBackground(true);
    page->setGeometry(width(), 0, width(), height());
    page->show();
    page->raise();
    m_pages.emplace_back(page);
    auto* slide = new QPropertyAnimation(page, "pos", page);
    slide->setDuration(kSlideMs);
    slide->setStartValue(QPoint(width(), 0));
    slide->setEndValue(QPoint(0, 0));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

bool SubPageHost::pop() {
    while (!m_pages.empty() && !m_pages.back())
        m_pages.pop_back();
    if (m_pages.empty())
        return false;
    QPointer<QWidget> page = m_pages.back();
    m_pages.pop_back();
    auto* slide = new QPropertyAnimation(page.data(), "pos", page.data());
    slide->setDuration(kSlideMs);
    // Starts from the present position, so a page popped while still sliding in does not jump.
    slide->setStartValue(page->pos());
    slide->setEndValue(QPoint(width(), 0));
    slide->setEasingCurve(QEasingCurve::InCubic);
    connect(slide, &QAbstractAnimation::finished, page.data(), [page] {
        if (page)
            page->deleteLater();
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

void SubPageHost::resizeEvent(QResizeEvent*) {
    if (m_base)
        m_base->setGeometry(rect());
    // Only the size is set; setting the position too would disturb a slide in progress.
    for (const auto& p : m_pages)
        if (p)
            p->resize(size());
}
