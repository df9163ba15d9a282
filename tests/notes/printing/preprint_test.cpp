// The print set-up dialog through its real controls, printing onto a recording device.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "notes/dialogs/MessageBox.h"
#include "notes/printing/PrePrint.h"
#include "tests/notes/printing/PrintFixture.h"
#include "tests/notes/printing/RecordingDevice.h"

namespace notes::test {
namespace {

class PrePrintTest : public PrintFixture {
 protected:
  template <class T>
  T* child(PrePrint& d, const char* name) {
    T* w = d.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void click(PrePrint& d, const char* name) { child<QPushButton>(d, name)->click(); }
  QStringList printedTexts() const {
    QStringList out;
    for (const DrawOp& op : dev.of(DrawOp::Kind::Text)) out << op.text;
    return out;
  }

  RecordingDevice dev;
};

TEST_F(PrePrintTest, OpensWithTheCountsAndDefaults) {
  const std::vector<int> ids = addRecords(10);
  PrePrint d(dev, source(ids[4], {ids[1], ids[4], ids[7]}), 10);
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("打印记录"));
  EXPECT_EQ(child<QRadioButton>(d, "Option2")->text(), QString::fromUtf8("打印选定的记录 (共 3 条记录)"));
  EXPECT_EQ(child<QRadioButton>(d, "Option3")->text(), QString::fromUtf8("打印所有查询结果 (共 10 条记录)"));
  EXPECT_TRUE(child<QRadioButton>(d, "Option1")->isChecked());

  EXPECT_EQ(child<QLineEdit>(d, "Tx0")->text(), QStringLiteral("202.9"));
  EXPECT_EQ(child<QLineEdit>(d, "Tx1")->text(), QStringLiteral("289.9"));
  EXPECT_EQ(child<QLineEdit>(d, "Tx2")->text(), kCjkFace);
  EXPECT_TRUE(child<QLineEdit>(d, "Tx3")->isReadOnly());
  for (const char* name : {"Tx4", "Tx5", "Tx6"})
    EXPECT_EQ(child<QLineEdit>(d, name)->text(), QStringLiteral("20.0"));
  EXPECT_EQ(child<QComboBox>(d, "Combo1")->currentText(), QStringLiteral("9"));

  QListWidget* list = child<QListWidget>(d, "PList");
  ASSERT_EQ(list->count(), 22);
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(list->item(i)->data(Qt::UserRole).toInt(), i + 1);
    EXPECT_EQ(list->item(i)->text(), App().layout.FieldNames[i + 1]);
    EXPECT_EQ(list->item(i)->checkState(), i < 21 ? Qt::Checked : Qt::Unchecked);
  }
  EXPECT_EQ(list->currentRow(), -1);
  // 9 pt sample (6 x 3.15 mm) against 15 % of 162.9 mm: two columns.
  EXPECT_FALSE(d.oneColumn());
  EXPECT_DOUBLE_EQ(d.sampleHeight(), 4);
  EXPECT_EQ(child<QLabel>(d, "Label13")->text(), QString::fromUtf8("打印分栏数:  2"));

  // On request a picture of the dialog is kept, to look at.
  const QString shot = qEnvironmentVariable("ORVIK_PRINT_SCREENSHOT");
  if (!shot.isEmpty()) {
    d.adjustSize();
    d.grab().save(shot);
  }
}

TEST_F(PrePrintTest, WithoutSelectionOnlyAllRecords) {
  const std::vector<int> ids = addRecords(4);
  PrePrint d(dev, source(-1, {}), 4);
  EXPECT_FALSE(child<QRadioButton>(d, "Option1")->isEnabled());
  EXPECT_FALSE(child<QRadioButton>(d, "Option2")->isEnabled());
  EXPECT_TRUE(child<QRadioButton>(d, "Option3")->isChecked());
  click(d, "cmdOK");
  EXPECT_TRUE(d.Printed());
  EXPECT_EQ(d.result().records, 4);
  EXPECT_EQ(d.choice().range, PrintRange::All);
}

TEST_F(PrePrintTest, RefusesWithoutFieldsOrWithEmptySettings) {
  addRecords(2);
  PrePrint d(dev, source(-1, {}), 2);
  click(d, "Command4");  // uncheck all
  host.answerMessage(kResultOk, 12034);
  click(d, "cmdOK");
  EXPECT_FALSE(d.Printed());
  click(d, "Command3");  // check all
  EXPECT_EQ(d.choice().order.size(), 22u);

  // A letter empties the top/bottom margin at once; printing then stops at message 12037.
  QLineEdit* tx5 = child<QLineEdit>(d, "Tx5");
  tx5->setText(QStringLiteral("20.0x"));
  EXPECT_EQ(tx5->text(), QString());
  host.answerMessage(kResultOk, 12037);
  click(d, "cmdOK");
  EXPECT_FALSE(d.Printed());
  EXPECT_TRUE(dev.ops.empty());
  EXPECT_EQ(host.asked().back().style, kIconError);
}

TEST_F(PrePrintTest, NumericBoxesKeepNumbersOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"12", true},   {" 12.5 ", true}, {"-3", true}, {".5", true},   {"1e2", true},
      {"abc", false}, {"1,5", false},   {"-", false}, {"inf", false}, {"nan", false}};
  for (auto [text, keep] : cases) EXPECT_EQ(IsNumericText(QString::fromLatin1(text)), keep) << text;
}

TEST_F(PrePrintTest, PageTooSmallPrintsNothing) {
  addRecords(1);
  PrePrint d(dev, source(-1, {}), 1);
  child<QLineEdit>(d, "Tx1")->setText(QStringLiteral("60"));
  host.answerMessage(kResultOk, 12036);
  click(d, "cmdOK");
  EXPECT_FALSE(d.Printed());
  EXPECT_EQ(d.result().outcome, PrintOutcome::PageTooSmall);
  EXPECT_TRUE(dev.ops.empty());
  EXPECT_EQ(host.asked().back().style, kIconWarning);
}

TEST_F(PrePrintTest, RefusesSettingsThatCannotPrint) {
  addRecords(3);
  const struct {
    const char* box;
    const char* text;
    int message;
  } cases[] = {
      {"Tx1", "400", 12503},   // taller than the paper: would print off the page
      {"Tx0", "300", 12503},
      {"Tx0", "0", 12504},     // no width at all
      {"Tx1", "-5", 12504},
      {"Tx6", "-100", 12506},  // every line over the one before
      {"Tx6", "-20", 12506},
      {"Tx4", "110", 12505},   // the side margins take the whole width
      {"Tx5", "-1", 12505},
  };
  for (const auto& c : cases) {
    PrePrint d(dev, source(-1, {}), 3);
    child<QLineEdit>(d, c.box)->setText(QString::fromLatin1(c.text));
    host.answerMessage(kResultOk, c.message);
    click(d, "cmdOK");
    EXPECT_FALSE(d.Printed()) << c.box << " " << c.text;
    EXPECT_TRUE(dev.ops.empty()) << c.box << " " << c.text;
  }
  // The printable size as the dialog writes it (one decimal) is within the paper.
  PrePrint d(dev, source(-1, {}), 3);
  click(d, "cmdOK");
  EXPECT_TRUE(d.Printed());
}

TEST_F(PrePrintTest, MovedFieldPrintsFirst) {
  const std::vector<int> ids = addRecords(1);
  RecordData r;
  ASSERT_TRUE(ReadRecord(book.db(), ids[0], r).ok());
  r.fields[22] = QStringLiteral("memo text");
  ASSERT_TRUE(WriteRecord(book.db(), App().layout, r).ok());

  PrePrint d(dev, source(ids[0], {ids[0]}), 1);
  QListWidget* list = child<QListWidget>(d, "PList");
  QPushButton* up = child<QPushButton>(d, "mvUp");
  QPushButton* down = child<QPushButton>(d, "mvDn");
  list->setCurrentRow(21);
  EXPECT_TRUE(up->isEnabled());
  EXPECT_FALSE(down->isEnabled());
  for (int i = 0; i < 21; ++i) up->click();
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_FALSE(up->isEnabled());
  EXPECT_TRUE(down->isEnabled());
  EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 22);
  EXPECT_EQ(list->item(0)->text(), App().layout.FieldNames[22]);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);  // the check mark moved with it
  list->item(0)->setCheckState(Qt::Checked);
  down->click();
  up->click();
  EXPECT_EQ(list->item(1)->data(Qt::UserRole).toInt(), 1);

  click(d, "cmdOK");
  ASSERT_TRUE(d.Printed());
  EXPECT_EQ(d.choice().order.front(), 22);
  const QStringList texts = printedTexts();
  ASSERT_GE(texts.size(), 2);
  EXPECT_EQ(texts[1], QStringLiteral("memo text"));
  EXPECT_TRUE(texts.contains(QStringLiteral("name1")));
}

TEST_F(PrePrintTest, LargeSizeOnNarrowPaperSwitchesToOneColumn) {
  addRecords(1);
  PrePrint d(dev, source(-1, {}), 1);
  child<QLineEdit>(d, "Tx0")->setText(QStringLiteral("170"));  // 15 % of 130 mm = 19.5 mm
  EXPECT_FALSE(d.oneColumn());                                 // 9 pt sample: 18.9 mm
  QComboBox* size = child<QComboBox>(d, "Combo1");
  size->setCurrentIndex(size->count() - 1);  // 18 pt: 37.8 mm
  EXPECT_TRUE(d.oneColumn());
  EXPECT_EQ(child<QLabel>(d, "Label13")->text(), QString::fromUtf8("打印分栏数:  1"));
}

TEST_F(PrePrintTest, FontButtonsSetTheFaces) {
  addRecords(1);
  PrePrint d(dev, source(-1, {}), 1);
  host.answerFont(QFont(QStringLiteral("DejaVu Serif")));
  click(d, "Command2");
  EXPECT_EQ(child<QLineEdit>(d, "Tx3")->text(), QStringLiteral("DejaVu Serif"));
  host.answerFont(std::nullopt);  // cancelled: nothing changes
  click(d, "Command1");
  EXPECT_EQ(child<QLineEdit>(d, "Tx2")->text(), kCjkFace);
  click(d, "cmdOK");
  ASSERT_TRUE(d.Printed());
  bool contentInNewFace = false;
  for (const DrawOp& op : dev.of(DrawOp::Kind::Text))
    if (op.text == QStringLiteral("name1")) contentInNewFace = op.face == QStringLiteral("DejaVu Serif");
  EXPECT_TRUE(contentInNewFace);
}

TEST_F(PrePrintTest, RangesPrintTheirRecordsInOrder) {
  const std::vector<int> ids = addRecords(5);
  ASSERT_TRUE(DeleteRecords(book.db(), {ids[3]}).ok());
  struct Case {
    const char* option;
    PrintSource src;
    QStringList names;
  };
  const Case cases[] = {
      {"Option1", source(ids[2], {ids[2], ids[0]}), {QStringLiteral("name3")}},
      // A selected entry whose record is gone is skipped; list order is kept.
      {"Option2",
       source(ids[2], {ids[4], ids[3], ids[0]}),
       {QStringLiteral("name5"), QStringLiteral("name1")}},
      {"Option3",
       source(-1, {}, QStringLiteral("Select * from txl where [F03] like 'name[2-3]' order by [F03] desc")),
       {QStringLiteral("name3"), QStringLiteral("name2")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    dev.ops.clear();
    PrePrint d(dev, c.src, 4);
    child<QRadioButton>(d, c.option)->setChecked(true);
    click(d, "cmdOK");
    ASSERT_TRUE(d.Printed());
    QStringList names;
    for (const QString& t : printedTexts())
      if (t.startsWith(QLatin1String("name"))) names << t;
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(d.result().records, c.names.size());
  }
}

TEST_F(PrePrintTest, PrinterFailureIsReported) {
  addRecords(1);
  dev.failBegin = true;
  PrePrint d(dev, source(-1, {}), 1);
  host.answerMessage(kResultOk, 12002);
  click(d, "cmdOK");
  EXPECT_FALSE(d.Printed());
  EXPECT_EQ(d.result().outcome, PrintOutcome::Failed);
}

}  // namespace
}  // namespace notes::test
