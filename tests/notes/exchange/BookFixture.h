#pragma once
// A fresh book with the built-in layout, a scripted dialog host and a scratch folder.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"
#include "tests/notes/exchange/ExchangeTestUtil.h"
#include "tests/support/ScriptedHost.h"

namespace notes::test {

class BookFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("ORVIK_NO_DESKTOP", "1");
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    SetCodePage(LegacyCodePage::Gbk);
    App() = AppState{};
    App().ProgramFolder = dir.path() + u'/';
    layout = DefaultLayout(BuiltinLanguage::Simplified);
    App().layout = layout;
    ASSERT_TRUE(book.create(layout).ok());
  }

  Database& db() { return book.db(); }
  QString path(const QString& name) const { return dir.filePath(name); }

  // Adds a record straight into the book.
  int add(const QString& name, const QString& nick, const QByteArray& photo = {}, int field12 = 0) {
    RecordData r;
    r.fields[3] = name;
    r.fields[1] = nick;
    if (field12) r.fields[12] = QString::number(field12);
    r.photo = photo;
    EXPECT_TRUE(WriteRecord(db(), layout, r).ok());
    return r.id;
  }

  std::vector<RecordData> all() {
    std::vector<ListItem> items;
    EXPECT_TRUE(ListRecords(db(), QStringLiteral("Select * from txl order by [F00]"), items).ok());
    std::vector<RecordData> out;
    for (const ListItem& i : items) {
      RecordData r;
      EXPECT_TRUE(ReadRecord(db(), i.id, r).ok());
      out.push_back(r);
    }
    return out;
  }

  QTemporaryDir dir;
  UseBuiltReader reader;
  FieldLayout layout;
  Book book;
};

}  // namespace notes::test
