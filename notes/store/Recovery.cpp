#include "notes/store/Recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace notes {
namespace {

constexpr QLatin1String kSuffix(".owner");

QString readFirstLine(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readLine(4096)).trimmed();
}

QString bootId() { return readFirstLine(QStringLiteral("/proc/sys/kernel/random/boot_id")); }

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks after boot; 0 when
// unknown. `ended` tells a process that has ended but is not yet reaped by its parent (a
// zombie keeps its pid and start time for as long as the parent does not wait for it).
qint64 processStart(qint64 pid, bool* ended = nullptr) {
  if (ended) *ended = false;
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = f.read(4096);
  const qsizetype close = stat.lastIndexOf(')');  // the name in brackets may hold anything
  if (close < 0) return 0;
  const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
  if (ended && !fields.isEmpty()) *ended = fields[0] == "Z" || fields[0] == "X";
  return fields.size() > 19 ? fields[19].toLongLong() : 0;
}

// This process's own boot and start time, read once: they do not change while it runs (a child
// made by fork is another process and reads its own).
struct OwnProcess {
  qint64 pid = 0;
  QString bootId;
  qint64 start = 0;
};

const OwnProcess& ownProcess() {
  static OwnProcess own;
  const qint64 pid = qint64(getpid());
  if (own.pid != pid) own = {pid, bootId(), processStart(pid)};
  return own;
}

QByteArray encode(const QString& s) { return QUrl::toPercentEncoding(s); }
QString decode(const QByteArray& s) { return QUrl::fromPercentEncoding(s); }

}  // namespace

QString WorkingCopyRecordPath(const QString& workingCopy) { return workingCopy + kSuffix; }

WorkingCopyRecord MakeWorkingCopyRecord(const QString& workingCopy, const QString& bookPath, bool encrypted,
                                        const CipherSettings& cipher) {
  WorkingCopyRecord r;
  r.workingCopy = workingCopy;
  r.bookPath = bookPath;
  const OwnProcess& own = ownProcess();
  r.pid = own.pid;
  r.bootId = own.bootId;
  r.processStart = own.start;
  r.created = QDateTime::currentDateTimeUtc();
  r.encrypted = encrypted;
  r.cipher = cipher;
  return r;
}

bool WriteWorkingCopyRecord(const WorkingCopyRecord& r) {
  QByteArray text;
  text += "book=" + encode(r.bookPath) + '\n';
  text += "pid=" + QByteArray::number(r.pid) + '\n';
  text += "boot=" + r.bootId.toLatin1() + '\n';
  text += "start=" + QByteArray::number(r.processStart) + '\n';
  text += "created=" + r.created.toString(Qt::ISODateWithMs).toLatin1() + '\n';
  text += "encrypted=" + QByteArray(r.encrypted ? "1" : "0") + '\n';
  text += "cipher=" + QByteArray::number(r.cipher.compatibility) + ',' + QByteArray::number(r.cipher.kdfIter) + ',' +
          QByteArray::number(r.cipher.pageSize) + '\n';
  // No sync needed: a registration lost with a power cut loses only the offer, never data. It
  // is written beside and renamed into place, so a reader never sees half of one.
  const QByteArray target = QFile::encodeName(WorkingCopyRecordPath(r.workingCopy));
  const QByteArray part = target + ".part";
  ::unlink(part.constData());  // what a write cut short left
  const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (const char* p = text.constData(), *end = p + text.size(); ok && p < end;) {
    const ssize_t n = ::write(fd, p, size_t(end - p));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    p += ok ? n : 0;
  }
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(part.constData(), target.constData()) == 0;
  if (!ok) ::unlink(part.constData());
  return ok;
}

bool ReadWorkingCopyRecord(const QString& recordPath, WorkingCopyRecord& out) {
  QFile f(recordPath);
  if (!recordPath.endsWith(kSuffix) || !f.open(QIODevice::ReadOnly)) return false;
  out = WorkingCopyRecord{};
  out.workingCopy = recordPath.chopped(kSuffix.size());
  bool havePid = false;
  for (const QByteArray& line : f.read(64 * 1024).split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    const QByteArray key = line.left(eq), value = line.mid(eq + 1);
    if (key == "book") out.bookPath = decode(value);
    else if (key == "pid") out.pid = value.toLongLong(&havePid);
    else if (key == "boot") out.bootId = QString::fromLatin1(value);
    else if (key == "start") out.processStart = value.toLongLong();
    else if (key == "created") out.created = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
    else if (key == "encrypted") out.encrypted = value == "1";
    else if (key == "cipher") {
      const QList<QByteArray> c = value.split(',');
      if (c.size() == 3) out.cipher = {c[0].toInt(), c[1].toInt(), c[2].toInt()};
    }
  }
  return havePid && out.pid > 0;
}

void RemoveWorkingCopyRecord(const QString& workingCopy) {
  if (workingCopy.isEmpty()) return;
  QFile::remove(WorkingCopyRecordPath(workingCopy) + QStringLiteral(".part"));
  QFile::remove(WorkingCopyRecordPath(workingCopy));
}

bool OwnerIsRunning(const WorkingCopyRecord& r) {
  if (r.pid <= 0 || r.bootId != bootId()) return false;  // another boot: nobody from then runs
  if (::kill(pid_t(r.pid), 0) != 0 && errno != EPERM) return false;
  bool ended = false;
  const qint64 start = processStart(r.pid, &ended);
  if (ended) return false;
  return r.processStart == 0 || start == r.processStart;
}

QString ScratchFolderName() { return QStringLiteral("orvik-notes-%1").arg(qulonglong(::geteuid())); }

bool IsPrivateFolder(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                  (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
  ::close(fd);
  return ok;
}

namespace {

// A regular file (not a link) of this user's.
bool isOwnFile(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool isRecordName(const char* name) {
  const size_t length = std::strlen(name);
  return length >= 4 + size_t(kSuffix.size()) && ::strncasecmp(name, "~qod", 4) == 0 &&
         ::strncasecmp(name + length - kSuffix.size(), kSuffix.data(), size_t(kSuffix.size())) == 0;
}

// The registrations in one folder, and (in the temporary folder itself) this user's scratch
// folders. Names are read as they are, with no file information or pattern for each of them:
// the temporary folder is shared with every other program and the scan runs at every start.
void scanFolder(const QString& path, std::vector<QString>& records, std::vector<QString>* scratchFolders) {
  DIR* dir = ::opendir(QFile::encodeName(path).constData());
  if (!dir) return;
  const QDir folder(path);
  const QByteArray mine = ScratchFolderName().toLatin1();
  while (const dirent* e = ::readdir(dir)) {
    if (scratchFolders && std::strncmp(e->d_name, mine.constData(), size_t(mine.size())) == 0 &&
        (e->d_name[mine.size()] == '\0' || e->d_name[mine.size()] == '-') &&
        (e->d_type == DT_DIR || e->d_type == DT_UNKNOWN)) {
      scratchFolders->push_back(folder.filePath(QFile::decodeName(e->d_name)));
      continue;
    }
    if (!isRecordName(e->d_name)) continue;
    const QString file = folder.filePath(QFile::decodeName(e->d_name));
    if (e->d_type == DT_REG || (e->d_type != DT_DIR && QFileInfo(file).isFile())) records.push_back(file);
  }
  ::closedir(dir);
}

}  // namespace

std::vector<WorkingCopyRecord> FindOrphanedWorkingCopies() {
  std::vector<WorkingCopyRecord> found;
  std::vector<QString> records, scratchFolders;
  scanFolder(QDir::tempPath(), records, &scratchFolders);
  // Anyone may put files in the temporary folder itself: a registration there (as older builds
  // made) counts only when it and its working copy are this user's own files.
  for (auto it = records.begin(); it != records.end();) it = isOwnFile(*it) ? it + 1 : records.erase(it);
  const size_t shared = records.size();
  for (const QString& f : scratchFolders)
    if (IsPrivateFolder(f)) scanFolder(f, records, nullptr);
  for (size_t i = 0; i < records.size(); ++i) {
    const QString& recordPath = records[i];
    WorkingCopyRecord r;
    if (!ReadWorkingCopyRecord(recordPath, r) || OwnerIsRunning(r)) continue;
    if (!QFileInfo(r.workingCopy).isFile()) {
      QFile::remove(recordPath);  // nothing left to offer
      continue;
    }
    if (i < shared && !isOwnFile(r.workingCopy)) continue;
    found.push_back(r);
  }
  std::sort(found.begin(), found.end(),
            [](const WorkingCopyRecord& a, const WorkingCopyRecord& b) { return a.created > b.created; });
  return found;
}

void DiscardWorkingCopy(const WorkingCopyRecord& r) {
  if (r.workingCopy.isEmpty()) return;
  const QFileInfo info(r.workingCopy);
  // The journal, undo scratch and the like all start with the working copy's own name.
  const QDir dir = info.absoluteDir();
  for (const QString& name : dir.entryList({info.fileName() + u'*'}, QDir::Files | QDir::Hidden)) {
    if (name != info.fileName() && name != info.fileName() + kSuffix) QFile::remove(dir.filePath(name));
  }
  QFile::remove(r.workingCopy);
  QFile::remove(WorkingCopyRecordPath(r.workingCopy));  // last: until then it is still found
}

}  // namespace notes
