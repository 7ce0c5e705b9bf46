/*
 * Checks the small helpers behind user input and display: a range-limited number validator,
 * real-number text, the point for a gradient angle, MD5 text, the guard against rapid taps and the
 * empty-string test. Qt Test runs a slot once per row of the slot that carries its name plus
 * _data. The time source and the tap guard outlive a single test, so both are put back after each
 * one.
 */
#include "common/utils/clock.h"
#include "common/utils/common_utils.h"
#include "common/utils/encrypt_util.h"
#include "common/utils/flash_click.h"
#include "common/utils/gradient_aliment_util.h"
#include "common/utils/regex_util.h"
#include "test_kit.h"

class TstInputUtils : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row. The tap test installs a
    // source that captures a local variable by reference, so leaving it in place would let later
    // calls read a dead variable.
    void cleanup() {
        Clock::setSource({});
        FlashClick::reset();
    }

    void numberFormatter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("lone minus") << "-" << true << "-";
        QTest::newRow("lone point") << "." << true << ".";
        QTest::newRow("minus point") << "-." << true << "-.";
        QTest::newRow("in range") << "42.5" << true << "42.5";
        QTest::newRow("trailing point") << "42." << true << "42.";
        // Out-of-range numbers are accepted but replaced by the nearer bound, written as a real:
        // with 0 to 100, 150 becomes 100.0. The rejected rows further down keep the typed text.
        QTest::newRow("above max") << "150" << true << "100.0";
        QTest::newRow("below min") << "-3" << true << "0.0";
        QTest::newRow("two points") << "1.2.3" << false << "1.2.3";
        QTest::newRow("letters") << "12a" << false << "12a";
        QTest::newRow("inner minus") << "1-2" << false << "1-2";
        QTest::newRow("exponent") << "1e5" << false << "1e5";
    }
    void numberFormatter() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        std::unique_ptr<QValidator> v(RegexUtil::validatorFormatter(0, 100));
        int pos = int(typed.size());
        QString text = typed;
        const auto state = v->validate(text, pos);
        // Intermediate and Acceptable both count as accepted, so half-typed text such as a lone
        // minus passes here.
        QCOMPARE(state != QValidator::Invalid, accepted);
        QCOMPARE(text, shown);
        QVERIFY(pos <= text.size());
    }

    void boundsWrittenAsReals() {
        QCOMPARE(RegexUtil::realText(100), QString("100.0"));
        QCOMPARE(RegexUtil::realText(0.5), QString("0.5"));
        QCOMPARE(RegexUtil::realText(-1), QString("-1.0"));
    }

    void alignmentFromAngle_data() {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("0 right") << 0.0 << QPointF(1, 0);
        // Screen y grows downwards, so 90 degrees, pointing up, has y = -1.
        QTest::newRow("90 up") << 90.0 << QPointF(0, -1);
        QTest::newRow("180 left") << 180.0 << QPointF(-1, 0);
        QTest::newRow("270 down") << 270.0 << QPointF(0, 1);
        QTest::newRow("45") << 45.0 << QPointF(M_SQRT1_2, -M_SQRT1_2);
    }
    void alignmentFromAngle() {
        QFETCH(double, degrees);
        QFETCH(QPointF, expected);
        const QPointF p = GradientAlimentUtil::alignmentFromAngle(degrees);
        QVERIFY2(qAbs(p.x() - expected.x()) < 1e-9 && qAbs(p.y() - expected.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }

    void md5IsLowercaseHexOfUtf8() {
        QCOMPARE(EncryptUtil::encodeMd5(""), QString("d41d8cd98f00b204e9800998ecf8427e"));
        QCOMPARE(EncryptUtil::encodeMd5("abc"), QString("900150983cd24fb0d6963f7d28e17f72"));
        // The expected hash is taken from explicit UTF-8 bytes, so hashing another encoding of the
        // text would fail.
        QCOMPARE(EncryptUtil::encodeMd5("中文"),
                 QString::fromLatin1(
                     QCryptographicHash::hash(QByteArray("\xe4\xb8\xad\xe6\x96\x87"), QCryptographicHash::Md5)
                         .toHex()));
    }

    void tapGuardIsSharedAndAnchoredToTheLastAcceptedTap() {
        qint64 now = 1'000'000;
        Clock::setSource([&now] { return now; });
        int first = 0, second = 0;
        auto buttonA = onTapDebounce([&] { ++first; });
        auto buttonB = onTapDebounce([&] { ++second; });
        buttonA();
        now += 400;
        buttonB(); // another button, 400 ms later: ignored
        QCOMPARE(first, 1);
        QCOMPARE(second, 0);
        now += 100; // 500 ms after the accepted tap: still too soon
        buttonB();
        QCOMPARE(second, 0);
        now += 1; // 501 ms after it (ignored taps do not move the anchor)
        buttonB();
        QCOMPARE(second, 1);
        // The time becomes 1,000,201, which is 300 ms before the tap accepted at 1,000,501.
        now -= 300; // the clock went back: within 500 ms either way
        QVERIFY(FlashClick::isFlashClick());
    }

    void isStrEmpty() {
        QVERIFY(CommonUtils::isStrEmpty(std::nullopt));
        QVERIFY(CommonUtils::isStrEmpty(QString()));
        QVERIFY(CommonUtils::isStrEmpty(QString("")));
        QVERIFY(!CommonUtils::isStrEmpty(QString(" ")));
    }
};
MIVORA_TEST(TstInputUtils)
#include "tst_input_utils.moc"
