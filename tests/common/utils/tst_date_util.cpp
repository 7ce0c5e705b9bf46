/*
 * Checks date formatting, ISO text parsing, day comparison, calendar arithmetic and duration
 * clocks against fixed expected texts and numbers. The larger checks are Qt Test pairs: a _data
 * slot fills a table, and the slot of the same name runs once per row and fetches the columns by
 * name, so names and types must agree between the two. Dates are built in local time unless a row
 * says UTC. Where the utility has a variant taking epoch milliseconds, the same row is usually fed
 * through both.
 */
#include "common/utils/date_util.h"
#include "common/utils/duration_util.h"
#include "common/utils/model_helper.h"
#include "test_kit.h"

using namespace std::chrono_literals;

class TstDateUtil : public QObject {
    Q_OBJECT
private slots:
    void formatDateTokens_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // Month, day, hour, minute, second and millisecond are all single digits here, so padded
        // and unpadded tokens give different texts; december supplies the two-digit cases.
        const QDateTime march(QDate(2024, 3, 5), QTime(7, 8, 9, 5));
        const QDateTime december(QDate(2024, 12, 25), QTime(13, 4, 5, 50));
        QTest::newRow("short year") << march << "yy/MM/dd"
                                    << "24/03/05";
        QTest::newRow("single letters") << march << "yyyy-M-d"
                                        << "2024-3-5";
        QTest::newRow("default") << march << QString(DateUtil::kDefaultFormat) << "2024-03-05 07:08:09";
        QTest::newRow("ms padded to three") << march << "HH:mm:ss.SSS"
                                            << "07:08:09.005";
        QTest::newRow("ms 50") << december << "SSS"
                               << "050";
        // A single S prints the 5 ms unpadded, while SSS above gives 005.
        QTest::newRow("ms short") << march << "S"
                                  << "5";
        QTest::newRow("two digits stay") << december << "MM/dd HH"
                                         << "12/25 13";
        QTest::newRow("short time") << december << "H:m:s"
                                    << "13:4:5";
        QTest::newRow("chinese") << march << "yyyy年M月d日"
                                 << "2024年3月5日";
        QTest::newRow("dotted") << march << "yyyy.MM.dd HH.mm"
                                << "2024.03.05 07.08";
        // Brackets, Chinese text and digits that are not tokens must come through unchanged.
        QTest::newRow("no token") << march << "[版本] - 1"
                                  << "[版本] - 1";
    }
    void formatDateTokens() {
        QFETCH(QDateTime, date);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(DateUtil::formatDate(date, format), expected);
        // Going through epoch milliseconds must lose nothing, including the millisecond part.
        QCOMPARE(DateUtil::formatDateMs(date.toMSecsSinceEpoch(), format), expected);
    }

    // A missing date and an invalid QDateTime are treated alike: the result is empty text, not a
    // placeholder.
    void formatDateOfNothingIsEmpty() {
        QCOMPARE(DateUtil::formatDate(std::nullopt), QString());
        QCOMPARE(DateUtil::formatDate(QDateTime()), QString());
    }

    void formatDateStrParsesIsoTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The expected text is converted to local time here, so the UTC row holds in whatever time
        // zone the test runs.
        const QString utc =
            DateUtil::formatDate(QDateTime(QDate(2024, 5, 1), QTime(13, 45), Qt::UTC).toLocalTime(),
                                 QStringLiteral("yyyy.MM.dd HH.mm"));
        QTest::newRow("space") << "2024-05-01 13:45:00"
                               << "2024.05.01 13.45";
        QTest::newRow("T, local") << "2024-05-01T13:45:00"
                                  << "2024.05.01 13.45";
        QTest::newRow("utc shown local") << "2024-05-01T13:45:00.000Z" << utc;
        QTest::newRow("date only") << "2024-05-01"
                                   << "2024.05.01 00.00";
        QTest::newRow("not a date") << "昨天下午"
                                    << "";
        // The text has the right shape but month 13 does not exist, so it is refused and not
        // rolled over into the next year.
        QTest::newRow("bad month") << "2024-13-01 00:00:00"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void formatDateStrParsesIsoTexts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(formatDateTimeYmdhmDot(text), expected);
    }

    void isYesterday_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("ref");
        QTest::addColumn<bool>("expected");
        auto at = [](int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
        // Three days apart across a year end, so a check that merely sees late December followed
        // by 1 January would fail.
        QTest::newRow("29 Dec to 1 Jan") << at(2024, 12, 29) << at(2025, 1, 1) << false;
        QTest::newRow("31 Dec to 1 Jan") << at(2024, 12, 31) << at(2025, 1, 1) << true;
        // Day and month fit but the year is one too early, so the year has to take part in the
        // comparison.
        QTest::newRow("31 Dec two years on") << at(2023, 12, 31) << at(2025, 1, 1) << false;
        QTest::newRow("leap day") << at(2024, 2, 29) << at(2024, 3, 1) << true;
        QTest::newRow("28 Feb common year") << at(2023, 2, 28) << at(2023, 3, 1) << true;
        // Calendar days decide, not elapsed time: one hour across midnight counts as yesterday,
        // while 22 hours within one day in the next row do not.
        QTest::newRow("late to early") << at(2024, 5, 14, 23) << at(2024, 5, 15, 0) << true;
        QTest::newRow("same day") << at(2024, 5, 15, 1) << at(2024, 5, 15, 23) << false;
        QTest::newRow("tomorrow") << at(2024, 5, 16) << at(2024, 5, 15) << false;
    }
    void isYesterday() {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, ref);
        QFETCH(bool, expected);
        QCOMPARE(DateUtil::isYesterday(date, ref), expected);
        QCOMPARE(DateUtil::isYesterdayByMs(date.toMSecsSinceEpoch(), ref.toMSecsSinceEpoch()), expected);
    }

    void calendarHelpers() {
        auto at = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); };
        QCOMPARE(DateUtil::getDayOfYear(at(2024, 1, 1)), 1);
        // 31 + 29 + 1 = 61 in a leap year, and 31 + 28 + 1 = 60 in the common year below.
        QCOMPARE(DateUtil::getDayOfYear(at(2024, 3, 1)), 61);
        QCOMPARE(DateUtil::getDayOfYear(at(2023, 3, 1)), 60);
        // 2000 is divisible by 400 and has 366 days; 1900 is divisible by 100 but not by 400 and
        // has 365.
        QCOMPARE(DateUtil::getDayOfYear(at(2000, 12, 31)), 366);
        QCOMPARE(DateUtil::getDayOfYear(at(1900, 12, 31)), 365);
        QVERIFY(DateUtil::yearIsEqual(at(2024, 1, 1), at(2024, 12, 31)));
        QVERIFY(!DateUtil::yearIsEqualByMs(at(2023, 12, 31).toMSecsSinceEpoch(),
                                           at(2024, 1, 1).toMSecsSinceEpoch()));
        const QDateTime d = at(2024, 3, 5);
        // Two calendar days equal 2 * 86400000 ms as long as the local clock does not change
        // between 3 and 5 March.
        QCOMPARE(DateUtil::getOldDate(d, -2).toMSecsSinceEpoch(), d.toMSecsSinceEpoch() - 2 * 86400000LL);
        QCOMPARE(DateUtil::getDateTimeByMs(d.toMSecsSinceEpoch()), d);
    }

    void durationClock_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<bool>("showHour");
        QTest::addColumn<QString>("expected");
        // 3599000 ms is the last whole second before the hour field appears by itself.
        QTest::newRow("59:59") << qint64((59min + 59s) / 1ms) << false << "59:59";
        QTest::newRow("one hour") << qint64(1h / 1ms) << false << "01:00:00";
        QTest::newRow("5 s with hour") << qint64(5000) << true << "00:00:05";
        QTest::newRow("zero") << qint64(0) << false << "00:00";
        // 61999 ms is 61 whole seconds, giving 01:01; rounding would give 01:02.
        QTest::newRow("part second dropped") << qint64(61999) << false << "01:01";
        QTest::newRow("over an hour") << qint64((1h + 1min + 1s) / 1ms) << false << "01:01:01";
        // Hours do not wrap at 24 and may grow past two digits.
        QTest::newRow("many hours") << qint64(125h / 1ms) << false << "125:00:00";
    }
    void durationClock() {
        QFETCH(qint64, ms);
        QFETCH(bool, showHour);
        QFETCH(QString, expected);
        QCOMPARE(DurationUtil::toMinutesSecondsValue(std::chrono::milliseconds(ms), showHour), expected);
    }
};
// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
MIVORA_TEST(TstDateUtil)
#include "tst_date_util.moc"
