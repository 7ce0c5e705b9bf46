#include "common/base/get.h"
#include "common/base/logic.h"
#include "common/base/overlay_host.h"
#include "common/base/page.h"
#include "common/base/rx.h"
#include "res/screen_util.h"
#include "test_kit.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
QStringList g_events;
class CountingLogic : public Logic {
    Q_OBJECT
public:
    int value = 0;
    void onInit() override { g_events << "init"; }
    void onReady() override { g_events << "ready"; }
    void onClose() override { g_events << "close"; }
};

class CounterPage : public Page {
    Q_OBJECT
public:
    QStringList partial;
    QPointer<QLabel> label;

protected:
    void build() override {
        auto* lay = new QVBoxLayout(this);
        label = new QLabel(QString::number(static_cast<CountingLogic*>(logic())->value), this);
        label->setFixedWidth(Wi(100));
        lay->addWidget(label);
    }
    void onUpdated(const QStringList& ids) override {
        partial = ids;
        Page::onUpdated(ids);
    }
};
} // namespace

class TstPageKit : public QObject {
    Q_OBJECT
private slots:
    void init() { g_events.clear(); }
    void cleanup() {
        Get::removeAll();
        ScreenUtil::instance().setLogicalSize({1280, 812});
    }

    void registryByTypeAndTag() {
        Get::put<QString>(std::make_unique<QString>("plain"));
        Get::put<QString>(std::make_unique<QString>("tagged"), "t");
        QCOMPARE(*Get::find<QString>(), QString("plain"));
        QCOMPARE(*Get::find<QString>("t"), QString("tagged"));
        QVERIFY(Get::remove<QString>("t"));
        QVERIFY(!Get::isRegistered<QString>("t"));
        QVERIFY(Get::isRegistered<QString>());
    }

    void logicLifecycleInOrder() {
        auto& logic = Get::create<CountingLogic>();
        CounterPage page;
        page.setLogic(&logic);
        page.show();
        QTRY_COMPARE(g_events, QStringList({"init", "ready"}));
        page.hide();
        page.show();
        QTest::qWait(10);
        Get::remove<CountingLogic>();
        QCOMPARE(g_events, QStringList({"init", "ready", "close"}));
    }

    void updateRebuildsFromTheState() {
        auto& logic = Get::create<CountingLogic>();
        CounterPage page;
        page.setLogic(&logic);
        page.show();
        logic.value = 3;
        logic.update({"count"});
        QCOMPARE(page.partial, QStringList({"count"}));
        QCOMPARE(page.label->text(), QString("3"));
        QVERIFY(page.label->isVisible()); // measurable right after the rebuild
    }

    void aWidthChangeRebuildsLivePages() {
        auto& logic = Get::create<CountingLogic>();
        CounterPage page;
        page.setLogic(&logic);
        page.show();
        QCOMPARE(page.label->width(), 100);
        const int builds = page.buildCount();
        ScreenUtil::instance().setLogicalSize({640, 406});
        QTRY_COMPARE(page.buildCount(), builds + 1); // delivered after the change, not inside it
        QCOMPARE(page.label->width(), 50);
    }

    void rxNotifiesOnlyOnChange() {
        Rx<int> v(1);
        int calls = 0;
        QObject ctx;
        v.listen(&ctx, [&] { ++calls; });
        v = 1;
        v = 2;
        v.refresh();
        QCOMPARE(calls, 2);
        QCOMPARE(v(), 2);
    }

    void overlaysStackAndDismiss() {
        QWidget window;
        window.resize(800, 500);
        auto* host = new OverlayHost(&window);
        window.show();
        int dismissed = 0;
        OverlayOptions blocking;
        blocking.barrierDismissible = false;
        blocking.onDismissed = [&] { ++dismissed; };
        const int first = host->show(new QLabel("a"), blocking);
        host->show(new QLabel("b"), {.tag = "popover"});
        QCOMPARE(host->overlayCount(), 2);
        QVERIFY(host->isShowing("popover"));
        QVERIFY(host->dismissTop());
        QCOMPARE(qobject_cast<QLabel*>(host->topPanel())->text(), QString("a"));
        QTest::keyClick(host, Qt::Key_Escape); // not dismissible
        QCOMPARE(host->overlayCount(), 1);
        QVERIFY(host->dismiss(first));
        QCOMPARE(dismissed, 1);
        QVERIFY(!host->hasOverlay());

        host->showToast("已保存", 50);
        QCOMPARE(host->currentToast(), QString("已保存"));
        QTRY_COMPARE(host->currentToast(), QString());
        host->showLoading("正在加载功能模块，请勿关闭", 0.5, Qt::black);
        QVERIFY(host->isLoading());
        host->dismissLoading();
        QVERIFY(!host->isLoading());
    }

    void aResizedPanelStaysCentred() {
        QWidget window;
        window.resize(800, 500);
        auto* host = new OverlayHost(&window);
        window.show();
        auto* panel = new QLabel("dialog");
        panel->resize(200, 100);
        host->show(panel);
        QCOMPARE(panel->geometry(), QRect(300, 200, 200, 100));
        panel->resize(400, 300); // a rebuild at a new scale
        QCOMPARE(panel->geometry(), QRect(200, 100, 400, 300));
    }

    void closingTheWindowWithAnOpenDialogIsSafe() {
        int dismissed = 0;
        {
            QWidget window;
            auto* host = new OverlayHost(&window);
            host->show(new QLabel("open"), {.onDismissed = [&] { ++dismissed; }});
        }
        QCOMPARE(dismissed, 0); // the host is gone: nothing calls back into it
    }
};
MIVORA_TEST(TstPageKit)
#include "tst_page_kit.moc"
