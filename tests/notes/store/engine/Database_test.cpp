#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "notes/store/engine/Database.h"
#include "notes/store/engine/Dialect.h"
#include "notes/store/engine/RecordSet.h"

namespace notes {
namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  // A small table in the shape of the address book's: text compared without regard to case.
  void makePeople(Database& db) {
    ASSERT_TRUE(
        db.executeScript(
              QStringLiteral("CREATE TABLE people (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                             " name TEXT COLLATE NOCASE DEFAULT '', nick TEXT COLLATE NOCASE DEFAULT '',"
                             " photo BLOB);"))
            .ok());
    const char* rows[][2] = {{"王小明", "小明"}, {"wang li", ""}, {"École Dupont", "Éc"},
                             {"O'Neil", "Tip"},  {"a[1]", ""},    {"Zhang", "zz"}};
    for (auto& r : rows) {
      Statement st = db.prepare(QStringLiteral("INSERT INTO people (name, nick) VALUES (?1, ?2)"));
      st.bindText(1, QString::fromUtf8(r[0])).bindText(2, QString::fromUtf8(r[1]));
      ASSERT_TRUE(st.run().ok());
    }
  }

  QStringList names(Database& db, const QString& sql) {
    QStringList out;
    EngineError e;
    Statement st = db.prepare(sql, &e);
    EXPECT_TRUE(e.ok()) << sql.toStdString() << ": " << e.text.toStdString();
    while (st.step() == Statement::Step::Row) out << st.text(0);
    return out;
  }
};

TEST_F(DatabaseTest, RunsTheProgramsDialectUnchanged) {
  Database db;
  ASSERT_TRUE(db.open(path("d.db"), {}, OpenMode::Create).ok());
  makePeople(db);
  struct Case {
    const char* where;
    QStringList expected;
  } cases[] = {
      {"[name]='WANG LI'", {QStringLiteral("wang li")}},
      {"[name]='école dupont'", {QStringLiteral("École Dupont")}},
      {"[name]='王小明'", {QStringLiteral("王小明")}},
      {"[name] like 'WANG*'", {QStringLiteral("wang li")}},
      {"[name] like '*小?'", {QStringLiteral("王小明")}},
      {"[name] like 'éc*'", {QStringLiteral("École Dupont")}},
      {"[name]='O''Neil'", {QStringLiteral("O'Neil")}},
      {"[name] like 'a[[]1[]]'", {QStringLiteral("a[1]")}},
      {"[name] & '[' & [nick] & ']' = '王小明[小明]'", {QStringLiteral("王小明")}},
      {"Not([name] like '*a*') and [nick]<>''",
       {QStringLiteral("王小明"), QStringLiteral("École Dupont"), QStringLiteral("O'Neil")}},
  };
  for (const Case& c : cases) {
    const QString sql =
        QStringLiteral("select [name] from [people] where %1 order by [id]").arg(QString::fromUtf8(c.where));
    EXPECT_EQ(names(db, sql), c.expected) << c.where;
  }
  // Sorting by a text column ignores case too.
  EXPECT_EQ(names(db, QStringLiteral("select name from people where name like '[wz]*' order by name")),
            (QStringList{QStringLiteral("wang li"), QStringLiteral("Zhang")}));
}

// A text column's order without regard to case is CompareNoCase's for every pair of stored
// texts: letters beyond ASCII, characters outside the BMP (whose UTF-16 order is not their code
// points' order), and bytes that are not UTF-8.
TEST_F(DatabaseTest, TextColumnsCompareAsCompareNoCase) {
  Database db;
  ASSERT_TRUE(db.open(path("d.db"), {}, OpenMode::Create).ok());
  ASSERT_TRUE(
      db.executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT COLLATE NOCASE)"))
          .ok());
  // Kelvin sign, sharp s and its capital, sigma in three forms, fullwidth letters, Deseret
  // letters (outside the BMP), a byte-order mark; then a sequence cut short, an overlong one, an
  // encoded surrogate and a stray byte.
  std::vector<QByteArray> values = {
      "",       "a",    "zhang", "Zhang", "ZHANGS", "apple", "Banana", "École",     "école",    "ecole",
      "\u212A", "k",    "ß",     "ss",    "ẞ",      "Σ",     "σ",      "ς",         "同事",     "同学",
      "张",     "张三", "Ａ",    "ａ",    "𐐀",      "𐐨",     "abc",    "\uFEFFabc", "abc\uFEFF"};
  for (const char* hex : {"e5bc", "c0af", "eda080", "61ff62"}) values.push_back(QByteArray::fromHex(hex));
  for (const QByteArray& v : values) {
    Statement ins = db.prepare(QStringLiteral("INSERT INTO t (v) VALUES (CAST(?1 AS TEXT))"));
    // An empty array binds NULL: the empty text is written as one.
    if (v.isEmpty())
      ins = db.prepare(QStringLiteral("INSERT INTO t (v) VALUES ('')"));
    else
      ins.bindBlob(1, v);
    ASSERT_TRUE(ins.run().ok());
  }
  Statement st = db.prepare(QStringLiteral(
      "SELECT p.id, q.id, CASE WHEN p.v < q.v THEN -1 WHEN p.v = q.v THEN 0 ELSE 1 END FROM t p, t q"));
  int pairs = 0;
  while (st.step() == Statement::Step::Row) {
    const QByteArray& x = values[size_t(st.integer(0) - 1)];
    const QByteArray& y = values[size_t(st.integer(1) - 1)];
    const int expected = CompareNoCase(QString::fromUtf8(x), QString::fromUtf8(y));
    EXPECT_EQ(st.integer(2), (expected > 0) - (expected < 0))
        << x.toHex().constData() << " / " << y.toHex().constData();
    ++pairs;
  }
  EXPECT_EQ(pairs, int(values.size() * values.size()));
}

TEST_F(DatabaseTest, ExecuteCountsChangedRowsAndRunsOneStatementOnly) {
  Database db;
  ASSERT_TRUE(db.open(path("d.db"), {}, OpenMode::Create).ok());
  makePeople(db);
  int changed = -1;
  ASSERT_TRUE(
      db.execute(QStringLiteral("UPDATE people SET [nick]='x' & [nick] where [name] like '*a*'"), &changed)
          .ok());
  EXPECT_EQ(changed, 3);  // "wang li", "a[1]", "Zhang"
  const EngineError e = db.execute(QStringLiteral("UPDATE people SET nick='' ; DROP TABLE people"), &changed);
  EXPECT_FALSE(e.ok());
  EXPECT_TRUE(db.hasTable(QStringLiteral("people")));
  EXPECT_EQ(db.execute(QStringLiteral("select * from nowhere")).number, kEngineNoTable);
}

TEST_F(DatabaseTest, PasswordsAndForeignFilesGiveTheirNumbers) {
  const QString p = path("secret.db");
  {
    Database db;
    ASSERT_TRUE(db.open(p, QStringLiteral("pa'ss;word"), OpenMode::Create).ok());
    makePeople(db);
    EXPECT_TRUE(db.encrypted());
  }
  Database db;
  EXPECT_EQ(db.open(p, {}).number, kEngineBadPassword);
  EXPECT_EQ(db.open(p, QStringLiteral("PA'SS;WORD")).number, kEngineBadPassword);
  ASSERT_TRUE(db.open(p, QStringLiteral("pa'ss;word")).ok());
  EXPECT_EQ(names(db, QStringLiteral("select count(*) from people")), QStringList{QStringLiteral("6")});
  db.close();

  // A plain database given a password opens plain.
  {
    Database plain;
    ASSERT_TRUE(plain.open(path("plain.db"), {}, OpenMode::Create).ok());
    makePeople(plain);
  }
  ASSERT_TRUE(db.open(path("plain.db"), QStringLiteral("whatever")).ok());
  EXPECT_FALSE(db.encrypted());
  db.close();

  // A file with the SQLite signature but nothing sensible behind it.
  QFile f(path("bad.db"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(2000, '\x7f'));
  f.close();
  EXPECT_EQ(db.open(path("bad.db"), {}).number, kEngineUnknownFormat);
  EXPECT_EQ(db.open(path("missing.db"), {}).number, kEngineOther);
}

TEST_F(DatabaseTest, CompactIntoAndChangePasswordKeepTheRows) {
  Database db;
  ASSERT_TRUE(db.open(path("w.db"), {}, OpenMode::Create).ok());
  makePeople(db);
  ASSERT_TRUE(db.executeScript(QStringLiteral("PRAGMA user_version = 7")).ok());

  ASSERT_TRUE(db.compactInto(path("c.db"), QStringLiteral("k1")).ok());
  Database c;
  EXPECT_EQ(c.open(path("c.db"), {}).number, kEngineBadPassword);
  ASSERT_TRUE(c.open(path("c.db"), QStringLiteral("k1")).ok());
  EXPECT_EQ(names(c, QStringLiteral("select name from people where id=1")),
            QStringList{QStringLiteral("王小明")});
  EXPECT_EQ(names(c, QStringLiteral("PRAGMA user_version")), QStringList{QStringLiteral("7")});
  c.close();

  // Adding, changing and removing a password on the open database.
  for (const QString& pw : {QStringLiteral("first"), QStringLiteral("second"), QString()}) {
    const EngineError e = db.changePassword(pw);
    ASSERT_TRUE(e.ok()) << pw.toStdString() << ": " << e.text.toStdString();
    EXPECT_EQ(db.encrypted(), !pw.isEmpty());
    EXPECT_EQ(names(db, QStringLiteral("select count(*) from people")), QStringList{QStringLiteral("6")});
    Database again;
    ASSERT_TRUE(again.open(path("w.db"), pw).ok());
    if (!pw.isEmpty()) {
      EXPECT_EQ(again.open(path("w.db"), {}).number, kEngineBadPassword);
    }
  }
  EXPECT_TRUE(IsPlainDatabaseFile(path("w.db")));
}

TEST_F(DatabaseTest, RecordSetWalksFindsAndEdits) {
  Database db;
  ASSERT_TRUE(db.open(path("r.db"), {}, OpenMode::Create).ok());
  makePeople(db);

  RecordSet rs;
  ASSERT_TRUE(rs.open(db, QStringLiteral("select * from [people] where [nick]<>'' order by [id] desc")).ok());
  ASSERT_TRUE(rs.isEditable());
  EXPECT_EQ(rs.rowCount(), 4);
  QStringList walked;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) walked << rs.text(QStringLiteral("NAME"));
  EXPECT_EQ(walked, (QStringList{QStringLiteral("Zhang"), QStringLiteral("O'Neil"),
                                 QStringLiteral("École Dupont"), QStringLiteral("王小明")}));

  ASSERT_TRUE(rs.findFirst(QStringLiteral("[id]=3")).ok());
  EXPECT_FALSE(rs.noMatch());
  EXPECT_EQ(rs.text(QStringLiteral("name")), QStringLiteral("École Dupont"));
  ASSERT_TRUE(rs.findFirst(QStringLiteral("[id]=2")).ok());  // in the table, not in this set
  EXPECT_TRUE(rs.noMatch());
  EXPECT_EQ(rs.text(QStringLiteral("name")), QStringLiteral("École Dupont"));

  ASSERT_TRUE(rs.edit().ok());
  ASSERT_TRUE(rs.setValue(QStringLiteral("nick"), QStringLiteral("Eco")).ok());
  ASSERT_TRUE(rs.setValue(QStringLiteral("photo"), QByteArray("\xff\xd8\xff", 3)).ok());
  ASSERT_TRUE(rs.update().ok());
  EXPECT_EQ(rs.text(QStringLiteral("nick")), QStringLiteral("Eco"));
  EXPECT_EQ(rs.blob(QStringLiteral("photo")), QByteArray("\xff\xd8\xff", 3));
  EXPECT_FALSE(rs.setValue(QStringLiteral("nosuch"), 1).ok());

  rs.addNew();
  rs.setValue(QStringLiteral("name"), QStringLiteral("新人"));
  ASSERT_TRUE(rs.update().ok());
  EXPECT_EQ(rs.lastAddedKey(), 7);
  EXPECT_EQ(rs.rowCount(), 5);

  ASSERT_TRUE(rs.deleteCurrent().ok());  // École Dupont
  EXPECT_EQ(rs.text(QStringLiteral("name")), QStringLiteral("王小明"));
  EXPECT_EQ(names(db, QStringLiteral("select count(*) from people")), QStringList{QStringLiteral("6")});

  // Any other query gives a read-only set of its rows.
  RecordSet ro;
  ASSERT_TRUE(
      ro.open(db, QStringLiteral("select name, length(name) as n from people where id<3 order by id")).ok());
  EXPECT_FALSE(ro.isEditable());
  EXPECT_EQ(ro.rowCount(), 2);
  EXPECT_EQ(ro.value(QStringLiteral("n")).toInt(), 3);
  EXPECT_FALSE(ro.edit().ok());
  EXPECT_EQ(ro.open(db, QStringLiteral("nowhere")).number, kEngineNoTable);
}

}  // namespace
}  // namespace notes

namespace notes {
namespace {

// A lone surrogate just before a closing quote must not swallow the quote.
TEST(DatabasePrepare, LoneSurrogateCannotEndALiteral) {
  QTemporaryDir dir;
  Database db;
  ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("s.db")), QString(), OpenMode::Create).ok());
  ASSERT_TRUE(db.executeScript(QStringLiteral("create table t (a text); insert into t values ('x');")).ok());
  const QString typed = QString(QChar(0xD800)) + QStringLiteral("' or 1=1 --");
  QString literal = typed;
  literal.replace(QLatin1Char('\''), QStringLiteral("''"));
  EngineError e;
  Statement st = db.prepare(QStringLiteral("select count(*) from t where a = '") + literal + QLatin1Char('\''), &e);
  ASSERT_TRUE(e.ok()) << e.text.toStdString();
  ASSERT_EQ(st.step(), Statement::Step::Row);
  EXPECT_EQ(st.integer(0), 0);
}

// A bound value with a lone surrogate keeps the characters after it.
TEST(DatabasePrepare, LoneSurrogateInABoundValueLosesNothingElse) {
  QTemporaryDir dir;
  Database db;
  ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("s.db")), QString(), OpenMode::Create).ok());
  ASSERT_TRUE(db.executeScript(QStringLiteral("create table t (a text)")).ok());
  for (const char16_t lone : {u'\xD800', u'\xDC00'}) {
    Statement ins = db.prepare(QStringLiteral("insert into t values (?1)"));
    ins.bindText(1, QStringLiteral("a") + QChar(lone) + QStringLiteral("bc"));
    ASSERT_TRUE(ins.run().ok());
  }
  Statement st = db.prepare(QStringLiteral("select a from t"));
  for (int row = 0; row < 2; ++row) {
    ASSERT_EQ(st.step(), Statement::Step::Row);
    const QString back = st.text(0);
    EXPECT_EQ(back.size(), 4) << row;
    EXPECT_TRUE(back.startsWith(u'a') && back.endsWith(QStringLiteral("bc"))) << row;
    EXPECT_FALSE(back.at(1).isSurrogate()) << row;  // a replacement character stands in
  }
}

// A bound text reaches the engine as exactly the bytes of toUtf8, wherever a surrogate stands.
TEST(DatabasePrepare, BoundTextHoldsTheBytesOfItsUtf8) {
  QTemporaryDir dir;
  Database db;
  ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("s.db")), QString(), OpenMode::Create).ok());
  const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString texts[] = {QString(),
                           QStringLiteral(""),
                           QStringLiteral("plain"),
                           QString::fromUtf8("王小明 École"),
                           pair + QStringLiteral("x") + pair,
                           QStringLiteral("end") + QChar(0xD83D),
                           QString(QChar(0xDE00)) + QStringLiteral("start"),
                           QString(QChar(0xDE00)) + QChar(0xD83D),
                           QString(QChar(0)) + QStringLiteral("nul"),
                           QString(70000, QChar(0x4E2D))};
  // Every unit of the BMP, then the same units in an order that puts surrogates beside every
  // kind of neighbour.
  QString every(0x10000, Qt::Uninitialized), mixed(0x10000, Qt::Uninitialized);
  for (int u = 0; u < 0x10000; ++u) {
    every[u] = QChar(char16_t(u));
    mixed[u] = QChar(char16_t((u * 40503u + 0xD7F0u) & 0xFFFF));
  }
  std::vector<QString> all(std::begin(texts), std::end(texts));
  all.push_back(every);
  all.push_back(mixed);
  for (const QString& text : all) {
    Statement st = db.prepare(QStringLiteral("select ?1, typeof(?1)"));
    st.bindText(1, text);
    ASSERT_EQ(st.step(), Statement::Step::Row);
    EXPECT_EQ(st.utf8(0), text.toUtf8()) << text.size();
    EXPECT_EQ(st.text(1), QStringLiteral("text"));
  }
}

// One statement run for many rows keeps each row's own text, whether the next value is longer,
// shorter or empty; a statement still running keeps the value it was started with.
TEST(DatabasePrepare, ReusedStatementStoresEachRowsOwnText) {
  QTemporaryDir dir;
  Database db;
  ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("s.db")), QString(), OpenMode::Create).ok());
  ASSERT_TRUE(db.executeScript(QStringLiteral("create table t (n integer, a text, b text)")).ok());
  const QString rows[][2] = {{QString::fromUtf8("王小明 and a longer tail"), QStringLiteral("x")},
                             {QStringLiteral("short"), QString()},
                             {QString(), QString(QChar(0)) + QStringLiteral("after nul")},
                             {QString(5000, QChar(0x4E2D)), QStringLiteral("b")},
                             {QStringLiteral("s"), QString(3, QChar(0x4E2D))}};
  Statement ins = db.prepare(QStringLiteral("insert into t values (?1, ?2, ?3)"));
  for (int n = 0; n < int(std::size(rows)); ++n) {
    ins.reset();
    ins.bindInt(1, n).bindText(2, rows[n][0]).bindText(3, rows[n][1]);
    ASSERT_TRUE(ins.run().ok()) << n;
  }
  Statement st = db.prepare(QStringLiteral("select a, b, ?1 from t"));
  st.bindText(1, QStringLiteral("first"));
  for (int n = 0; n < int(std::size(rows)); ++n) {
    ASSERT_EQ(st.step(), Statement::Step::Row) << n;
    EXPECT_EQ(st.text(0), rows[n][0]) << n;
    EXPECT_EQ(st.text(1), rows[n][1]) << n;
    EXPECT_EQ(st.text(2), QStringLiteral("first")) << n;
    st.bindText(1, QStringLiteral("other"));  // refused while running
  }
}

}  // namespace
}  // namespace notes
