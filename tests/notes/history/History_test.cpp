// Undo and redo of each kind of change, compared row by row with the book before and after.

#include <QVariantList>
#include <functional>

#include "notes/fields/core/ValueList.h"
#include "notes/history/History.h"
#include "notes/search/query/BatchUpdate.h"
#include "tests/notes/store/StoreFixture.h"

namespace notes::test {
namespace {

using Rows = std::vector<std::string>;

class HistoryTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(book.create(layout).ok());
    ASSERT_TRUE(history.attach(book.db()).ok());
  }

  Database& db() { return book.db(); }

  // Every row of txl, every column, in record order: what "the book's records" are.
  Rows rows() { return rowsOf(db(), QStringLiteral("SELECT * FROM txl ORDER BY F00")); }
  // The records, then the value lists and the layout rows.
  Rows everything(Database& d) {
    Rows out = rowsOf(d, QStringLiteral("SELECT * FROM txl ORDER BY F00"));
    for (std::string& r : rowsOf(d, QStringLiteral("SELECT rowid, * FROM Dict ORDER BY rowid"))) out.push_back(r);
    return out;
  }
  static Rows rowsOf(Database& d, const QString& sql) {
    Rows out;
    Statement st = d.prepare(sql);
    while (st.step() == Statement::Step::Row) {
      QStringList row;
      for (int c = 0; c < st.columnCount(); ++c) {
        if (st.isNull(c)) row << QStringLiteral("NULL");
        else if (st.type(c) == ColumnType::Blob) row << QString::fromLatin1(st.blob(c).toHex());
        else row << st.text(c);
      }
      out.push_back(row.join(u'|').toStdString());
    }
    return out;
  }

  int add(const char* name, const char* nick = "") {
    UndoStep step(db(), steps::Add(QString::fromUtf8(name)));
    return addRecord(book, name, nick);
  }

  // The step undoes to before and redoes to after, twice over.
  void expectUndoRedo(const Rows& before, const QString& name) {
    const Rows after = rows();
    ASSERT_NE(before, after);
    EXPECT_EQ(history.undoName().display(), name);
    for (int round = 0; round < 2; ++round) {
      const UndoOutcome u = history.undo();
      ASSERT_TRUE(u.done) << u.error.text.toStdString();
      EXPECT_EQ(u.name.display(), name);
      EXPECT_EQ(rows(), before);
      EXPECT_EQ(history.redoName().display(), name);
      const UndoOutcome r = history.redo();
      ASSERT_TRUE(r.done) << r.error.text.toStdString();
      EXPECT_EQ(rows(), after);
    }
  }

  Book book;
  History history;
};

TEST_F(HistoryTest, StoreAddDeleteAndPhotoAreSteps) {
  const int a = add("欧阳明月", "月月");
  add("Jonathan Appleseed");
  add("李四");
  ASSERT_EQ(history.undoDepth(), 3);

  // Store of one record, a change of letter case included.
  Rows before = rows();
  {
    UndoStep step(db(), steps::Store(QStringLiteral("Jonathan Appleseed")));
    RecordData r;
    ASSERT_TRUE(ReadRecord(db(), a, r).ok());
    r.fields[3] = QStringLiteral("欧阳明月");
    r.fields[1] = QStringLiteral("YUEYUE");
    r.fields[22] = QStringLiteral("备注\n两行");
    ASSERT_TRUE(WriteRecord(db(), layout, r).ok());
  }
  expectUndoRedo(before, QStringLiteral("修改记录“Jonathan Appleseed”"));

  // A photo added, then removed.
  before = rows();
  {
    UndoStep step(db(), steps::Store(QStringLiteral("x")));
    RecordData r;
    ASSERT_TRUE(ReadRecord(db(), a, r).ok());
    r.photo = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(3000, 'p');
    ASSERT_TRUE(WriteRecord(db(), layout, r).ok());
  }
  expectUndoRedo(before, QStringLiteral("修改记录“x”"));
  before = rows();
  {
    UndoStep step(db(), steps::Store(QStringLiteral("y")));
    RecordData r;
    ASSERT_TRUE(ReadRecord(db(), a, r).ok());
    r.photo.clear();
    ASSERT_TRUE(WriteRecord(db(), layout, r).ok());
  }
  expectUndoRedo(before, QStringLiteral("修改记录“y”"));

  // A delete of several, the one with the photo among them: they come back with their numbers.
  before = rows();
  {
    UndoStep step(db(), steps::Delete(2));
    ASSERT_TRUE(DeleteRecords(db(), {a, a + 2}).ok());
  }
  expectUndoRedo(before, QStringLiteral("删除 2 条记录"));

  // Undo all the way back to the empty book; redo all the way forward.
  const Rows last = rows();
  int undone = 0;
  while (history.canUndo()) {
    ASSERT_TRUE(history.undo().done);
    ++undone;
  }
  EXPECT_EQ(undone, 7);
  EXPECT_TRUE(rows().empty());
  while (history.canRedo()) ASSERT_TRUE(history.redo().done);
  EXPECT_EQ(rows(), last);
}

TEST_F(HistoryTest, BatchModifyOfTenThousandRecordsAndImport) {
  Rows empty = rows();
  {
    UndoStep step(db(), steps::Import(0));
    Transaction t(db());
    RecordWriter w(db(), layout);
    for (int i = 0; i < 10000; ++i) {
      RecordData r;
      r.fields[3] = QStringLiteral("人%1").arg(i);
      r.fields[9] = i % 3 ? QStringLiteral("经理") : QStringLiteral("工程师");
      ASSERT_TRUE(w.write(r).ok());
    }
    ASSERT_TRUE(t.commit().ok());
    step.rename(steps::Import(10000));
  }
  expectUndoRedo(empty, QStringLiteral("导入 10000 条记录"));

  const Rows before = rows();
  const BatchStatement b = BuildBatchStatement(9, kChangePrefix, QStringLiteral("高级"), {}, layout);
  ASSERT_EQ(b.status, BatchStatement::Status::Ok);
  int changed = 0;
  {
    UndoStep step(db(), steps::BatchModify(0));
    ASSERT_TRUE(db().execute(b.sql, &changed).ok());
    step.rename(steps::BatchModify(changed));
  }
  EXPECT_EQ(changed, 10000);
  expectUndoRedo(before, QStringLiteral("成批修改 10000 条记录"));

  // As the command runs it: logged as a whole, for the records a search chose. Old values of
  // every kind come back as they were (NULL, a number, text differing in case alone).
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE txl SET F10 = CASE F00 % 4 WHEN 0 THEN NULL WHEN 1 THEN 42 "
                                          "WHEN 2 THEN 'abc' ELSE 'ABC' END")).ok());
  ASSERT_TRUE(history.seal(steps::Change()).ok());
  const QString where = QStringLiteral(" WHERE [F09] = '高级经理'");
  for (const int mode : {kChangeFixed, kChangeSuffix}) {
    SCOPED_TRACE(mode);
    const Rows chosen = rows();
    const BatchStatement s = BuildBatchStatement(10, mode, QStringLiteral("Abc"), where, layout);
    ASSERT_EQ(s.status, BatchStatement::Status::Ok);
    {
      UndoStep step(db(), steps::BatchModify(0));
      ASSERT_TRUE(RunLoggedUpdate(db(), s.sql, {10}, where, &changed).ok());
      step.rename(steps::BatchModify(changed));
    }
    EXPECT_EQ(changed, 6666);
    expectUndoRedo(chosen, QStringLiteral("成批修改 6666 条记录"));
  }

  // A value the field cannot hold: nothing changed, and no step is left behind.
  const int depth = history.undoDepth();
  const Rows kept = rows();
  {
    UndoStep step(db(), steps::BatchModify(0));
    const EngineError e =
        RunLoggedUpdate(db(), QStringLiteral("UPDATE txl SET F09 = '%1'").arg(QString(300, u'长')), {9}, {}, &changed);
    EXPECT_FALSE(e.ok());
  }
  EXPECT_EQ(history.undoDepth(), depth);
  EXPECT_EQ(rows(), kept);

  // A batch that sets every chosen value to what it already is leaves no step; one that changes
  // only the letter case of one of them is a step.
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE txl SET F10 = 'abc'")).ok());
  ASSERT_TRUE(history.seal(steps::Change()).ok());
  const int sealed = history.undoDepth();
  for (const auto& [value, step] : {std::pair{QStringLiteral("abc"), false}, std::pair{QStringLiteral("ABC"), true}}) {
    SCOPED_TRACE(value.toStdString());
    const Rows unchanged = rows();
    {
      UndoStep s(db(), steps::BatchModify(0));
      ASSERT_TRUE(RunLoggedUpdate(db(), QStringLiteral("UPDATE txl SET F10 = '%1' WHERE F00 = (SELECT min(F00) FROM txl)")
                                            .arg(value),
                                  {10}, QStringLiteral(" WHERE F00 = (SELECT min(F00) FROM txl)"), &changed)
                      .ok());
      s.rename(steps::BatchModify(changed));
    }
    EXPECT_EQ(history.undoDepth(), sealed + (step ? 1 : 0));
    if (step) expectUndoRedo(unchanged, QStringLiteral("成批修改 1 条记录"));
  }
}

TEST_F(HistoryTest, TheLogWaitsForTheFirstChangeAndRecordsIt) {
  add("甲", "old-nickname-marker");
  add("乙");
  ASSERT_TRUE(SaveValueList(db(), 2, QStringLiteral("同事|同学")).ok());
  const QString file = path(QStringLiteral("book.Kp3"));
  ASSERT_TRUE(book.save(file).ok);
  history.detach();
  book.close();
  ASSERT_TRUE(tempFiles().isEmpty());

  FieldLayout wider = layout;
  wider.FieldNames[6] = QStringLiteral("单位名称");
  struct Case {
    const char* what;
    std::function<EngineError(Database&)> change;
  };
  const Case cases[] = {
      {"a store outside any step",
       [&](Database& d) {
         RecordData r;
         if (EngineError e = ReadRecord(d, 1, r)) return e;
         r.fields[1] = QStringLiteral("new");
         return WriteRecord(d, layout, r);
       }},
      {"a delete", [](Database& d) { return DeleteRecords(d, {1}); }},
      {"an import in a transaction",
       [&](Database& d) {
         Transaction t(d);
         RecordWriter w(d, layout);
         RecordData r;
         r.fields[3] = QStringLiteral("丙");
         if (EngineError e = w.write(r)) return e;
         return t.commit();
       }},
      {"a script", [](Database& d) { return d.executeScript(QStringLiteral("SELECT 1; UPDATE txl SET F06 = 'y'")); }},
      {"a value list", [](Database& d) { return SaveValueList(d, 2, QStringLiteral("朋友")); }},
      {"the layout", [&](Database& d) { return SaveLayout(d, wider); }},
      {"a batch modify",
       [](Database& d) { return RunLoggedUpdate(d, QStringLiteral("UPDATE txl SET F01 = 'z'"), {1}, {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Book opened;
    ASSERT_EQ(opened.unpack(file).status, UnpackStatus::Ok);
    ASSERT_TRUE(opened.open().ok());
    const QStringList workingCopy = tempFiles();  // and its owner record
    History h;
    ASSERT_TRUE(h.attach(opened.db()).ok());
    const Rows before = everything(opened.db());
    DictContents dict;
    ASSERT_TRUE(LoadDict(opened.db(), layout, dict).ok());
    // Opened and read: nothing of the history exists yet.
    EXPECT_TRUE(h.scratchFile().isEmpty());
    EXPECT_EQ(tempFiles(), workingCopy);
    const EngineError e = c.change(opened.db());
    ASSERT_TRUE(e.ok()) << e.text.toStdString();
    ASSERT_TRUE(h.seal(steps::Change()).ok());
    ASSERT_FALSE(h.scratchFile().isEmpty());
    // The old values are in the log, encrypted like the book they came from.
    EXPECT_FALSE(readAll(h.scratchFile()).contains("old-nickname-marker"));
    const Rows after = everything(opened.db());
    ASSERT_NE(after, before);
    ASSERT_TRUE(h.undo().done);
    EXPECT_EQ(everything(opened.db()), before);
    ASSERT_TRUE(h.redo().done);
    EXPECT_EQ(everything(opened.db()), after);
    h.detach();
    opened.close();
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(u' ').toStdString();
  }

  // Opened, read, saved and closed without a change: no scratch file at any moment.
  Book opened;
  ASSERT_EQ(opened.unpack(file).status, UnpackStatus::Ok);
  ASSERT_TRUE(opened.open().ok());
  const QStringList workingCopy = tempFiles();
  History h;
  ASSERT_TRUE(h.attach(opened.db()).ok());
  everything(opened.db());
  ASSERT_TRUE(opened.save(path(QStringLiteral("again.Kp3"))).ok);
  EXPECT_TRUE(h.scratchFile().isEmpty());
  EXPECT_FALSE(h.canUndo());
  EXPECT_EQ(tempFiles(), workingCopy);
  h.detach();
  opened.close();
  EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(HistoryTest, ValueListRewriteAndLooseChanges) {
  for (const char* n : {"甲", "乙", "丙"}) {
    const int id = add(n);
    RecordData r;
    ASSERT_TRUE(ReadRecord(db(), id, r).ok());
    r.fields[2] = QStringLiteral("同事");
    ASSERT_TRUE(WriteRecord(db(), layout, r).ok());  // outside any step: joins the next seal
  }
  // The loose change of the last record became a step of its own when the rewrite began.
  Rows before = rows();
  int changed = 0;
  {
    UndoStep step(db(), steps::ValueList());
    ASSERT_TRUE(ReplaceFieldValue(db(), 2, QStringLiteral("同事"), QStringLiteral("同学"), changed).ok());
  }
  EXPECT_EQ(changed, 3);
  ASSERT_EQ(history.undoName().display(), QStringLiteral("修改值列表"));
  ASSERT_TRUE(history.undo().done);
  EXPECT_EQ(rows(), before);
  ASSERT_TRUE(history.redo().done);

  // The value list itself is part of the step: its items come back with the records' values.
  QString items;
  ASSERT_TRUE(SaveValueList(db(), 2, QStringLiteral("同事|同学")).ok());
  ASSERT_TRUE(history.seal(steps::ValueList()).ok());
  {
    UndoStep step(db(), steps::ValueList());
    ASSERT_TRUE(SaveValueList(db(), 2, QStringLiteral("朋友")).ok());
    ASSERT_TRUE(ReplaceFieldValue(db(), 2, QStringLiteral("同学"), QStringLiteral("朋友"), changed).ok());
  }
  const Rows renamed = rows();
  const UndoOutcome v = history.undo();
  ASSERT_TRUE(v.done);
  EXPECT_TRUE(v.dictChanged);
  ASSERT_TRUE(ReadValueList(db(), 2, items).ok());
  EXPECT_EQ(items, QStringLiteral("同事|同学"));
  ASSERT_TRUE(history.redo().done);
  ASSERT_TRUE(ReadValueList(db(), 2, items).ok());
  EXPECT_EQ(items, QStringLiteral("朋友"));
  EXPECT_EQ(rows(), renamed);

  // Changes made outside a step undo as one step of their own before anything older.
  before = rows();
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE txl SET F06 = 'x'")).ok());
  const UndoOutcome u = history.undo();
  ASSERT_TRUE(u.done);
  EXPECT_EQ(u.name.display(), QStringLiteral("修改记录"));
  EXPECT_EQ(rows(), before);
}

TEST_F(HistoryTest, NestedStepsAreOneAndANewChangeEndsRedo) {
  const Rows before = rows();
  {
    UndoStep merge(db(), StepName{11810, {}});
    add("甲");
    add("乙");
    {
      UndoStep inner(db(), steps::Delete(1));
      ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM txl WHERE F03 = '甲'")).ok());
    }
  }
  EXPECT_EQ(history.undoDepth(), 1);
  ASSERT_TRUE(history.undo().done);
  EXPECT_EQ(rows(), before);
  EXPECT_TRUE(history.canRedo());
  ASSERT_TRUE(history.redo().done);

  // One record changed several times in one step, another deleted: replayed row by row.
  const Rows once = rows();
  {
    UndoStep step(db(), steps::Change());
    for (const char* sql : {"UPDATE txl SET F06 = 'a'", "UPDATE txl SET F07 = 'b', F06 = 'c'",
                            "UPDATE txl SET F06 = 'd'", "INSERT INTO txl (F03) VALUES ('丁')"})
      ASSERT_TRUE(db().execute(QString::fromUtf8(sql)).ok());
  }
  expectUndoRedo(once, QStringLiteral("修改记录"));
  ASSERT_TRUE(history.undo().done);
  ASSERT_TRUE(history.undo().done);
  EXPECT_EQ(rows(), before);
  add("丙");
  EXPECT_FALSE(history.canRedo());
  EXPECT_EQ(history.undoDepth(), 1);
  // A change that changes nothing is no step.
  ASSERT_TRUE(history.seal(steps::Change()).ok());
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE txl SET F03 = F03")).ok());
  ASSERT_TRUE(history.seal(steps::Change()).ok());
  EXPECT_EQ(history.undoDepth(), 1);
}

TEST_F(HistoryTest, ColumnsOtherPartsAddToARecordComeBackWithIt) {
  ASSERT_TRUE(db().executeScript(QStringLiteral("ALTER TABLE txl ADD COLUMN Extra TEXT")).ok());
  ASSERT_TRUE(history.attach(book.db()).ok());  // a history started on the wider table
  add("甲");
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE txl SET Extra = 'key-1'")).ok());
  ASSERT_TRUE(history.seal(steps::Change()).ok());
  const Rows before = rows();
  {
    UndoStep step(db(), steps::Store(QStringLiteral("甲")));
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE txl SET Extra = 'key-2', F06 = 'x'")).ok());
  }
  expectUndoRedo(before, QStringLiteral("修改记录“甲”"));
  {
    UndoStep step(db(), steps::Delete(1));
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM txl")).ok());
  }
  ASSERT_TRUE(history.undo().done);
  ASSERT_TRUE(history.undo().done);
  EXPECT_EQ(rows(), before);
}

TEST_F(HistoryTest, SavingKeepsTheHistoryOutOfTheFileAndANewPasswordKeepsIt) {
  add("甲");
  add("乙");
  const Rows two = rows();
  const QString file = path(QStringLiteral("book.Kp3"));
  ASSERT_TRUE(book.save(file).ok);
  ASSERT_TRUE(book.changePassword(QStringLiteral("pw")).ok());
  const EngineError again = history.reattach();
  ASSERT_TRUE(again.ok()) << again.text.toStdString();
  EXPECT_EQ(history.undoDepth(), 2);
  ASSERT_TRUE(history.undo().done);
  EXPECT_EQ(rows().size(), 1u);
  ASSERT_TRUE(history.redo().done);
  EXPECT_EQ(rows(), two);

  // The saved book holds the records and nothing of the history.
  Book reopened;
  ASSERT_EQ(reopened.unpack(file).status, UnpackStatus::Ok);
  ASSERT_TRUE(reopened.open().ok());
  Statement st = reopened.db().prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE '%undo%'"));
  EXPECT_EQ(st.step(), Statement::Step::Done);
  st = Statement();
  reopened.close();

  // Closing ends the history and leaves no file behind.
  history.detach();
  book.close();
  EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(u' ').toStdString();
}

}  // namespace
}  // namespace notes::test
