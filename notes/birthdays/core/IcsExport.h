#pragma once
// Birthdays as an iCalendar file (RFC 5545) that common calendar programs import: a solar
// birthday is one yearly event; a lunar birthday is one event per year for the next 30 years on
// its solar date (few programs understand RSCALE), each titled with the name and the lunar day
// ("张三 农历八月十五").

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

#include "notes/birthdays/core/Upcoming.h"

namespace notes {

constexpr int kLunarExportYears = 30;

struct IcsOptions {
  QDate today;          // where the lunar series start (the first occurrence on or after it)
  QDateTime stamp;      // DTSTAMP, UTC
  QString solarTitle;   // "%1 生日": %1 the list text
};

struct IcsResult {
  QByteArray text;  // UTF-8, CRLF lines folded at 75 octets
  int birthdays = 0;  // records exported
  int events = 0;
};

// The calendar of every entry whose birthday text reads as a date; the others are skipped.
IcsResult BirthdayCalendar(const std::vector<BirthdayEntry>& entries, const IcsOptions& options);

// Text escaped for a TEXT value (backslash, semicolon, comma, line breaks).
QString IcsEscape(const QString& text);
// One content line folded at 75 octets without splitting a UTF-8 sequence, with its CRLF.
QByteArray IcsFold(const QString& line);

}  // namespace notes
