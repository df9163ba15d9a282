#include <gtest/gtest.h>

#include <string>

#include "calendar/lunar/ChineseDate.h"

namespace calendar {
namespace {

std::string LunInput(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month < 0 ? -month : month, day);
  return std::string(buf) + (month < 0 ? "R" : "");
}

TEST(ChineseDateTest, DateTextAndYearNames) {
  ChineseDate cd;
  struct Case {
    int month, day;
    const char* text;
  };
  for (const Case& c :
       {Case{1, 15, "正月十五"}, Case{-4, 5, "闰四月初五"}, Case{12, 30, "腊月三十"}, Case{11, 1, "冬月初一"},
        Case{13, 1, ""}, Case{-13, 1, ""}, Case{0, 1, ""}, Case{1, 31, ""}, Case{1, 0, ""}})
    EXPECT_EQ(cd.DateText(c.month, c.day), c.text) << c.month << "/" << c.day;
  EXPECT_EQ(cd.YearName(1984), "甲子年");
  EXPECT_EQ(cd.AnimalName(1984), "鼠");
  EXPECT_EQ(cd.YearName(2002), "壬午年");
  EXPECT_EQ(cd.AnimalName(2002), "马");

  ChineseDate trad(LunarLanguage::Traditional);
  EXPECT_EQ(trad.DateText(-12, 30), "閏臘月三十");
  EXPECT_EQ(trad.AnimalName(2012), "龍");
  EXPECT_EQ(trad.YearName(2012), "壬辰年");
}

TEST(ChineseDateTest, LocaleNames) {
  struct Case {
    const char* name;
    LunarLanguage lang;
  };
  for (const Case& c :
       {Case{"zh_TW.UTF-8", LunarLanguage::Traditional}, Case{"zh_HK", LunarLanguage::Traditional},
        Case{"zh-Hant-MO", LunarLanguage::Traditional}, Case{"zh_CN.UTF-8", LunarLanguage::Simplified},
        Case{"zh_SG", LunarLanguage::Simplified}, Case{"zh-Hans-HK", LunarLanguage::Simplified},
        Case{"en_US.UTF-8", LunarLanguage::Simplified}, Case{"C", LunarLanguage::Simplified}})
    EXPECT_EQ(LunarLanguageForLocaleName(c.name), c.lang) << c.name;
}

// Gregorian to lunar, around the range ends, new years (of corrected years among them), leap
// months and 31 December.
TEST(ChineseDateTest, Sol2Lun) {
  struct Case {
    SolarDate sol;
    int year, month, day;
    const char* text;
    const char* tgdz;
    const char* animal;
  };
  const Case cases[] = {
      {{1910, 1, 1}, 1909, 11, 20, "冬月二十", "己酉年", "鸡"},
      {{1984, 2, 2}, 1984, 1, 1, "正月初一", "甲子年", "鼠"},
      {{2012, 1, 23}, 2012, 1, 1, "正月初一", "壬辰年", "龙"},
      {{2012, 1, 22}, 2011, 12, 29, "腊月廿九", "辛卯年", "兔"},
      {{2015, 2, 19}, 2015, 1, 1, "正月初一", "乙未年", "羊"},
      {{2023, 1, 22}, 2023, 1, 1, "正月初一", "癸卯年", "兔"},
      {{2023, 1, 21}, 2022, 12, 30, "腊月三十", "壬寅年", "虎"},
      {{2020, 5, 22}, 2020, 4, 30, "四月三十", "庚子年", "鼠"},
      {{2020, 5, 23}, 2020, -4, 1, "闰四月初一", "庚子年", "鼠"},
      {{2020, 6, 21}, 2020, 5, 1, "五月初一", "庚子年", "鼠"},
      {{2033, 12, 22}, 2033, -11, 1, "闰冬月初一", "癸丑年", "牛"},
      // Before the new year, inside the previous year's leap month: the backward walk.
      {{2034, 1, 1}, 2033, -11, 11, "闰冬月十一", "癸丑年", "牛"},
      {{2023, 12, 31}, 2023, 11, 19, "冬月十九", "癸卯年", "兔"},
      {{2024, 12, 31}, 2024, 12, 1, "腊月初一", "甲辰年", "龙"},
  };
  for (const Case& c : cases) {
    ChineseDate cd;
    cd.SetSolDate(c.sol);
    ASSERT_TRUE(cd.Sol2Lun()) << c.sol.year << "-" << c.sol.month << "-" << c.sol.day;
    EXPECT_EQ(cd.LunarYear(), c.year) << c.text;
    EXPECT_EQ(cd.LunarMonth(), c.month) << c.text;
    EXPECT_EQ(cd.LunarDay(), c.day) << c.text;
    EXPECT_EQ(cd.LunDate(), c.text);
    EXPECT_EQ(cd.TgDz(), c.tgdz);
    EXPECT_EQ(cd.Animal(), c.animal);
  }
  for (SolarDate bad : {SolarDate{1909, 12, 31}, SolarDate{1909, 1, 1}, SolarDate{2071, 1, 1},
                        SolarDate{2071, 12, 31}, SolarDate{2023, 2, 29}}) {
    ChineseDate cd;
    cd.SetSolDate(bad);
    EXPECT_FALSE(cd.Sol2Lun()) << bad.year << "-" << bad.month << "-" << bad.day;
  }
}

TEST(ChineseDateTest, Lun2Sol) {
  struct Case {
    const char* input;
    SolarDate sol;  // year 0: the conversion fails
    const char* text;
  };
  const Case cases[] = {
      {"19840115", {1984, 2, 16}, "正月十五"},
      {"20200401R", {2020, 5, 23}, "闰四月初一"},
      {"20200401r", {2020, 5, 23}, "闰四月初一"},
      {"R20200401", {2020, 5, 23}, "闰四月初一"},
      {"2020R0401", {2020, 5, 23}, "闰四月初一"},
      {"20200501", {2020, 6, 21}, "五月初一"},
      {"20120101", {2012, 1, 23}, "正月初一"},
      {"20231119", {2023, 12, 31}, "冬月十九"},
      {"20241201", {2024, 12, 31}, "腊月初一"},
      {"20331101R", {2033, 12, 22}, "闰冬月初一"},
      {"20331111R", {2034, 1, 1}, "闰冬月十一"},
      // Day 30 of a 29-day month does not exist (腊月 2024 has 29 days, so its "day 30"
      // would be 正月初一 2025); nor does day 30 of a 29-day leap month (闰二月 2023).
      {"20241229", {2025, 1, 28}, "腊月廿九"},
      {"20241230", {}, ""},
      {"20230230R", {}, ""},
      {"20230229R", {2023, 4, 19}, "闰二月廿九"},
      {"20200430", {2020, 5, 22}, "四月三十"},
      // The last days of lunar 2070 lie in 2071.
      {"20701229", {2071, 1, 29}, "腊月廿九"},
      {"20701230", {2071, 1, 30}, "腊月三十"},
      {"20021301", {}, ""},
      {"20020000", {}, ""},
      {"20020100", {}, ""},
      {"20020131", {}, ""},
      {"20020405R", {}, ""},  // 2002 has no leap month
      {"20200501R", {}, ""},  // 2020's leap month follows month 4
      {"19091201", {}, ""},
      {"20710101", {}, ""},
      {"", {}, ""},
      {"abcdefgh", {}, ""},
  };
  for (const Case& c : cases) {
    ChineseDate cd;
    cd.SetLunDate(c.input);
    const bool ok = cd.Lun2Sol();
    EXPECT_EQ(ok, c.sol.year != 0) << c.input;
    if (!ok) continue;
    EXPECT_EQ(cd.SolDate(), c.sol) << c.input;
    EXPECT_EQ(cd.LunDate(), c.text) << c.input;
  }
}

TEST(ChineseDateTest, FailureIsSticky) {
  ChineseDate cd;
  cd.SetSolDate({2002, 5, 2});
  ASSERT_TRUE(cd.Sol2Lun());
  EXPECT_EQ(cd.LunDate(), "三月二十");

  // Out of range: false, the properties of the last conversion stay.
  cd.SetSolDate({1909, 6, 1});
  EXPECT_FALSE(cd.Sol2Lun());
  EXPECT_EQ(cd.LunDate(), "三月二十");
  EXPECT_EQ(cd.TgDz(), "壬午年");

  // Every later conversion fails too and empties the texts.
  cd.SetSolDate({2002, 5, 2});
  EXPECT_FALSE(cd.Sol2Lun());
  EXPECT_EQ(cd.LunDate(), "");
  EXPECT_EQ(cd.TgDz(), "");
  EXPECT_EQ(cd.Animal(), "");
  cd.SetLunDate("20020320");
  EXPECT_FALSE(cd.Lun2Sol());
  EXPECT_EQ(cd.LunDate(), "");
  EXPECT_EQ(cd.SolDate(), (SolarDate{2002, 5, 2}));

  // A missing leap month fails after the check and empties the texts at once.
  ChineseDate leap;
  leap.SetLunDate("20020405R");
  EXPECT_FALSE(leap.Lun2Sol());
  EXPECT_TRUE(leap.Failed());
  EXPECT_EQ(leap.LunDate(), "");
}

// Each lunar year's new-year day plus its length reaches the next year's new-year day.
TEST(ChineseDateTest, YearTableIsConsistent) {
  for (int y = kFirstTableYear; y < kLastTableYear; ++y) {
    LunarYearInfo info, next;
    ASSERT_TRUE(LoadLunarYear(y, info));
    ASSERT_TRUE(LoadLunarYear(y + 1, next));
    EXPECT_EQ(info.newYearOffset + info.YearLength(), (IsLeapYear(y) ? 366 : 365) + next.newYearOffset) << y;
    EXPECT_TRUE(info.leapMonthLength == 0 ? info.leapMonth == 13
                                          : info.leapMonth >= 1 && info.leapMonth <= 12)
        << y;
  }
  LunarYearInfo none;
  EXPECT_FALSE(LoadLunarYear(1908, none));
  EXPECT_FALSE(LoadLunarYear(2072, none));
}

// Every day of the range converts, advances the lunar date by one day, and converts back.
TEST(ChineseDateTest, RoundTripWholeRange) {
  SolarDate d{kFirstYear, 1, 1};
  int prevMonth = 0, prevDay = 0, days = 0;
  while (d.year <= kLastYear) {
    ChineseDate cd;
    cd.SetSolDate(d);
    ASSERT_TRUE(cd.Sol2Lun()) << d.year << "-" << d.month << "-" << d.day;
    if (days > 0) {
      const bool nextDay = cd.LunarMonth() == prevMonth && cd.LunarDay() == prevDay + 1;
      const bool newMonth = cd.LunarDay() == 1 && (prevDay == 29 || prevDay == 30);
      ASSERT_TRUE(nextDay || newMonth) << d.year << "-" << d.month << "-" << d.day;
    }
    prevMonth = cd.LunarMonth();
    prevDay = cd.LunarDay();

    ChineseDate back;
    back.SetLunDate(LunInput(cd.LunarYear(), cd.LunarMonth(), cd.LunarDay()));
    if (cd.LunarYear() >= kFirstYear) {
      ASSERT_TRUE(back.Lun2Sol()) << back.LunDate();
      ASSERT_EQ(back.SolDate(), d);
      ASSERT_EQ(back.LunDate(), cd.LunDate());
    }
    ++days;
    if (++d.day > SolarMonthLength(d.year, d.month)) {
      d.day = 1;
      if (++d.month > 12) {
        d.month = 1;
        ++d.year;
      }
    }
  }
  EXPECT_EQ(days, 161 * 365 + 40);  // 40 leap days, 1912-2068
}

}  // namespace
}  // namespace calendar
