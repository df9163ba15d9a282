#include "notes/store/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include "notes/store/DataFile.h"

namespace notes {
namespace {

void removeWithJournal(const QString& path) {
  if (path.isEmpty()) return;
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
}

void wipe(QString& secret) {
  secret.fill(QChar(u'\0'));
  secret.clear();
}

}  // namespace

bool MakeTempName(QString& path) {
  const QString folder = QDir::tempPath();
  if (folder.isEmpty() || !QDir(folder).exists()) return false;
  QTemporaryFile f(QDir(folder).filePath(QStringLiteral("~qodXXXXXX.tmp")));
  f.setAutoRemove(true);  // only the name is wanted; the file goes when f does
  if (!f.open()) return false;
  path = f.fileName();
  return true;
}

UnpackResult UnpackDataFile(const QString& dataFile, const PackProgress& progress) {
  UnpackResult r;
  QString workingCopy;
  if (!MakeTempName(workingCopy)) {
    r.status = UnpackStatus::NoTempName;
    return r;
  }
  const PackResult p = DecompFile(workingCopy, dataFile, progress);
  r.header = p.header;
  r.error = p.error;
  if (!p.ok || QFile(workingCopy).size() < 2) {
    QFile::remove(workingCopy);
    r.status = UnpackStatus::Unreadable;
    return r;
  }
  r.status = UnpackStatus::Ok;
  r.workingCopy = workingCopy;
  return r;
}

Book::~Book() { close(); }

CipherSettings Book::cipher() const {
  return CipherSettings{int(header_.kdfIter), int(header_.cipherPageSize)};
}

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
  e = db_.open(workingCopy_, {}, OpenMode::Existing, cipher());
  if (e) close();
  return e;
}

UnpackResult Book::unpack(const QString& dataFile, const PackProgress& progress) {
  close();
  UnpackResult r = UnpackDataFile(dataFile, progress);
  if (r.status == UnpackStatus::Ok) {
    workingCopy_ = r.workingCopy;
    header_ = r.header;
    headerKnown_ = true;
  }
  return r;
}

EngineError Book::open(const QString& password) {
  db_.close();
  if (workingCopy_.isEmpty()) return EngineError::Other(QStringLiteral("no working copy"));
  password_ = password;
  EngineError e = db_.open(workingCopy_, password, OpenMode::Existing, cipher());
  // The header says whether a key is needed: an unreadable plain file is not a password case.
  if (e.number == kEngineBadPassword && headerKnown_ && !header_.encrypted) e.number = kEngineUnknownFormat;
  if (e.ok() && (!db_.hasTable(QStringLiteral("txl")) || !db_.hasTable(QStringLiteral("Dict")))) {
    e = {kEngineNoTable, QStringLiteral("table txl or Dict not found"), 0};
  }
  if (e.ok()) {
    // Reading one column of every row finds a damaged table now rather than in the middle of
    // work (count(*) alone would not look inside the pages; photos are not read).
    e = db_.execute(QStringLiteral("SELECT count([F03]) FROM txl"));
    if (e.ok()) e = db_.execute(QStringLiteral("SELECT count(*) FROM Dict"));
  }
  if (e) {
    db_.close();
    return e;
  }
  // A plain book opened with a password stays plain.
  if (!db_.encrypted()) wipe(password_);
  return {};
}

EngineError Book::repair(const std::function<bool(qint64)>& keepGoing) {
  db_.close();
  if (workingCopy_.isEmpty()) return EngineError::Other(QStringLiteral("no working copy"));
  return RepairDatabase(workingCopy_, password_, cipher(), keepGoing);
}

SaveResult Book::save(const QString& target, const PackProgress& progress) {
  SaveResult r;
  if (!db_.isOpen()) {
    r.error = QStringLiteral("no book is open");
    return r;
  }
  QString scratch;
  if (!MakeTempName(scratch)) {
    r.error = QStringLiteral("no temporary file name could be reserved");
    return r;
  }
  const EngineError e = db_.compactInto(scratch, password_);
  if (e) {
    removeWithJournal(scratch);
    r.error = e.text;
    return r;
  }
  PackHeader h;
  h.encrypted = !password_.isEmpty();
  h.kdfIter = uint32_t(db_.cipher().kdfIter);
  h.cipherPageSize = uint32_t(db_.cipher().pageSize);
  // Encrypted pages look random and do not compress: the fastest level packs them as small.
  const int level = h.encrypted ? kProtectedPackLevel : kPlainPackLevel;
  const PackResult p = CompFile(target, scratch, level, h, progress);
  removeWithJournal(scratch);
  if (!p.ok) {
    r.error = p.error;
    return r;
  }
  header_ = p.header;
  headerKnown_ = true;
  r.ok = true;
  return r;
}

EngineError Book::changePassword(const QString& newPassword) {
  if (!db_.isOpen()) return EngineError::Other(QStringLiteral("no book is open"));
  const EngineError e = db_.changePassword(newPassword);
  if (e) return e;  // the old password stays in force
  wipe(password_);
  password_ = newPassword;
  header_.encrypted = !newPassword.isEmpty();
  return {};
}

void Book::close() {
  db_.close();
  if (!workingCopy_.isEmpty()) {
    // Without a working copy these names would be ".rekey" and ".repair" in the current folder.
    removeWithJournal(workingCopy_);
    QFile::remove(workingCopy_ + QStringLiteral(".rekey"));
    QFile::remove(workingCopy_ + QStringLiteral(".repair"));
  }
  workingCopy_.clear();
  wipe(password_);
  header_ = PackHeader{};
  headerKnown_ = false;
}

}  // namespace notes
