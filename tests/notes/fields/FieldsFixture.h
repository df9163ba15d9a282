#pragma once
// A program folder and, when asked for, an open book in a temporary folder, with the
// simplified-Chinese layout and code page and a scripted dialog host.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/shell/Settings.h"
#include "notes/store/DataFile.h"
#include "notes/store/engine/Database.h"
#include "tests/support/ScriptedHost.h"

namespace notes::test {

class FieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("ORVIK_NO_DESKTOP", "1");
    ASSERT_TRUE(dir.isValid());
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    SetCodePage(LegacyCodePage::Gbk);
    App() = AppState{};
    App().ProgramFolder = dir.path() + u'/';
    App().layout = DefaultLayout(BuiltinLanguage::Simplified);
  }

  // A new book made from the layout in memory, open in db.
  void openBook() {
    const QString file = dir.filePath(QStringLiteral("book.db"));
    ASSERT_TRUE(CreateDataFile(file, App().layout).ok());
    ASSERT_TRUE(db.open(file).ok());
  }

  void addRecord(const QString& name, int field, const QString& value) {
    Statement st =
        db.prepare(QStringLiteral("INSERT INTO txl ([F03], [%1]) VALUES (?1, ?2)").arg(FieldColumn(field)));
    st.bindText(1, name).bindText(2, value);
    ASSERT_TRUE(st.run().ok());
  }

  QStringList column(int field) {
    QStringList out;
    Statement st = db.prepare(QStringLiteral("SELECT [%1] FROM txl ORDER BY [F00]").arg(FieldColumn(field)));
    while (st.step() == Statement::Step::Row) out << st.text(0);
    return out;
  }

  QString dictRow(int id) {
    Statement st = db.prepare(QStringLiteral("SELECT Value FROM Dict WHERE ID = ?1"));
    st.bindInt(1, id);
    return st.step() == Statement::Step::Row ? st.text(0) : QStringLiteral("<none>");
  }

  QString ini(const QString& key) {
    return ReadIniKey(QStringLiteral("AdvanceSetting"), key, QStringLiteral("<missing>"), SettingsPath());
  }

  QTemporaryDir dir;
  ScriptedHost host;
  Database db;
};

}  // namespace notes::test
