#include "notes/store/engine/RecordSet.h"

#include <QRegularExpression>
#include <unordered_set>

namespace notes {
namespace {

// Brackets, as the program's own SQL writes names (double quotes would read as text).
QString quoteIdentifier(const QString& name) { return u'[' + name + u']'; }

// "txl", "[txl]": a bare table name.
std::optional<QString> bareTable(const QString& source) {
  static const QRegularExpression re(QStringLiteral(R"(^\s*\[?([A-Za-z_][A-Za-z0-9_]*)\]?\s*$)"));
  const auto m = re.match(source);
  if (m.hasMatch()) return m.captured(1);
  return std::nullopt;
}

// "select * from [txl] where ...": the form whose rows can be written back.
struct SelectStar {
  QString table;
  QString rest;  // where / order by
};
std::optional<SelectStar> selectStar(const QString& source) {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*select\s+\*\s+from\s+\[?([A-Za-z_][A-Za-z0-9_]*)\]?(\s.*)?$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const auto m = re.match(source);
  if (!m.hasMatch()) return std::nullopt;
  const QString rest = m.captured(2);
  // A join or a second table makes the rows no longer rows of one table.
  static const QRegularExpression join(QStringLiteral(R"(^\s*(,|join\b|inner\b|left\b|cross\b|natural\b))"),
                                       QRegularExpression::CaseInsensitiveOption);
  if (join.match(rest).hasMatch()) return std::nullopt;
  return SelectStar{m.captured(1), rest};
}

}  // namespace

EngineError RecordSet::open(Database& db, const QString& source) {
  close();
  EngineError e;
  QString table;
  QString keySql;
  if (auto t = bareTable(source)) {
    table = *t;
    keySql = QStringLiteral("SELECT rowid FROM %1").arg(quoteIdentifier(table));
  } else if (auto s = selectStar(source)) {
    table = s->table;
    keySql = QStringLiteral("SELECT rowid FROM %1%2").arg(quoteIdentifier(table), s->rest);
  }
  if (!table.isEmpty()) {
    Statement cols = db.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteIdentifier(table)), &e);
    if (e) return e;
    for (int i = 0; i < cols.columnCount(); ++i) {
      columns_ << cols.columnName(i);
      declaredTypes_ << cols.declaredType(i);
    }
    Statement keys = db.prepare(keySql, &e);
    if (e) return e;
    Statement::Step s;
    while ((s = keys.step()) == Statement::Step::Row) keys_.push_back(keys.integer(0));
    if (s == Statement::Step::Error) {
      const EngineError err = keys.error();
      close();
      return err;
    }
    table_ = table;
  } else {
    Statement st = db.prepare(source, &e);
    if (e) return e;
    for (int i = 0; i < st.columnCount(); ++i) {
      columns_ << st.columnName(i);
      declaredTypes_ << st.declaredType(i);
    }
    Statement::Step s;
    while ((s = st.step()) == Statement::Step::Row) {
      std::vector<QVariant> row;
      row.reserve(size_t(st.columnCount()));
      for (int i = 0; i < st.columnCount(); ++i) row.push_back(st.value(i));
      keys_.push_back(qint64(rows_.size()));
      rows_.push_back(std::move(row));
    }
    if (s == Statement::Step::Error) {
      const EngineError err = st.error();
      close();
      return err;
    }
  }
  db_ = &db;
  current_ = 0;
  return {};
}

void RecordSet::close() {
  db_ = nullptr;
  table_.clear();
  columns_.clear();
  declaredTypes_.clear();
  keys_.clear();
  rows_.clear();
  current_ = 0;
  noMatch_ = false;
  loadedFor_.reset();
  currentRow_.clear();
  mode_ = EditMode::None;
  editRow_.clear();
  changed_.clear();
}

void RecordSet::moveFirst() {
  current_ = 0;
  loadedFor_.reset();
}

void RecordSet::moveNext() {
  if (current_ < keys_.size()) ++current_;
  loadedFor_.reset();
}

qint64 RecordSet::currentKey() const { return eof() ? -1 : keys_[current_]; }

EngineError RecordSet::findFirst(const QString& criterion) {
  noMatch_ = true;
  if (!db_) return EngineError::Other(QStringLiteral("record set not open"));
  if (!isEditable()) return EngineError::Other(QStringLiteral("this record set cannot be searched"));
  EngineError e;
  Statement st = db_->prepare(
      QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(quoteIdentifier(table_), criterion), &e);
  if (e) return e;
  std::unordered_set<qint64> hits;
  Statement::Step s;
  while ((s = st.step()) == Statement::Step::Row) hits.insert(st.integer(0));
  if (s == Statement::Step::Error) return st.error();
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (hits.count(keys_[i])) {
      current_ = i;
      loadedFor_.reset();
      noMatch_ = false;
      break;
    }
  }
  return {};
}

int RecordSet::columnIndex(const QString& column) const {
  for (int i = 0; i < columns_.size(); ++i) {
    if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QString RecordSet::declaredType(const QString& column) const {
  const int i = columnIndex(column);
  return i < 0 ? QString() : declaredTypes_[i];
}

EngineError RecordSet::loadCurrent() const {
  if (eof()) return EngineError::Other(QStringLiteral("no current record"));
  if (loadedFor_ == current_) return {};
  if (!isEditable()) {
    currentRow_ = rows_[size_t(keys_[current_])];
  } else {
    EngineError e;
    Statement st =
        db_->prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(table_)), &e);
    if (e) return e;
    st.bindInt(1, keys_[current_]);
    currentRow_.assign(size_t(columns_.size()), QVariant());
    const Statement::Step s = st.step();
    if (s == Statement::Step::Error) return st.error();
    // A row deleted behind the set's back reads as empty.
    if (s == Statement::Step::Row) {
      for (int i = 0; i < columns_.size() && i < st.columnCount(); ++i) currentRow_[size_t(i)] = st.value(i);
    }
  }
  loadedFor_ = current_;
  return {};
}

QVariant RecordSet::value(const QString& column) const {
  const int i = columnIndex(column);
  if (i < 0) return {};
  if (mode_ != EditMode::None) return editRow_[size_t(i)];
  if (loadCurrent()) return {};
  return currentRow_[size_t(i)];
}

void RecordSet::addNew() {
  mode_ = EditMode::Add;
  editRow_.assign(size_t(columns_.size()), QVariant());
  changed_.assign(size_t(columns_.size()), false);
}

EngineError RecordSet::edit() {
  if (!isEditable()) return EngineError::Other(QStringLiteral("this record set cannot be updated"));
  if (EngineError e = loadCurrent()) return e;
  mode_ = EditMode::Edit;
  editRow_ = currentRow_;
  changed_.assign(size_t(columns_.size()), false);
  return {};
}

EngineError RecordSet::setValue(const QString& column, const QVariant& value) {
  if (mode_ == EditMode::None) return EngineError::Other(QStringLiteral("update without AddNew or Edit"));
  const int i = columnIndex(column);
  if (i < 0) return EngineError::Other(QStringLiteral("item not found in this collection: %1").arg(column));
  editRow_[size_t(i)] = value;
  changed_[size_t(i)] = true;
  return {};
}

void RecordSet::cancelUpdate() {
  mode_ = EditMode::None;
  editRow_.clear();
  changed_.clear();
}

EngineError RecordSet::update() {
  if (mode_ == EditMode::None) return EngineError::Other(QStringLiteral("update without AddNew or Edit"));
  if (!isEditable()) return EngineError::Other(QStringLiteral("this record set cannot be updated"));
  QStringList names, marks;
  std::vector<QVariant> values;
  for (int i = 0; i < columns_.size(); ++i) {
    if (!changed_[size_t(i)]) continue;
    values.push_back(editRow_[size_t(i)]);
    names << quoteIdentifier(columns_[i]);
    marks << QStringLiteral("?%1").arg(values.size());
  }
  QString sql;
  if (mode_ == EditMode::Add) {
    sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table_))
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoteIdentifier(table_), names.join(u','), marks.join(u','));
  } else {
    if (names.isEmpty()) {
      cancelUpdate();
      return {};
    }
    QStringList sets;
    for (int i = 0; i < names.size(); ++i) sets << names[i] + u'=' + marks[i];
    sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
              .arg(quoteIdentifier(table_), sets.join(u','))
              .arg(values.size() + 1);
  }
  EngineError e;
  Statement st = db_->prepare(sql, &e);
  if (e) return e;
  for (size_t i = 0; i < values.size(); ++i) st.bind(int(i + 1), values[i]);
  if (mode_ == EditMode::Edit) st.bindInt(int(values.size() + 1), keys_[current_]);
  if ((e = st.run())) return e;  // the edit stays pending, so the caller can correct and retry
  if (mode_ == EditMode::Add) {
    lastAdded_ = db_->lastInsertId();
    keys_.push_back(lastAdded_);
  }
  loadedFor_.reset();
  cancelUpdate();
  return {};
}

EngineError RecordSet::deleteCurrent() {
  if (!isEditable()) return EngineError::Other(QStringLiteral("this record set cannot be updated"));
  if (eof()) return EngineError::Other(QStringLiteral("no current record"));
  EngineError e;
  Statement st =
      db_->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(table_)), &e);
  if (e) return e;
  st.bindInt(1, keys_[current_]);
  if ((e = st.run())) return e;
  keys_.erase(keys_.begin() + std::ptrdiff_t(current_));
  loadedFor_.reset();
  return {};
}

}  // namespace notes
