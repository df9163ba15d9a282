#pragma once
// A fresh book in a private temporary folder, the simplified-Chinese layout, a scripted dialog
// host, and helpers that work fSearch through its real controls.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "notes/search/SearchDialog.h"
#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TestFiles.h"

namespace notes::test {

template <typename W>
W* control(QWidget& dialog, const char* name) {
  W* w = dialog.findChild<W*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

inline void pick(QWidget& d, const char* name, int index) {
  control<QComboBox>(d, name)->setCurrentIndex(index);
}
inline void type(QWidget& d, const char* name, const QString& text) {
  control<QLineEdit>(d, name)->setText(text);
}
inline void click(QWidget& d, const char* name) { control<QPushButton>(d, name)->click(); }
inline bool enabled(QWidget& d, const char* name) { return control<QWidget>(d, name)->isEnabled(); }

// One condition: field 1..22, operator index, value.
inline void addCondition(QWidget& d, int field, int op, const QString& value) {
  pick(d, "CName", field - 1);
  pick(d, "COp", op);
  type(d, "VL", value);
  click(d, "Oand");
}

// The second group: target field number, change mode, replacement.
inline void setChange(QWidget& d, int field, int mode, const QString& value) {
  auto* c = control<QComboBox>(d, "CName2");
  c->setCurrentIndex(c->findData(field));
  pick(d, "COP2", mode);
  type(d, "VL2", value);
}

// Presses cmdOK and returns what exec() would.
inline int submit(QDialog& d) {
  click(d, "cmdOK");
  return d.result();
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    tempFolder.point(dir.path());
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    SetCodePage(LegacyCodePage::Gbk);
    layout = DefaultLayout(BuiltinLanguage::Simplified);
  }
  void TearDown() override { book.close(); }

  // A book with records (name, nickname, field 5).
  void makeBook(const std::vector<std::array<QString, 3>>& records) {
    ASSERT_TRUE(book.create(layout).ok());
    for (const auto& [name, nick, f5] : records) {
      RecordData r;
      r.fields[3] = name;
      r.fields[1] = nick;
      r.fields[5] = f5;
      ASSERT_TRUE(WriteRecord(book.db(), layout, r).ok());
    }
  }
  QStringList names(const QString& source) {
    std::vector<ListItem> items;
    const EngineError e = ListRecords(book.db(), source, items);
    EXPECT_TRUE(e.ok()) << source.toStdString() << ": " << e.text.toStdString();
    QStringList out;
    for (const ListItem& i : items) out << i.text;
    return out;
  }
  // Field f of every record, in record order.
  QStringList column(int f) {
    QStringList out;
    Statement st = book.db().prepare(QStringLiteral("SELECT %1 FROM txl ORDER BY F00").arg(FieldColumn(f)));
    while (st.step() == Statement::Step::Row) out << st.text(0);
    return out;
  }

  QTemporaryDir dir;
  orvik_test::ScopedTempFolder tempFolder;
  FieldLayout layout;
  Book book;
  ScriptedHost host;
};

}  // namespace notes::test
