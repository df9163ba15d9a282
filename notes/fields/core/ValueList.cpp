#include "notes/fields/core/ValueList.h"

#include "notes/shell/AppState.h"
#include "notes/store/DataFile.h"

namespace notes {
namespace {

EngineError checkField(int field) {
  if (field < 1 || field > kFieldCount)
    return EngineError::Other(QStringLiteral("no such field: %1").arg(field));
  return {};
}

}  // namespace

QStringList SplitValueList(const QString& stored) {
  if (stored.trimmed().isEmpty()) return {};
  return stored.split(u'|');
}

QString JoinValueList(const QStringList& items) { return items.join(u'|'); }

ItemCheck CheckItem(const QStringList& items, const QString& item) {
  if (item.isEmpty()) return ItemCheck::Empty;
  if (item.contains(u'|')) return ItemCheck::BadChar;
  for (const QString& existing : items) {
    if (existing.compare(item, Qt::CaseInsensitive) == 0) return ItemCheck::Duplicate;
  }
  return ItemCheck::Ok;
}

// The column name comes from the field number only; the values travel as parameters.
EngineError CountFieldValue(Database& db, int field, const QString& value, int& count) {
  count = 0;
  if (EngineError e = checkField(field)) return e;
  EngineError e;
  Statement st =
      db.prepare(QStringLiteral("SELECT count(*) FROM txl WHERE [%1] = ?1").arg(FieldColumn(field)), &e);
  if (e) return e;
  st.bindText(1, value);
  if (st.step() != Statement::Step::Row) return st.error();
  count = int(st.integer(0));
  return {};
}

EngineError ReplaceFieldValue(Database& db, int field, const QString& oldValue, const QString& newValue,
                              int& changed) {
  changed = 0;
  if (EngineError e = checkField(field)) return e;
  EngineError e;
  Statement st =
      db.prepare(QStringLiteral("UPDATE txl SET [%1] = ?1 WHERE [%1] = ?2").arg(FieldColumn(field)), &e);
  if (e) return e;
  st.bindText(1, newValue).bindText(2, oldValue);
  if ((e = st.run())) return e;
  changed = db.changes();
  return {};
}

}  // namespace notes
