#include "notes/fields/core/FieldRules.h"

#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"

namespace notes {
namespace {

bool forbiddenAscii(char16_t c) {
  return c <= 31 || (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 94) || c == 96 ||
         (c >= 123 && c <= 127);
}

// The old program saw names in the legacy code page, where a character it cannot hold turned
// into "?", which is refused.
bool encodable(const QString& ch) { return FromLegacy(ToLegacy(ch)) == ch; }

QString nameKey(const QString& name) { return TrimAndCut(name, kFieldNameMaxBytes).replace(u' ', u'_'); }

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

bool IsValidFieldName(const QString& name) {
  const int bytes = LegacyByteLength(name);
  if (bytes < 1 || bytes > kFieldNameMaxBytes) return false;
  if (name.at(0) >= u'0' && name.at(0) <= u'9') return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name.at(i).unicode();
    if (c < 128) {
      if (forbiddenAscii(c)) return false;
      continue;
    }
    const qsizetype n = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
    if (!encodable(name.mid(i, n))) return false;
    i += n - 1;
  }
  return true;
}

std::optional<int> ParseFieldLength(const QString& text) {
  if (text.isEmpty() || text.size() > 9) return std::nullopt;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
  }
  const int n = text.toInt();
  if (n < kMinFieldLength || n > kMaxFieldLength) return std::nullopt;
  return n;
}

WorkingLayout WorkingCopyOf(const FieldLayout& layout) {
  WorkingLayout w;
  for (int i = 1; i <= kFieldCount; ++i) {
    w.names[i] = layout.FieldNames[i];
    w.lengths[i] = layout.FieldLengths[i];
    w.defaults[i] = layout.FieldDefaults[i];
    w.types[i] = layout.FieldTypes[i];
  }
  w.webField = layout.UrlField;
  w.emailField = layout.EmailField;
  return w;
}

FieldKind KindOf(const WorkingLayout& w, int field) {
  if (w.webField == field) return FieldKind::Internet;
  if (w.emailField == field) return FieldKind::Email;
  switch (w.types[field].toUpper().unicode()) {
    case u'N':
      return FieldKind::Number;
    case u'D':
      return FieldKind::Date;
    default:
      return FieldKind::Text;
  }
}

void SetKind(WorkingLayout& w, int field, FieldKind kind) {
  if (field < 1 || field > kFieldCount) return;
  switch (kind) {
    case FieldKind::Text:
    case FieldKind::Number:
    case FieldKind::Date:
      w.types[field] = kind == FieldKind::Text ? u'S' : kind == FieldKind::Number ? u'N' : u'D';
      if (w.webField == field) w.webField = 0;
      if (w.emailField == field) w.emailField = 0;
      break;
    case FieldKind::Internet:
      w.webField = field;
      if (w.emailField == field) w.emailField = 0;
      w.types[field] = u'S';
      break;
    case FieldKind::Email:
      if (w.webField == field) w.webField = 0;
      w.emailField = field;
      w.types[field] = u'S';
      break;
  }
}

void ResetToDefaults(WorkingLayout& w, bool fileOpen, BuiltinLanguage lang) {
  const FieldLayout d = DefaultLayout(lang);
  for (int i = 1; i <= kFieldCount; ++i) {
    w.names[i] = d.FieldNames[i];
    if (!fileOpen) w.lengths[i] = d.FieldLengths[i];
    w.defaults[i].clear();
    w.types[i] = d.FieldTypes[i];
  }
  w.webField = 21;
  w.emailField = 20;
}

QString FieldListEntry(int field, const QString& name) {
  return QStringLiteral("%1  %2").arg(field, 2, 10, QLatin1Char('0')).arg(QString(name).replace(u'_', u' '));
}

std::vector<NameProblem> CheckNames(WorkingLayout& w, const FieldLayout& current) {
  std::vector<NameProblem> problems;
  std::array<bool, kFieldCount + 1> restored{};
  auto giveBack = [&](int i) {
    w.names[i] = QString(current.FieldNames[i]).replace(u' ', u'_');
    restored[i] = true;
  };
  auto duplicate = [&](int i, const QString& name, int j) {
    giveBack(i);
    // The parts are joined by a text of their own, so a language file can put blanks between them.
    problems.push_back({i, j, 12027,
                        GetTextWith(12897, {GetText(12024, name), GetText(12026, QString::number(j)),
                                            GetText(12027, QString::number(i))})});
  };

  for (int i = kFieldCount; i >= 1; --i) {
    const QString name = TrimAndCut(w.names[i], kFieldNameMaxBytes);
    if (name.isEmpty() || !IsValidFieldName(name)) {
      giveBack(i);
      const QString shown = name.isEmpty() ? QStringLiteral(" ") : name;
      problems.push_back({i, 0, 12025, GetTextWith(12896, {GetText(12024, shown), GetText(12025)})});
      continue;
    }
    const QString key = QString(name).replace(u' ', u'_');
    int other = 0;
    for (int j = kFieldCount; j >= 1 && !other; --j) {
      if (j != i && sameName(key, nameKey(w.names[j]))) other = j;
    }
    if (other) {
      duplicate(i, name, other);
      continue;
    }
    w.names[i] = key;
  }

  // A name given back may now equal a new name accepted earlier: that new name goes back too.
  // Each round gives back one more field, so this ends.
  for (bool again = true; again;) {
    again = false;
    for (int i = kFieldCount; i >= 1 && !again; --i) {
      if (restored[i]) continue;
      for (int j = kFieldCount; j >= 1; --j) {
        if (j != i && restored[j] && sameName(w.names[i], w.names[j])) {
          duplicate(i, w.names[i], j);
          again = true;
          break;
        }
      }
    }
  }
  return problems;
}

FieldLayout CommitLayout(const WorkingLayout& w, const FieldLayout& current) {
  FieldLayout out = current;
  out.UrlField = w.webField;
  out.EmailField = w.emailField;
  for (int i = 1; i <= kFieldCount; ++i) {
    // The defaults are stored joined by "|": one inside a default would shift every later field's.
    out.FieldDefaults[i] = TrimAndCut(QString(w.defaults[i]).replace(u'|', u' '), w.lengths[i]);
    out.FieldNames[i] = w.names[i];
    out.FieldLengths[i] = w.lengths[i];
    out.FieldTypes[i] = w.types[i].isNull() ? QChar(u'S') : w.types[i];
  }
  return out;
}

}  // namespace notes
