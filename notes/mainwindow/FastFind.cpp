#include "notes/mainwindow/FastFind.h"

#include "notes/mainwindow/FieldValues.h"

namespace notes {

FastFindKey FilterFastFindKey(char32_t key, const QString& text, qsizetype selectedLength) {
  using enum FastFindKeyAction;
  if (key == U'\r' || key == U'\n') return {Run, {}};
  if (key == U'\b') return {Accept, {}};

  FastFindKey decision{Discard, {}};
  if ((key >= U'A' && key <= U'Z') || (key >= U'a' && key <= U'z') || (key >= U'0' && key <= U'9') ||
      key == U'?' || key == U'*' || key == U'.' || key == U'-' || key > 0x7F) {
    decision.action = Accept;
  } else if (key == U' ') {
    // A blank stands for any one character.
    decision = {Replace, QChar(u'?')};
  }
  if (decision.action == Discard) return decision;

  const qsizetype units = key > 0xFFFF ? 2 : 1;
  const qsizetype kept = text.size() - qBound<qsizetype>(0, selectedLength, text.size());
  if (kept + units > kFastFindMaxLength) return {Discard, {}};
  return decision;
}

namespace {

// The box's text inside a like pattern: quotes doubled, and the characters the pattern
// language gives a meaning the box does not offer made literal ("?" and "*" stay wildcards).
QString PatternText(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (QChar c : text) {
    switch (c.unicode()) {
      case u'\'':
        out += QStringLiteral("''");
        break;
      case u'[':
        out += QStringLiteral("[[]");
        break;
      case u']':
        out += QStringLiteral("[]]");
        break;
      case u'#':
        out += QStringLiteral("[#]");
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Control characters cannot be typed (the key filter drops them) but can arrive by pasting; a
// NUL would cut the statement short.
QString WithoutControls(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) out += c;
  return out;
}

}  // namespace

FastFindSource BuildFastFindSource(const QString& typed, const FieldLayout& layout) {
  static const QString kSelect = QStringLiteral("select * from [txl]");
  // With nothing to search, nothing matches (rather than a clause the database rejects).
  static const QString kNoField = QStringLiteral(" where 0=1");

  const QString text = WithoutControls(typed);
  const QString p = PatternText(text) + u'*';
  // An emptied box is no search: the list is the whole book again, and St1 says so.
  if (p == QStringLiteral("*")) return {QStringLiteral("txl"), kTextWholeList, {}};

  QString cN, cS, cD;
  for (int i = 1; i <= kFieldCount; ++i) {
    QString* to = nullptr;
    switch (layout.FieldTypes[i].toUpper().unicode()) {
      case u'N':
        to = &cN;
        break;
      case u'S':
        to = &cS;
        break;
      case u'D':
        to = &cD;
        break;
      default:
        continue;
    }
    // Appended in place, piece by piece: this runs at every pause in typing.
    *to += QLatin1String(" or [F");
    *to += QLatin1Char(char('0' + i / 10));
    *to += QLatin1Char(char('0' + i % 10));
    *to += QLatin1String("] like '");
    *to += p;
    *to += QLatin1Char('\'');
  }

  // Every search is a prefix search unless the user starts with a wildcard; then all text and
  // date fields are searched for it anywhere.
  if (text.startsWith(u'?') || text.startsWith(u'*')) {
    const QString w = cS + cD;
    if (w.isEmpty()) return {kSelect + kNoField, kTextQueryResult, text};
    return {kSelect + QStringLiteral(" where") + w.mid(3), kTextQueryResult, text};
  }

  QString t = text;
  for (QChar c : {u'?', u'*', u'(', u')', u'-'}) t.remove(c);
  const bool isDate = IsDateText(text);
  if (IsNumberText(t)) {
    // A telephone number, perhaps with dashes; a date is also looked for in date fields.
    QString w = isDate ? cN + cD : cN;
    if (w.isEmpty()) w = cS;
    if (w.isEmpty()) return {kSelect + kNoField, kTextQueryResult, {}};
    return {kSelect + QStringLiteral(" where ") + w.mid(3), kTextQueryResult, {}};
  }

  // A name or word: nickname, name and initials, whatever the layout calls them.
  QString w = QStringLiteral(" where [F01] like '") + p + QStringLiteral("' or [F03] like '") + p +
              QStringLiteral("' or [F06] like '") + p + u'\'';
  if (isDate) w += cD;
  return {kSelect + w, kTextQueryResult, text};
}

}  // namespace notes
