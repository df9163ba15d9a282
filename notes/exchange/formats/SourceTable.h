#pragma once
// A table read from an outside file, in memory: column names and kinds, and rows of values.
// A value is a null QVariant (no value), a QString (text, numbers and dates as text) or a
// QByteArray (binary data).

#include <QString>
#include <QVariant>
#include <vector>

namespace notes {

enum class ColumnKind {
  Text,
  Memo,
  Number,
  Date,
  Boolean,
  Binary,      // short binary
  Guid,        // replication id
  LongBinary,  // OLE object / binary memo: the only kind a photo can come from
};

struct SourceColumn {
  QString name;
  ColumnKind kind = ColumnKind::Text;
  int size = 0;  // declared size where the format has one (bytes), else 0
};

struct SourceTable {
  QString name;
  std::vector<SourceColumn> columns;
  std::vector<std::vector<QVariant>> rows;  // each row has columns.size() values

  int columnIndex(const QString& column) const {
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
  }
};

// Text of a value for a text field: null gives empty, binary gives empty.
inline QString ValueText(const QVariant& v) {
  if (v.isNull() || v.typeId() == QMetaType::QByteArray) return {};
  return v.toString();
}

}  // namespace notes
