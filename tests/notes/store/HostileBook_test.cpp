// Books from anyone: old engines' files, damaged and crafted headers, altered schema text,
// and the disk failing under an open or a save.
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QtEndian>
#include <cerrno>
#include <limits>
#include <string>

#include "notes/store/Schema.h"
#include "notes/store/packer/Packer.h"
#include "tests/notes/store/StoreFixture.h"

namespace notes::test {
namespace {

const QString kOldPassword = QStringLiteral("Orvik-3.4.1");

QString fixture(const char* name) { return QStringLiteral(ORVIK_TEST_FIXTURES "/store/") + QString::fromLatin1(name); }

class HostileBookTest : public StoreTest {
 protected:
  void TearDown() override { SetFileFaultHook({}); }

  // A plain book of a few records, unpacked to its database file.
  QString plainDatabase(const char* name) {
    const QString db = path(QString::fromLatin1(name));
    EXPECT_TRUE(DecompFile(db, fixture("plain-3.15.Kp3")).ok);
    return db;
  }
  // Changes the stored schema text the way only a crafted file can.
  static void rewriteSchema(const QString& db, const char* name, const QString& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_exec(h, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    ASSERT_EQ(sqlite3_prepare_v2(h, "UPDATE sqlite_master SET sql = ?1 WHERE name = ?2", -1, &st, nullptr), SQLITE_OK);
    const QByteArray s = sql.toUtf8();
    sqlite3_bind_text(st, 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, name, -1, SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    EXPECT_EQ(sqlite3_changes(h), 1);
    sqlite3_finalize(st);
    sqlite3_close(h);
  }
  static QString storedSql(const QString& db, const char* name) {
    Database d;
    EXPECT_TRUE(d.open(db).ok());
    Statement st = d.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?1"));
    st.bindText(1, QString::fromLatin1(name));
    return st.step() == Statement::Step::Row ? st.text(0) : QString();
  }
};

TEST_F(HostileBookTest, BooksOfTheOldEngineOpenAndAreSavedWithTheCurrentOne) {
  // Written by Debian's SQLCipher 3.4.1 (SQLite 3.15.2) with the program of that time.
  Book b;
  ASSERT_EQ(b.unpack(fixture("protected-3.4.1.Kp3")).status, UnpackStatus::Ok);
  EXPECT_EQ(b.header().engine, PackHeader::kEngineSqlCipher3);
  EXPECT_FALSE(b.hasKeyVerifier());
  EXPECT_EQ(b.open().number, kEngineBadPassword);
  ASSERT_TRUE(b.open(kOldPassword).ok());
  EXPECT_EQ(listTexts(b, QStringLiteral("txl")).size(), 6);
  addRecord(b, "Added Now");
  const QString saved = path(QStringLiteral("saved.Kp3"));
  ASSERT_TRUE(b.save(saved).ok);
  b.close();

  const PackResult h = ReadPackHeader(saved);
  ASSERT_TRUE(h.ok) << h.error.toStdString();
  EXPECT_EQ(h.header.formatVersion, PackHeader::kFormatVersion);
  EXPECT_EQ(h.header.engine, PackHeader::kEngineSqlCipher4);
  EXPECT_EQ(h.header.kdfIter, 256000u);
  EXPECT_TRUE(h.header.hasVerifier());
  ASSERT_EQ(b.unpack(saved).status, UnpackStatus::Ok);
  EXPECT_EQ(b.open(QStringLiteral("orvik-3.4.1")).number, kEngineBadPassword);
  ASSERT_TRUE(b.open(kOldPassword).ok());
  EXPECT_EQ(listTexts(b, QStringLiteral("txl")).size(), 7);
  b.close();

  ASSERT_EQ(b.unpack(fixture("plain-3.15.Kp3")).status, UnpackStatus::Ok);
  ASSERT_TRUE(b.open().ok());
  EXPECT_EQ(listTexts(b, QStringLiteral("txl")).size(), 6);
}

TEST_F(HostileBookTest, HeadersOutOfRangeAreRefusedBeforeAnyPassword) {
  const QByteArray good = readAll(fixture("protected-3.4.1.Kp3"));  // format 1: no checksum
  auto withU32 = [&](int offset, uint32_t v) {
    QByteArray b = good;
    qToLittleEndian<uint32_t>(v, b.data() + offset);
    return b;
  };
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  std::vector<Case> cases = {
      {"page size 1", withU32(24, 1)},
      {"page size 131072", withU32(24, 131072)},
      {"page size 3000", withU32(24, 3000)},
      {"kdf iterations 2147483647", withU32(20, 2147483647u)},
      {"kdf iterations 0", withU32(20, 0)},
      {"header size past the end", withU32(4, 1 << 15)},
  };
  for (int bit = 0; bit < 32; ++bit) {
    QByteArray b = good;
    b[24 + bit / 8] = char(b[24 + bit / 8] ^ (1 << (bit % 8)));
    cases.push_back({"flipped page size bit", b});
  }
  // Format 2: any flipped bit of the header fails its checksum.
  Book fresh;
  ASSERT_TRUE(fresh.create(layout).ok());
  ASSERT_TRUE(fresh.changePassword(QStringLiteral("pw")).ok());
  ASSERT_TRUE(fresh.save(path(QStringLiteral("v2.Kp3"))).ok);
  fresh.close();
  const QByteArray v2 = readAll(path(QStringLiteral("v2.Kp3")));
  for (const int offset : {17, 19, 21, 26, 30, 40, 70, 95}) {
    QByteArray b = v2;
    b[offset] = char(b[offset] ^ 0x10);
    cases.push_back({"flipped bit in a format 2 header", b});
  }
  for (const Case& c : cases) {
    writeAll(path(QStringLiteral("bad.Kp3")), c.bytes);
    QElapsedTimer t;
    t.start();
    Book b;
    EXPECT_EQ(b.unpack(path(QStringLiteral("bad.Kp3"))).status, UnpackStatus::Unreadable) << c.what;
    EXPECT_LT(t.elapsed(), 2000) << c.what;
    EXPECT_TRUE(tempFiles().isEmpty()) << c.what;
  }
}

TEST_F(HostileBookTest, WrongPasswordIsToldFromADamagedDatabase) {
  Book b;
  ASSERT_TRUE(b.create(layout).ok());
  addRecord(b, "Someone");
  ASSERT_TRUE(b.changePassword(QStringLiteral("right")).ok());
  ASSERT_TRUE(b.save(path(QStringLiteral("p.Kp3"))).ok);
  b.close();
  // Spoil the first page of the database and pack it again under the same header.
  ASSERT_TRUE(DecompFile(path(QStringLiteral("p.db")), path(QStringLiteral("p.Kp3"))).ok);
  QByteArray db = readAll(path(QStringLiteral("p.db")));
  db[200] = char(db[200] ^ 0x01);
  writeAll(path(QStringLiteral("p.db")), db);
  PackHeader h = ReadPackHeader(path(QStringLiteral("p.Kp3"))).header;
  ASSERT_TRUE(CompFile(path(QStringLiteral("d.Kp3")), path(QStringLiteral("p.db")), 9, h).ok);

  ASSERT_EQ(b.unpack(path(QStringLiteral("d.Kp3"))).status, UnpackStatus::Ok);
  ASSERT_TRUE(b.hasKeyVerifier());
  EXPECT_EQ(b.open(QStringLiteral("wrong")).number, kEngineBadPassword);
  EXPECT_EQ(b.open(QStringLiteral("right")).number, kEngineUnknownFormat);  // 12003, not 12021
}

TEST_F(HostileBookTest, AlteredSchemaTextIsRefusedAndRepairNeverRunsIt) {
  // Two bytes swapped in the sqlite_sequence entry.
  const QString swapped = plainDatabase("swapped.db");
  rewriteSchema(swapped, "sqlite_sequence", QStringLiteral("CREATE TABLE sqlite_sequence(nmae,seq)"));
  // A txl definition carrying more statements after its own.
  const QString attach = plainDatabase("attach.db");
  const QString planted = path(QStringLiteral("planted.db"));
  rewriteSchema(attach, "txl",
                storedSql(attach, "txl") + QStringLiteral("; ATTACH '%1' AS x; CREATE TABLE x.t (a)").arg(planted));
  // An object this program never makes.
  const QString extra = plainDatabase("extra.db");
  {
    Database d;
    ASSERT_TRUE(d.open(extra).ok());
    ASSERT_TRUE(d.executeScript(QStringLiteral("CREATE VIEW v AS SELECT * FROM txl")).ok());
  }

  // Pages checked on a second connection beside the list, and on the book's own.
  for (const qint64 besideFrom : {qint64(0), std::numeric_limits<qint64>::max()})
    for (const QString& db : {swapped, attach, extra}) {
      SCOPED_TRACE(db.toStdString() + " " + std::to_string(besideFrom));
      ASSERT_TRUE(CompFile(path(QStringLiteral("x.Kp3")), db, 9, {}).ok);
      Book b;
      b.setPageCheckBesideFrom(besideFrom);
      ASSERT_EQ(b.unpack(path(QStringLiteral("x.Kp3"))).status, UnpackStatus::Ok);
      const EngineError e = b.open();
      EXPECT_EQ(e.number, kEngineDamaged);
      EXPECT_EQ(e.text, GetText(12540));
      EXPECT_FALSE(b.isOpen());
      ASSERT_TRUE(b.repair().ok());
      ASSERT_TRUE(b.open().ok());
      EXPECT_EQ(listTexts(b, QStringLiteral("txl")).size(), 6);
      EXPECT_EQ(CheckBookSchema(b.db()).verdict, SchemaVerdict::Ok);
      addRecord(b, "Written After Repair");
      EXPECT_FALSE(QFile::exists(planted));
    }
}

TEST_F(HostileBookTest, RegisteredObjectsAreAcceptedAndSurviveRepair) {
  const SchemaObject table{QStringLiteral("table"), QStringLiteral("test_extra_state"),
                           QStringLiteral("CREATE TABLE test_extra_state (href TEXT PRIMARY KEY, etag TEXT)")};
  ASSERT_TRUE(RegisterSchemaObject(table));
  EXPECT_TRUE(RegisterSchemaObject(table));  // the same again is fine
  EXPECT_FALSE(RegisterSchemaObject({table.type, table.name, QStringLiteral("CREATE TABLE test_extra_state (a)")}));
  Book b;
  ASSERT_TRUE(b.create(layout).ok());
  ASSERT_TRUE(b.db().executeScript(table.sql).ok());
  ASSERT_TRUE(b.db().executeScript(QStringLiteral("INSERT INTO test_extra_state VALUES ('a', '1')")).ok());
  EXPECT_EQ(CheckBookSchema(b.db()).verdict, SchemaVerdict::Ok);
  // Another object beside it is still refused; Repair keeps the registered one with its rows.
  ASSERT_TRUE(b.db().executeScript(QStringLiteral("CREATE INDEX stray ON txl (F05)")).ok());
  EXPECT_EQ(CheckBookSchema(b.db()).verdict, SchemaVerdict::Differs);
  ASSERT_TRUE(b.save(path(QStringLiteral("r.Kp3"))).ok);
  b.close();
  ASSERT_EQ(b.unpack(path(QStringLiteral("r.Kp3"))).status, UnpackStatus::Ok);
  EXPECT_EQ(b.open().number, kEngineDamaged);
  ASSERT_TRUE(b.repair().ok());
  ASSERT_TRUE(b.open().ok());
  Statement st = b.db().prepare(QStringLiteral("SELECT etag FROM test_extra_state WHERE href = 'a'"));
  ASSERT_EQ(st.step(), Statement::Step::Row);
  EXPECT_EQ(st.text(0), QStringLiteral("1"));
}

TEST_F(HostileBookTest, DiskFailuresAreDiskErrors) {
  const QString good = fixture("plain-3.15.Kp3");
  // The temporary folder fills up while the book is unpacked.
  SetFileFaultHook([](FileOp op) { return op == FileOp::Write ? ENOSPC : 0; });
  Book b;
  EXPECT_EQ(b.unpack(good).status, UnpackStatus::DiskError);
  EXPECT_TRUE(tempFiles().isEmpty());
  SetFileFaultHook({});
  // A book larger than the free space of the temporary folder is not even started.
  {
    QByteArray big = readAll(good);
    qToLittleEndian<uint64_t>(uint64_t(1) << 60, big.data() + 28);
    writeAll(path(QStringLiteral("big.Kp3")), big);
    EXPECT_EQ(b.unpack(path(QStringLiteral("big.Kp3"))).status, UnpackStatus::DiskError);
  }

  // Saving: a failed sync of the file or of its folder is a failed save.
  ASSERT_EQ(b.unpack(good).status, UnpackStatus::Ok);
  ASSERT_TRUE(b.open().ok());
  const QString target = path(QStringLiteral("target.Kp3"));
  ASSERT_TRUE(b.save(target).ok);
  const QByteArray before = readAll(target);
  addRecord(b, "Not Yet Saved");
  for (const FileOp failing : {FileOp::Create, FileOp::Write, FileOp::Sync, FileOp::Rename}) {
    for (const int err : {ENOSPC, EIO, EACCES}) {
      SetFileFaultHook([=](FileOp op) { return op == failing ? err : 0; });
      EXPECT_FALSE(b.save(target).ok) << int(failing) << " " << err;
      EXPECT_EQ(readAll(target), before);
    }
  }
  SetFileFaultHook([](FileOp op) { return op == FileOp::SyncFolder ? EIO : 0; });
  EXPECT_FALSE(b.save(target).ok);
  SetFileFaultHook({});
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".target")), QStringList());
}

}  // namespace
}  // namespace notes::test
