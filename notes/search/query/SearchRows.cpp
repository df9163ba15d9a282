#include "notes/search/query/SearchRows.h"

#include "notes/search/query/QueryText.h"

namespace notes {

void SearchRows::reset() {
  rows_.assign(1, SearchRow{});
  selected_ = 0;
}

int SearchRows::addCondition(int field, int op, const QString& value, const QString& fieldName,
                             const QString& opText) {
  const QString sql = ConditionSql(field, op, value);
  if (sql.isEmpty()) return -1;
  const int r = selected_ >= 0 ? selected_ : size() - 1;
  SearchRow& row = rows_[size_t(r)];
  // "All AND [...]" would read as a condition and select nothing of what it says.
  if (row.isAll()) return -1;
  if (!row.sql.isEmpty()) {
    row.sql += QLatin1String(" and ");
    row.text += QLatin1String(" AND ");
  }
  row.text += ConditionText(fieldName, opText, value);
  row.sql += sql;
  selected_ = r;
  return r;
}

void SearchRows::addAlternative() {
  rows_.push_back(SearchRow{});
  selected_ = size() - 1;
}

void SearchRows::selectAll() {
  rows_.assign(1, SearchRow{QString(kAllRowText), QString()});
  selected_ = -1;
}

void SearchRows::clear() {
  if (selected_ < 0) {
    reset();
    return;
  }
  rows_.erase(rows_.begin() + selected_);
  selected_ = -1;
  if (rows_.empty()) reset();
}

QString SearchRows::whereClause() const {
  if (rows_.front().isAll()) return {};
  std::vector<const QString*> parts;
  for (const SearchRow& r : rows_)
    if (!r.sql.isEmpty()) parts.push_back(&r.sql);
  if (parts.empty()) return {};
  if (parts.size() == 1) return QLatin1String(" where ") + *parts.front();
  QString out = QLatin1String(" where (") + *parts.front();
  for (size_t i = 1; i < parts.size(); ++i) out += QLatin1String(") or (") + *parts[i];
  return out + u')';
}

SearchButtons ComputeSearchButtons(const SearchRows& rows, bool fieldChosen, bool opChosen, bool replaceMode,
                                   bool targetChosen, bool modeChosen) {
  SearchButtons b;
  b.oand = fieldChosen && opChosen;
  const SearchRow& last = rows.last();
  if (last.isEmpty()) {
    b.oor = b.ok = false;
  } else if (last.isAll()) {
    b.lockConditions = true;
    b.oor = false;
    b.ok = true;
  } else {
    b.oor = b.ok = true;
  }
  if (replaceMode && (!targetChosen || !modeChosen)) b.ok = false;
  return b;
}

}  // namespace notes
