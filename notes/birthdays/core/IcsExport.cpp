#include "notes/birthdays/core/IcsExport.h"

namespace notes {
namespace {

QString DateValue(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

struct Writer {
  QByteArray out;
  void line(const QString& l) { out += IcsFold(l); }
};

void Event(Writer& w, const QString& uid, const QString& stamp, const QDate& start, const QString& rrule,
           const QString& summary, const QString& description) {
  w.line(QStringLiteral("BEGIN:VEVENT"));
  w.line(QStringLiteral("UID:") + uid);
  w.line(QStringLiteral("DTSTAMP:") + stamp);
  w.line(QStringLiteral("DTSTART;VALUE=DATE:") + DateValue(start));
  w.line(QStringLiteral("DTEND;VALUE=DATE:") + DateValue(start.addDays(1)));
  if (!rrule.isEmpty()) w.line(QStringLiteral("RRULE:") + rrule);
  w.line(QStringLiteral("SUMMARY:") + IcsEscape(summary));
  w.line(QStringLiteral("DESCRIPTION:") + IcsEscape(description));
  w.line(QStringLiteral("TRANSP:TRANSPARENT"));
  w.line(QStringLiteral("CATEGORIES:BIRTHDAY"));
  w.line(QStringLiteral("END:VEVENT"));
}

}  // namespace

QString IcsEscape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == u'\\' || c == u';' || c == u',') {
      out += u'\\';
      out += c;
    } else if (c == u'\n') {
      out += QStringLiteral("\\n");
    } else if (c != u'\r') {
      out += c;
    }
  }
  return out;
}

QByteArray IcsFold(const QString& line) {
  const QByteArray utf8 = line.toUtf8();
  QByteArray out;
  int used = 0;
  for (qsizetype i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (used + len > 75) {
      out += "\r\n ";
      used = 1;
    }
    out += utf8.mid(i, len);
    used += len;
    i += len;
  }
  return out + "\r\n";
}

IcsResult BirthdayCalendar(const std::vector<BirthdayEntry>& entries, const IcsOptions& options) {
  Writer w;
  IcsResult r;
  const QString stamp = options.stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  w.line(QStringLiteral("BEGIN:VCALENDAR"));
  w.line(QStringLiteral("VERSION:2.0"));
  w.line(QStringLiteral("PRODID:-//Orvik//Orvik Notes birthdays//ZH"));
  w.line(QStringLiteral("CALSCALE:GREGORIAN"));
  w.line(QStringLiteral("METHOD:PUBLISH"));
  for (const BirthdayEntry& e : entries) {
    const std::optional<Birthday> b = ParseBirthday(e.stored);
    if (!b) continue;
    const QString uidBase = QStringLiteral("orvik-birthday-%1").arg(e.id);
    if (!b->lunar) {
      // A known year starts the series at the birth; an unknown one at this year's birthday.
      const int year = b->solar.year ? b->solar.year : options.today.year();
      const bool feb29 = b->solar.month == 2 && b->solar.day == 29;
      const int startYear = feb29 && !QDate::isLeapYear(year) ? year - year % 4 : year;
      const QDate start(startYear, b->solar.month, b->solar.day);
      if (!start.isValid()) continue;
      // 29 February falls on the last day of February in common years.
      const QString rule = feb29 ? QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1") : QStringLiteral("FREQ=YEARLY");
      Event(w, uidBase + QStringLiteral("@orvik-notes"), stamp, start, rule,
            QString(options.solarTitle).replace(QStringLiteral("%1"), e.listText), e.stored);
      ++r.events;
    } else {
      const QString title = e.listText + u' ' + QStringLiteral("农历") + LunarMonthDayText({0, b->lunarDate.month, b->lunarDate.leap, b->lunarDate.day});
      QDate from = options.today;
      int made = 0;
      while (made < kLunarExportYears) {
        const std::optional<QDate> d = NextOccurrence(*b, from);
        if (!d) break;  // past the engine's range
        Event(w, uidBase + QStringLiteral("-%1@orvik-notes").arg(DateValue(*d)), stamp, *d, {}, title, e.stored);
        ++made;
        from = d->addDays(1);
      }
      if (made == 0) continue;
      r.events += made;
    }
    ++r.birthdays;
  }
  w.line(QStringLiteral("END:VCALENDAR"));
  r.text = w.out;
  return r;
}

}  // namespace notes
