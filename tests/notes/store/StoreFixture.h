#pragma once
// Shared set-up of the store tests: a private temporary folder (working copies and scratch
// files land there, so a test can see what was left behind) and the simplified-Chinese
// layout and code page.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"
#include "tests/support/TestFiles.h"

namespace notes::test {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
    tempFolder.point(dir.filePath(QStringLiteral("tmp")));
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    SetCodePage(LegacyCodePage::Gbk);
    layout = DefaultLayout(BuiltinLanguage::Simplified);
  }

  QString path(const QString& name) const { return dir.filePath(name); }
  QStringList tempFiles() const { return orvik_test::FileNamesWithin(dir.filePath(QStringLiteral("tmp"))); }

  static QByteArray readAll(const QString& p) { return orvik_test::ReadFileBytes(p); }
  static void writeAll(const QString& p, const QByteArray& bytes) { orvik_test::WriteFileBytes(p, bytes); }

  RecordData record(const char* name, const char* nick = "") {
    RecordData r;
    r.fields[3] = QString::fromUtf8(name);
    r.fields[1] = QString::fromUtf8(nick);
    return r;
  }
  int addRecord(Book& b, const char* name, const char* nick = "") {
    RecordData r = record(name, nick);
    EXPECT_TRUE(WriteRecord(b.db(), layout, r).ok());
    return r.id;
  }
  QStringList listTexts(Book& b, const QString& source) {
    std::vector<ListItem> items;
    const EngineError e = ListRecords(b.db(), source, items);
    EXPECT_TRUE(e.ok()) << source.toStdString() << ": " << e.text.toStdString();
    QStringList out;
    for (const ListItem& i : items) out << i.text;
    return out;
  }

  QTemporaryDir dir;
  orvik_test::ScopedTempFolder tempFolder;
  FieldLayout layout;
};

}  // namespace notes::test
