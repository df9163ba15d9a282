#pragma once
// Rules for what a field box holds: the number and date syntax, the normalisation of typed
// values by type letter, the content tests that enable the Internet and e-mail commands, and
// the addresses those commands open. Pure functions over Qt Core; no widgets.

#include <QDate>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

namespace notes {

// Number syntax: optional blanks, an optional sign, digits with at most one decimal point (at
// least one digit), an optional exponent ("e" or "E", optional sign, digits), optional blanks.
// No thousands separators, currency signs or hexadecimal forms.
bool IsNumberText(QStringView text);

// A date recognised in a text, with where its year was written.
struct DateText {
  QDate date;
  qsizetype yearPos = 0;  // position of the year's digits in the text
  qsizetype yearLen = 0;  // 2 or 4
};

// Date syntax, with optional blanks around every part:
// - three numbers joined by "-", "/" or ".": year-month-day when the first has four digits;
//   month-day-year or day-month-year when the last has four digits; with only short numbers,
//   year-month-day first, then month-day-year, then day-month-year (the first valid reading wins);
// - two numbers joined the same way when one of them is a four-digit year (year-month or
//   month-year; the day is the first);
// - "Y年M月D日" or "Y年M月" ("日" optional).
// A year has two or four digits (two digits: 00-29 are 20xx, 30-99 are 19xx), month and day one
// or two digits; the date must exist. A month-day without a year is not a date: its meaning
// would change with the current year.
std::optional<DateText> ParseDateText(QStringView text);
inline bool IsDateText(QStringView text) { return ParseDateText(text).has_value(); }

// A month and day without a year: "5-20", "5/20", "5.20" (month-day, or day-month when that is
// the only valid reading), "5月20日" ("日" optional). The day must exist in some year.
struct MonthDay {
  int month = 0;
  int day = 0;
};
std::optional<MonthDay> ParseYearlessDate(QStringView text);

// What a date field stores of a typed text (docs/field-values.md): a lunar date in its canonical
// form (NormaliseLunarDate, docs/birthdays.md), a bare year widened to four
// digits, a date in the form typed with its year widened to four digits ("." becomes " - "), a
// month-day without a year as typed; anything else is no date and gives the empty text.
QString NormaliseDate(const QString& text);

// The value of a field box after the user leaves it, by its type letter (compared without
// regard to case): N numbers and telephone numbers, D dates; any other letter keeps the text.
// A value that does not fit its type becomes empty. A lunar date in a D field ("农历八月十五",
// "L1985-8-15") is stored in its canonical form (NormaliseLunarDate).
QString NormaliseValue(const QString& text, QChar typeLetter);

// The simple pattern syntax of the content tests: "?" one character, "*" any run, "#" one
// digit, "[..]" one character of the set (ranges "a-z", "!" first negates); every other
// character stands for itself, compared case-sensitively. A pattern with an unclosed "[" matches
// nothing.
bool MatchesSimplePattern(QStringView text, QStringView pattern);

// What the web field must look like for the Internet command (504) to be enabled, and the
// e-mail field for the e-mail command (505).
inline constexpr char16_t kInternetPattern[] = u"[0-9a-zA-Z]*.[0-9a-zA-Z]*";
inline constexpr char16_t kEmailPattern[] = u"?*@[0-9a-zA-Z]*.[0-9a-zA-Z]*";
bool IsInternetAddress(QStringView fieldText);
bool IsEmailAddress(QStringView fieldText);

// Command 504. A text that starts (ignoring case) with none of "Http", "ftp:" and "www." gets
// "http://" in front, in the field box too (fieldChanged, which marks the record changed). url
// is what to hand to the desktop: only http, https and ftp addresses are opened; url is empty
// (not valid) for anything else, so a stored record cannot make the desktop run another handler.
struct InternetTarget {
  QString fieldText;
  bool fieldChanged = false;
  QUrl url;
};
InternetTarget InternetCommandTarget(const QString& fieldText);

// Command 505: a mailto address holding exactly the field's text (trimmed). "?" and "#" are
// percent-encoded, so a stored text cannot add headers, a body or attachments to the message.
QUrl EmailCommandUrl(const QString& fieldText);

}  // namespace notes
