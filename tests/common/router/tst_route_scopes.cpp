#include "common/base/get.h"
#include "common/base/logic.h"
#include "common/base/overlay_host.h"
#include "common/base/page.h"
#include "common/router/router.h"
#include "test_kit.h"
#include "widget/dialog_route.h"

#include <QLabel>

namespace {
int g_nextId = 0;
QList<int> g_closed;

class EditorLogic : public Logic {
    Q_OBJECT
public:
    const int id = ++g_nextId;
    void onClose() override { g_closed << id; }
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
    Marker* left = nullptr;
    Marker* right = nullptr;
    EditorLogic* seenInBuild = nullptr;
    Marker* leftSeenInBuild = nullptr;

protected:
    void build() override {
        seenInBuild = Get::find<EditorLogic>();
        leftSeenInBuild = Get::find<Marker>("left");
        new QLabel(QString::number(seenInBuild ? seenInBuild->id : 0), this);
    }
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

private slots:
    void init() {
        g_closed.clear();
        window = std::make_unique<QWidget>();
        window->resize(1280, 812);
        router = new Router({GetPage{"/home", [] { return new QLabel("home"); }, {}},
                             GetPage{"/editor", [] { return new EditorPage; }, bindEditor},
                             GetPage{"/preview", [] { return new QLabel("preview"); }, {}}},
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
        QVERIFY(router->pop());
        QCOMPARE(g_closed, QList<int>{secondId});
        QVERIFY(first->own);
        QVERIFY(router->pop()); // the preview
        QCOMPARE(Get::find<EditorLogic>(), first->own.data());
        QVERIFY(router->pop());
        QCOMPARE(g_closed, (QList<int>{secondId, firstId}));
        QVERIFY(!Get::isRegistered<EditorLogic>());
        QVERIFY(!Get::isRegistered<Marker>("left"));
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
        QVERIFY(router->pop());
        QCOMPARE(Get::find<Marker>("left"), first->left);
        QVERIFY(router->pop());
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
};
MIVORA_TEST(TstRouteScopes)
#include "tst_route_scopes.moc"
