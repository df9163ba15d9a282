#include "notes/store/Records.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"

namespace notes {
namespace {

bool isBareTable(const QString& source) {
  static const QRegularExpression re(QStringLiteral(R"(^\s*\[?[A-Za-z_][A-Za-z0-9_]*\]?\s*$)"));
  return re.match(source).hasMatch();
}

// Only the three list columns, so photos are never read while the list fills.
QString listSql(const QString& source, const QString& columns) {
  if (isBareTable(source)) return QStringLiteral("SELECT %1 FROM %2").arg(columns, source.trimmed());
  return QStringLiteral("SELECT %1 FROM (%2)").arg(columns, source);
}

}  // namespace

QString ListText(const QString& f03, const QString& f01) {
  return f01.isEmpty() ? f03 : f03 + u'[' + f01 + u']';
}

EngineError ListRecords(Database& db, const QString& source, std::vector<ListItem>& out) {
  out.clear();
  EngineError e;
  Statement st = db.prepare(listSql(source, QStringLiteral("[F00], [F01], [F03]")), &e);
  if (e) {
    // A source the wrapper does not suit (for example one ending in a comment) runs as it is.
    EngineError direct;
    st = db.prepare(source, &direct);
    if (direct) return e;
  }
  const int id = st.columnIndex(QStringLiteral("F00"));
  const int f01 = st.columnIndex(QStringLiteral("F01"));
  const int f03 = st.columnIndex(QStringLiteral("F03"));
  if (id < 0 || f01 < 0 || f03 < 0)
    return EngineError::Other(QStringLiteral("the record source has no F00, F01 or F03"));
  // Each text is made once, straight from the stored UTF-8: ListText of the two values, without
  // a QString of each (a UTF-8 byte never makes more than one UTF-16 unit).
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  Statement::Step s;
  while ((s = st.step()) == Statement::Step::Row) {
    const QByteArrayView name = st.utf8(f03), nick = st.utf8(f01);
    QString text(name.size() + (nick.isEmpty() ? 0 : nick.size() + 2), Qt::Uninitialized);
    QChar* end = utf8.appendToBuffer(text.data(), name);
    if (!nick.isEmpty()) {
      QChar* const open = end;
      *end++ = u'[';
      end = utf8.appendToBuffer(end, nick);
      if (end == open + 1)
        end = open;  // a value that reads as nothing (a lone byte-order mark) adds no brackets
      else
        *end++ = u']';
    }
    text.truncate(end - text.constData());
    out.push_back({int(st.integer(id)), std::move(text)});
  }
  return s == Statement::Step::Error ? st.error() : EngineError{};
}

EngineError FindListText(Database& db, const QString& text, int exceptId, bool& found) {
  found = false;
  // The name is the whole text, or the part before a "[" when the text ends in "]" (the
  // nickname may hold brackets of its own), so only rows with one of those names are read.
  QStringList names{text};
  if (text.endsWith(u']'))
    for (qsizetype k = text.indexOf(u'['); k > 0; k = text.indexOf(u'[', k + 1)) names << text.left(k);
  QStringList marks;
  for (qsizetype i = 1; i <= names.size(); ++i) marks << QStringLiteral("?%1").arg(i);
  EngineError e;
  Statement st = db.prepare(
      QStringLiteral("SELECT [F00], [F01], [F03] FROM txl WHERE [F03] IN (%1)").arg(marks.join(u',')), &e);
  if (e) return e;
  for (qsizetype i = 0; i < names.size(); ++i) st.bindText(int(i + 1), names[i]);
  Statement::Step s;
  while ((s = st.step()) == Statement::Step::Row) {
    if (int(st.integer(0)) == exceptId) continue;
    if (ListText(st.text(2), st.text(1)).compare(text, Qt::CaseInsensitive) == 0) {
      found = true;
      return {};
    }
  }
  return s == Statement::Step::Error ? st.error() : EngineError{};
}

EngineError CountRecords(Database& db, const QString& source, int& count) {
  count = 0;
  EngineError e;
  Statement st = db.prepare(listSql(source, QStringLiteral("count(*)")), &e);
  if (e) return e;
  if (st.step() != Statement::Step::Row) return st.error();
  count = int(st.integer(0));
  return {};
}

RecordReader::RecordReader(Database& db) {
  select_ = db.prepare(QStringLiteral("SELECT * FROM txl WHERE [F00] = ?1"), &prepareError_);
  for (int i = 1; i <= kPhotoField; ++i) column_[i] = prepareError_ ? -1 : select_.columnIndex(FieldColumn(i));
}

EngineError RecordReader::read(int id, RecordData& out, bool* found) {
  if (found) *found = false;
  out = RecordData{};
  if (prepareError_) return prepareError_;
  select_.reset();
  select_.bindInt(1, id);
  const Statement::Step s = select_.step();
  if (s == Statement::Step::Error) return select_.error();
  if (s == Statement::Step::Done) return {};
  out.id = id;
  for (int i = 1; i <= kFieldCount; ++i)
    if (column_[i] >= 0) out.fields[i] = select_.text(column_[i]);
  if (column_[kPhotoField] >= 0) out.photo = select_.blob(column_[kPhotoField]);
  if (found) *found = true;
  // Done with the row: the statement lets go of it until the next read.
  select_.reset();
  return {};
}

EngineError ReadRecord(Database& db, int id, RecordData& out, bool* found) {
  return RecordReader(db).read(id, out, found);
}

namespace {

std::array<int, kFieldCount + 1> fieldLimits(Database& db, const FieldLayout& layout) {
  std::array<int, kFieldCount + 1> limits{};
  const auto columnSizes = ColumnSizes(db);
  for (int i = 1; i <= kFieldCount; ++i) {
    // The layout's length, but never more than the column holds (a broken layout row must not
    // turn into refused writes, nor an empty length into erased values).
    int limit = layout.FieldLengths[i] > 0 ? layout.FieldLengths[i] : columnSizes[i];
    if (columnSizes[i] > 0 && (limit <= 0 || limit > columnSizes[i])) limit = columnSizes[i];
    limits[i] = limit;
  }
  return limits;
}

QString storedForm(const QString& text, int limit) { return limit > 0 ? TrimAndCut(text, limit) : TrimBlanks(text); }

QString storedName(const QString& name, int limit) {
  // A name is never stored empty, also when the cut left nothing; "***" obeys the length too.
  if (!name.isEmpty()) return name;
  return limit > 0 ? LegacyByteCut(QStringLiteral("***"), limit) : QStringLiteral("***");
}

}  // namespace

RecordWriter::RecordWriter(Database& db, const FieldLayout& layout) : db_(db) {
  limits_ = fieldLimits(db, layout);
  QStringList columns, marks, sets;
  for (int i = 1; i <= kPhotoField; ++i) {
    columns << u'[' + FieldColumn(i) + u']';
    marks << QStringLiteral("?%1").arg(i);
    sets << columns.back() + u'=' + marks.back();
  }
  insert_ =
      db.prepare(QStringLiteral("INSERT INTO txl (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')),
                 &prepareError_);
  if (prepareError_.ok()) {
    update_ = db.prepare(
        QStringLiteral("UPDATE txl SET %1 WHERE [F00] = ?%2").arg(sets.join(u',')).arg(kPhotoField + 1),
        &prepareError_);
  }
}

EngineError RecordWriter::write(RecordData& record) {
  if (prepareError_) return prepareError_;
  for (int i = 1; i <= kFieldCount; ++i) record.fields[i] = storedForm(record.fields[i], limits_[i]);
  record.fields[3] = storedName(record.fields[3], limits_[3]);
  const bool adding = record.id < 0;
  Statement& st = adding ? insert_ : update_;
  st.reset();
  for (int i = 1; i <= kFieldCount; ++i) st.bindText(i, record.fields[i]);
  st.bindBlob(kPhotoField, record.photo);  // empty: no photo (NULL)
  if (!adding) st.bindInt(kPhotoField + 1, record.id);
  if (EngineError e = st.run()) return e;
  if (adding) {
    record.id = int(db_.lastInsertId());
  } else if (db_.changes() == 0) {
    return EngineError::Other(QStringLiteral("record %1 no longer exists").arg(record.id));
  }
  return {};
}

EngineError WriteRecord(Database& db, const FieldLayout& layout, RecordData& record) {
  return RecordWriter(db, layout).write(record);
}

EngineError WriteChangedFields(Database& db, const FieldLayout& layout, RecordData& record,
                               const std::array<bool, kPhotoField + 1>& changed) {
  const auto limits = fieldLimits(db, layout);
  QStringList sets;
  std::vector<int> columns;
  for (int i = 1; i <= kPhotoField; ++i) {
    if (!changed[size_t(i)]) continue;
    columns.push_back(i);
    sets << QStringLiteral("[%1]=?%2").arg(FieldColumn(i)).arg(columns.size());
    if (i == kPhotoField) continue;
    record.fields[size_t(i)] = storedForm(record.fields[size_t(i)], limits[size_t(i)]);
    if (i == 3) record.fields[3] = storedName(record.fields[3], limits[3]);
  }
  if (columns.empty()) return {};
  EngineError e;
  Statement st = db.prepare(
      QStringLiteral("UPDATE txl SET %1 WHERE [F00] = ?%2").arg(sets.join(u',')).arg(columns.size() + 1), &e);
  if (e) return e;
  for (size_t k = 0; k < columns.size(); ++k) {
    const int i = columns[k];
    if (i == kPhotoField)
      st.bindBlob(int(k + 1), record.photo);
    else
      st.bindText(int(k + 1), record.fields[size_t(i)]);
  }
  st.bindInt(int(columns.size() + 1), record.id);
  if ((e = st.run())) return e;
  if (db.changes() == 0) return EngineError::Other(QStringLiteral("record %1 no longer exists").arg(record.id));
  return {};
}

EngineError DeleteRecords(Database& db, const std::vector<int>& ids, int* deleted) {
  if (deleted) *deleted = 0;
  Transaction t(db);
  EngineError e = t.error();
  if (e) return e;
  Statement st = db.prepare(QStringLiteral("DELETE FROM txl WHERE [F00] = ?1"), &e);
  if (e) return e;
  int n = 0;
  for (int id : ids) {
    st.reset();
    st.bindInt(1, id);
    if ((e = st.run())) return e;
    n += db.changes();
  }
  if ((e = t.commit())) return e;
  if (deleted) *deleted = n;
  return {};
}

}  // namespace notes
