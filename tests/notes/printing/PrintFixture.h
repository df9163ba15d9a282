#pragma once
// A new book with numbered records and the simplified-Chinese layout, for the dialog and job
// tests; temporary files go to a private folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "notes/printing/PrintJob.h"
#include "notes/shell/AppState.h"
#include "notes/shell/InterfaceFont.h"
#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TestFiles.h"

namespace notes::test {

// The CJK face install-deps provides: pinned so measured texts do not depend on the machine.
inline const QString kCjkFace = QStringLiteral("WenQuanYi Micro Hei");

class PrintFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
    tempFolder.point(dir.filePath(QStringLiteral("tmp")));
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    SetCodePage(LegacyCodePage::Gbk);
    App() = AppState{};
    App().ProgramFolder = dir.path() + QLatin1Char('/');
    App().layout = DefaultLayout(BuiltinLanguage::Simplified);
    InterfaceFont().setFamily(kCjkFace);
    ASSERT_TRUE(book.create(App().layout).ok());
  }
  void TearDown() override { book.close(); }

  // Records "name1".."nameN" with a phone number in field 6; returns their F00s.
  std::vector<int> addRecords(int n) {
    std::vector<int> ids;
    for (int i = 1; i <= n; ++i) {
      RecordData r;
      r.fields[3] = QStringLiteral("name%1").arg(i);
      r.fields[6] = QStringLiteral("555-%1").arg(i);
      EXPECT_TRUE(WriteRecord(book.db(), App().layout, r).ok());
      ids.push_back(r.id);
    }
    return ids;
  }

  PrintSource source(int current, std::vector<int> selected, QString query = QStringLiteral("txl")) {
    PrintSource s;
    s.db = &book.db();
    s.currentRecordId = current;
    s.selectedIds = std::move(selected);
    s.recordSource = std::move(query);
    return s;
  }

  QTemporaryDir dir;
  orvik_test::ScopedTempFolder tempFolder;
  Book book;
  ScriptedHost host;
};

}  // namespace notes::test
