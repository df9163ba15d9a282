#include "calendar/lunar/SolarTerms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace calendar {
namespace {

enum : int {
  XiaoHan, DaHan, LiChun, YuShui, JingZhe, ChunFen, QingMing, GuYu, LiXia, XiaoMan, MangZhong, XiaZhi,
  XiaoShu, DaShu, LiQiu, ChuShu, BaiLu, QiuFen, HanLu, ShuangJiang, LiDong, XiaoXue, DaXue, DongZhi
};

// Term days as published calendars give them (China Standard Time).
TEST(SolarTermsTest, KnownDates) {
  struct Case {
    int index;
    SolarDate date;
  };
  const Case cases[] = {
      // Every term of 2024.
      {XiaoHan, {2024, 1, 6}}, {DaHan, {2024, 1, 20}}, {LiChun, {2024, 2, 4}}, {YuShui, {2024, 2, 19}},
      {JingZhe, {2024, 3, 5}}, {ChunFen, {2024, 3, 20}}, {QingMing, {2024, 4, 4}}, {GuYu, {2024, 4, 19}},
      {LiXia, {2024, 5, 5}}, {XiaoMan, {2024, 5, 20}}, {MangZhong, {2024, 6, 5}}, {XiaZhi, {2024, 6, 21}},
      {XiaoShu, {2024, 7, 6}}, {DaShu, {2024, 7, 22}}, {LiQiu, {2024, 8, 7}}, {ChuShu, {2024, 8, 22}},
      {BaiLu, {2024, 9, 7}}, {QiuFen, {2024, 9, 22}}, {HanLu, {2024, 10, 8}}, {ShuangJiang, {2024, 10, 23}},
      {LiDong, {2024, 11, 7}}, {XiaoXue, {2024, 11, 22}}, {DaXue, {2024, 12, 6}}, {DongZhi, {2024, 12, 21}},
      // Across the range.
      {XiaZhi, {1910, 6, 22}}, {DongZhi, {1910, 12, 23}}, {LiChun, {1911, 2, 5}},
      {QingMing, {1949, 4, 5}}, {DongZhi, {1949, 12, 22}}, {QingMing, {1976, 4, 4}},
      {LiChun, {1984, 2, 4}}, {ChunFen, {2000, 3, 20}}, {QiuFen, {2000, 9, 23}}, {DongZhi, {2000, 12, 21}},
      {LiChun, {2008, 2, 4}}, {LiChun, {2017, 2, 3}}, {DongZhi, {2017, 12, 22}}, {LiChun, {2021, 2, 3}},
      // 冬至 2021 came at 23:59 on the 21st: the day is the day of the moment in UTC+8.
      {DongZhi, {2021, 12, 21}}, {LiChun, {2025, 2, 3}}, {DongZhi, {2025, 12, 21}},
      {LiChun, {2026, 2, 4}}, {QingMing, {2026, 4, 5}}, {DongZhi, {2026, 12, 22}},
      {DongZhi, {2050, 12, 22}}, {LiChun, {2070, 2, 3}}, {DongZhi, {2070, 12, 21}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SolarTermDate(c.date.year, c.index), c.date) << c.date.year << " term " << c.index;
}

// The moments themselves, to the minute, where they are on record.
TEST(SolarTermsTest, Moments) {
  const auto cst = [](int y, int mo, int d, int h, int mi) {
    return JulianDay({y, mo, d}) + (h - 8) / 24.0 + mi / 1440.0;
  };
  EXPECT_NEAR(SolarTermMoment(2021, DongZhi), cst(2021, 12, 21, 23, 59), 1.0 / 1440);
  EXPECT_NEAR(SolarTermMoment(2024, LiChun), cst(2024, 2, 4, 16, 27), 1.0 / 1440);
  EXPECT_NEAR(SolarTermMoment(2024, ChunFen), cst(2024, 3, 20, 11, 6), 1.0 / 1440);
  EXPECT_NEAR(SolarTermMoment(2024, XiaZhi), cst(2024, 6, 21, 4, 51), 1.0 / 1440);
  // Every term of the range: the Sun stands at its longitude, and the terms follow in order.
  double previous = 0;
  for (int y = kFirstYear; y <= kLastYear; ++y)
    for (int i = 0; i < kSolarTermCount; ++i) {
      const double jd = SolarTermMoment(y, i);
      const double deltaT = DeltaTSeconds(y + 0.5) / 86400.0;
      const double off = std::remainder(SunApparentLongitude(jd + deltaT) - SolarTermLongitude(i), 360.0);
      ASSERT_LT(std::fabs(off), 1e-4) << y << " " << i;
      ASSERT_GT(jd - previous, 14.0) << y << " " << i;
      ASSERT_LT(jd - previous, 16.5 + (previous == 0 ? 1e9 : 0)) << y << " " << i;
      previous = jd;
      const SolarDate d = SolarTermDate(y, i);
      ASSERT_EQ(d.year, y);
      ASSERT_EQ(d.month, i / 2 + 1);
    }
}

TEST(SolarTermsTest, JulianDays) {
  EXPECT_DOUBLE_EQ(JulianDay({2000, 1, 1}), 2451544.5);
  EXPECT_DOUBLE_EQ(JulianDay({1957, 10, 4}), 2436115.5);
  for (const SolarDate d : {SolarDate{1910, 1, 1}, SolarDate{2024, 2, 29}, SolarDate{2070, 12, 31}})
    EXPECT_EQ(DateOfJulianDay(JulianDay(d) + 0.25), d);
}

TEST(SolarTermsTest, Festivals) {
  using F = Festival;
  struct Case {
    SolarDate date;
    std::vector<F> festivals;
    int term;
  };
  const Case cases[] = {
      {{2024, 1, 1}, {F::NewYearsDay}, -1},
      {{2024, 1, 18}, {F::Laba}, -1},
      {{2024, 2, 9}, {F::NewYearsEve}, -1},  // 腊月 2023 has 29 days
      {{2024, 2, 10}, {F::SpringFestival}, -1},
      {{2024, 2, 24}, {F::Lantern}, -1},
      {{2024, 4, 4}, {}, QingMing},  // 清明 is its term
      {{2024, 6, 10}, {F::DragonBoat}, -1},
      {{2024, 8, 10}, {F::Qixi}, -1},
      {{2024, 9, 17}, {F::MidAutumn}, -1},
      {{2024, 10, 11}, {F::DoubleNinth}, -1},
      {{2025, 1, 28}, {F::NewYearsEve}, -1},  // 腊月 2024 has 29 days: no 三十
      {{2026, 2, 16}, {F::NewYearsEve}, -1},
      {{2026, 9, 25}, {F::MidAutumn}, -1},
      {{2026, 12, 22}, {}, DongZhi},
      {{2009, 5, 28}, {F::DragonBoat}, -1},
      {{2009, 6, 27}, {}, -1},  // 闰五月初五: no second 端午
      {{2024, 2, 11}, {}, -1},
  };
  for (const Case& c : cases) {
    const DayMarks m = MarksOfDate(c.date);
    EXPECT_EQ(m.festivals, c.festivals) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    EXPECT_EQ(m.term, c.term) << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
  EXPECT_TRUE(MarksOfDate({1909, 12, 22}).empty());
  EXPECT_TRUE(MarksOfDate({2071, 1, 5}).empty());

  // A whole month agrees with the single days, and names come festivals first.
  const std::vector<DayMarks> feb = MarksOfMonth(2024, 2);
  ASSERT_EQ(feb.size(), 29u);
  for (int d = 1; d <= 29; ++d) EXPECT_EQ(feb[size_t(d - 1)], MarksOfDate({2024, 2, d})) << d;
  EXPECT_EQ(MarkNames(feb[3], LunarLanguage::Simplified), std::vector<std::string>{"立春"});
  EXPECT_EQ(MarkNames(feb[9], LunarLanguage::Traditional), std::vector<std::string>{"春節"});
  DayMarks both;
  both.festivals = {F::NewYearsDay};
  both.term = XiaoHan;
  EXPECT_EQ(MarkNames(both, LunarLanguage::Simplified), (std::vector<std::string>{"元旦", "小寒"}));
}

}  // namespace
}  // namespace calendar
