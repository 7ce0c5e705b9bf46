/*
 * Checks two number-to-text conversions: byte counts with a B, K, M or G suffix, and integers
 * written as Chinese numerals. Each table row gives an input and the exact text expected, which
 * the slot of the matching name compares. The rows bracket the points where the unit or the
 * wording changes.
 */
#include "common/utils/int_extension.h"
#include "test_kit.h"

class TstIntExtension : public QObject {
    Q_OBJECT
private slots:
    void formatBytesSize_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0B";
        QTest::newRow("negative") << qint64(-5) << "0B";
        QTest::newRow("512") << qint64(512) << "512B";
        QTest::newRow("1023") << qint64(1023) << "1023B";
        // A unit changes above its limit, not at it: 1024 stays in bytes, while 1025 / 1024 gives
        // 1.00K.
        QTest::newRow("1024 stays bytes") << qint64(1024) << "1024B";
        QTest::newRow("1025") << qint64(1025) << "1.00K";
        QTest::newRow("1536") << qint64(1536) << "1.50K";
        QTest::newRow("5 MiB") << qint64(5242880) << "5.00M";
        QTest::newRow("1 GiB") << (qint64(1) << 30) << "1024.00M";
        QTest::newRow("1 GiB + 1") << (qint64(1) << 30) + 1 << "1.00G";
        // G is the largest unit, so 2^41 / 2^30 is shown as 2048.00G.
        QTest::newRow("2 TiB stays in G") << (qint64(2) << 40) << "2048.00G";
    }
    void formatBytesSize() {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(IntExtension::formatBytesSize(bytes), expected);
    }

    void numberToChinese_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << qint64(0) << "零";
        QTest::newRow("negative") << qint64(-1) << "";
        QTest::newRow("1") << qint64(1) << "一";
        QTest::newRow("9") << qint64(9) << "九";
        QTest::newRow("10") << qint64(10) << "十";
        QTest::newRow("15") << qint64(15) << "十五";
        QTest::newRow("23") << qint64(23) << "二十三";
        QTest::newRow("100") << qint64(100) << "一百";
        QTest::newRow("105") << qint64(105) << "一百零五";
        // The 一 before 十 is dropped when the number starts with ten, as in 10 and 15; here, after
        // a hundred, it stays.
        QTest::newRow("110") << qint64(110) << "一百一十";
        QTest::newRow("1005") << qint64(1005) << "一千零五";
        QTest::newRow("1050") << qint64(1050) << "一千零五十";
        QTest::newRow("10010") << qint64(10010) << "一万零一十";
        QTest::newRow("100000") << qint64(100000) << "十万";
        QTest::newRow("110000") << qint64(110000) << "十一万";
        // The wording follows groups of four digits from the right. 1001000 splits into 100 and
        // 1000 and needs no 零, while 1000100 splits into 100 and 0100, whose leading zero is
        // spoken.
        QTest::newRow("1001000") << qint64(1001000) << "一百万一千";
        QTest::newRow("1000100") << qint64(1000100) << "一百万零一百";
        QTest::newRow("10000001") << qint64(10000001) << "一千万零一";
        QTest::newRow("20304050") << qint64(20304050) << "二千零三十万四千零五十";
        QTest::newRow("99999999") << qint64(99999999) << "九千九百九十九万九千九百九十九";
        QTest::newRow("100000001") << qint64(100000001) << "一亿零一";
        QTest::newRow("1000010000") << qint64(1000010000) << "十亿零一万";
    }
    void numberToChinese() {
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(IntExtension::numberToChinese(n), expected);
    }
};
MIVORA_TEST(TstIntExtension)
#include "tst_int_extension.moc"
