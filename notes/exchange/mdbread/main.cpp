// notes-mdb-read: reads an Access file for notes and writes what it found to standard output
// (format: notes/exchange/formats/MdbStream.h). It runs as a child process so that a damaged
// file that makes libmdb hang or crash cannot take the program with it.
//
//   notes-mdb-read tables FILE
//   notes-mdb-read table FILE TABLE

#include <glib.h>
// glib first: mdbtools.h uses its types without including it.
#include <mdbtools.h>

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "notes/exchange/formats/MdbStream.h"

namespace ms = notes::mdbstream;

namespace {

constexpr size_t kBindSize = 1 << 20;  // long enough for any memo Access lets a user type
// Access allows no more columns to a table. A definition that claims more is damaged, and
// believing it would give each of up to 65535 claimed columns a buffer of kBindSize.
constexpr unsigned kMostColumns = 255;

int finish(const QByteArray& out, int code) {
  QFile std;
  if (!std.open(stdout, QIODevice::WriteOnly)) return 2;
  std.write(out);
  std.flush();
  return code;
}

int fail(qint32 status, const QString& text) {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setVersion(ms::kStreamVersion);
  ms::WriteHeader(s, status, text);
  return finish(out, 1);
}

// An OLE value, page by page, no longer than its header declares nor than what is left of the
// budget: the pages of a damaged file can run in a circle, and any number of rows can point at
// the same value. Empty (read as null) when it goes past either.
QByteArray ReadOle(MdbHandle* mdb, MdbColumn* col, qint64& budget) {
  char head[MDB_MEMO_OVERHEAD];
  memcpy(head, col->bind_ptr, sizeof head);
  const qint64 declared = qFromLittleEndian<quint32>(head) & 0x3FFFFFFF;
  QByteArray value;
  if (declared > budget) return {};
  for (size_t len = mdb_ole_read(mdb, col, head, kBindSize); len > 0; len = mdb_ole_read_next(mdb, col, head)) {
    if (qint64(len) > declared - value.size()) return {};
    value.append(static_cast<const char*>(col->bind_ptr), qsizetype(len));
  }
  budget -= value.size();
  return value;
}

MdbCatalogEntry* findTable(MdbHandle* mdb, const QByteArray& name) {
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type == MDB_TABLE && name == entry->object_name) return entry;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return fail(1, QStringLiteral("usage: notes-mdb-read tables FILE | table FILE TABLE"));
  const QByteArray verb = argv[1];
  MdbHandle* mdb = mdb_open(argv[2], MDB_NOFLAGS);
  if (!mdb) return fail(3343, QStringLiteral("not an Access database"));
  mdb_set_default_backend(mdb, "access");
  mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_bind_size(mdb, kBindSize);
  if (!mdb_read_catalog(mdb, MDB_ANY)) {
    mdb_close(mdb);
    return fail(3343, QStringLiteral("no catalogue"));
  }

  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setVersion(ms::kStreamVersion);

  if (verb == "tables") {
    QStringList names;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
      if (mdb_is_user_table(entry)) names << QString::fromUtf8(entry->object_name);
    }
    ms::WriteHeader(s, 0);
    s << qint32(names.size());
    for (const QString& n : names) s << n;
    mdb_close(mdb);
    return finish(out, 0);
  }
  if (verb != "table" || argc < 4) {
    mdb_close(mdb);
    return fail(1, QStringLiteral("unknown request"));
  }

  MdbCatalogEntry* entry = findTable(mdb, QByteArray(argv[3]));
  MdbTableDef* table = entry ? mdb_read_table(entry) : nullptr;
  if (!table) {
    mdb_close(mdb);
    return fail(3078, QStringLiteral("table not found"));
  }
  const GPtrArray* columns = mdb_read_columns(table);
  const unsigned count = table->num_cols;
  if (count > kMostColumns || !columns || columns->len < count) {
    mdb_free_tabledef(table);
    mdb_close(mdb);
    return fail(3049, QStringLiteral("the table's definition is damaged"));
  }
  mdb_rewind_table(table);
  std::vector<std::vector<char>> buffers(count, std::vector<char>(kBindSize));
  std::vector<int> lengths(count, 0);
  // The long values of a sound file never share pages, so together they are no larger than the
  // file; past twice its size (and a little) they read as null.
  qint64 budget = 2 * QFileInfo(QString::fromLocal8Bit(argv[2])).size() + (1 << 20);
  ms::WriteHeader(s, 0);
  s << qint32(count);
  for (unsigned i = 0; i < count; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    s << QString::fromUtf8(col->name) << qint32(col->col_type) << qint32(col->col_size);
    mdb_bind_column(table, int(i) + 1, buffers[i].data(), &lengths[i]);
  }
  while (mdb_fetch_row(table)) {
    s << quint8(1);
    for (unsigned i = 0; i < count; ++i) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
      if (lengths[i] <= 0) {
        s << quint8(ms::kNull);
      } else if (col->col_type == MDB_OLE) {
        const QByteArray bytes = ReadOle(mdb, col, budget);
        if (bytes.isEmpty()) s << quint8(ms::kNull);
        else s << quint8(ms::kBytes) << bytes;
      } else if (col->col_type == MDB_BINARY) {
        s << quint8(ms::kBytes)
          << QByteArray(buffers[i].data(), qsizetype(std::min<size_t>(size_t(lengths[i]), kBindSize)));
      } else {
        const size_t n = strnlen(buffers[i].data(), std::min<size_t>(size_t(lengths[i]), kBindSize));
        if (col->col_type == MDB_MEMO && qint64(n) > budget) {
          s << quint8(ms::kNull);
          continue;
        }
        if (col->col_type == MDB_MEMO) budget -= qint64(n);
        s << quint8(ms::kText) << QString::fromUtf8(buffers[i].data(), qsizetype(n));
      }
    }
  }
  s << quint8(0);
  // What the table header promises, so a reader can tell a table cut short from a whole one.
  s << qint64(table->num_rows);
  mdb_free_tabledef(table);
  mdb_close(mdb);
  return finish(out, 0);
}
