// The words a failure is told in: real failures of the system, the engine and the packer, each
// in the interface language, and a detail with no text of ours kept as it came.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

#include "notes/store/ErrorText.h"
#include "notes/store/packer/Packer.h"
#include "tests/notes/store/StoreFixture.h"

namespace notes::test {
namespace {

class ErrorTextTest : public StoreTest {};

// What Qt says when a file cannot be opened or written.
QString FileError(const QString& name, QIODevice::OpenMode mode, bool write = false) {
  QFile f(name);
  if (f.open(mode | QIODevice::Unbuffered) && write && f.write("x", 1) == 1 && f.flush()) return {};
  return f.errorString();
}

TEST_F(ErrorTextTest, CausesAreToldInTheInterfaceLanguage) {
  const QString good = path(QStringLiteral("good.Kp3"));
  {
    Book b;
    ASSERT_TRUE(b.create(layout).ok());
    RecordData r = record("王芳", "小芳");
    ASSERT_TRUE(WriteRecord(b.db(), layout, r).ok());
    ASSERT_TRUE(b.save(good).ok);
  }
  writeAll(path(QStringLiteral("cut.Kp3")), readAll(good).left(readAll(good).size() - 10));
  writeAll(path(QStringLiteral("text.Kp3")), "name,phone\nWang,123\nLi,456\nZhao,789\nQian,000\n");
  auto unpacked = [&](const char* name) {
    Book b;
    return b.unpack(path(QString::fromLatin1(name))).error;
  };
  auto engine = [](int code, const char* message, int number = 0) {
    EngineError e = MapSqliteError(code, QString::fromUtf8(message));
    if (number) e.number = number;
    return e;
  };
  auto other = [](const QString& text) { return EngineError::Other(text); };
  Book saved;
  ASSERT_TRUE(saved.create(layout).ok());
  const QString cannotSave = saved.save(path(QStringLiteral("no/such/folder/b.Kp3"))).error;

  struct Case {
    const char* what;
    EngineError error;
    int text;
  };
  const std::vector<Case> cases = {
      {"disk full (a write to /dev/full)", other(FileError(QStringLiteral("/dev/full"), QIODevice::WriteOnly, true)),
       12880},
      {"disk full (the engine)", engine(SQLITE_FULL, "database or disk is full"), 12880},
      {"permission denied (the system)", other(QString::fromLocal8Bit(std::strerror(EACCES))), 12881},
      {"read-only database", engine(SQLITE_READONLY, "attempt to write a readonly database"), 12881},
      {"no such file", other(FileError(path(QStringLiteral("missing.csv")), QIODevice::ReadOnly)), 12882},
      {"no such folder to save in", other(cannotSave), 12882},
      {"a folder", other(FileError(dir.path(), QIODevice::ReadOnly)), 12887},
      {"not a database", engine(SQLITE_NOTADB, "file is not a database", kEngineUnknownFormat), 12883},
      {"wrong password", engine(SQLITE_NOTADB, "file is not a database"), 12884},
      {"damaged database", engine(SQLITE_CORRUPT, "database disk image is malformed"), 12885},
      {"disk I/O error", engine(SQLITE_IOERR, "disk I/O error"), 12886},
      {"packed file cut short", other(unpacked("cut.Kp3")), 12888},
      {"not a packed file", other(unpacked("text.Kp3")), 12883},
      {"missing packed file", other(unpacked("missing.Kp3")), 12882},
      {"missing table", engine(SQLITE_ERROR, "no such table: People"), 12889},
      {"an Access file that is none", {kEngineUnknownFormat, QStringLiteral("not an Access database"), 0}, 12883},
      {"the Access reader timed out", {kEngineDamaged, QStringLiteral("reading the Access file took too long"), 0},
       12891},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.error.text.isEmpty()) << c.what;
    EXPECT_EQ(ErrorDetail(c.error), GetText(c.text)) << c.what << ": " << c.error.text.toStdString();
  }
  // The packer's and the files' details without an engine number read the same.
  EXPECT_EQ(ErrorDetail(unpacked("cut.Kp3")), GetText(12888));

  // Where nothing better exists the detail is kept as it came; no error, no words.
  const EngineError syntax = engine(SQLITE_ERROR, "near \"x\": syntax error");
  EXPECT_EQ(ErrorDetail(syntax), QStringLiteral("near \"x\": syntax error"));
  EXPECT_EQ(ErrorDetail(QStringLiteral("something only the reader knows")), QStringLiteral("something only the reader knows"));
  EXPECT_EQ(ErrorDetail(EngineError{}), QString());
}

// The cause is the one of the failing call, kept where it happened: a path that happens to hold
// another cause's words does not change what the user is told, and the engine's own "unable to
// open" says why it could not.
TEST_F(ErrorTextTest, TheCauseIsTheFailingCallsNotWhatTheTextSays) {
  struct Fault {
    int err;
    const char* folder;  // where the book is saved: words of another cause
    int text;
  };
  Book b;
  ASSERT_TRUE(b.create(layout).ok());
  for (const Fault& f : {Fault{EIO, "Permission denied", 12886}, Fault{ENOSPC, "checksum", 12880},
                         Fault{EACCES, "No such file or directory", 12881}}) {
    const QString folder = path(QString::fromLatin1(f.folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    SetFileFaultHook([&](FileOp op) { return op == FileOp::Write ? f.err : 0; });
    const SaveResult r = b.save(QDir(folder).filePath(QStringLiteral("b.Kp3")));
    SetFileFaultHook({});
    ASSERT_FALSE(r.ok) << f.folder;
    EXPECT_EQ(ErrorDetail(r.cause, r.error), GetText(f.text)) << f.folder << ": " << r.error.toStdString();
  }

  Database db;
  const EngineError cannotOpen = db.open(path(QStringLiteral("no such table/book.db")), {}, OpenMode::Existing);
  ASSERT_TRUE(cannotOpen) << "opened";
  EXPECT_EQ(ErrorDetail(cannotOpen), GetText(12882)) << cannotOpen.text.toStdString();
}

}  // namespace
}  // namespace notes::test
