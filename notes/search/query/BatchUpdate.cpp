#include "notes/search/query/BatchUpdate.h"

#include <QStringList>

#include "notes/search/query/QueryText.h"

namespace notes {

bool IsBatchField(int field) { return field == 2 || (field >= 4 && field <= kFieldCount); }

std::optional<QString> ParseFieldMerge(const QString& text, const FieldLayout& layout) {
  // Only the ASCII blank: the built-in names hold ideographic spaces ("姓　　名").
  QString s = text;
  s.remove(u' ');
  if (s.size() < 2 || !s.startsWith(u'[') || !s.endsWith(u']')) return std::nullopt;
  const QStringList names = s.mid(1, s.size() - 2).split(QStringLiteral("]+["));
  if (names.size() > kMaxMergeNames) return std::nullopt;
  QString expr;
  for (const QString& name : names) {
    int field = 0;
    for (int i = 1; i <= kFieldCount && !field; ++i)
      if (layout.FieldNames[size_t(i)] == name) field = i;
    if (!field) return std::nullopt;
    expr += QLatin1String(" & ") + FieldRef(field);
  }
  return expr.mid(2);
}

BatchStatement BuildBatchStatement(int field, int mode, const QString& replacement,
                                   const QString& whereClause, const FieldLayout& layout) {
  BatchStatement out;
  if (!IsBatchField(field)) {
    out.status = BatchStatement::Status::BadField;
    return out;
  }
  const QString f = FieldRef(field);
  const QString head = QLatin1String("UPDATE txl SET ") + f + u'=';
  const QString value = QuoteText(replacement);
  switch (mode) {
    case kChangeFixed:
      out.sql = head + u'\'' + value + u'\'';
      break;
    case kChangePrefix:
      out.sql = head + u'\'' + value + QLatin1String("' & ") + f;
      break;
    case kChangeSuffix:
      out.sql = head + f + QLatin1String(" & '") + value + u'\'';
      break;
    case kChangeMerge: {
      const std::optional<QString> merge = ParseFieldMerge(replacement, layout);
      if (!merge) {
        out.status = BatchStatement::Status::BadMerge;
        return out;
      }
      out.sql = head + *merge;
      break;
    }
    default:
      out.status = BatchStatement::Status::BadMode;
      return out;
  }
  out.sql += whereClause;
  return out;
}

}  // namespace notes
