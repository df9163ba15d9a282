#include "notes/search/query/QueryText.h"

#include "notes/shell/AppState.h"

namespace notes {

QString QuoteText(const QString& text) {
  QString out;
  out.reserve(text.size() + 4);
  for (const QChar c : text) {
    if (c == u'\0') continue;
    if (c == u'\'') out += u'\'';
    out += c;
  }
  return out;
}

QString EscapePattern(const QString& text) {
  // One pass: replacing "[" first and then "]" would escape the "]" of "[[]" again.
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar c : text) {
    if (c == u'\0') continue;
    if (c == u'\'')
      out += QLatin1String("''");
    else if (c == u'[')
      out += QLatin1String("[[]");
    else if (c == u']')
      out += QLatin1String("[]]");
    else
      out += c;
  }
  return out;
}

QString FieldRef(int field) { return QStringLiteral("[F%1]").arg(field, 2, 10, QLatin1Char('0')); }

QString ConditionSql(int field, int op, const QString& value) {
  if (field < 1 || field > kFieldCount) return {};
  const QString f = FieldRef(field);
  switch (op) {
    case kOpEquals:
      return f + QLatin1String("='") + QuoteText(value) + u'\'';
    case kOpNotEquals:
      return f + QLatin1String("<>'") + QuoteText(value) + u'\'';
    case kOpMatches:
      return f + QLatin1String(" like '") + EscapePattern(value) + u'\'';
    case kOpNotMatches:
      return QLatin1String("Not(") + f + QLatin1String(" like '") + EscapePattern(value) +
             QLatin1String("')");
    default:
      return {};
  }
}

QString ConditionText(const QString& fieldName, const QString& opText, const QString& value) {
  return u'[' + fieldName + QLatin1String("] ") + opText + QLatin1String(" '") + value + u'\'';
}

QString FindRecordSource(const QString& whereClause) {
  return QLatin1String("Select * from txl") + whereClause;
}

}  // namespace notes
