// The build date text: the compiler's __DATE__ form for every month, the day right-aligned in two
// places, and the UTC day of a moment given in seconds since 1970.
#include "dialogs/build_date.h"
#include "support/qtest_registry.h"

#include <QRegularExpression>
#include <QTest>

using namespace std::chrono;

// Checks the build date text against fixed expectations, given either a calendar date or a count
// of seconds. Qt Test runs each slot that has a `_data` partner once per row of that table, and
// QFETCH picks up the row's columns by name. The last slot has no fixed date to expect, so it
// checks only the form of the text.
class BuildDateTest : public QObject {
  Q_OBJECT

private slots:
  void EveryMonthOnTheNinthAndTheTwentyFifth() {
    const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (unsigned m = 1; m <= 12; ++m) {
      const QString name = names[m - 1];
      // Day 9 gives two blanks after the month: the separator and the padding that keeps the day
      // two places wide.
      QCOMPARE(QString::fromStdString(FormatBuildDate(year(2026) / month(m) / day(9))),
               name + "  9 2026");
      QCOMPARE(QString::fromStdString(FormatBuildDate(year(2026) / month(m) / day(25))),
               name + " 25 2026");
    }
  }

  void DayAndYearFields_data() {
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("text");
    QTest::newRow("first of the month") << 1996 << 4 << 1 << "Apr  1 1996";
    QTest::newRow("tenth") << 2026 << 12 << 10 << "Dec 10 2026";
    QTest::newRow("last of the month") << 2027 << 1 << 31 << "Jan 31 2027";
    QTest::newRow("leap day") << 2028 << 2 << 29 << "Feb 29 2028";
    QTest::newRow("year below 1000 keeps four digits") << 999 << 7 << 4 << "Jul  4 0999";
    // 2027 is no leap year. The chrono `/` operators do not validate, so the impossible date
    // reaches FormatBuildDate, which must answer with a placeholder of the same 11 characters.
    QTest::newRow("no such day") << 2027 << 2 << 29 << "??? ?? ????";
    QTest::newRow("no such month") << 2027 << 13 << 1 << "??? ?? ????";
  }

  void DayAndYearFields() {
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(QString, text);
    QCOMPARE(
        QString::fromStdString(FormatBuildDate(year(y) / month(unsigned(m)) / day(unsigned(d)))),
        text);
  }

  void SecondsSince1970GiveTheUtcDay_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("the epoch") << qint64(0) << "Jan  1 1970";
    // Guards the rounding: -1 / 86400 truncates to day 0, but the moment belongs to day -1.
    QTest::newRow("a second before it") << qint64(-1) << "Dec 31 1969";
    QTest::newRow("start of the 9th") << qint64(1796774400) << "Dec  9 2026";
    // 1796774400 + 86399, the last second of that UTC day.
    QTest::newRow("end of the 9th") << qint64(1796860799) << "Dec  9 2026";
    QTest::newRow("next day") << qint64(1796860800) << "Dec 10 2026";
    QTest::newRow("noon on the 25th") << qint64(1798200000) << "Dec 25 2026";
    QTest::newRow("leap day") << qint64(1835416800) << "Feb 29 2028";
    QTest::newRow("after a century leap year") << qint64(951868800) << "Mar  1 2000";
    // Larger than 2147483647, so seconds narrowed to a signed 32-bit integer would fail here.
    QTest::newRow("past 2038") << qint64(4102444800) << "Jan  1 2100";
  }

  void SecondsSince1970GiveTheUtcDay() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(FormatBuildDate(std::int64_t{seconds})), text);
  }

  void ThisBuildHasADateOfThatForm() {
    const QString date = BuildDate();
    QVERIFY2(QRegularExpression("^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                "( [1-9]|[12][0-9]|3[01]) [0-9]{4}$")
                 .match(date)
                 .hasMatch(),
             qPrintable(date));
  }
};

KESTRAVO_QTEST(BuildDateTest)
#include "build_date_test.moc"
