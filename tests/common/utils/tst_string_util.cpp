/*
 * Checks how resource addresses, thumbnail queries and colours are built from text. StringUtil
 * takes the CDN domain, asset host, pixel ratio and primary colour from replaceable source
 * functions, and setSources() gives them fixed values. These sources are shared by the whole
 * process, so cleanup() restores them after a test and cleanupTestCase() hands the defaults back
 * at the end. The colour tests also run ColorUtil, which takes its fallback as an argument instead
 * of reading a source.
 */
#include "common/global/global.h"
#include "common/utils/color_util.h"
#include "common/utils/string_util.h"
#include "test_kit.h"

class TstStringUtil : public QObject {
    Q_OBJECT
    static void setSources() {
        StringUtil::setCdnDomainSource([] { return QStringLiteral("https://cdn.example.test/"); });
        StringUtil::setAssetHostSource([] { return QStringLiteral("https://app.example.test/"); });
        // A ratio that is not whole makes the difference between truncating and rounding visible
        // in the thumbnail rows.
        StringUtil::setPixelRatioSource([] { return 1.5; });
        // An empty function removes the source, so the built-in primary colour applies, which
        // hexToColor_data() expects as 0xFF1965E5.
        StringUtil::setPrimaryColorSource({});
    }

private slots:
    // Set before the data tables are built; cleanup() undoes what a test changed.
    void initTestCase() { setSources(); }
    void cleanup() { setSources(); }
    // Runs after the last cleanup(), which has already cleared the primary colour source, so only
    // the other three are left to clear.
    void cleanupTestCase() {
        StringUtil::setCdnDomainSource({});
        StringUtil::setAssetHostSource({});
        StringUtil::setPixelRatioSource({});
    }

    // The calls under test run while this table is being built, not in addresses(). The sources
    // must therefore be in place before the first row.
    void addresses_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        const QString u = QStringLiteral("https://cdn.example.test/a.png");
        QTest::newRow("oss") << StringUtil::oss("img/a.png") << "https://cdn.example.test/img/a.png";
        QTest::newRow("ossApp") << StringUtil::ossApp("font/b.ttf") << "https://app.example.test/font/b.ttf";
        QTest::newRow("thumbnail") << StringUtil::thumbnail(u) << u + "?imageView2/format/webp/q/80!";
        // 101 * 1.5 is 151.5 and becomes 151.
        QTest::newRow("width, truncated")
            << StringUtil::thumbnailWFix(u, 101) << u + "?imageView2/2/w/151/format/webp";
        QTest::newRow("height") << StringUtil::thumbnailHFix(u, 40) << u + "?imageView2/2/h/60/format/webp";
        // 33.3 * 1.5 is 49.95 and becomes 49, where rounding would give 50; 20 * 1.5 is exactly
        // 30.
        QTest::newRow("crop") << StringUtil::thumbnailWH(u, 33.3, 20)
                              << u + "?imageView2/1/w/49/h/30/format/webp/q/80!";
        // NaN has no defined conversion to an integer, so the width has to come out as 0.
        QTest::newRow("nan width") << StringUtil::thumbnailWFix(u, qQNaN())
                                   << u + "?imageView2/2/w/0/format/webp";
    }
    void addresses() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void ossReadsGlobalByDefault() {
        // With the source removed, oss() reads Global::cdnDomain at the time of the call, so the
        // two assignments below take effect at once.
        StringUtil::setCdnDomainSource({});
        Global::cdnDomain = QStringLiteral("https://cdn.test/");
        QCOMPARE(StringUtil::oss("img/a.png"), QString("https://cdn.test/img/a.png"));
        // An empty domain leaves the path without a prefix. It also resets the global, which
        // cleanup() does not touch.
        Global::cdnDomain.clear();
        QCOMPARE(StringUtil::oss("img/a.png"), QString("img/a.png"));
    }

    void hexToColor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("expected");
        QTest::addColumn<bool>("parses");
        const QRgb primary = 0xFF1965E5;
        QTest::newRow("upper") << "#1965E5" << QRgb(0xFF1965E5) << true;
        QTest::newRow("lower") << "#00ff7f" << QRgb(0xFF00FF7F) << true;
        // Only the length of seven and the last six characters count; the first character may be
        // anything.
        QTest::newRow("any first char") << "x000000" << QRgb(0xFF000000) << true;
        QTest::newRow("six chars") << "1965E5" << primary << false;
        QTest::newRow("nine chars") << "#1965E5FF" << primary << false;
        QTest::newRow("not hex") << "#19G5E5" << primary << false;
        // Qt's number parsing accepts a sign or leading spaces, so this row and the next two make
        // sure that six real hex digits are required.
        QTest::newRow("signed") << "#-12345" << primary << false;
        QTest::newRow("plus") << "#+12345" << primary << false;
        QTest::newRow("spaces") << "# 12345" << primary << false;
        QTest::newRow("empty") << "" << primary << false;
    }
    void hexToColor() {
        QFETCH(QString, text);
        QFETCH(QRgb, expected);
        QFETCH(bool, parses);
        QCOMPARE(StringUtil::hexToColor(text).rgba(), expected);
        // the pure form gives the caller's fallback instead of the theme's colour
        const QColor fallback = QColor::fromRgba(0x80102030);
        // The fallback is half transparent, so this also shows that its alpha is kept.
        QCOMPARE(ColorUtil::hexToColor(text, fallback).rgba(), parses ? expected : fallback.rgba());
    }

    void hexFallbackFollowsTheTheme() {
        StringUtil::setPrimaryColorSource([] { return QColor::fromRgba(0xFF2D2D2D); });
        QCOMPARE(StringUtil::hexToColor("bad").rgba(), QRgb(0xFF2D2D2D));
    }

    void color2HEX_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("expected");
        QTest::newRow("opaque") << QColor::fromRgba(0xFF1965E5) << "#1965e5";
        // An alpha of 05 leaves no trace in the text.
        QTest::newRow("alpha dropped") << QColor::fromRgba(0x051965E5) << "#1965e5";
        QTest::newRow("transparent black") << QColor::fromRgba(0x00000000) << "#000000";
        // Channels below 16 need a leading zero: 1, 10 and 15 become 01, 0a and 0f.
        QTest::newRow("padding") << QColor::fromRgba(0xFF010A0F) << "#010a0f";
    }
    void color2HEX() {
        QFETCH(QColor, color);
        QFETCH(QString, expected);
        QCOMPARE(ColorUtil::color2HEX(color), expected);
        // The trip starts from the text, which has no alpha, so it also holds for the rows whose
        // colour was not opaque.
        QCOMPARE(ColorUtil::color2HEX(StringUtil::hexToColor(expected)), expected); // round trip
    }
};
MIVORA_TEST(TstStringUtil)
#include "tst_string_util.moc"
