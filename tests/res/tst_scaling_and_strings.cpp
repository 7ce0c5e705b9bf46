/*
 * Checks how design units turn into on-screen sizes, the colour and shadow constants, and the
 * lookup of texts by locale. Sizes come from a single process-wide ScreenUtil, so the scaling
 * tests first set a logical size and then read the helpers, which must follow it. The string tests
 * need no such setup.
 */
#include "res/screen_util.h"
#include "res/strings.h"
#include "res/ui_colors.h"
#include "res/ui_dimens.h"
#include "res/ui_gaps.h"
#include "test_kit.h"

#include <QSignalSpy>

class TstScaling : public QObject {
    Q_OBJECT
private slots:
    // Puts the shared size back to the design size, where the factor is 1, so no test inherits
    // another's scaling.
    void cleanup() { ScreenUtil::instance().setLogicalSize({1280, 812}); }

    void scalesByWidthOnly_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("design");
        QTest::addColumn<double>("expected");
        // The factor is width / 1280 and the height plays no part: a height of 300 still leaves 37
        // at 37.
        QTest::newRow("1280 any height") << 1280.0 << 300.0 << 37.0 << 37.0;
        QTest::newRow("640") << 640.0 << 406.0 << 10.0 << 5.0;
        QTest::newRow("640 font 14") << 640.0 << 406.0 << 14.0 << 7.0;
        // 1920 / 1280 gives 1.5, so 14 becomes 21. The next row, 0.5 to 0.75, shows that results
        // are not rounded to whole pixels.
        QTest::newRow("1920 font 14") << 1920.0 << 1218.0 << 14.0 << 21.0;
        QTest::newRow("1920 half unit") << 1920.0 << 100.0 << 0.5 << 0.75;
    }
    void scalesByWidthOnly() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, design);
        QFETCH(double, expected);
        ScreenUtil::instance().setLogicalSize({width, height});
        QCOMPARE(W(design), expected);
        QCOMPARE(sp(design), expected);
    }

    void namedDimensFollowTheCurrentFactor() {
        ScreenUtil::instance().setLogicalSize({640, 406});
        QCOMPARE(UiDimens::gapDp10(), 5.0);
        QCOMPARE(UiDimens::fontSp14(), 7.0);
        // The gaps take their size when they are built: 20 units at a factor of 0.5 give 10
        // pixels.
        std::unique_ptr<QWidget> v(UiGaps::vGap20()), h(UiGaps::hGap20());
        QCOMPARE(v->height(), 10);
        QCOMPARE(h->width(), v->height());
        ScreenUtil::instance().setLogicalSize({1280, 812});
        QCOMPARE(UiDimens::gapDp0_1(), 0.1);
        QCOMPARE(UiDimens::gapDp6_5(), 6.5);
    }

    void onlyASizeChangeAnnouncesNewMetrics() {
        QSignalSpy spy(&ScreenUtil::instance(), &ScreenUtil::metricsChanged);
        // Relies on the size already being 1280 by 812, as cleanup() leaves it. Setting the same
        // size again must stay silent.
        ScreenUtil::instance().setLogicalSize({1280, 812});
        QCOMPARE(spy.count(), 0);
        ScreenUtil::instance().setLogicalSize({1000, 812});
        QCOMPARE(spy.count(), 1);
    }

    void shadowsAndOpacities() {
        // Opacity is scaled to 255 and rounded: 0.08 gives 20.4, so 20 or 0x14, and 0.1 gives
        // 25.5, so 26 or 0x1A. The same values return as the top byte of the shadow colours below.
        QCOMPARE(alphaOf(0.08), 0x14);
        QCOMPARE(alphaOf(0.1), 0x1A);
        const BoxShadow& s = UiColors::blackShadowDesktop().front();
        QCOMPARE(s.color.rgba(), QRgb(0x14022560));
        QCOMPARE(s.offset, QPointF(0, 2));
        QCOMPARE(s.blurRadius, 10.0);
        QCOMPARE(UiColors::blackShadowDesktop2().front().color.rgba(), QRgb(0x1A000000));
        const auto& themes = UiColors::themeColorSupport();
        QCOMPARE(themes.size(), std::size_t(9));
        QCOMPARE(themes[8].name, QString("归宿之黑"));
        QCOMPARE(themes[8].swatch.shade(900).rgba(), QRgb(0xFF000000));
        QCOMPARE(themes[1].swatch.primary.rgba(), QRgb(0xFF2196F3));
    }
};
MIVORA_TEST(TstScaling)

class TstStrings : public QObject {
    Q_OBJECT
private slots:
    void tableSizes() {
        // Adding or removing a text means updating these counts. English has fewer entries than
        // Chinese, so some keys have no English text.
        QCOMPARE(Strings::keys().at("zh_CN").size(), std::size_t(50));
        QCOMPARE(Strings::keys().at("en_US").size(), std::size_t(46));
    }
    void lookupOrder_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("zh") << "zh_CN"
                            << "unknownError"
                            << "未知错误";
        QTest::newRow("en") << "en_US"
                            << "unknownError"
                            << "unknown error";
        // A key missing from the English table comes back as the key itself, not as the Chinese
        // text.
        QTest::newRow("en lacks key") << "en_US"
                                      << "inputHint"
                                      << "inputHint";
        // With no table for zh_TW, the lookup takes another locale of the same language, here
        // zh_CN.
        QTest::newRow("same language") << "zh_TW"
                                       << "inputHint"
                                       << "请输入";
        QTest::newRow("unknown locale falls back to en") << "fr_FR"
                                                         << "cancel"
                                                         << "cancel";
        QTest::newRow("unknown key") << "zh_CN"
                                     << "nope"
                                     << "nope";
    }
    void lookupOrder() {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(Strings::tr(key, locale), text);
    }
};
MIVORA_TEST(TstStrings)
#include "tst_scaling_and_strings.moc"
