#include "notes/search/query/QueryText.h"

#include "notes/shell/AppState.h"

namespace notes {

QString LiteralText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\0') continue;
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (c.isSurrogate()) {
      out += QChar(QChar::ReplacementCharacter);
    } else {
      out += c;
    }
  }
  return out;
}

QString QuoteText(const QString& text) {
  const QString plain = LiteralText(text);
  QString out;
  out.reserve(plain.size() + 4);
  for (const QChar c : plain) {
    if (c == u'\'') out += u'\'';
    out += c;
  }
  return out;
}

QString EscapePattern(const QString& text) {
  // One pass: replacing "[" first and then "]" would escape the "]" of "[[]" again.
  const QString plain = LiteralText(text);
  QString out;
  out.reserve(plain.size() + 8);
  for (const QChar c : plain) {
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
