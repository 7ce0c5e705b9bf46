/*
 * Checks the relative time texts, such as "10 minutes ago", and the date forms that replace them
 * for older moments. The tests fix Clock to a known instant and pass moments at an exact distance
 * from it, so the result does not depend on when they run. The table walks through the limits
 * between seconds, minutes, hours, days and dates for several languages and day formats. The last
 * test goes through StringUtil, which parses a time string before using the same texts. cleanup()
 * removes the fixed clock afterwards.
 */
#include "common/utils/clock.h"
#include "common/utils/string_util.h"
#include "common/utils/timeline_util.h"
#include "test_kit.h"

namespace {
// Builds a local time, so the clock times in the expected texts do not depend on the time zone of
// the machine.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}
} // namespace

class TstTimelineUtil : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Clock::setSource({}); }

    void relativeTexts_data() {
        QTest::addColumn<QDateTime>("now");
        // The distance counts back from now, so a larger value means an older moment.
        QTest::addColumn<qint64>("msBeforeNow"); // negative: in the future
        QTest::addColumn<int>("dayFormat");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        const QDateTime noon = at(2024, 5, 15, 12, 0);
        // Late enough that a moment more than 23 hours back still falls on the same date, which
        // keeps "yesterday" out of the hour rows.
        const QDateTime lateNight = at(2024, 5, 15, 23, 59);
        // The format passes through the table as an int and is cast back in relativeTexts().
        const int full = int(DayFormat::full), common = int(DayFormat::common),
                  simple = int(DayFormat::simple);
        const qint64 s = 1000, min = 60 * s, h = 60 * min, day = 24 * h;
        // the two seconds ahead are included in every elapsed time below
        QTest::newRow("1.5 s ahead") << noon << qint64(-1500) << full << "zh"
                                     << "刚刚";
        QTest::newRow("29 s") << noon << 27 * s << full << "zh"
                              << "刚刚";
        // 28 s plus the 2 s ahead is 30 s, the first value that counts as a minute.
        QTest::newRow("30 s") << noon << 28 * s << full << "zh"
                              << "1分钟前";
        QTest::newRow("89 s") << noon << 87 * s << full << "zh"
                              << "1分钟前";
        // 88 + 2 is 90 s, or 1.5 minutes, which rounds up to 2; the 89 s row above still rounds
        // down to 1.
        QTest::newRow("90 s") << noon << 88 * s << full << "zh"
                              << "2分钟前";
        // Subtracting 2 s cancels the built-in lead, so exactly 59.4 minutes are measured.
        // Multiplying before dividing by 10 keeps the value whole.
        QTest::newRow("59.4 min") << noon << 594 * min / 10 - 2 * s << full << "zh"
                                  << "59分钟前";
        QTest::newRow("59.5 min is an hour") << noon << 595 * min / 10 - 2 * s << full << "zh"
                                             << "1小时前";
        QTest::newRow("89 min") << noon << 89 * min << full << "zh"
                                << "1小时前";
        QTest::newRow("90 min") << noon << 90 * min - 2 * s << full << "zh"
                                << "2小时前";
        QTest::newRow("23.4 h") << lateNight << 234 * h / 10 << full << "zh"
                                << "23小时前";
        // Rounds to 24 hours and so to one day, but 00:23 is still on today's date, so the text
        // counts a day instead of saying "yesterday".
        QTest::newRow("23.6 h is a day") << lateNight << 236 * h / 10 << full << "zh"
                                         << "1天前";
        // 21 h 55 min back from noon is 14:05 on the day before. The calendar date decides here,
        // ahead of the count of hours.
        QTest::newRow("yesterday full") << noon << 22 * h - 5 * min << full << "zh"
                                        << "昨天 14:05";
        QTest::newRow("yesterday common") << noon << 22 * h << common << "zh"
                                          << "昨天";
        // 25.5 hours round to one day, but the moment is 23:00 on 13 May, two dates back, so the
        // text must say two days.
        QTest::newRow("rounds to a day, two back")
            << at(2024, 5, 15, 0, 30) << 25 * h + 30 * min << full << "zh"
            << "2天前";
        QTest::newRow("two days zh") << noon << 2 * day << full << "zh"
                                     << "2天前";
        // Same moment as the row above: this set does not keep the two-day text and goes straight
        // to the date.
        QTest::newRow("two days zh_normal") << noon << 2 * day << full << "zh_normal"
                                            << "05-13 12:00";
        QTest::newRow("three days full") << noon << 3 * day << full << "zh"
                                         << "05-12 12:00";
        QTest::newRow("three days common") << noon << 3 * day << common << "zh"
                                           << "05-12";
        // The simple format keeps counting days where the other two switch to a date.
        QTest::newRow("three days simple") << noon << 3 * day << simple << "zh"
                                           << "3天前";
        // 2024 is a leap year, so 366 days back is the same date in 2023; the two extra hours turn
        // 12:00 into 10:00. The year appears because it differs from the current one.
        QTest::newRow("other year full") << noon << 366 * day + 2 * h << full << "zh"
                                         << "2023-05-15 10:00";
        QTest::newRow("other year common") << noon << 366 * day + 2 * h << common << "zh"
                                           << "2023-05-15";
        QTest::newRow("other year simple") << noon << 366 * day + 2 * h << simple << "zh"
                                           << "366天前";
        // The extra 2 s make up for the lead, which leaves exactly 5 minutes.
        QTest::newRow("5 min ahead") << noon << -5 * min - 2 * s << full << "zh"
                                     << "5分钟后";
        QTest::newRow("3 h ahead") << noon << -3 * h - 2 * s << full << "zh"
                                   << "3小时后";
        QTest::newRow("3 days ahead, no date") << noon << -3 * day - 2 * s << full << "zh"
                                               << "3天后";
        QTest::newRow("en just now") << noon << 10 * s << full << "en"
                                     << "just now";
        QTest::newRow("en minute") << noon << 60 * s << full << "en"
                                   << "a minute ago";
        QTest::newRow("en minutes") << noon << 5 * min << full << "en"
                                    << "5 minutes ago";
        QTest::newRow("en yesterday") << noon << 22 * h - 5 * min << full << "en"
                                      << "Yesterday 14:05";
        // A language without its own texts falls back to English.
        QTest::newRow("unknown key is en") << noon << 3 * h << full << "fr"
                                           << "3 hours ago";
    }
    void relativeTexts() {
        QFETCH(QDateTime, now);
        QFETCH(qint64, msBeforeNow);
        QFETCH(int, dayFormat);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        const qint64 nowMs = now.toMSecsSinceEpoch();
        // Clock and event use the same nowMs, so the measured distance is exactly the one in the
        // table.
        Clock::setSource([nowMs] { return nowMs; });
        QCOMPARE(TimelineUtil::format(nowMs - msBeforeNow, DayFormat(dayFormat), language), expected);
    }

    // This flag separates the two "two days" rows above: with it the text counts the days, without
    // it the date is shown.
    void twoDayFlagDiffersBetweenSets() {
        QVERIFY(TimelineUtil::info("zh").keepTwoDays());
        QVERIFY(!TimelineUtil::info("zh_normal").keepTwoDays());
        QVERIFY(TimelineUtil::info("en").keepTwoDays());
        QVERIFY(!TimelineUtil::info("en_normal").keepTwoDays());
    }

    void stringGettersUseTheFormats() {
        const qint64 nowMs = at(2024, 5, 15, 12, 0).toMSecsSinceEpoch();
        Clock::setSource([nowMs] { return nowMs; });
        QCOMPARE(StringUtil::timeToMdhm("2024-05-15 11:50:00"), QString("10分钟前"));
        // 27.5 hours back, yet still yesterday by date. The "T" between date and time is accepted
        // as well as a space.
        QCOMPARE(StringUtil::timeToMdhm("2024-05-14T08:30:00"), QString("昨天 08:30"));
        QCOMPARE(StringUtil::timeToMdhm(""), QString());
        // Text that cannot be parsed gives an empty string, the same as empty input.
        QCOMPARE(StringUtil::timeToMdhm("garbage"), QString());
        // Gives the full date even for yesterday, and cuts the seconds off: 08:30:59 stays 08:30.
        QCOMPARE(StringUtil::timeToYMdhm("2024-05-14 08:30:59"), QString("2024-05-14 08:30"));
        QCOMPARE(StringUtil::timeToYMdhm(""), QString());
    }
};
MIVORA_TEST(TstTimelineUtil)
#include "tst_timeline_util.moc"
