#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <functional>
#include <limits>

#include <QDir>
#include <QFileInfo>

#include "StoreFixture.h"
#include "notes/store/KeyVerifier.h"

namespace notes::test {
namespace {

class BookTest : public StoreTest {
 protected:
  // A small book with records, a changed layout and value lists, saved to file.
  void makeBook(const QString& file, const QString& password = {}) {
    Book b;
    ASSERT_TRUE(b.create(layout).ok());
    RecordData r = record("欧阳明月", "月月");
    r.fields[12] = QStringLiteral("上海市徐汇区漕溪北路88号");
    r.fields[20] = QStringLiteral("mingyue@example.com");
    r.fields[22] = QStringLiteral("SecretNoteText 会议记录");
    r.photo = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(5000, 'j');
    ASSERT_TRUE(WriteRecord(b.db(), layout, r).ok());
    addRecord(b, "Jonathan Appleseed", "Jon");
    FieldLayout changed = layout;
    changed.FieldNames[1] = QStringLiteral("Spitzname");
    changed.FieldDefaults[4] = QStringLiteral("男性 (Male)");
    changed.FieldTypes[5] = u'S';
    changed.UrlField = 0;
    ASSERT_TRUE(SaveLayout(b.db(), changed).ok());
    ASSERT_TRUE(SaveValueList(b.db(), 2, QStringLiteral("家人|同事|朋友")).ok());
    ASSERT_TRUE(SaveValueList(b.db(), 9, QStringLiteral("经理|工程师")).ok());
    if (!password.isEmpty()) {
      ASSERT_TRUE(b.changePassword(password).ok());
    }
    const SaveResult s = b.save(file);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
  }
};

TEST_F(BookTest, CreateSaveCloseOpenRoundTrip) {
  const QString file = path(QStringLiteral("通讯录.Kp3"));
  makeBook(file);
  EXPECT_TRUE(tempFiles().isEmpty());  // working copy and scratch files are gone

  Book b;
  std::vector<int> progress;
  const UnpackResult u = b.unpack(file, [&](int p) { progress.push_back(p); });
  ASSERT_EQ(u.status, UnpackStatus::Ok) << u.error.toStdString();
  EXPECT_EQ(progress.back(), 100);
  ASSERT_TRUE(b.open().ok());
  // Other users of the machine cannot read the unpacked book.
  const auto others =
      QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  EXPECT_FALSE(QFile::permissions(b.workingCopy()) & others);
  DictContents dict;
  ASSERT_TRUE(LoadDict(b.db(), layout, dict).ok());
  EXPECT_EQ(dict.layout.FieldNames[1], QStringLiteral("Spitzname"));
  EXPECT_EQ(dict.layout.FieldNames[3], layout.FieldNames[3]);
  EXPECT_EQ(dict.layout.FieldDefaults[4], QStringLiteral("男性 (Male)"));
  EXPECT_EQ(dict.layout.FieldTypes[5], u'S');
  EXPECT_EQ(dict.layout.UrlField, 0);
  EXPECT_EQ(dict.layout.EmailField, 20);
  EXPECT_EQ(dict.layout.FieldLengths, layout.FieldLengths);
  EXPECT_DOUBLE_EQ(dict.dataVersion, 30.0);
  const std::vector<std::pair<int, QString>> lists = {{4, QStringLiteral("男性 (Male)|女性 (Female)")},
                                                      {2, QStringLiteral("家人|同事|朋友")},
                                                      {9, QStringLiteral("经理|工程师")}};
  EXPECT_EQ(dict.valueLists, lists);

  std::vector<ListItem> items;
  ASSERT_TRUE(ListRecords(b.db(), QStringLiteral("txl"), items).ok());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, QStringLiteral("欧阳明月[月月]"));
  EXPECT_EQ(items[1].text, QStringLiteral("Jonathan Appleseed[Jon]"));
  RecordData r;
  ASSERT_TRUE(ReadRecord(b.db(), items[0].id, r).ok());
  EXPECT_EQ(r.fields[12], QStringLiteral("上海市徐汇区漕溪北路88号"));
  EXPECT_EQ(r.photo.size(), 5004);

  // Deleting the newest record and saving does not free its number.
  ASSERT_TRUE(DeleteRecords(b.db(), {items[1].id}).ok());
  ASSERT_TRUE(b.save(file).ok);
  b.close();
  EXPECT_TRUE(tempFiles().isEmpty());
  ASSERT_EQ(b.unpack(file).status, UnpackStatus::Ok);
  ASSERT_TRUE(b.open().ok());
  EXPECT_GT(addRecord(b, "Third"), items[1].id);
}

// A process made by fork has none of its parent's threads: its books are checked all the same.
TEST_F(BookTest, ABookOpensInAProcessMadeByFork) {
  const QString file = path(QStringLiteral("book.Kp3"));
  makeBook(file);
  {
    Book b;  // the parent checks a book first
    ASSERT_EQ(b.unpack(file).status, UnpackStatus::Ok);
    ASSERT_TRUE(b.open().ok());
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);  // a check left waiting for a thread that is not there would hang
    bool ok = false;
    {
      Book b;
      std::vector<ListItem> list;  // read beside a check that passed
      ok = b.unpack(file).status == UnpackStatus::Ok && b.open().ok() && b.takeFirstList(list) && list.size() == 2;
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(BookTest, ClosingWithoutAWorkingCopyTouchesNoOtherFile) {
  const QString folder = path(QStringLiteral("cwd"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder));
  for (const char* name : {".rekey", ".repair", "-journal"}) writeAll(QString::fromLatin1(name), "keep");
  {
    Book b;  // never created nor unpacked
    b.close();
    EXPECT_EQ(b.unpack(path(QStringLiteral("missing.Kp3"))).status, UnpackStatus::Unreadable);
  }
  const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  QDir::setCurrent(before);
  EXPECT_EQ(left,
            (QStringList{QStringLiteral("-journal"), QStringLiteral(".rekey"), QStringLiteral(".repair")}));
}

// The temporary folder is shared with other users: the working copy's name stays taken by a
// private file of ours from the moment it is chosen, so no one can put a file or a link there
// for the unpack to write through.
TEST_F(BookTest, TheWorkingCopysNameStaysOursUntilItIsWritten) {
  constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                          QFileDevice::WriteOther;
  QString name;
  ASSERT_TRUE(MakeTempName(name));
  const QFileInfo reserved(name);
  EXPECT_TRUE(reserved.isFile() && !reserved.isSymLink());
  EXPECT_EQ(reserved.permissions() & others, 0);
  EXPECT_NE(::symlink("/dev/null", QFile::encodeName(name).constData()), 0);
  EXPECT_EQ(errno, EEXIST);
  QFile::remove(name);

  const QString file = path(QStringLiteral("book.Kp3"));
  makeBook(file);
  Book b;
  ASSERT_EQ(b.unpack(file).status, UnpackStatus::Ok);
  const QFileInfo copy(b.workingCopy());
  EXPECT_TRUE(copy.isFile() && !copy.isSymLink());
  EXPECT_EQ(copy.permissions() & others, 0);
  EXPECT_TRUE(b.open({}).ok());
  // Nothing but the working copy and what notes keeps beside it.
  const QStringList beside = copy.dir().entryList({copy.fileName() + u'*'}, QDir::Files | QDir::Hidden);
  for (const QString& n : beside) EXPECT_FALSE(n.endsWith(QLatin1String(".part"))) << n.toStdString();
}

// All of notes' scratch files go into a folder of this user's own inside the temporary folder;
// whatever else holds that folder's name is left alone and a fresh folder is used instead.
TEST_F(BookTest, ScratchFilesGoIntoAPrivateFolderNoOneElseHolds) {
  const auto expectPrivate = [](const QString& folder, const char* what) {
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0) << what;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << what;
    EXPECT_EQ(st.st_uid, ::geteuid()) << what;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << what;
  };
  const QString own = QDir(QDir::tempPath()).filePath(ScratchFolderName());
  QString name;
  ASSERT_TRUE(MakeTempName(name));
  EXPECT_EQ(QFileInfo(name).absolutePath(), own);
  expectPrivate(own, "made");
  QFile::remove(name);

  struct Planted {
    const char* what;
    std::function<bool(const QString& at)> plant;
  };
  const QString elsewhere = path(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_TRUE(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  std::vector<Planted> cases = {
      {"a link to a folder of ours",
       [&](const QString& at) { return ::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(at).constData()) == 0; }},
      {"a folder others may write in",
       [](const QString& at) { return ::mkdir(QFile::encodeName(at).constData(), 0700) == 0 && ::chmod(QFile::encodeName(at).constData(), 0777) == 0; }},
      {"a file", [](const QString& at) { orvik_test::WriteFileBytes(at, "x"); return QFile::exists(at); }},
  };
  if (::geteuid() == 0)  // only root can give a folder to another user
    cases.push_back({"another user's folder", [](const QString& at) {
                       return ::mkdir(QFile::encodeName(at).constData(), 0700) == 0 &&
                              ::chown(QFile::encodeName(at).constData(), 65534, 65534) == 0;
                     }});
  for (const Planted& c : cases) {
    const QString temp = path(QStringLiteral("shared-") + QString::fromLatin1(c.what).replace(u' ', u'-'));
    ASSERT_TRUE(QDir().mkpath(temp));
    orvik_test::ScopedTempFolder shared(temp);
    const QString planted = QDir(temp).filePath(ScratchFolderName());
    ASSERT_TRUE(c.plant(planted)) << c.what;
    QString first, second;
    ASSERT_TRUE(MakeTempName(first)) << c.what;
    ASSERT_TRUE(MakeTempName(second)) << c.what;
    const QString folder = QFileInfo(first).absolutePath();
    EXPECT_NE(folder, planted) << c.what;
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(ScratchFolderName() + u'-')) << c.what;
    EXPECT_EQ(QFileInfo(second).absolutePath(), folder) << c.what;  // one folder for the whole run
    expectPrivate(folder, c.what);
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << c.what;
    if (QFileInfo(planted).isDir() && !QFileInfo(planted).isSymLink()) {
      EXPECT_TRUE(QDir(planted).isEmpty()) << c.what;
    }
  }
}

// The folder made in place of ours goes at the end of the run when nothing is left in it; one that
// still holds a kept working copy, our usual folder and whatever stands at the made folder's name
// in its place (a link) stay.
TEST_F(BookTest, TheFolderMadeInPlaceOfOursGoesAtTheEndWhenEmpty) {
  const QString usual = QDir(QDir::tempPath()).filePath(ScratchFolderName());
  QString name;
  ASSERT_TRUE(MakeTempName(name));
  QFile::remove(name);
  RemoveMadeScratchFolder();
  EXPECT_TRUE(QFileInfo(usual).isDir());

  const QString temp = path(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkpath(temp));
  orvik_test::ScopedTempFolder shared(temp);
  const QString taken = QDir(temp).filePath(ScratchFolderName());
  orvik_test::WriteFileBytes(taken, "someone else's");
  const auto madeFolder = [] {
    QString n;
    EXPECT_TRUE(MakeTempName(n));
    QFile::remove(n);
    return QFileInfo(n).absolutePath();
  };
  {
    Book b;
    ASSERT_TRUE(b.create(layout).ok());
    WorkingCopyRecord kept;
    kept.workingCopy = b.workingCopy();
    const QString made = QFileInfo(kept.workingCopy).absolutePath();
    EXPECT_NE(made, taken);
    b.release();  // kept for the next start
    RemoveMadeScratchFolder();
    EXPECT_TRUE(QFileInfo::exists(kept.workingCopy));
    DiscardWorkingCopy(kept);
    RemoveMadeScratchFolder();
    EXPECT_FALSE(QFileInfo::exists(made));
  }
  const QString made = madeFolder();
  const QString elsewhere = path(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_TRUE(QDir().rmdir(made));
  ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(made).constData()), 0);
  RemoveMadeScratchFolder();
  EXPECT_TRUE(QFileInfo(made).isSymLink());
  EXPECT_TRUE(QFileInfo(elsewhere).isDir());
  EXPECT_EQ(orvik_test::ReadFileBytes(taken), "someone else's");
}

// Files someone put in the shared temporary folder at the names of the working copy's journal and
// scratch files (a forged journal would be rolled back into the book, a scratch file would be
// written with its contents) play no part: the book's own are made in the private folder.
TEST_F(BookTest, FilesPlantedInTheSharedTempFolderPlayNoPart) {
  const QString file = path(QStringLiteral("book.Kp3"));
  makeBook(file);
  Book b;
  b.setCompactInMemoryLimit(0);  // the save compacts into its scratch file
  ASSERT_EQ(b.unpack(file).status, UnpackStatus::Ok);
  const QString base = QDir(QDir::tempPath()).filePath(QFileInfo(b.workingCopy()).fileName());
  const QByteArray forged = QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(4096, 'F');
  const QStringList ends = {QStringLiteral("-journal"), QStringLiteral(".compact"), QStringLiteral(".compact-journal"),
                            QStringLiteral(".rekey"), QStringLiteral(".repair")};
  for (const QString& end : ends) {
    writeAll(base + end, forged);
    ASSERT_TRUE(QFile::setPermissions(base + end, QFileDevice::Permissions(0x6666)));
  }
  ASSERT_TRUE(b.open({}).ok());
  addRecord(b, "Planted Past");
  ASSERT_TRUE(b.changePassword(QStringLiteral("pw")).ok());
  ASSERT_TRUE(b.save(file).ok);
  b.close();
  for (const QString& end : ends) EXPECT_EQ(readAll(base + end), forged) << end.toStdString();

  Book again;
  ASSERT_EQ(again.unpack(file).status, UnpackStatus::Ok);
  ASSERT_TRUE(again.open(QStringLiteral("pw")).ok());
  EXPECT_TRUE(listTexts(again, QStringLiteral("txl")).contains(QStringLiteral("Planted Past")));
}

TEST_F(BookTest, UnreadableDataFilesGiveNoWorkingCopy) {
  const QString good = path(QStringLiteral("good.Kp3"));
  makeBook(good);
  const QByteArray packed = readAll(good);
  writeAll(path(QStringLiteral("one.db")), "x");
  ASSERT_TRUE(CompFile(path(QStringLiteral("one.Kp3")), path(QStringLiteral("one.db")), 9, {}).ok);
  writeAll(path(QStringLiteral("zero.db")), {});
  ASSERT_TRUE(CompFile(path(QStringLiteral("zero.Kp3")), path(QStringLiteral("zero.db")), 9, {}).ok);
  writeAll(path(QStringLiteral("cut.Kp3")), packed.left(packed.size() - 10));
  writeAll(path(QStringLiteral("text.Kp3")), "name,phone\nWang,123\n");

  for (const char* name : {"one.Kp3", "zero.Kp3", "cut.Kp3", "text.Kp3", "missing.Kp3"}) {
    Book b;
    const UnpackResult u = b.unpack(path(QString::fromLatin1(name)));
    EXPECT_EQ(u.status, UnpackStatus::Unreadable) << name;
    EXPECT_FALSE(b.hasWorkingCopy()) << name;
    EXPECT_TRUE(tempFiles().isEmpty()) << name;
  }

  // No temporary folder: no name can be reserved.
  tempFolder.point(path(QStringLiteral("no/such/folder")));
  Book b;
  EXPECT_EQ(b.unpack(good).status, UnpackStatus::NoTempName);
  EXPECT_FALSE(b.create(layout).ok());
}

TEST_F(BookTest, OpenTellsForeignDamagedAndIncompleteDatabasesApart) {
  // Random bytes packed as a plain book, and as a protected one.
  QByteArray noise(5 * 4096, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
  writeAll(path(QStringLiteral("noise.db")), noise);
  ASSERT_TRUE(CompFile(path(QStringLiteral("plain-noise.Kp3")), path(QStringLiteral("noise.db")), 9, {}).ok);
  PackHeader enc;
  enc.encrypted = true;
  ASSERT_TRUE(CompFile(path(QStringLiteral("enc-noise.Kp3")), path(QStringLiteral("noise.db")), 9, enc).ok);
  // A database without our tables.
  {
    Database other;
    ASSERT_TRUE(other.open(path(QStringLiteral("other.db")), {}, OpenMode::Create).ok());
    ASSERT_TRUE(other.executeScript(QStringLiteral("CREATE TABLE t (a); INSERT INTO t VALUES (1);")).ok());
  }
  ASSERT_TRUE(CompFile(path(QStringLiteral("other.Kp3")), path(QStringLiteral("other.db")), 9, {}).ok);

  struct Case {
    const char* file;
    int number;
  } cases[] = {{"plain-noise.Kp3", kEngineUnknownFormat},
               {"enc-noise.Kp3", kEngineBadPassword},
               {"other.Kp3", kEngineNoTable}};
  for (const Case& c : cases) {
    Book b;
    ASSERT_EQ(b.unpack(path(QString::fromLatin1(c.file))).status, UnpackStatus::Ok) << c.file;
    EXPECT_EQ(b.open().number, c.number) << c.file;
    EXPECT_FALSE(b.isOpen());
  }
}

TEST_F(BookTest, DamagedBookIsRepairedAndOpens) {
  // Both ways of checking the pages: on a second connection beside the first list (big books)
  // and on the book's own connection (small ones).
  for (const qint64 besideFrom : {qint64(0), std::numeric_limits<qint64>::max()}) {
    SCOPED_TRACE(besideFrom);
    Book b;
    b.setPageCheckBesideFrom(besideFrom);
    ASSERT_TRUE(b.create(layout).ok());
    {
      Transaction t(b.db());
      for (int i = 0; i < 2000; ++i) {
        RecordData r = record(QStringLiteral("Person %1").arg(i).toUtf8().constData());
        r.fields[12] = QStringLiteral("Street %1, some long address text to fill pages").arg(i);
        ASSERT_TRUE(WriteRecord(b.db(), layout, r).ok());
      }
      ASSERT_TRUE(t.commit().ok());
    }
    ASSERT_TRUE(b.save(path(QStringLiteral("big.Kp3"))).ok);
    b.close();
    // Spoil a page in the middle of the database, then pack it again as it is.
    ASSERT_TRUE(DecompFile(path(QStringLiteral("big.db")), path(QStringLiteral("big.Kp3"))).ok);
    QFile f(path(QStringLiteral("big.db")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek((f.size() / 4096 / 2) * 4096 + 8);
    f.write(QByteArray(2000, '\x33'));
    f.close();
    ASSERT_TRUE(CompFile(path(QStringLiteral("big.Kp3")), path(QStringLiteral("big.db")), 9, {}).ok);

    ASSERT_EQ(b.unpack(path(QStringLiteral("big.Kp3"))).status, UnpackStatus::Ok);
    ASSERT_EQ(b.open().number, kEngineDamaged);
    // Cancelled part-way: the damaged copy stays as it was and no scratch file is left.
    const QByteArray damaged = readAll(b.workingCopy());
    qint64 heard = 0;
    EXPECT_EQ(b.repair([&](qint64 rows) { return (heard = rows) < 100; }).number, kEngineCancelled);
    EXPECT_EQ(heard, 100);
    EXPECT_EQ(readAll(b.workingCopy()), damaged);
    EXPECT_FALSE(QFile::exists(b.workingCopy() + QStringLiteral(".repair")));
    ASSERT_TRUE(b.repair().ok());
    ASSERT_TRUE(b.open().ok());
    int count = 0;
    ASSERT_TRUE(CountRecords(b.db(), QStringLiteral("txl"), count).ok());
    EXPECT_GT(count, 1900);  // one page's rows lost, not all rows after it
    EXPECT_LT(count, 2000);
    // Numbering goes on after the highest number ever given out.
    const qint64 before = b.db().lastInsertId();
    addRecord(b, "AfterRepair");
    EXPECT_EQ(b.db().lastInsertId(), 2001) << before;
    DictContents dict;
    ASSERT_TRUE(LoadDict(b.db(), layout, dict).ok());
    int dictRows = 0;
    ASSERT_TRUE(CountRecords(b.db(), QStringLiteral("Dict"), dictRows).ok());
    EXPECT_EQ(dictRows, 8);
    RecordData first;
    ASSERT_TRUE(ReadRecord(b.db(), 1, first).ok());
    EXPECT_EQ(first.fields[3], QStringLiteral("Person 0"));
    EXPECT_EQ(dict.valueLists.size(), 2u);
  }
}

TEST_F(BookTest, ProtectedBookPagesAreCheckedBesideTheListToo) {
  // A protected book's pages, checked on a second connection keyed with the key the book's own
  // connection derived, and on the book's own connection: the same verdicts either way.
  const QString password = QStringLiteral("Geheim");
  {
    Book b;
    ASSERT_TRUE(b.create(layout).ok());
    Transaction t(b.db());
    for (int i = 0; i < 1500; ++i) {
      RecordData r = record(QStringLiteral("Person %1").arg(i).toUtf8().constData());
      r.fields[12] = QStringLiteral("Street %1, some long address text to fill pages").arg(i);
      ASSERT_TRUE(WriteRecord(b.db(), layout, r).ok());
    }
    ASSERT_TRUE(t.commit().ok());
    ASSERT_TRUE(b.changePassword(password).ok());
    ASSERT_TRUE(b.save(path(QStringLiteral("locked.Kp3"))).ok);
  }
  const PackHeader header = ReadPackHeader(path(QStringLiteral("locked.Kp3"))).header;
  ASSERT_TRUE(DecompFile(path(QStringLiteral("locked.db")), path(QStringLiteral("locked.Kp3"))).ok);
  QByteArray pages = readAll(path(QStringLiteral("locked.db")));
  pages.replace((pages.size() / 4096 / 2) * 4096 + 8, 2000, QByteArray(2000, '\x33'));
  QFile spoiled(path(QStringLiteral("spoiled.db")));
  ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly));
  spoiled.write(pages);
  spoiled.close();
  ASSERT_TRUE(CompFile(path(QStringLiteral("spoiled.Kp3")), path(QStringLiteral("spoiled.db")), 9, header).ok);

  for (const qint64 besideFrom : {qint64(0), std::numeric_limits<qint64>::max()}) {
    SCOPED_TRACE(besideFrom);
    Book b;
    b.setPageCheckBesideFrom(besideFrom);
    ASSERT_EQ(b.unpack(path(QStringLiteral("locked.Kp3"))).status, UnpackStatus::Ok);
    EXPECT_EQ(b.open(QStringLiteral("geheim")).number, kEngineBadPassword);
    ASSERT_TRUE(b.open(password).ok());
    std::vector<ListItem> list;
    if (!b.takeFirstList(list)) {
      ASSERT_TRUE(ListRecords(b.db(), QStringLiteral("txl"), list).ok());
    }
    EXPECT_EQ(list.size(), 1500u);
    addRecord(b, "WrittenAfterTheCheck");
    b.close();

    ASSERT_EQ(b.unpack(path(QStringLiteral("spoiled.Kp3"))).status, UnpackStatus::Ok);
    const EngineError e = b.open(password);
    EXPECT_EQ(e.number, kEngineDamaged);
    EXPECT_EQ(e.text, GetText(12540));
    EXPECT_FALSE(b.isOpen());
    EXPECT_FALSE(b.takeFirstList(list));
    ASSERT_TRUE(b.repair().ok());
    ASSERT_TRUE(b.open(password).ok());
    EXPECT_TRUE(b.isProtected());
    // As in a plain book, one page's rows are lost, not every row after it, nor the value lists.
    int count = 0, dictRows = 0;
    ASSERT_TRUE(CountRecords(b.db(), QStringLiteral("txl"), count).ok());
    EXPECT_GT(count, 1400);
    EXPECT_LT(count, 1500);
    ASSERT_TRUE(CountRecords(b.db(), QStringLiteral("Dict"), dictRows).ok());
    EXPECT_EQ(dictRows, 8);
  }
}

TEST_F(BookTest, ProtectedBookNeedsItsPasswordAndLeaksNoText) {
  const QString file = path(QStringLiteral("secret.Kp3"));
  makeBook(file, QStringLiteral("Geheim 密码"));

  Book b;
  ASSERT_EQ(b.unpack(file).status, UnpackStatus::Ok);
  EXPECT_EQ(b.open().number, kEngineBadPassword);
  EXPECT_EQ(b.open(QStringLiteral("geheim 密码")).number, kEngineBadPassword);
  ASSERT_TRUE(b.open(QStringLiteral("Geheim 密码")).ok());
  EXPECT_TRUE(b.isProtected());

  // Neither the working copy nor the data file holds any record text, in any encoding.
  auto leaks = [](const QByteArray& bytes) {
    QStringList found;
    for (const QString& t :
         {QStringLiteral("SecretNoteText"), QStringLiteral("欧阳明月"), QStringLiteral("mingyue@example"),
          QStringLiteral("Jonathan"), QStringLiteral("漕溪北路"), QStringLiteral("家人|同事")}) {
      if (bytes.contains(t.toUtf8()) || bytes.contains(ToLegacy(t)) ||
          bytes.contains(QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2))) {
        found << t;
      }
    }
    return found;
  };
  EXPECT_EQ(leaks(readAll(b.workingCopy())), QStringList());
  EXPECT_EQ(leaks(readAll(file)), QStringList());
  // A decoy: the same check finds the texts in an unprotected book.
  makeBook(path(QStringLiteral("open.Kp3")));
  ASSERT_TRUE(DecompFile(path(QStringLiteral("open.db")), path(QStringLiteral("open.Kp3"))).ok);
  EXPECT_FALSE(leaks(readAll(path(QStringLiteral("open.db")))).isEmpty());

  // The password survives a save without being given again; records written after the
  // save land encrypted as well.
  addRecord(b, "AfterSaveName");
  ASSERT_TRUE(b.save(file).ok);
  EXPECT_FALSE(readAll(b.workingCopy()).contains("AfterSaveName"));
  EXPECT_FALSE(readAll(file).contains("AfterSaveName"));
  // A book too big to be compacted in memory goes through a scratch file, just as sealed.
  b.setCompactInMemoryLimit(0);
  addRecord(b, "ThroughScratchName");
  ASSERT_TRUE(b.save(file).ok);
  EXPECT_FALSE(readAll(file).contains("ThroughScratchName"));
  b.close();
  ASSERT_EQ(b.unpack(file).status, UnpackStatus::Ok);
  EXPECT_EQ(b.open().number, kEngineBadPassword);
  ASSERT_TRUE(b.open(QStringLiteral("Geheim 密码")).ok());
  int count = 0;
  ASSERT_TRUE(CountRecords(b.db(), QStringLiteral("txl"), count).ok());
  EXPECT_EQ(count, 4);
  // A save after this open keeps the verifier the file came with, and it still is the password's.
  const PackHeader before = ReadPackHeader(file).header;
  ASSERT_TRUE(b.save(file).ok);
  const PackHeader after = ReadPackHeader(file).header;
  EXPECT_EQ(after.verifier, before.verifier);
  EXPECT_EQ(ComputeKeyVerifier(QStringLiteral("Geheim 密码"), after.verifierSalt, int(after.kdfIter)), after.verifier);
}

TEST_F(BookTest, ChangingThePasswordTakesEffectOnSave) {
  const QString file = path(QStringLiteral("pw.Kp3"));
  makeBook(file, QStringLiteral("old"));

  // Changed but not saved: the file on disk keeps the old password.
  {
    Book b;
    ASSERT_EQ(b.unpack(file).status, UnpackStatus::Ok);
    ASSERT_TRUE(b.open(QStringLiteral("old")).ok());
    ASSERT_TRUE(b.changePassword(QStringLiteral("new")).ok());
  }
  {
    Book b;
    ASSERT_EQ(b.unpack(file).status, UnpackStatus::Ok);
    EXPECT_EQ(b.open(QStringLiteral("new")).number, kEngineBadPassword);
    ASSERT_TRUE(b.open(QStringLiteral("old")).ok());
    // An empty password removes protection once saved.
    ASSERT_TRUE(b.changePassword({}).ok());
    EXPECT_FALSE(b.isProtected());
    ASSERT_TRUE(b.save(file).ok);
  }
  ASSERT_TRUE(ReadPackHeader(file).ok);
  EXPECT_FALSE(ReadPackHeader(file).header.encrypted);
  Book b;
  ASSERT_EQ(b.unpack(file).status, UnpackStatus::Ok);
  ASSERT_TRUE(b.open().ok());
  EXPECT_TRUE(IsPlainDatabaseFile(b.workingCopy()));
  int count = 0;
  ASSERT_TRUE(CountRecords(b.db(), QStringLiteral("txl"), count).ok());
  EXPECT_EQ(count, 2);
}

TEST_F(BookTest, FailedSaveLeavesTheOldFileIntact) {
  const QString file = path(QStringLiteral("keep.Kp3"));
  makeBook(file);
  const QByteArray before = readAll(file);

  Book b;
  ASSERT_EQ(b.unpack(file).status, UnpackStatus::Ok);
  ASSERT_TRUE(b.open().ok());
  addRecord(b, "Unsaved");

  // The compacted copy of a book too big for memory cannot be written (its name is taken by a
  // folder).
  b.setCompactInMemoryLimit(0);
  const QString compact = b.workingCopy() + QStringLiteral(".compact");
  ASSERT_TRUE(QDir().mkpath(compact));
  SaveResult s = b.save(file);
  EXPECT_FALSE(s.ok);
  EXPECT_FALSE(s.error.isEmpty());
  EXPECT_EQ(readAll(file), before);
  ASSERT_TRUE(QDir(compact).removeRecursively());

  // A target folder that cannot be written (root may write anywhere, so only as a user).
  if (geteuid() != 0) {
    const QString locked = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString target = locked + QStringLiteral("/book.Kp3");
    QFile::copy(file, target);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    s = b.save(target);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(readAll(target), before);
  }
  // A target that is a folder.
  EXPECT_FALSE(b.save(path(QStringLiteral("tmp"))).ok);

  // The book is still open and saves fine afterwards.
  ASSERT_TRUE(b.save(file).ok);
  EXPECT_NE(readAll(file), before);
  // The working copy and its registration for crash recovery.
  const QString name = QFileInfo(b.workingCopy()).fileName();
  EXPECT_EQ(tempFiles(), (QStringList{name, name + QStringLiteral(".owner")}));
}

}  // namespace
}  // namespace notes::test
