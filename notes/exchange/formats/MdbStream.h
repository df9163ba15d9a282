#pragma once
// What the Access reader program (notes-mdb-read) writes to its standard output, and how the
// program reads it back. Header only, so the reader program needs nothing but Qt Core.
//
//   magic "OMDB", version 1, status (0, or an engine error number with a text)
//   tables:  count, then each name
//   table:   column count, then each (name, libmdb type, size); then rows, each introduced by
//            1 and holding one (kind, value) per column: 0 null, 1 QString, 2 QByteArray;
//            0 ends the rows, followed by the row count the table's header promises (qint64)

#include <QByteArray>
#include <QDataStream>
#include <QString>

namespace notes::mdbstream {

constexpr quint32 kMagic = 0x4F4D4442;  // "OMDB"
constexpr quint32 kVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

enum ValueKind : quint8 { kNull = 0, kText = 1, kBytes = 2 };

// libmdb's column types, as the reader program reports them.
enum MdbType : qint32 {
  kMdbBool = 0x01,
  kMdbByte = 0x02,
  kMdbInt = 0x03,
  kMdbLongInt = 0x04,
  kMdbMoney = 0x05,
  kMdbFloat = 0x06,
  kMdbDouble = 0x07,
  kMdbDateTime = 0x08,
  kMdbBinary = 0x09,
  kMdbText = 0x0a,
  kMdbOle = 0x0b,
  kMdbMemo = 0x0c,
  kMdbRepId = 0x0f,
  kMdbNumeric = 0x10,
};

inline void WriteHeader(QDataStream& s, qint32 status, const QString& text = {}) {
  s << kMagic << kVersion << status;
  if (status != 0) s << text;
}

}  // namespace notes::mdbstream
