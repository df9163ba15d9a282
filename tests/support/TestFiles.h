#pragma once
// Small file helpers the tests share: whole-file reads and writes, and a temporary folder that
// stands in for the user's one while a test runs.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

namespace orvik_test {

// The bytes of a file; empty when it cannot be read.
inline QByteArray ReadFileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes bytes as the whole file; a file that cannot be written fails the test.
inline void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) ADD_FAILURE() << "cannot write " << path.toStdString();
}

// The names of the files in a folder and in the folders inside it (where notes keeps its scratch
// files in a temporary folder), sorted.
inline QStringList FileNamesWithin(const QString& folder) {
  QStringList names;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) names << it.nextFileInfo().fileName();
  names.sort();
  return names;
}

// Points TMPDIR (where working copies and scratch files go) at a folder for as long as it lives.
class ScopedTempFolder {
 public:
  ScopedTempFolder() : old_(qgetenv("TMPDIR")) {}
  explicit ScopedTempFolder(const QString& folder) : ScopedTempFolder() { point(folder); }
  ~ScopedTempFolder() { qputenv("TMPDIR", old_); }
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;
  void point(const QString& folder) { qputenv("TMPDIR", QFile::encodeName(folder)); }

 private:
  QByteArray old_;
};

}  // namespace orvik_test
