#include "notes/birthdays/core/Upcoming.h"

#include <QStringList>
#include <algorithm>

#include "calendar/lunar/ChineseDate.h"
#include "notes/store/Records.h"

namespace notes {
namespace {

struct Token {
  int value = 0;
  int len = 0;
};

// Numbers and the separators between them ("-", "/", ".", blanks, 年, 月, 日); anything else makes
// the text no date.
std::optional<std::vector<Token>> Numbers(QStringView text, bool* chinese) {
  std::vector<Token> out;
  *chinese = false;
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    if (c >= u'0' && c <= u'9') {
      Token t;
      while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        if (++t.len > 4) return std::nullopt;
        t.value = t.value * 10 + (text[i].unicode() - u'0');
        ++i;
      }
      out.push_back(t);
      if (out.size() > 3) return std::nullopt;
      continue;
    }
    if (c == u'年' || c == u'月' || c == u'日') {
      *chinese = true;
    } else if (c != u'-' && c != u'/' && c != u'.' && c != u' ' && c != u'\t') {
      return std::nullopt;
    }
    ++i;
  }
  return out;
}

int YearOf(const Token& t) {
  if (t.len == 4) return t.value;
  if (t.len == 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
  return 0;
}

std::optional<SolarBirthday> Make(int year, const Token& m, const Token& d) {
  if (m.len > 2 || d.len > 2) return std::nullopt;
  // A yearless date is checked in a leap year, so 2-29 stands.
  if (!QDate(year ? year : 2000, m.value, d.value).isValid()) return std::nullopt;
  return SolarBirthday{year, m.value, d.value};
}

QDate SolarInYear(const SolarBirthday& b, int year) {
  if (b.month == 2 && b.day == 29 && !QDate::isLeapYear(year)) return QDate(year, 2, 28);
  return QDate(year, b.month, b.day);
}

}  // namespace

std::optional<SolarBirthday> ParseSolarBirthday(QStringView text) {
  bool chinese = false;
  const auto n = Numbers(text, &chinese);
  if (!n) return std::nullopt;
  const std::vector<Token>& t = *n;
  if (t.size() == 3) {
    if (t[0].len == 4 || chinese) return Make(YearOf(t[0]), t[1], t[2]);
    if (t[2].len == 4) {
      if (auto r = Make(t[2].value, t[0], t[1])) return r;
      return Make(t[2].value, t[1], t[0]);
    }
    if (t[0].len > 2 || t[1].len > 2 || t[2].len > 2) return std::nullopt;
    if (auto r = Make(YearOf(t[0]), t[1], t[2])) return r;
    if (auto r = Make(YearOf(t[2]), t[0], t[1])) return r;
    return Make(YearOf(t[2]), t[1], t[0]);
  }
  if (t.size() == 2 && t[0].len <= 2 && t[1].len <= 2) return Make(0, t[0], t[1]);
  return std::nullopt;
}

std::optional<Birthday> ParseBirthday(QStringView text) {
  const QStringView s = text.trimmed();
  if (s.isEmpty()) return std::nullopt;
  const LunarText lunar = ParseLunarText(s);
  if (lunar.kind == LunarTextKind::Valid) return Birthday{true, {}, lunar.date};
  if (lunar.kind == LunarTextKind::Invalid) return std::nullopt;
  if (auto solar = ParseSolarBirthday(s)) return Birthday{false, *solar, {}};
  return std::nullopt;
}

int BirthdayField(const FieldLayout& layout) {
  for (int i = 1; i <= kFieldCount; ++i)
    if (layout.FieldTypes[size_t(i)].toUpper() == u'D') return i;
  return 0;
}

EngineError ReadBirthdays(Database& db, int field, std::vector<BirthdayEntry>& out) {
  out.clear();
  if (field < 1 || field > kFieldCount) return {};
  const QString column = QStringLiteral("[F%1]").arg(field, 2, 10, QChar(u'0'));
  EngineError error;
  Statement st = db.prepare(QStringLiteral("Select [F00], [F03], [F01], %1 from txl order by [F00]").arg(column), &error);
  if (error) return error;
  Statement::Step step;
  while ((step = st.step()) == Statement::Step::Row) {
    const QString stored = st.text(3).trimmed();
    if (stored.isEmpty()) continue;
    out.push_back({int(st.integer(0)), ListText(st.text(1), st.text(2)), stored});
  }
  return step == Statement::Step::Error ? st.error() : EngineError{};
}

std::optional<QDate> NextOccurrence(const Birthday& b, const QDate& from, int* age) {
  if (age) *age = -1;
  if (!from.isValid()) return std::nullopt;
  if (!b.lunar) {
    for (int year : {from.year(), from.year() + 1}) {
      const QDate d = SolarInYear(b.solar, year);
      if (d < from) continue;
      if (b.solar.year != 0 && age) *age = year - b.solar.year;
      return d;
    }
    return std::nullopt;
  }
  calendar::ChineseDate cd;
  cd.SetSolDate({from.year(), from.month(), from.day()});
  if (!cd.Sol2Lun()) return std::nullopt;
  for (int lunarYear = cd.LunarYear() - 1; lunarYear <= cd.LunarYear() + 1; ++lunarYear) {
    const std::optional<QDate> d = LunarBirthdayInYear(b.lunarDate, lunarYear);
    if (!d || *d < from) continue;
    if (b.lunarDate.year != 0 && age) *age = lunarYear - b.lunarDate.year;
    return d;
  }
  return std::nullopt;
}

std::vector<UpcomingBirthday> UpcomingBirthdays(const std::vector<BirthdayEntry>& entries, const QDate& today,
                                                int days) {
  std::vector<UpcomingBirthday> out;
  days = std::clamp(days, 0, kMaxUpcomingDays);
  for (const BirthdayEntry& e : entries) {
    const std::optional<Birthday> b = ParseBirthday(e.stored);
    if (!b) continue;
    int age = -1;
    const std::optional<QDate> d = NextOccurrence(*b, today, &age);
    if (!d) continue;
    const qint64 left = today.daysTo(*d);
    if (left < 0 || left > days) continue;
    const bool yearKnown = b->lunar ? b->lunarDate.year != 0 : b->solar.year != 0;
    if (yearKnown && age < 0) continue;  // not born yet on that day: a typing slip
    out.push_back({e.id, e.listText, e.stored, b->lunar, *d, int(left), age});
  }
  std::stable_sort(out.begin(), out.end(), [](const UpcomingBirthday& a, const UpcomingBirthday& b) {
    if (a.daysLeft != b.daysLeft) return a.daysLeft < b.daysLeft;
    return a.listText < b.listText;
  });
  return out;
}

}  // namespace notes
