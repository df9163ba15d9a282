#pragma once
// Shared bits of the exchange tests: fixture paths and the Access reader program.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include "notes/exchange/formats/AccessFile.h"

namespace notes::test {

inline QString Fixture(const QString& name) {
  return QStringLiteral(ORVIK_TEST_FIXTURES "/exchange/") + name;
}

inline QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The reader program of this build: bin/ beside tests/ (ctest also names it in ORVIK_BIN_DIR).
inline QString BuiltReaderPath() {
  QString bin = qEnvironmentVariable("ORVIK_BIN_DIR");
  if (bin.isEmpty()) bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
  return QDir(bin).filePath(QStringLiteral("notes-mdb-read"));
}

struct UseBuiltReader {
  UseBuiltReader() { SetAccessReaderPath(BuiltReaderPath()); }
  ~UseBuiltReader() {
    SetAccessReaderPath({});
    SetAccessReaderTimeout(60000);
  }
};

}  // namespace notes::test
