// One target for the three import readers; the first byte picks the reader, so one corpus
// covers them all. For xBase the rest is split into table and memo at a point the input gives.

#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "notes/exchange/formats/AccessFile.h"
#include "notes/exchange/formats/TextFile.h"
#include "notes/exchange/formats/XbaseFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const QByteArray rest(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
  notes::SourceTable table;
  switch (data[0] % 4) {
    case 0:
      table = notes::ReadTextTable(rest);
      for (const auto& row : table.rows)
        if (row.size() != table.columns.size()) __builtin_trap();
      break;
    case 1: {
      const qsizetype split = rest.isEmpty() ? 0 : qsizetype(data[1]) * rest.size() / 256;
      const auto format = static_cast<notes::MemoFormat>(data[1] % 4);
      notes::ReadXbaseBytes(rest.left(split > 32 ? split : rest.size()), rest.mid(split), format, table);
      break;
    }
    case 2:
      notes::DecodeAccessTable(rest, table);
      break;
    default: {
      QStringList tables;
      notes::DecodeAccessTables(rest, tables);
    }
  }
  return 0;
}
