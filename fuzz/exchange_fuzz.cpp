// One target for the import readers; the first byte picks the reader, so one corpus
// covers them all. For xBase the rest is split into table and memo at a point the input gives.

#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "notes/exchange/formats/AccessFile.h"
#include "notes/exchange/formats/TextFile.h"
#include "notes/exchange/formats/VCard.h"
#include "notes/exchange/formats/XbaseFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const QByteArray rest(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
  notes::SourceTable table;
  switch (data[0] % 6) {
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
    case 4: {
      // Every card read is written again without trouble.
      for (const notes::VCard& card : notes::ReadVCards(rest).cards) notes::WriteVCard(card);
      break;
    }
    case 5: {
      // Text fed in pieces splits into the same records as the whole text.
      const QString text = QString::fromUtf8(rest);
      const QChar delimiter = notes::DetectDelimiter(text);
      std::vector<QStringList> pieces;
      notes::CsvParser parser(delimiter);
      const qsizetype step = 1 + data[1] % 7;
      for (qsizetype i = 0; i < text.size(); i += step) parser.feed(QStringView(text).mid(i, step), pieces);
      parser.finish(pieces);
      if (pieces != notes::ParseCsv(text, delimiter)) __builtin_trap();
      break;
    }
    default: {
      QStringList tables;
      notes::DecodeAccessTables(rest, tables);
    }
  }
  return 0;
}
