#include "common/base/overlay_host.h"

#include "res/screen_util.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
OverlayHost* g_host = nullptr;

class Barrier : public QWidget {
public:
    Barrier(QWidget* parent, QColor color)
        : QWidget(parent)
        , m_color(color) {}
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_color.alpha() == 0)
            return;
        QPainter p(this);
        p.fillRect(rect(), m_color);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // a press inside the panel that no child took arrives here too: only the barrier's own
        // area outside the panel may close the overlay
        e->accept();
        if (childAt(e->position().toPoint()))
            return;
        if (onTap)
            onTap();
    }

private:
    QColor m_color;
};
} // namespace

OverlayHost::OverlayHost(QWidget* parent)
    : QWidget(parent) {
    g_host = this;
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    updateVisibility();
}

OverlayHost::~OverlayHost() {
    // panels die with the host's children, after this body: they must not call back into it
    for (const Entry& e : m_overlays)
        if (e.panel)
            disconnect(e.panel, &QObject::destroyed, this, nullptr);
    m_overlays.clear();
    if (g_host == this)
        g_host = nullptr;
}

OverlayHost* OverlayHost::instance() {
    return g_host;
}

int OverlayHost::show(QWidget* panel, OverlayOptions options) {
    Entry e;
    e.id = m_nextId++;
    auto* barrier = new Barrier(this, options.barrierColor);
    const int id = e.id;
    if (options.barrierDismissible)
        barrier->onTap = [this, id] { dismiss(id); };
    else
        barrier->onTap = [] {};
    barrier->setGeometry(rect());
    panel->setParent(barrier);
    e.barrier = barrier;
    e.panel = panel;
    e.options = std::move(options);
    m_overlays.push_back(e);
    // a panel that closes itself (deleteLater) ends its overlay too
    connect(panel, &QObject::destroyed, this, [this, id] { dismiss(id); });
    // a panel that changes size (a rebuild at a new scale) stays where its options place it
    panel->installEventFilter(this);
    layoutEntry(m_overlays.back());
    barrier->show();
    panel->show();
    barrier->raise();
    if (m_loading)
        m_loading->raise();
    if (m_toast)
        m_toast->raise();
    updateVisibility();
    panel->setFocus();
    return id;
}

void OverlayHost::removeAt(size_t index) {
    Entry e = m_overlays[index];
    m_overlays.erase(m_overlays.begin() + static_cast<std::ptrdiff_t>(index));
    if (e.panel)
        disconnect(e.panel, &QObject::destroyed, this, nullptr);
    if (e.barrier) {
        e.barrier->hide();
        e.barrier->deleteLater();
    }
    updateVisibility();
    if (e.options.onDismissed)
        e.options.onDismissed();
}

bool OverlayHost::dismiss(int id) {
    for (size_t i = 0; i < m_overlays.size(); ++i)
        if (m_overlays[i].id == id) {
            removeAt(i);
            return true;
        }
    return false;
}

bool OverlayHost::dismissTag(const QString& tag) {
    for (size_t i = m_overlays.size(); i-- > 0;)
        if (m_overlays[i].options.tag == tag) {
            removeAt(i);
            return true;
        }
    return false;
}

bool OverlayHost::dismissTop() {
    if (m_overlays.empty())
        return false;
    removeAt(m_overlays.size() - 1);
    return true;
}

void OverlayHost::dismissAll() {
    while (dismissTop()) {
    }
}

QWidget* OverlayHost::topPanel() const {
    return m_overlays.empty() ? nullptr : m_overlays.back().panel.data();
}

bool OverlayHost::isShowing(const QString& tag) const {
    for (const auto& e : m_overlays)
        if (e.options.tag == tag)
            return true;
    return false;
}

void OverlayHost::layoutEntry(const Entry& e) {
    if (!e.barrier || !e.panel)
        return;
    e.barrier->setGeometry(rect());
    QWidget* p = e.panel;
    QSize s = p->size();
    if (!p->testAttribute(Qt::WA_Resized))
        s = p->sizeHint().expandedTo(p->minimumSize());
    s = s.boundedTo(size());
    QPoint pos;
    if (e.options.anchor) {
        pos = *e.options.anchor;
        pos.setX(std::clamp(pos.x(), 0, std::max(0, width() - s.width())));
        pos.setY(std::clamp(pos.y(), 0, std::max(0, height() - s.height())));
    } else {
        const Qt::Alignment a = e.options.alignment;
        int x = (width() - s.width()) / 2, y = (height() - s.height()) / 2;
        if (a & Qt::AlignLeft)
            x = 0;
        else if (a & Qt::AlignRight)
            x = width() - s.width();
        if (a & Qt::AlignTop)
            y = 0;
        else if (a & Qt::AlignBottom)
            y = height() - s.height();
        pos = QPoint(x, y);
    }
    p->setGeometry(QRect(pos, s));
}

void OverlayHost::updateVisibility() {
    const bool active = !m_overlays.empty() || m_loading || m_toast;
    setAttribute(Qt::WA_TransparentForMouseEvents, m_overlays.empty() && !m_loading);
    setVisible(active);
    if (active)
        raise();
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* e) {
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (e->type() == QEvent::Resize)
        for (const auto& entry : m_overlays)
            if (entry.panel == watched)
                layoutEntry(entry);
    return QWidget::eventFilter(watched, e);
}

void OverlayHost::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    for (const auto& entry : m_overlays)
        layoutEntry(entry);
    if (m_loading)
        m_loading->setGeometry(rect());
    if (m_toast) {
        m_toast->adjustSize();
        m_toast->move((width() - m_toast->width()) / 2, height() - m_toast->height() - Wi(80));
    }
}

void OverlayHost::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && !m_overlays.empty() && m_overlays.back().options.barrierDismissible) {
        dismissTop();
        return;
    }
    QWidget::keyPressEvent(e);
}

void OverlayHost::showToast(const QString& text, int durationMs) {
    // A toast replaces the loading overlay: an error that ends a request would otherwise leave
    // the overlay blocking the window for good.
    dismissLoading();
    if (!m_toast) {
        m_toast = new QLabel(this);
        m_toast->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_toast->setWordWrap(true);
        m_toast->setAlignment(Qt::AlignCenter);
    }
    QFont f = m_toast->font();
    f.setPixelSize(std::max(1, qRound(sp(14))));
    m_toast->setFont(f);
    m_toast->setStyleSheet(QStringLiteral("QLabel{background:rgba(0,0,0,0.75);color:white;border-radius:%1px;"
                                          "padding:%2px %3px;}")
                               .arg(Wi(6))
                               .arg(Wi(8))
                               .arg(Wi(16)));
    m_toast->setMaximumWidth(std::max(1, width() * 2 / 3));
    m_toast->setText(text);
    m_toast->adjustSize();
    m_toast->move((width() - m_toast->width()) / 2, height() - m_toast->height() - Wi(80));
    m_toast->show();
    m_toast->raise();
    updateVisibility();
    QPointer<QLabel> toast = m_toast;
    const QString shown = text;
    QTimer::singleShot(durationMs, this, [this, toast, shown] {
        if (toast && toast->text() == shown) {
            toast->deleteLater();
            m_toast = nullptr;
            updateVisibility();
        }
    });
}

QString OverlayHost::currentToast() const {
    return m_toast ? m_toast->text() : QString();
}

void OverlayHost::showLoading(const QString& status, std::optional<double> progress, QColor maskColor) {
    if (!m_loading) {
        m_loading = new Barrier(this, maskColor);
        auto* box = new QWidget(m_loading);
        box->setObjectName(QStringLiteral("loadingBox"));
        box->setStyleSheet(
            QStringLiteral("#loadingBox{background:rgba(0,0,0,0.7);border-radius:%1px;}").arg(Wi(8)));
        auto* lay = new QVBoxLayout(box);
        auto* bar = new QProgressBar(box);
        bar->setObjectName(QStringLiteral("loadingProgress"));
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        auto* label = new QLabel(box);
        label->setObjectName(QStringLiteral("loadingStatus"));
        label->setStyleSheet(QStringLiteral("color:white;"));
        label->setAlignment(Qt::AlignCenter);
        lay->addWidget(bar);
        lay->addWidget(label);
        auto* outer = new QVBoxLayout(m_loading);
        outer->addWidget(box, 0, Qt::AlignCenter);
    }
    m_loading->setGeometry(rect());
    auto* bar = m_loading->findChild<QProgressBar*>(QStringLiteral("loadingProgress"));
    auto* label = m_loading->findChild<QLabel*>(QStringLiteral("loadingStatus"));
    if (progress) {
        bar->setRange(0, 1000);
        bar->setValue(qRound(std::clamp(*progress, 0.0, 1.0) * 1000));
    } else {
        bar->setRange(0, 0);
    }
    label->setText(status.isEmpty() ? QStringLiteral("加载中...") : status);
    m_loading->show();
    m_loading->raise();
    updateVisibility();
}

void OverlayHost::dismissLoading() {
    if (!m_loading)
        return;
    m_loading->hide();
    m_loading->deleteLater();
    m_loading = nullptr;
    updateVisibility();
}
