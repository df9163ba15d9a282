#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include "calendar/app/CalendarCore.h"
#include "calendar/app/CalendarText.h"
#include "calendar/lunar/ChineseDate.h"

namespace calendar {
namespace {

const QLocale kChina(QLocale::Chinese, QLocale::China);

class CalendarCoreTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentLanguage(LunarLanguage::Simplified); }
};

TEST_F(CalendarCoreTest, StringTableHasBothLanguagesAndMatchesTheEngine) {
  for (int id : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
                 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137}) {
    EXPECT_FALSE(CalText(id, LunarLanguage::Simplified).isEmpty()) << id;
    EXPECT_FALSE(CalText(id, LunarLanguage::Traditional).isEmpty()) << id;
  }
  for (LunarLanguage lang : {LunarLanguage::Simplified, LunarLanguage::Traditional})
    for (int id : {101, 102, 103, 104, 105, 106, 117, 135, 136})
      EXPECT_EQ(CalText(id, lang).toStdString(), NameTableText(lang, id)) << id;
  EXPECT_EQ(CalText(130, LunarLanguage::Simplified), QStringLiteral("Orvik日历"));
  EXPECT_EQ(CalText(130, LunarLanguage::Traditional), QStringLiteral("Orvik日曆"));

  EXPECT_EQ(LanguageForLocale(QLocale(QLocale::Chinese, QLocale::Taiwan)), LunarLanguage::Traditional);
  EXPECT_EQ(LanguageForLocale(QLocale(QLocale::Chinese, QLocale::HongKong)), LunarLanguage::Traditional);
  EXPECT_EQ(LanguageForLocale(QLocale(QLocale::Chinese, QLocale::Macao)), LunarLanguage::Traditional);
  EXPECT_EQ(LanguageForLocale(kChina), LunarLanguage::Simplified);
  EXPECT_EQ(LanguageForLocale(QLocale(QLocale::English, QLocale::UnitedStates)), LunarLanguage::Simplified);
}

TEST_F(CalendarCoreTest, PageGeometry) {
  // 1 February 2026 is a Sunday: column 0, row 0, in red.
  ASSERT_EQ(QDate(2026, 2, 1).dayOfWeek(), 7);
  MonthPage feb = BuildMonthPage(2026, 2, LunarLanguage::Simplified);
  ASSERT_EQ(feb.cells.size(), 28u);
  const DayCell& first = feb.cells.front();
  EXPECT_EQ(first.column, 0);
  EXPECT_EQ(first.row, 0);
  EXPECT_EQ(first.rightX, 360);
  EXPECT_EQ(first.topY, 1000);
  EXPECT_TRUE(first.sunday);
  EXPECT_EQ(first.numberX, 320);  // one digit: x - 40
  EXPECT_FALSE(feb.cells[1].sunday);
  EXPECT_EQ(feb.cells.back().row, 3);

  // March 2025: 31 days from a Saturday, six rows, the last at 3000 twips.
  ASSERT_EQ(QDate(2025, 3, 1).dayOfWeek(), 6);
  MonthPage mar = BuildMonthPage(2025, 3, LunarLanguage::Simplified);
  ASSERT_EQ(mar.cells.size(), 31u);
  EXPECT_EQ(mar.cells.front().column, 6);
  EXPECT_EQ(mar.cells.front().rightX, 6 * 486 + 360);
  const DayCell& last = mar.cells.back();
  EXPECT_EQ(last.row, 5);
  EXPECT_EQ(last.topY, 3000);
  EXPECT_EQ(last.column, 1);
  EXPECT_EQ(last.numberX, last.rightX - 90);  // two digits
  EXPECT_EQ(last.lunarY, 3180);
}

TEST_F(CalendarCoreTest, LunarTextsAndLabel2) {
  struct Case {
    int year, month;
    const char* label2;
    int monthStartDay;  // a day whose cell shows a lunar month name
    const char* monthName;
    int starts;  // cells that show a month name
  };
  const Case cases[] = {
      // The page opens on lunar new year's day and no second month starts: no 大/小.
      {2022, 2, "壬寅年正月", 1, "正月", 1},
      // A lunar new year inside the page; the page's first month (腊月) had 30 days.
      {2023, 1, "壬寅年腊月大", 22, "正月", 1},
      {2014, 1, "癸巳年腊月大", 31, "正月", 2},
      // The leap fourth month of 2020 starts on the 23rd; the fourth month before it had 30 days.
      {2020, 5, "庚子年四月大", 23, "闰四月", 1},
      // The 2024 twelfth month has 29 days (new year on 29 January 2025).
      {2025, 1, "甲辰年腊月小", 29, "正月", 1},
  };
  for (const Case& c : cases) {
    const MonthPage page = BuildMonthPage(c.year, c.month, LunarLanguage::Simplified);
    EXPECT_EQ(page.label2, QString::fromUtf8(c.label2)) << c.year << "-" << c.month;
    const DayCell& cell = page.cells[size_t(c.monthStartDay - 1)];
    EXPECT_TRUE(cell.lunarMonthStart) << c.year << "-" << c.month;
    EXPECT_EQ(cell.lunarText, QString::fromUtf8(c.monthName));
    EXPECT_EQ(cell.lunarX, cell.rightX - 90 * int(cell.lunarText.size()));
    int starts = 0;
    for (const DayCell& d : page.cells) starts += d.lunarMonthStart ? 1 : 0;
    EXPECT_EQ(starts, c.starts) << c.year;
  }
  // Every day name agrees with the engine.
  const MonthPage page = BuildMonthPage(2020, 5, LunarLanguage::Simplified);
  for (const DayCell& d : page.cells) {
    ChineseDate cd;
    cd.SetSolDate({2020, 5, d.solarDay});
    ASSERT_TRUE(cd.Sol2Lun());
    const QString full = QString::fromStdString(cd.LunDate());
    EXPECT_TRUE(d.lunarMonthStart ? full.endsWith(QStringLiteral("初一")) && full.startsWith(d.lunarText)
                                  : full.endsWith(d.lunarText))
        << d.solarDay;
  }
}

TEST_F(CalendarCoreTest, Navigation) {
  EXPECT_EQ(PrevMonth({1910, 1}), (YearMonth{1910, 1}));
  EXPECT_EQ(PrevMonth({1911, 1}), (YearMonth{1910, 12}));
  EXPECT_EQ(PrevMonth({2000, 5}), (YearMonth{2000, 4}));
  EXPECT_EQ(NextMonth({2070, 12}), (YearMonth{2070, 12}));
  EXPECT_EQ(NextMonth({2069, 12}), (YearMonth{2070, 1}));
  EXPECT_EQ(PrevYear({1910, 6}), (YearMonth{1910, 6}));
  EXPECT_EQ(PrevYear({1911, 6}), (YearMonth{1910, 6}));
  EXPECT_EQ(NextYear({2070, 6}), (YearMonth{2070, 6}));
  EXPECT_EQ(NextYear({2069, 6}), (YearMonth{2070, 6}));
}

TEST_F(CalendarCoreTest, EntryRules) {
  struct Case {
    const char* text;
    EntryAction action;
    int value;
  };
  for (const Case& c : {Case{"30", EntryAction::Accept, 2030}, Case{"31", EntryAction::Accept, 1931},
                        Case{"00", EntryAction::Accept, 2000}, Case{"99", EntryAction::Accept, 1999},
                        Case{"1910", EntryAction::Accept, 1910}, Case{"2070", EntryAction::Accept, 2070},
                        Case{"1909", EntryAction::Clear, 0}, Case{"2071", EntryAction::Clear, 0},
                        Case{"", EntryAction::Hide, 0}, Case{"5", EntryAction::Ignore, 0},
                        Case{"123", EntryAction::Ignore, 0}, Case{"20701", EntryAction::Ignore, 0}}) {
    const EntryResult r = YearEntry(QString::fromLatin1(c.text));
    EXPECT_EQ(r.action, c.action) << c.text;
    if (c.action == EntryAction::Accept) {
      EXPECT_EQ(r.value, c.value) << c.text;
    }
  }
  for (const Case& c : {Case{"1", EntryAction::Accept, 1}, Case{"12", EntryAction::Accept, 12},
                        Case{"05", EntryAction::Accept, 5}, Case{"0", EntryAction::Clear, 0},
                        Case{"13", EntryAction::Clear, 0}, Case{"", EntryAction::Hide, 0}}) {
    const EntryResult r = MonthEntry(QString::fromLatin1(c.text));
    EXPECT_EQ(r.action, c.action) << c.text;
    if (c.action == EntryAction::Accept) {
      EXPECT_EQ(r.value, c.value) << c.text;
    }
  }
  EXPECT_TRUE(EntryKeyAllowed(Qt::Key_7, QStringLiteral("7")));
  EXPECT_TRUE(EntryKeyAllowed(Qt::Key_Backspace, QStringLiteral("\b")));
  EXPECT_TRUE(EntryKeyAllowed(Qt::Key_Return, QStringLiteral("\r")));
  EXPECT_FALSE(EntryKeyAllowed(Qt::Key_A, QStringLiteral("a")));
  EXPECT_FALSE(EntryKeyAllowed(Qt::Key_Minus, QStringLiteral("-")));
  EXPECT_FALSE(EntryKeyAllowed(Qt::Key_unknown, QStringLiteral("３")));  // full-width digit
}

TEST_F(CalendarCoreTest, SearchTexts) {
  const auto L = SearchMode::LunarToSolar;
  const auto S = SearchMode::SolarToLunar;
  struct Case {
    SearchMode mode;
    const char *y, *m, *d;
    bool leap;
    std::optional<QString> text;
  };
  const Case cases[] = {
      {L, "2024", "12", "29", false, QStringLiteral("2025年1月28日 除夕")},
      {L, "2024", "12", "30", false, CalText(116)},  // day 30 of a 29-day month does not exist
      {L, "2020", "4", "1", true, QStringLiteral("2020年5月23日")},
      {L, "30", "1", "1", false, QStringLiteral("1930年1月30日 春节")},  // two digits: 1930 here
      {L, "29", "1", "1", false, QStringLiteral("2029年2月13日 春节")},
      {L, "1909", "1", "1", false, CalText(113)},
      {L, "2071", "1", "1", false, CalText(113)},
      {L, "2002", "13", "1", false, CalText(114)},
      {L, "2002", "0", "1", false, CalText(114)},
      {L, "2002", "1", "31", false, CalText(115)},
      {L, "2002", "1", "0", false, CalText(115)},
      {L, "2002", "4", "5", true, CalText(116)},  // no leap fourth month in 2002
      {L, "200", "1", "1", false, std::nullopt},
      {L, "", "1", "1", false, std::nullopt},
      {L, "2002", "", "1", false, std::nullopt},
      {L, "2002", "1", "", false, std::nullopt},
      {S, "2002", "5", "3", false, QStringLiteral("壬午年(马)三月廿一")},
      {S, "2020", "05", "23", false, QStringLiteral("庚子年(鼠)闰四月初一")},
      {S, "30", "1", "30", false, QStringLiteral("庚午年(马)正月初一 春节")},  // 1930
      {S, "2002", "2", "30", false, CalText(116)},
      {S, "2002", "", "1", false, CalText(116)},
      {S, "abcd", "1", "1", false, CalText(116)},
      {S, "1909", "5", "1", false, CalText(113)},
      {S, "2071", "1", "1", false, CalText(113)},
  };
  for (const Case& c : cases) {
    SearchInput in{c.mode, QString::fromUtf8(c.y), QString::fromUtf8(c.m), QString::fromUtf8(c.d), c.leap};
    EXPECT_EQ(SearchDate(in, LunarLanguage::Simplified, kChina), c.text)
        << (c.mode == L ? "L " : "S ") << c.y << "-" << c.m << "-" << c.d;
  }
}

// Terms and festivals in the page: festival first, then the month name, then the term; each in
// its own kind, and only the lunar text when marks are off.
TEST_F(CalendarCoreTest, PageShowsTermsAndFestivals) {
  const MonthPage dec = BuildMonthPage(2026, 12, LunarLanguage::Simplified);
  ASSERT_EQ(dec.cells.size(), 31u);
  const DayCell& dongzhi = dec.cells[21];
  EXPECT_EQ(dongzhi.term, QStringLiteral("冬至"));
  EXPECT_EQ(ShownLunarText(dongzhi, true).text, QStringLiteral("冬至"));
  EXPECT_EQ(ShownLunarText(dongzhi, true).kind, CellTextKind::Term);
  EXPECT_EQ(ShownLunarText(dongzhi, false).text, QStringLiteral("十四"));
  EXPECT_EQ(ShownLunarText(dec.cells[6], true).text, QStringLiteral("大雪"));
  int marked = 0;
  for (const DayCell& c : dec.cells) marked += ShownLunarText(c, true).kind == CellTextKind::Term;
  EXPECT_EQ(marked, 2);

  const MonthPage feb = BuildMonthPage(2024, 2, LunarLanguage::Traditional);
  EXPECT_EQ(ShownLunarText(feb.cells[9], true).text, QStringLiteral("春節"));  // also 正月's first day
  EXPECT_EQ(ShownLunarText(feb.cells[9], true).kind, CellTextKind::Festival);
  EXPECT_EQ(ShownLunarText(feb.cells[9], false).kind, CellTextKind::MonthStart);
  EXPECT_EQ(ShownLunarText(feb.cells[8], true).text, QStringLiteral("除夕"));
  EXPECT_EQ(ShownLunarText(feb.cells[23], true).text, QStringLiteral("元宵"));
  EXPECT_EQ(ShownLunarText(feb.cells[3], true).text, QStringLiteral("立春"));

  // The date search names them too, unless they are off.
  const SearchInput lunar{SearchMode::LunarToSolar, "2026", "8", "15", false};
  EXPECT_EQ(SearchDate(lunar, LunarLanguage::Simplified, kChina), QStringLiteral("2026年9月25日 中秋"));
  EXPECT_EQ(SearchDate(lunar, LunarLanguage::Simplified, kChina, false), QStringLiteral("2026年9月25日"));
  const SearchInput solar{SearchMode::SolarToLunar, "2026", "12", "22", false};
  EXPECT_EQ(SearchDate(solar, LunarLanguage::Simplified, kChina), QStringLiteral("丙午年(马)冬月十四 冬至"));
}

TEST_F(CalendarCoreTest, TodayLineAndLongDate) {
  // A Friday, as in the window's own example.
  EXPECT_EQ(TodayLine(QDate(2002, 5, 3), LunarLanguage::Simplified, kChina),
            QStringLiteral("今天: 2002年5月3日星期五  农历:壬午年(马)三月廿一"));
  EXPECT_EQ(TodayLine(QDate(2023, 1, 22), LunarLanguage::Traditional, kChina),
            QStringLiteral("今天: 2023年1月22日星期日  農曆:癸卯年(兔)正月初一"));
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(LongDateText(QDate(2002, 5, 3), us), QStringLiteral("May 3, 2002"));
  // On a system that is not Chinese the window's Chinese line keeps a Chinese date.
  EXPECT_EQ(TodayLine(QDate(2002, 5, 3), LunarLanguage::Simplified, DateLocale(LunarLanguage::Simplified, us)),
            QStringLiteral("今天: 2002年5月3日星期五  农历:壬午年(马)三月廿一"));
  EXPECT_EQ(LongDateText(QDate(2023, 1, 22), DateLocale(LunarLanguage::Traditional, us)), QStringLiteral("2023年1月22日"));
  EXPECT_EQ(DateLocale(LunarLanguage::Simplified, kChina), kChina);
}

TEST_F(CalendarCoreTest, ClockHands) {
  const QPoint c(62, 61);
  ClockHands h = ComputeHands(QTime(3, 0, 0), c);
  EXPECT_EQ(h.hourEnd, QPoint(78, 61));
  EXPECT_EQ(h.minuteEnd, QPoint(62, 35));
  EXPECT_EQ(h.secondEnd, QPoint(62, 25));
  EXPECT_EQ(h.secondTail, QPoint(62, 68));  // a fifth of the hand behind the centre
  h = ComputeHands(QTime(6, 30, 45), c);
  EXPECT_EQ(h.secondEnd, QPoint(26, 61));
  EXPECT_EQ(h.secondTail, QPoint(69, 61));
  EXPECT_EQ(h.hourEnd, QPoint(58, 76));  // half past six: 195 degrees
  EXPECT_EQ(TimeText(QTime(9, 5, 7)), QStringLiteral("9:05:07"));
  EXPECT_EQ(TimeText(QTime(23, 59, 0)), QStringLiteral("23:59:00"));
}

}  // namespace
}  // namespace calendar
