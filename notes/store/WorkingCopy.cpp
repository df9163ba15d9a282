#include "notes/store/WorkingCopy.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <future>
#include <optional>
#include <system_error>
#include <thread>

#include "notes/store/DataFile.h"
#include "notes/store/KeyVerifier.h"
#include "notes/store/Records.h"
#include "notes/store/Repair.h"
#include "notes/store/Schema.h"
#include "notes/shell/Language.h"

// SQLCipher's own: the key material of an open connection's database, and the wiping free for it.
extern "C" {
void sqlcipherCodecGetKey(sqlite3* db, int nDb, void** zKey, int* nKey);
void sqlcipher_free(void* ptr, sqlite3_uint64 sz);
}

namespace notes {
namespace {

void removeWithJournal(const QString& path) {
  if (path.isEmpty()) return;
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
}

// What a save, a repair or the undo steps of a session leave beside a working copy.
void removeSideFiles(const QString& copy) {
  QFile::remove(copy + QStringLiteral(".rekey"));
  QFile::remove(copy + QStringLiteral(".repair"));
  removeWithJournal(copy + QStringLiteral(".compact"));
  removeWithJournal(copy + QStringLiteral(".undo"));
}

void wipe(QString& secret) {
  secret.fill(QChar(u'\0'));
  secret.clear();
}

}  // namespace

namespace {

// The folder made in place of ours, for as long as this process runs (per temporary folder).
struct MadeFolder {
  std::mutex lock;
  QString madeFor, made;
};

MadeFolder& madeFolder() {
  static MadeFolder f;
  return f;
}

}  // namespace

QString ScratchFolder() {
  const QString temp = QDir::tempPath();
  if (temp.isEmpty()) return {};
  MadeFolder& f = madeFolder();
  QString& madeFor = f.madeFor;
  QString& made = f.made;
  const std::lock_guard<std::mutex> hold(f.lock);
  const QString mine = QDir(temp).filePath(ScratchFolderName());
  if ((::mkdir(QFile::encodeName(mine).constData(), 0700) == 0 || errno == EEXIST) && IsPrivateFolder(mine))
    return mine;
  // The name is taken by someone else's folder, a link, or a folder others may enter: that one
  // is left alone, and a fresh folder of our own is made beside it.
  if (madeFor == temp && IsPrivateFolder(made)) return made;
  QByteArray name = QFile::encodeName(mine + QStringLiteral("-XXXXXX"));
  if (!::mkdtemp(name.data())) return {};
  madeFor = temp;
  made = QFile::decodeName(name);
  return made;
}

void RemoveMadeScratchFolder() {
  MadeFolder& f = madeFolder();
  const std::lock_guard<std::mutex> hold(f.lock);
  if (f.made.isEmpty()) return;
  // Only the folder this process made, still a private folder of ours and not a link put at its
  // name; rmdir removes nothing that is in it (a working copy kept for the next start stays).
  if (IsPrivateFolder(f.made) && ::rmdir(QFile::encodeName(f.made).constData()) != 0) return;
  f.made.clear();
  f.madeFor.clear();
}

bool MakeTempName(QString& path) {
  const QString folder = ScratchFolder();
  if (folder.isEmpty()) return false;
  // One open(O_CREAT | O_EXCL) makes the name ours (an empty file, 0600); the file stays until
  // what is written later replaces it or writes into it. Everything notes keeps beside the
  // working copy (the engine's journal, the compaction, password and repair scratch files, the
  // registration) is named after it in the same private folder, where no one else can put a
  // file or a link first.
  QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral("~qodXXXXXX.tmp")));
  const int fd = ::mkstemps(name.data(), 4);
  if (fd < 0) return false;
  ::close(fd);
  path = QFile::decodeName(name);
  return true;
}

UnpackResult UnpackDataFile(const QString& dataFile, const PackProgress& progress, const UnpackedBytes& unpacked) {
  UnpackResult r;
  QString workingCopy;
  if (!MakeTempName(workingCopy)) {
    r.status = UnpackStatus::NoTempName;
    return r;
  }
  const PackResult p = DecompFile(workingCopy, dataFile, progress, unpacked);
  r.header = p.header;
  r.error = p.error;
  r.cause = p.cause;
  if (!p.ok || QFile(workingCopy).size() < 2) {
    QFile::remove(workingCopy);
    r.status = p.outputFailed ? UnpackStatus::DiskError : UnpackStatus::Unreadable;
    return r;
  }
  r.status = UnpackStatus::Ok;
  r.workingCopy = workingCopy;
  return r;
}

Book::Book() = default;
Book::~Book() { close(); }

namespace {

CipherSettings cipherOf(const PackHeader& h) {
  return {h.engine == PackHeader::kEngineSqlCipher3 ? 3 : 4, int(h.kdfIter), int(h.cipherPageSize)};
}

}  // namespace

EngineError Book::create(const FieldLayout& layout) {
  close();
  QString path;
  if (!MakeTempName(path))
    return EngineError::Other(QStringLiteral("no temporary file name could be reserved"));
  EngineError e = CreateDataFile(path, layout);
  if (e) {
    removeWithJournal(path);
    return e;
  }
  workingCopy_ = path;
  header_ = PackHeader{};
  headerKnown_ = false;
  cipher_ = CipherSettings::Current();
  bookPath_.clear();
  e = db_.open(workingCopy_, {}, OpenMode::Existing, cipher_);
  if (e) close();
  else registerWorkingCopy();
  return e;
}

enum class PagesVerdict { Ok, Damaged, Failed };
// PRAGMA quick_check(1): Ok, a page fault (kEngineDamaged), or the error that kept it from running.
struct BookPagesCheck {
  PagesVerdict verdict = PagesVerdict::Failed;
  EngineError error;
};

namespace {

// The key a protected book's connection derived when it was opened, as the engine's raw key
// ("x'<key><salt>'"): a second connection to the same file keyed with it derives nothing. Empty
// when the connection has no derived key. (The engine's own call, as its ATTACH uses it.)
QString derivedKeyOf(Database& db) {
  void* key = nullptr;
  int size = 0;
  sqlcipherCodecGetKey(db.handle(), 0, &key, &size);
  if (!key) return {};
  const auto* p = static_cast<const char*>(key);
  QString raw;
  if (size > 3 && p[0] == 'x' && p[1] == '\'' && p[size - 1] == '\'') raw = QString::fromLatin1(p, size);
  sqlcipher_free(key, sqlite3_uint64(size));  // wipes it
  return raw;
}

BookPagesCheck checkPages(Database& db) {
  BookPagesCheck r;
  Statement st = db.prepare(QStringLiteral("PRAGMA quick_check(1)"), &r.error);
  if (r.error) return r;
  const Statement::Step s = st.step();
  if (s == Statement::Step::Error) {
    r.error = st.error();
    return r;
  }
  r.verdict = s == Statement::Step::Row && st.text(0) == u"ok" ? PagesVerdict::Ok : PagesVerdict::Damaged;
  return r;
}

}  // namespace

QString DerivedKeyOf(Database& db) { return derivedKeyOf(db); }
void WipeSecret(QString& secret) { wipe(secret); }

namespace {

// The threads the page checks and the other work beside an open run on, kept for the process:
// handing a job to a thread that waits for work costs an open far less than starting one (its
// stack mapped, its memory arena warmed) each time. Each lane runs its jobs one after another;
// a short job on the side lane never waits behind a check. They are never destroyed: at exit one
// may still be finishing a job that a book being destroyed waits for. A process made by fork has
// none of its parent's threads and starts its own.
enum class Lane { Checks, Side };

class CheckThread {
 public:
  // False when no thread can be had.
  static bool post(std::function<void()> job, Lane lane = Lane::Checks) {
    static std::mutex made;
    static std::vector<CheckThread*> lanes[2];  // the last one of each is this process's
    std::vector<CheckThread*>& all = lanes[lane == Lane::Side ? 1 : 0];
    CheckThread* t;
    {
      const std::lock_guard<std::mutex> hold(made);
      if (all.empty() || all.back()->pid_ != ::getpid()) {
        auto* fresh = new CheckThread;
        try {
          std::thread([fresh] { fresh->serve(); }).detach();
        } catch (const std::system_error&) {
          delete fresh;
          return false;
        }
        all.push_back(fresh);  // one a parent process left (after fork) stays as it is
      }
      t = all.back();
    }
    {
      const std::lock_guard<std::mutex> hold(t->lock_);
      t->jobs_.push_back(std::move(job));
    }
    t->wake_.notify_one();
    return true;
  }

 private:
  void serve() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> hold(lock_);
        wake_.wait(hold, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  const pid_t pid_ = ::getpid();
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
};

}  // namespace

// Set by a job on a kept thread once it has run; shared with the job, which still holds it while
// it says so.
struct JobDone {
  std::mutex lock;
  std::condition_variable changed;
  bool done = false;
  void set() {
    {
      const std::lock_guard<std::mutex> hold(lock);
      done = true;
    }
    changed.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return done; });
  }
};

// The page check of a book on a connection of its own, on the check thread; a protected book's
// connection is keyed with the raw key the book's own connection derived. Its verdict is handed
// over as soon as the check has run and its read has ended; the check then closes its connection
// by itself and is waited for before the book is next opened, rewritten or closed.
class Book::PagesCheckBeside {
 public:
  // The engine is made ready on the calling thread before a worker may use it: its start-up sets
  // its "ready" mark before its last step (SQLCipher's functions and codec), so a second thread
  // starting it at the same moment would open a connection without them.
  static void prepareEngine() { sqlite3_initialize(); }
  // Nothing when no thread can be had (then the book is checked on its own connection). The raw
  // key is wiped once the worker's connection has it (or no thread took it).
  static std::unique_ptr<PagesCheckBeside> start(const QString& path, const CipherSettings& cipher,
                                                 QString rawKey = {}) {
    prepareEngine();
    auto c = std::make_unique<PagesCheckBeside>();
    c->verdict_ = c->promise_.get_future();
    c->keyed_ = !rawKey.isEmpty();
    c->key_ = std::move(rawKey);
    if (!CheckThread::post([self = c.get(), done = c->finished_, path, cipher] {
          self->run(path, cipher);
          done->set();
        })) {
      wipe(c->key_);
      return nullptr;
    }
    return c;
  }
  // The check of a plain database's bytes in memory; they are let go once it has run.
  static std::unique_ptr<PagesCheckBeside> startOnBytes(const QByteArray& bytes) {
    prepareEngine();
    auto c = std::make_unique<PagesCheckBeside>();
    c->verdict_ = c->promise_.get_future();
    c->bytes_ = bytes;
    if (!CheckThread::post([self = c.get(), done = c->finished_] {
          self->run({}, {});
          done->set();
        }))
      return nullptr;
    return c;
  }
  // Whether the checker's connection was keyed (its verdict is about the file as that reads it).
  bool keyed() const { return keyed_; }
  ~PagesCheckBeside() { finished_->wait(); }
  // Nothing when the worker could not open the book (then it is checked on its own connection).
  std::optional<BookPagesCheck> verdict() { return verdict_.get(); }

 private:
  void run(const QString& path, const CipherSettings& cipher) {
    {
      // The check thread alone opens, reads and closes this connection, within this block; the
      // book's thread only ever sees the verdict, a copy handed over through the promise.
      Database checker;
      std::optional<BookPagesCheck> found;
      const bool opened =
          bytes_.isNull()
              ? checker.open(path, key_, OpenMode::Existing, cipher, ConnectionThreads::OneAtATime).ok()
              : checker.openImage(bytes_, ConnectionThreads::OneAtATime).ok();
      wipe(key_);
      if (opened && keyed_) holdWholeBook(checker, path, cipher.pageSize);
      if (opened) found = checkPages(checker);
      promise_.set_value(std::move(found));
    }
    bytes_ = QByteArray();  // the connection that read them is closed
  }
  // The check reads every page twice (the trees, then each table's rows for its constraints),
  // and each read of an encrypted page is a decryption and a MAC: with a cache that holds the
  // whole book (up to kCheckCacheLimit, freed when the check's connection closes) the second
  // pass decrypts nothing.
  static void holdWholeBook(Database& checker, const QString& path, int pageSize) {
    if (pageSize <= 0) return;
    const qint64 pages = std::min(QFileInfo(path).size(), kCheckCacheLimit) / pageSize + 8;
    sqlite3_exec(checker.handle(), QByteArray("PRAGMA cache_size = " + QByteArray::number(pages)).constData(),
                 nullptr, nullptr, nullptr);
  }
  static constexpr qint64 kCheckCacheLimit = qint64(256) << 20;
  // Set once run() has returned: the book may go on (and this object go) from there.
  using Finished = JobDone;
  QByteArray bytes_;  // what is checked when it is not the file
  bool keyed_ = false;
  QString key_;  // the raw key until the worker's connection is keyed
  std::promise<std::optional<BookPagesCheck>> promise_;
  std::future<std::optional<BookPagesCheck>> verdict_;
  std::shared_ptr<Finished> finished_ = std::make_shared<Finished>();
};

void Book::settleChecker() {
  checker_.reset();
  unpackedChecker_.reset();
}

UnpackResult Book::unpack(const QString& dataFile, const PackProgress& progress) {
  close();
  // A plain book unpacked in one pass has its pages checked in memory at once, from the very
  // bytes its working copy is written from, beside that writing and the open up to the list.
  std::unique_ptr<PagesCheckBeside> early;
  const UnpackedBytes checkEarly = [&](const PackHeader& header, const QByteArray& bytes) {
    if (!header.encrypted && checksBeside(bytes.size()))
      early = PagesCheckBeside::startOnBytes(bytes);
  };
  UnpackResult r = UnpackDataFile(dataFile, progress, checkEarly);
  if (r.status == UnpackStatus::Ok) {
    unpackedChecker_ = std::move(early);
    workingCopy_ = r.workingCopy;
    header_ = r.header;
    headerKnown_ = true;
    cipher_ = cipherOf(header_);
    bookPath_ = QFileInfo(dataFile).absoluteFilePath();
    registerWorkingCopyBeside();
  }
  return r;
}

EngineError Book::open(const QString& password) {
  // The registration an unpack started writing is on disk before the book can be changed.
  struct SettleRecord {
    Book* book;
    ~SettleRecord() { book->settleRecord(); }
  } recordOnDisk{this};
  // The check the unpack started, of the bytes the working copy was written from: good for this
  // first open only, and only while no journal can have changed the file since.
  std::unique_ptr<PagesCheckBeside> early = std::move(unpackedChecker_);
  settleChecker();
  db_.close();
  if (workingCopy_.isEmpty()) return EngineError::Other(QStringLiteral("no working copy"));
  password_ = password;
  // The page check reads the whole file, and so do the open and the first list: for a plain
  // book it starts at once, on a connection of its own on a worker thread, and runs beside all
  // of them. Nothing of the book is believed before its verdict (the engine reads a damaged
  // file safely, with cell sizes checked). A protected book would have to derive its key a
  // second time: its check starts once its own connection has derived the key, on a connection
  // keyed with that key as it is. A journal left by a crash must be rolled back by one
  // connection alone: such a book is checked afterwards, on the book's own connection.
  const bool beside = checksBeside(QFileInfo(workingCopy_).size()) &&
                      !QFile::exists(workingCopy_ + QStringLiteral("-journal"));
  if (beside && password.isEmpty() && !(headerKnown_ && header_.encrypted))
    checker_ = early ? std::move(early) : PagesCheckBeside::start(workingCopy_, cipher_);
  early.reset();
  // Shared: a sync hands this connection to its worker while the window goes on handling events
  // (a fast find's typing pause may run meanwhile), so calls can meet.
  EngineError e = db_.open(workingCopy_, password, OpenMode::Existing, cipher_, ConnectionThreads::Shared);
  if (e.ok() && beside && !checker_ && db_.encrypted()) {
    QString key = derivedKeyOf(db_);
    if (!key.isEmpty()) checker_ = PagesCheckBeside::start(workingCopy_, cipher_, std::move(key));
    wipe(key);
  }
  // The header says whether a key is needed: an unreadable plain file is not a password case.
  if (e.number == kEngineBadPassword && headerKnown_ && !header_.encrypted) e.number = kEngineUnknownFormat;
  if (e.number == kEngineBadPassword && !password.isEmpty() && hasKeyVerifier() &&
      ComputeKeyVerifier(password, header_.verifierSalt, int(header_.kdfIter)) == header_.verifier) {
    // The right password, and still the database does not open: its pages are damaged.
    e.number = kEngineUnknownFormat;
  }
  if (e.ok()) {
    // The reads of the checks and the first list in one read transaction: one lock and one look
    // at the file's change counter, not one per statement.
    const bool reading = sqlite3_exec(db_.handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    e = checkContents();
    if (reading && sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  if (e) {
    settleChecker();  // the worker's connection is gone before the book's closes
    db_.close();
    return e;
  }
  // A plain book opened with a password stays plain.
  if (!db_.encrypted()) wipe(password_);
  // The verifier the book came with was made for the password that keys it: saves keep it
  // rather than derive a new one, which costs as much as the key itself. (One that a crafted
  // file carries for another password only makes a later damaged copy answer "wrong password",
  // as a book without a verifier does.)
  else if (hasKeyVerifier() && verifier_.isEmpty() && header_.kdfIter == uint32_t(CipherSettings::Current().kdfIter)) {
    verifierSalt_ = header_.verifierSalt;
    verifier_ = header_.verifier;
  }
  return {};
}

namespace {

bool lacksBookColumns(Database& db) {
  EngineError e;
  Statement info = db.prepare(QStringLiteral("PRAGMA table_info(txl)"), &e);
  if (e) return false;  // unreadable: the checks below decide
  QStringList names;
  Statement::Step s;
  while ((s = info.step()) == Statement::Step::Row) names << info.text(1).toUpper();
  if (s == Statement::Step::Error || names.isEmpty()) return false;
  for (int i = 0; i <= kPhotoField; ++i)
    if (!names.contains(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')))) return true;
  return false;
}

}  // namespace

// A book from anyone: its pages must check out and its schema must be the one we create
// before the window reads a row of it. Either failing is a case for Repair (3049).
EngineError Book::checkContents() {
  firstList_.clear();
  firstListRead_ = false;
  const SchemaCheck schema = CheckBookSchema(db_);
  if (schema.verdict == SchemaVerdict::MissingTable) return {kEngineNoTable, schema.detail, 0};
  // Our tables without our columns: a foreign database, not a damaged book of ours; no repair
  // would make it one. (A schema that checked out is ours, columns and all.)
  if (schema.verdict != SchemaVerdict::Ok && lacksBookColumns(db_))
    return {kEngineUnknownFormat, QStringLiteral("txl lacks the columns of a book"), 0};
  BookPagesCheck pages;
  if (checker_ && checker_->keyed() != db_.encrypted()) settleChecker();  // not a check of this file as read
  if (schema.verdict == SchemaVerdict::Ok && checker_) {
    // The first list is read while the worker checks the pages; it is kept only if they check out.
    std::vector<ListItem> list;
    const bool listed = ListRecords(db_, QStringLiteral("txl"), list).ok();
    const std::optional<BookPagesCheck> checked = checker_->verdict();
    pages = checked ? *checked : checkPages(db_);
    if (listed && pages.verdict == PagesVerdict::Ok) {
      firstList_ = std::move(list);
      firstListRead_ = true;
      firstListChanges_ = sqlite3_total_changes(db_.handle());
    }
  } else {
    const std::optional<BookPagesCheck> checked = checker_ ? checker_->verdict() : std::nullopt;
    pages = checked ? *checked : checkPages(db_);
  }
  if (pages.verdict == PagesVerdict::Failed) return pages.error;
  if (pages.verdict != PagesVerdict::Ok || schema.verdict != SchemaVerdict::Ok) {
    // What the user is asked: repair it? The detail stays out of the dialog.
    return {kEngineDamaged, GetText(12540), 0};
  }
  return {};
}

bool Book::takeFirstList(std::vector<ListItem>& out) {
  if (!firstListRead_) return false;
  firstListRead_ = false;
  // Anything written since (by this connection, the only one) and the list may be out of date.
  if (!db_.isOpen() || sqlite3_total_changes(db_.handle()) != firstListChanges_) {
    std::vector<ListItem>().swap(firstList_);
    return false;
  }
  out = std::move(firstList_);
  firstList_.clear();
  return true;
}

EngineError Book::repair(const std::function<bool(qint64)>& keepGoing) {
  settleChecker();
  db_.close();
  if (workingCopy_.isEmpty()) return EngineError::Other(QStringLiteral("no working copy"));
  return RepairBook(workingCopy_, password_, cipher_, keepGoing);
}

EngineError Book::repair(RepairFigures& figures, const std::function<bool(qint64)>& keepGoing) {
  figures = RepairFigures{};
  settleChecker();
  db_.close();
  if (workingCopy_.isEmpty()) return EngineError::Other(QStringLiteral("no working copy"));
  {
    // What the damaged book still tells: its row count, or at least the numbers it gave out.
    // Read and closed here, as the repaired one below.
    Database damaged;
    if (damaged.open(workingCopy_, password_, OpenMode::Existing, cipher_, ConnectionThreads::OneAtATime).ok()) {
      EngineError e;
      Statement count = damaged.prepare(QStringLiteral("SELECT count(*) FROM txl"), &e);
      if (e.ok() && count.step() == Statement::Step::Row) figures.rowsBefore = int(count.integer(0));
      count = Statement();
      Statement seq = damaged.prepare(QStringLiteral("SELECT max(seq) FROM sqlite_sequence WHERE name = 'txl'"), &e);
      if (e.ok() && seq.step() == Statement::Step::Row) figures.highestNumber = seq.integer(0);
    }
  }
  if (const EngineError e = RepairBook(workingCopy_, password_, cipher_, keepGoing)) return e;
  Database repaired;
  if (repaired.open(workingCopy_, password_, OpenMode::Existing, cipher_, ConnectionThreads::OneAtATime).ok()) {
    Statement count = repaired.prepare(QStringLiteral("SELECT count(*) FROM txl"));
    if (count.step() == Statement::Step::Row) figures.rowsAfter = int(count.integer(0));
  }
  return {};
}

SaveResult Book::save(const QString& target, const PackProgress& progress) {
  settleChecker();
  SaveResult r;
  if (!db_.isOpen()) {
    r.error = QStringLiteral("no book is open");
    return r;
  }
  // What is written now uses the current engine's defaults, whatever the book came with.
  const CipherSettings cipher = CipherSettings::Current();
  PackHeader h;
  h.engine = PackHeader::kEngineSqlCipher4;
  h.encrypted = !password_.isEmpty();
  h.kdfIter = uint32_t(cipher.kdfIter);
  h.cipherPageSize = uint32_t(cipher.pageSize);
  if (h.encrypted) {
    if (verifier_.isEmpty()) {
      const KeyVerifier v = MakeKeyVerifier(password_, cipher.kdfIter);
      verifierSalt_ = v.salt;
      verifier_ = v.value;
    }
    h.verifierSalt = verifierSalt_;
    h.verifier = verifier_;
  }
  // Encrypted pages look random and do not compress: the fastest level packs them as small.
  const int level = h.encrypted ? kProtectedPackLevel : kPlainPackLevel;
  // The compacted copy goes straight from memory into the packed file, which alone is synced.
  // A book too big for that is compacted into a scratch file named after the working copy, so a
  // save cut short (kill -9) leaves it where the working copy's close or discard finds it.
  PackResult p;
  const EngineError e =
      db_.compactForSave(workingCopy_ + QStringLiteral(".compact"), password_, cipher,
                         [&](const char* data, qint64 size) {
                           p = CompData(target, data, size, level, h, progress);
                           return p.ok;
                         },
                         compactInMemoryLimit_);
  if (!p.ok) {
    r.error = p.error.isEmpty() ? e.text : p.error;
    r.cause = p.error.isEmpty() ? e.cause : p.cause;
    return r;
  }
  if (e) {
    r.error = e.text;
    r.cause = e.cause;
    return r;
  }
  header_ = p.header;
  headerKnown_ = true;
  bookPath_ = QFileInfo(target).absoluteFilePath();
  registerWorkingCopy();
  r.ok = true;
  return r;
}

EngineError Book::changePassword(const QString& newPassword) {
  if (!db_.isOpen()) return EngineError::Other(QStringLiteral("no book is open"));
  settleChecker();
  const EngineError e = db_.changePassword(newPassword);
  if (e) return e;  // the old password stays in force
  wipe(password_);
  password_ = newPassword;
  verifier_.fill('\0');
  verifier_.clear();
  verifierSalt_.clear();
  cipher_ = db_.cipher();  // the working copy was rewritten with the current settings
  header_.encrypted = !newPassword.isEmpty();
  header_.verifier.clear();  // it was the old password's
  header_.verifierSalt.clear();
  registerWorkingCopy();
  return {};
}

void Book::registerWorkingCopy() {
  settleRecord();  // one written beside goes first, so this one is the one that stays
  // Best effort: without it only the offer after a crash is lost.
  WriteWorkingCopyRecord(MakeWorkingCopyRecord(workingCopy_, bookPath_, header_.encrypted, cipher_));
}

void Book::registerWorkingCopyBeside() {
  settleRecord();
  // Written on the side thread while the book is opened: nothing of a book just unpacked can be
  // lost before open() returns (its data file is as it was), and open() waits for it.
  auto done = std::make_shared<JobDone>();
  const WorkingCopyRecord record = MakeWorkingCopyRecord(workingCopy_, bookPath_, header_.encrypted, cipher_);
  if (CheckThread::post(
          [done, record] {
            WriteWorkingCopyRecord(record);
            done->set();
          },
          Lane::Side))
    recordWritten_ = std::move(done);
  else
    WriteWorkingCopyRecord(record);
}

void Book::settleRecord() {
  if (!recordWritten_) return;
  recordWritten_->wait();
  recordWritten_.reset();
}

void Book::release() {
  settleChecker();
  db_.close();
  workingCopy_.clear();
  close();
}

void Book::adopt(const WorkingCopyRecord& record) {
  close();
  workingCopy_ = record.workingCopy;
  cipher_ = record.cipher;
  header_ = PackHeader{};
  header_.encrypted = record.encrypted;
  headerKnown_ = true;
  bookPath_ = record.bookPath;
  const MovedFrom left = moveIntoScratchFolder();
  registerWorkingCopy();
  // Only now that the copy is registered under its new name do its old names go.
  if (left.copy.isEmpty()) return;
  RemoveWorkingCopyRecord(left.copy);
  const QByteArray from = QFile::encodeName(left.copy);
  ::unlink(from.constData());
  if (left.journal) ::unlink((from + "-journal").constData());
  removeSideFiles(left.copy);
}

Book::MovedFrom Book::moveIntoScratchFolder() {
  // A copy an older build left in the temporary folder itself would have its journal and scratch
  // files made there too, where anyone can put a file at their names first: it moves to our
  // private folder, its journal with it (only a journal of ours: one that someone else put
  // there is no part of the book). Where it cannot be moved it is used where it is.
  const QFileInfo copy(workingCopy_);
  if (copy.absoluteDir().dirName().startsWith(ScratchFolderName()) && IsPrivateFolder(copy.absolutePath())) return {};
  QString moved;
  if (!MakeTempName(moved)) return {};
  // The copy and its journal get second names in our folder (hard links; the reserved name is
  // ours alone there, so it can be given up for the link), and the old names go only once the
  // new ones are registered (see adopt). A crash at any step leaves the copy with its journal
  // beside it, registered, under the old names or the new ones: moving them one after the other
  // could part a journal of a write cut short from its copy, which the next open would then
  // not roll back.
  const QByteArray from = QFile::encodeName(workingCopy_), to = QFile::encodeName(moved);
  const QByteArray journal = from + "-journal";
  struct stat st {};
  const bool hasJournal =
      ::lstat(journal.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  ::unlink(to.constData());
  if (::link(from.constData(), to.constData()) != 0) return {};
  if (hasJournal && ::link(journal.constData(), (to + "-journal").constData()) != 0) {
    ::unlink(to.constData());
    return {};
  }
  MovedFrom left{workingCopy_, hasJournal};
  workingCopy_ = moved;
  return left;
}

void Book::close() {
  settleChecker();
  settleRecord();
  db_.close();
  if (!workingCopy_.isEmpty()) {
    // Without a working copy these names would be ".rekey" and ".repair" in the current folder.
    removeWithJournal(workingCopy_);
    removeSideFiles(workingCopy_);
    RemoveWorkingCopyRecord(workingCopy_);  // last: a close cut short still leaves the offer
  }
  workingCopy_.clear();
  std::vector<ListItem>().swap(firstList_);
  firstListRead_ = false;
  wipe(password_);
  verifier_.fill('\0');
  verifier_.clear();
  verifierSalt_.clear();
  header_ = PackHeader{};
  headerKnown_ = false;
  bookPath_.clear();
}

}  // namespace notes
