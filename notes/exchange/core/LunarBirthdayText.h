#pragma once
// SEAM: the book's text of a lunar birthday ("农历1985年八月十五", "农历闰四月初五") and the
// value of a vCard's X-ALTBDAY;CALSCALE=chinese ("1985-08-15", "--0815", a leap month marked
// with "L" after the month: "1985-04L-05"). The birthdays code owns the book's form; until its
// parser and formatter are here, this keeps the same canonical text so that vCards read and
// written now stay right when it replaces these two functions.

#include <QString>

namespace notes {

struct LunarDay {
  int year = 0;  // 0: not known
  int month = 0;  // 1..12
  bool leap = false;
  int day = 0;  // 1..30
};

// The book's text for a lunar day: "农历" + [year "年"] + ["闰"] + month name + day name.
QString LunarBirthdayText(const LunarDay& d);
// Reads the book's text back (simplified or traditional); false when it is not a lunar date.
bool ParseLunarBirthdayText(const QString& text, LunarDay& out);

// X-ALTBDAY;CALSCALE=chinese values.
bool ParseLunarVCardDate(const QString& value, LunarDay& out);
QString LunarVCardDate(const LunarDay& d);

}  // namespace notes
