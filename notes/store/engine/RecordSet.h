#pragma once
// A dynamic record set over a table or an SQL text, walked the way the program always walked
// its rows: first / next / end, find the first row matching a criterion, add, edit, update,
// delete, and fields read and written by column name.
//
// The set holds the row keys of its source when opened and reads each current row from the
// table when it becomes current, so a set over thousands of records with photos costs only
// the keys. A source of the form "select * from <table> ..." (or a bare table name) is
// editable; any other SQL text gives a read-only set of the rows it returned.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "notes/store/engine/Database.h"

namespace notes {

class RecordSet {
 public:
  RecordSet() = default;

  // source: a table name ("txl", "[txl]") or an SQL text in the program's dialect.
  EngineError open(Database& db, const QString& source);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  bool isEditable() const { return !table_.isEmpty(); }

  int rowCount() const { return int(keys_.size()); }
  bool eof() const { return current_ >= keys_.size(); }
  void moveFirst();
  void moveNext();
  // Moves to the first row of the set matching criterion ("[F00]=12"); when none matches the
  // current row stays and noMatch() is true.
  EngineError findFirst(const QString& criterion);
  bool noMatch() const { return noMatch_; }

  QStringList columns() const { return columns_; }
  // Values of the current row; a missing column or no current row reads as a null value.
  QVariant value(const QString& column) const;
  QString text(const QString& column) const { return value(column).toString(); }
  QByteArray blob(const QString& column) const { return value(column).toByteArray(); }
  QString declaredType(const QString& column) const;

  // Editing: addNew() or edit(), then setValue() for each column to change, then update().
  void addNew();
  EngineError edit();
  EngineError setValue(const QString& column, const QVariant& value);
  EngineError update();
  void cancelUpdate();
  // After addNew() + update(): the key the new row received.
  qint64 lastAddedKey() const { return lastAdded_; }
  // Deletes the current row; the set then stands on the row after it.
  EngineError deleteCurrent();
  // The key (rowid) of the current row, -1 when there is none.
  qint64 currentKey() const;

 private:
  enum class EditMode { None, Add, Edit };
  int columnIndex(const QString& column) const;
  EngineError loadCurrent() const;

  Database* db_ = nullptr;
  QString table_;  // empty: read-only
  QStringList columns_;
  QStringList declaredTypes_;
  std::vector<qint64> keys_;
  std::vector<std::vector<QVariant>> rows_;  // read-only sets keep their rows
  size_t current_ = 0;
  bool noMatch_ = false;
  mutable std::optional<size_t> loadedFor_;
  mutable std::vector<QVariant> currentRow_;
  EditMode mode_ = EditMode::None;
  std::vector<QVariant> editRow_;
  std::vector<bool> changed_;
  qint64 lastAdded_ = -1;
};

}  // namespace notes
