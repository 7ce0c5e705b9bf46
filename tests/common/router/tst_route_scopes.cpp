#include "common/base/get.h"
#include "common/base/logic.h"
#include "common/base/overlay_host.h"
#include "common/base/page.h"
#include "common/router/router.h"
#include "test_kit.h"
#include "widget/dialog_route.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>

namespace {
int g_nextId = 0;
QList<int> g_closed;
QSet<int> g_live;

class EditorLogic : public Logic {
    Q_OBJECT
public:
    EditorLogic() { g_live.insert(id); }
    ~EditorLogic() override { g_live.remove(id); }
    const int id = ++g_nextId;
    int clicks = 0;
    int ticks = 0;
    void onClose() override { g_closed << id; }
};

class ProbeLogic : public Logic {
    Q_OBJECT
};

struct Marker {
    QString text;
};

// Finds its controller and a tagged object when made and every time it builds.
class EditorPage : public Page {
    Q_OBJECT
public:
    EditorPage() {
        own = Get::find<EditorLogic>();
        setLogic(own);
        left = Get::find<Marker>("left");
        right = Get::find<Marker>("right");
    }
    QPointer<EditorLogic> own;
    QPushButton* button = nullptr;
    Marker* left = nullptr;
    Marker* right = nullptr;
    EditorLogic* seenInBuild = nullptr;
    Marker* leftSeenInBuild = nullptr;

protected:
    void build() override {
        seenInBuild = Get::find<EditorLogic>();
        leftSeenInBuild = Get::find<Marker>("left");
        new QLabel(QString::number(seenInBuild ? seenInBuild->id : 0), this);
        button = keep(QStringLiteral("press"), this, [this](QWidget* parent) {
            auto* b = new QPushButton("press", parent);
            connect(b, &QPushButton::clicked, this, [this] {
                if (auto* l = logicAs<EditorLogic>())
                    ++l->clicks;
            });
            return b;
        });
    }
};

// Works on its controller from a timer, as pages do for previews and autosaves.
class TickingPage : public Page {
    Q_OBJECT
public:
    TickingPage() {
        EditorLogic* own = logicAs<EditorLogic>();
        ownId = own ? own->id : 0;
        auto* timer = new QTimer(this);
        timer->setInterval(0);
        connect(timer, &QTimer::timeout, this, [this] {
            if (!g_live.contains(ownId))
                ++deadTouches; // the controller went before its page
            if (auto* l = logicAs<EditorLogic>())
                ++l->ticks;
        });
        timer->start();
    }
    int ownId = 0;
    static inline int deadTouches = 0;
};

// A child widget that still needs its controller while it is deleted (a canvas stopping players).
class ChildProbe : public QWidget {
public:
    ChildProbe(int ownerId, QWidget* parent)
        : QWidget(parent)
        , ownerId(ownerId) {}
    ~ChildProbe() override {
        if (!g_live.contains(ownerId))
            ++deadTouches;
    }
    const int ownerId;
    static inline int deadTouches = 0;
};

void bindEditor() {
    auto& logic = Get::create<EditorLogic>();
    Get::put<Marker>(std::make_unique<Marker>(Marker{QStringLiteral("left %1").arg(logic.id)}), "left");
}
} // namespace

class TstRouteScopes : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    Router* router = nullptr;

    EditorPage* open(const QString& name) {
        if (!router->toNamed(name))
            return nullptr;
        return qobject_cast<EditorPage*>(router->currentPage());
    }
    // Pops and lets the popped page go, as the event loop would.
    bool popNow() {
        const bool popped = router->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return popped;
    }

private slots:
    void init() {
        g_closed.clear();
        TickingPage::deadTouches = 0;
        ChildProbe::deadTouches = 0;
        window = std::make_unique<QWidget>();
        window->resize(1280, 812);
        router = new Router({GetPage{"/home", [] { return new QLabel("home"); }, {}},
                             GetPage{"/editor", [] { return new EditorPage; }, bindEditor},
                             GetPage{"/preview", [] { return new QLabel("preview"); }, {}},
                             GetPage{"/ticking", [] { return new TickingPage; }, bindEditor}},
                            window.get());
        router->setAnimationsEnabled(false);
        new OverlayHost(window.get());
        DialogRoute::animationsEnabled = false;
        window->show();
        router->offAllNamed("/home");
    }
    void cleanup() {
        window.reset();
        Get::removeAll();
        DialogRoute::animationsEnabled = true;
    }

    // editor → preview → editor: the first editor keeps its controller while the second lives,
    // and each pop removes only the popped instance's objects.
    void sameRouteOpenedTwiceKeepsTwoControllers() {
        EditorPage* first = open("/editor");
        QVERIFY(first && first->own);
        QVERIFY(open("/preview") == nullptr);
        EditorPage* second = open("/editor");
        QVERIFY(second && second->own);
        QVERIFY(first->own != second->own);
        QVERIFY(first->own); // still alive under the second
        QCOMPARE(first->logic(), first->own.data());
        QCOMPARE(Get::find<EditorLogic>(), second->own.data()); // lookups start at the front
        QCOMPARE(Get::findIn<EditorLogic>(first->scope()), first->own.data());
        QCOMPARE(first->own->find<Marker>("left")->text, QStringLiteral("left %1").arg(first->own->id));

        // a refresh of the page below builds with its own controller
        first->own->update();
        QCOMPARE(first->seenInBuild, first->own.data());
        QCOMPARE(second->seenInBuild, second->own.data());

        const int firstId = first->own->id;
        const int secondId = second->own->id;
        QVERIFY(popNow());
        QCOMPARE(g_closed, QList<int>{secondId});
        QVERIFY(first->own);
        QVERIFY(popNow()); // the preview
        QCOMPARE(Get::find<EditorLogic>(), first->own.data());
        QVERIFY(popNow());
        QCOMPARE(g_closed, (QList<int>{secondId, firstId}));
        QVERIFY(!Get::isRegistered<EditorLogic>());
        QVERIFY(!Get::isRegistered<Marker>("left"));
    }

    // editor → preview → editor: each page's click handler reaches its own controller, also
    // after the second one is shown.
    void clickHandlersReachTheirOwnController() {
        EditorPage* first = open("/editor");
        QVERIFY(open("/preview") == nullptr);
        EditorPage* second = open("/editor");
        QVERIFY(first && second && first->own != second->own);
        first->button->click();
        first->button->click();
        second->button->click();
        QCOMPARE(first->own->clicks, 2);
        QCOMPARE(second->own->clicks, 1);
        QCOMPARE(first->logicAs<EditorLogic>(), first->own.data());

        // back to the first: still its own
        QVERIFY(popNow());
        QVERIFY(popNow());
        first->button->click();
        QCOMPARE(first->own->clicks, 3);
    }

    // A page's timer that fires after its route was popped never finds its controller deleted.
    void timerAfterPopDoesNothing() {
        QVERIFY(router->toNamed("/ticking"));
        QPointer<QWidget> page = router->currentPage();
        auto* ticking = qobject_cast<TickingPage*>(page.data());
        QVERIFY(ticking && ticking->ownId);
        QTRY_VERIFY(ticking->logicAs<EditorLogic>()->ticks > 0);
        const int id = ticking->ownId;

        QVERIFY(router->pop());
        QTest::qWait(30); // timers and deferred deletes run
        QVERIFY(!page);
        QCOMPARE(TickingPage::deadTouches, 0);
        QCOMPARE(g_closed, QList<int>{id});
        QVERIFY(!g_live.contains(id));
    }

    // Looking a route's controller up with no scope entered says so; inside the scope it does not.
    void anUnscopedLookupOfARouteControllerIsReported() {
        Get::ScopePtr scope = Get::openScope(QStringLiteral("probe"), Get::appScopeHandle());
        {
            Get::Enter in(scope.get());
            Get::create<ProbeLogic>();
            QVERIFY(Get::find<ProbeLogic>()); // entered: nothing to report
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ProbeLogic.*looked up with no scope entered"));
        QVERIFY(Get::find<ProbeLogic>());
        scope->close();
    }

    // Tags resolve in the route first, then in the app scope; an app object with the same type
    // and tag is shadowed while the route is open, never replaced.
    void tagsInsideARoute() {
        Get::put<Marker>(std::make_unique<Marker>(Marker{"app left"}), "left");
        Get::put<Marker>(std::make_unique<Marker>(Marker{"app right"}), "right");
        EditorPage* first = open("/editor");
        EditorPage* second = open("/editor");
        QVERIFY(first && second);
        QCOMPARE(first->left->text, QStringLiteral("left %1").arg(first->own->id));
        QCOMPARE(second->left->text, QStringLiteral("left %1").arg(second->own->id));
        QCOMPARE(first->leftSeenInBuild, first->left);
        QCOMPARE(first->right->text, QStringLiteral("app right"));
        QCOMPARE(second->right, first->right);
        QVERIFY(!Get::isRegistered<EditorLogic>("left")); // type and tag together

        QCOMPARE(Get::find<Marker>("left"), second->left);
        QVERIFY(popNow());
        QCOMPARE(Get::find<Marker>("left"), first->left);
        QVERIFY(popNow());
        QCOMPARE(Get::find<Marker>("left")->text, QStringLiteral("app left"));
        QCOMPARE(Get::find<Marker>("right")->text, QStringLiteral("app right"));

        // removing by key from the front takes the nearest one only
        open("/editor");
        QVERIFY(Get::remove<Marker>("left"));
        QCOMPARE(Get::find<Marker>("left")->text, QStringLiteral("app left"));
    }

    // A dialog has its own scope: its controllers shadow the route's and go when it closes.
    void dialogsHaveTheirOwnScope() {
        EditorPage* page = open("/editor");
        QVERIFY(page);
        EditorPage* inDialog = nullptr;
        DialogRoute::open([&] { return inDialog = new EditorPage; }, [] { Get::create<EditorLogic>(); });
        QVERIFY(inDialog && inDialog->own);
        QVERIFY(inDialog->own != page->own);
        QCOMPARE(inDialog->left, page->left); // found through the route it was opened from
        QCOMPARE(DialogRoute::scopeOf(inDialog), inDialog->scope());
        const int dialogId = inDialog->own->id;
        QCOMPARE(Get::find<EditorLogic>(), inDialog->own.data());

        router->back(); // closes the dialog, not the route
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(g_closed, QList<int>{dialogId});
        QCOMPARE(router->currentRoute(), QStringLiteral("/editor"));
        QVERIFY(page->own);
        QCOMPARE(Get::find<EditorLogic>(), page->own.data());

        // a panel deleted without dismissal still takes its objects with it
        DialogRoute::open([] { return new QLabel("panel"); }, [] { Get::create<EditorLogic>(); });
        const int lostId = g_nextId;
        delete OverlayHost::instance()->topPanel();
        QCOMPARE(g_closed, (QList<int>{dialogId, lostId}));
    }

    // A route's or a dialog's controllers go only after every widget of its page is deleted.
    void childrenOfAClosingPageStillFindTheirController() {
        EditorPage* page = open("/editor");
        QVERIFY(page && page->own);
        const int routeId = page->own->id;
        new ChildProbe(routeId, page);

        EditorPage* inDialog = nullptr;
        DialogRoute::open([&] { return inDialog = new EditorPage; }, [] { Get::create<EditorLogic>(); });
        QVERIFY(inDialog && inDialog->own);
        const int dialogId = inDialog->own->id;
        new ChildProbe(dialogId, inDialog);
        router->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(g_closed, QList<int>{dialogId});

        QVERIFY(popNow());
        QCOMPARE(g_closed, (QList<int>{dialogId, routeId}));
        QCOMPARE(ChildProbe::deadTouches, 0);
        QVERIFY(!g_live.contains(routeId) && !g_live.contains(dialogId));
    }
};
MIVORA_TEST(TstRouteScopes)
#include "tst_route_scopes.moc"
