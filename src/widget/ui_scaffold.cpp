/*
 * Lays out a page once, in the constructor, as a column of app bar, body, bottom bar and bottom
 * sheet, each supplied widget becoming a child of the page. A supplied appBar wins over the built
 * one, even when showAppBar is false. After that the stored arguments are only read: painting
 * fills the background from them, systemBarStyle derives its colours, and the destructor picks its
 * cleanup.
 */
#include "widget/ui_scaffold.h"

#include "common/base/overlay_host.h"
#include "widget/page_back.h"
#include "widget/ui_chevron.h"
#include "widget/ui_label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {
class BackButton : public QAbstractButton {
public:
    BackButton(QColor color, QWidget* parent)
        : QAbstractButton(parent) {
        setFixedSize(30, 30); // not scaled
        setCursor(Qt::PointingHandCursor);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        auto* c = new UiChevron(color, 22, this);
        l->addWidget(c, 0, Qt::AlignCenter);
    }

protected:
    // Empty because the chevron child paints itself; the base class leaves this method pure
    // virtual, so it must exist.
    void paintEvent(QPaintEvent*) override {}
};
} // namespace

UiScaffold::UiScaffold(Args args, QWidget* parent)
    : QWidget(parent)
    , m_args(std::move(args)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (m_args.appBar) {
        m_appBar = m_args.appBar;
    } else if (m_args.showAppBar) {
        auto* bar = new QWidget(this);
        bar->setAutoFillBackground(true);
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Window, m_args.appBarColor.value_or(Qt::white));
        bar->setPalette(pal);
        bar->setFixedHeight(56); // the toolkit's toolbar height
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        // Added even without a back button, so hiding the button does not move the title.
        auto* leading = new QWidget(bar);
        leading->setFixedWidth(38); // not scaled
        auto* ll = new QHBoxLayout(leading);
        ll->setContentsMargins(0, 0, 0, 0);
        if (m_args.showBack) {
            auto* back = new BackButton(m_args.backIconColor.value_or(QColor::fromRgba(0xFF191919)), leading);
            connect(back, &QAbstractButton::clicked, this, [] { PageBack::debounced(); });
            m_back = back;
            ll->addWidget(back, 0, Qt::AlignCenter);
        }
        row->addWidget(leading);
        row->addStretch(1);
        auto* title = new UiLabel(m_args.title,
                                  m_args.titleStyle.value_or(UiTextStyles::navigationTitleTextStyle()), bar);
        row->addWidget(title);
        row->addStretch(1);
        // The equal stretches centre the title between its neighbours, not in the bar: actions
        // wider than the leading box push it left.
        for (QWidget* a : m_args.actions) {
            a->setParent(bar);
            row->addWidget(a);
        }
        if (m_args.actions.isEmpty())
            row->addSpacing(38); // keeps the title centred
        m_appBar = bar;
    }
    if (m_appBar) {
        m_appBar->setParent(this);
        col->addWidget(m_appBar);
    }
    if (m_args.body) {
        m_args.body->setParent(this);
        col->addWidget(m_args.body, 1);
    } else {
        // Takes the free height when there is no body, so the app bar stays at the top and the
        // bottom widgets at the bottom.
        col->addStretch(1);
    }
    // desktop windows have no bottom system inset: the filler is 0 high
    if (m_args.bottomBar) {
        m_args.bottomBar->setParent(this);
        col->addWidget(m_args.bottomBar);
    }
    if (m_args.bottomSheet) {
        m_args.bottomSheet->setParent(this);
        col->addWidget(m_args.bottomSheet);
    }
}

UiScaffold::~UiScaffold() {
    // A page with onDispose takes over the cleanup: the early return leaves the loading overlay
    // alone.
    if (m_args.onDispose) {
        m_args.onDispose();
        return;
    }
    // no loading overlay outlives the page that showed it
    if (OverlayHost* host = OverlayHost::instance())
        host->dismissLoading();
}

SystemBarStyle UiScaffold::systemBarStyle() const {
    return SystemBarStyle::forAppBar(m_args.appBarColor.value_or(Qt::white),
                                     m_args.navigationBarColor.value_or(m_args.backgroundColor));
}

void UiScaffold::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_args.backgroundColor);
}
