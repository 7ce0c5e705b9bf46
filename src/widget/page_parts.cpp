/*
 * Builds the layout and scroll widgets that pages are put together from, with their common
 * settings applied. body() and scrollArea() return widgets without a parent, so the caller must
 * place them in one or delete them.
 */
#include "widget/page_parts.h"

#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

QWidget* PageParts::body(QVBoxLayout** col, const QMargins& margins) {
    auto* body = new QWidget;
    *col = new QVBoxLayout(body);
    (*col)->setContentsMargins(margins);
    (*col)->setSpacing(0);
    return body;
}

QScrollArea* PageParts::scrollArea() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Grabbed on the viewport, which is what receives the touches; mouse drags don't scroll.
    QScroller::grabGesture(scroll->viewport(), QScroller::TouchGesture);
    return scroll;
}

QScrollArea* PageParts::stripArea(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is resized to the viewport but not below its minimum size, so a row wider than
    // the strip can scroll.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

UiScaffold* PageParts::fill(QWidget* page, UiScaffold::Args args) {
    // The page must not have a layout yet, as Qt won't install a second one.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new UiScaffold(std::move(args), page);
    outer->addWidget(scaffold);
    return scaffold;
}
