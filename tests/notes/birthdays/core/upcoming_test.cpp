#include "notes/birthdays/core/Upcoming.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"

namespace notes {
namespace {

TEST(UpcomingTest, SolarForms) {
  struct Case {
    const char16_t* text;
    std::optional<SolarBirthday> expected;
  };
  const Case cases[] = {
      {u"1975-3-4", SolarBirthday{1975, 3, 4}},
      {u"1975/03/04", SolarBirthday{1975, 3, 4}},
      {u"2002 - 5 - 20", SolarBirthday{2002, 5, 20}},
      {u"1975年3月4日", SolarBirthday{1975, 3, 4}},
      {u"3/4/1975", SolarBirthday{1975, 3, 4}},
      {u"25/4/1975", SolarBirthday{1975, 4, 25}},
      {u"75-3-4", SolarBirthday{1975, 3, 4}},
      {u"3-4", SolarBirthday{0, 3, 4}},
      {u"3月4日", SolarBirthday{0, 3, 4}},
      {u"2-29", SolarBirthday{0, 2, 29}},
      {u"1975", std::nullopt},
      {u"1975-3", std::nullopt},
      {u"1975-2-30", std::nullopt},
      {u"13-1", std::nullopt},
      {u"abc", std::nullopt},
      {u"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseSolarBirthday(QString::fromUtf16(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

// A fixed "today" a week before the lunar new year of 2026, 40 days ahead: a day-30 birthday
// whose month has 29 days this year, a leap-month birthday in a year without that leap month,
// solar and lunar ages.
TEST(UpcomingTest, AcrossTheLunarNewYear) {
  const std::vector<BirthdayEntry> entries = {
      {1, QStringLiteral("甲"), QStringLiteral("1985-02-10")},
      {2, QStringLiteral("乙"), QStringLiteral("农历1980年腊月三十")},  // 腊月 2025 has 29 days
      {3, QStringLiteral("丙"), QStringLiteral("农历2025年正月初一")},
      {4, QStringLiteral("丁"), QStringLiteral("农历正月初三")},
      {5, QStringLiteral("戊"), QStringLiteral("2-29")},
      {6, QStringLiteral("己"), QStringLiteral("1990-3-1")},
      {7, QStringLiteral("庚"), QStringLiteral("农历2023年闰二月初一")},  // 2026 has no 闰二月
      {8, QStringLiteral("辛"), QStringLiteral("1990-3-25")},            // 43 days away
      {9, QStringLiteral("壬"), QStringLiteral("2030-2-20")},            // not born yet
      {10, QStringLiteral("癸"), QStringLiteral("1990-1-5")},            // passed this year
      {11, QStringLiteral("子"), QStringLiteral("不详")},
  };
  const std::vector<UpcomingBirthday> list = UpcomingBirthdays(entries, QDate(2026, 2, 10), 40);
  struct Expect {
    int id;
    QDate date;
    int daysLeft;
    int age;
    bool lunar;
  };
  const Expect expected[] = {
      {1, QDate(2026, 2, 10), 0, 41, false},  {2, QDate(2026, 2, 16), 6, 45, true},
      {3, QDate(2026, 2, 17), 7, 1, true},    {4, QDate(2026, 2, 19), 9, -1, true},
      {5, QDate(2026, 2, 28), 18, -1, false}, {6, QDate(2026, 3, 1), 19, 36, false},
      {7, QDate(2026, 3, 19), 37, 3, true},
  };
  ASSERT_EQ(list.size(), std::size(expected));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].id, expected[i].id) << i;
    EXPECT_EQ(list[i].date, expected[i].date) << i;
    EXPECT_EQ(list[i].daysLeft, expected[i].daysLeft) << i;
    EXPECT_EQ(list[i].age, expected[i].age) << i;
    EXPECT_EQ(list[i].lunar, expected[i].lunar) << i;
  }
  EXPECT_EQ(list[1].stored, QStringLiteral("农历1980年腊月三十"));
  EXPECT_EQ(list[1].listText, QStringLiteral("乙"));
  // No days ahead: only today's.
  EXPECT_EQ(UpcomingBirthdays(entries, QDate(2026, 2, 10), 0).size(), 1u);
}

// A leap-month birthday falls in the leap month when the year has it.
TEST(UpcomingTest, LeapMonthYear) {
  const std::vector<BirthdayEntry> entries = {
      {1, QStringLiteral("闰"), QStringLiteral("农历闰冬月十五")},
      {2, QStringLiteral("平"), QStringLiteral("农历冬月十五")},
  };
  const auto list = UpcomingBirthdays(entries, QDate(2033, 12, 20), 30);  // 2033 has 闰冬月
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, 1);
  EXPECT_EQ(list[0].date, QDate(2034, 1, 5));
  // 29 February in a common year: the 28th.
  Birthday feb29{false, {2000, 2, 29}, {}};
  int age = 0;
  EXPECT_EQ(NextOccurrence(feb29, QDate(2027, 1, 1), &age), QDate(2027, 2, 28));
  EXPECT_EQ(age, 27);
  EXPECT_EQ(NextOccurrence(feb29, QDate(2028, 2, 29), &age), QDate(2028, 2, 29));
}

TEST(UpcomingTest, ReadsTheBirthdayFieldOfABook) {
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  const FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  const int field = BirthdayField(layout);
  ASSERT_EQ(field, 5);
  Book book;
  ASSERT_TRUE(book.create(layout).ok());
  const auto add = [&](const QString& name, const QString& nick, const QString& birthday) {
    RecordData r;
    r.fields[3] = name;
    r.fields[1] = nick;
    r.fields[size_t(field)] = birthday;
    EXPECT_TRUE(WriteRecord(book.db(), layout, r).ok());
    return r.id;
  };
  const int a = add(QStringLiteral("张三"), QStringLiteral("小张"), QStringLiteral("农历1985年八月十五"));
  add(QStringLiteral("李四"), QString(), QString());
  const int c = add(QStringLiteral("王五"), QString(), QStringLiteral("1990-3-1"));
  std::vector<BirthdayEntry> entries;
  ASSERT_TRUE(ReadBirthdays(book.db(), field, entries).ok());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, a);
  EXPECT_EQ(entries[0].listText, QStringLiteral("张三[小张]"));
  EXPECT_EQ(entries[0].stored, QStringLiteral("农历1985年八月十五"));
  EXPECT_EQ(entries[1].id, c);
  FieldLayout none = layout;
  for (QChar& t : none.FieldTypes) t = u'S';
  EXPECT_EQ(BirthdayField(none), 0);
}

}  // namespace
}  // namespace notes
