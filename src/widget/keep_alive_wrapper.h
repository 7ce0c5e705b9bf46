#pragma once
// Keeps a tab page (and its scroll position) alive while it is out of view.
#include <QVBoxLayout>
#include <QWidget>

class KeepAliveWrapper : public QWidget {
    Q_OBJECT
public:
    KeepAliveWrapper(QWidget* child, bool keepAlive = true, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_keepAlive(keepAlive)
        , m_child(child) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        if (child)
            l->addWidget(child);
    }
    bool keepAlive() const { return m_keepAlive; }
    QWidget* child() const { return m_child; }

private:
    bool m_keepAlive;
    QWidget* m_child;
};
