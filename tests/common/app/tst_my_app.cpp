#include "app/my_app.h"
#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/router/router.h"
#include "res/screen_util.h"
#include "test_fixtures.h"
#include "test_kit.h"

class TstMyApp : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerPreferences(*dir);
        Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
    }
    void cleanup() { Get::removeAll(); }

    void opensAtTheDesignSizeOnTheMainWindow() {
        MyApp app;
        app.show();
        QCOMPARE(app.windowTitle(), QString("Mivora"));
        QCOMPARE(app.size(), QSize(1280, 812));
        QCOMPARE(app.minimumSize(), QSize(640, 406));
        QCOMPARE(app.router()->currentRoute(), QString("/tabBarPage"));
        QCOMPARE(ScreenUtil::instance().factor(), 1.0);
    }

    void resizesKeepTheAspectRatio_data() {
        QTest::addColumn<QSize>("to");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("wider") << QSize(1600, 812) << QSize(1600, 1015);
        QTest::newRow("taller") << QSize(1280, 1000) << QSize(1576, 1000);
        QTest::newRow("both, width leads") << QSize(1000, 700) << QSize(1000, 634);
        QTest::newRow("below minimum") << QSize(300, 200) << QSize(640, 406);
    }
    void resizesKeepTheAspectRatio() {
        QFETCH(QSize, to);
        QFETCH(QSize, expected);
        MyApp app;
        app.show();
        app.resize(to);
        QTRY_COMPARE(app.size(), expected);
        QCOMPARE(ScreenUtil::instance().factor(), expected.width() / 1280.0);
    }
};
MIVORA_TEST(TstMyApp)
#include "tst_my_app.moc"
