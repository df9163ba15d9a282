#include "notes/store/packer/Packer.h"

#include <zstd.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace notes {
namespace {

constexpr uint32_t kSkippableMagic = 0x184D2A5E;  // one of the 16 zstd skippable-frame magics
constexpr char kHeaderMagic[8] = {'O', 'r', 'v', 'i', 'k', 'K', 'p', '3'};
constexpr int kHeaderSize1 = 28;  // fields of format version 1
constexpr int kChecksumSize = 8;
// Format 2: the fields of format 1, the key verifier's salt and value, then a checksum.
constexpr int kHeaderSize2 = kHeaderSize1 + PackHeader::kVerifierSaltSize + PackHeader::kVerifierSize + kChecksumSize;
constexpr uint32_t kMaxHeaderSize = 64 * 1024;  // later versions may append fields
constexpr qint64 kChunk = 1 << 20;
// Up to this size a packed file is unpacked in one pass into a buffer of its whole size, which
// zstd fills directly (no copies through its window), and written at once.
constexpr qint64 kOnePassLimit = 16 << 20;
qint64& onePassLimit() {
  static qint64 limit = kOnePassLimit;
  return limit;
}

struct CCtxDeleter {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct DCtxDeleter {
  void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// The first 8 bytes of SHA-256 over everything before the checksum (frame magic and size too).
QByteArray headerChecksum(const char* data, qsizetype n) {
  return QCryptographicHash::hash(QByteArrayView(data, n), QCryptographicHash::Sha256).left(kChecksumSize);
}

QByteArray encodeHeader(const PackHeader& h) {
  QByteArray b(8 + kHeaderSize2, '\0');
  auto* p = reinterpret_cast<uchar*>(b.data());
  qToLittleEndian<uint32_t>(kSkippableMagic, p);
  qToLittleEndian<uint32_t>(kHeaderSize2, p + 4);
  p += 8;
  memcpy(p, kHeaderMagic, 8);
  qToLittleEndian<uint16_t>(PackHeader::kFormatVersion, p + 8);
  p[10] = h.engine;
  p[11] = uchar((h.encrypted ? 1 : 0) | (h.encrypted && h.hasVerifier() ? 2 : 0));
  qToLittleEndian<uint32_t>(h.kdfIter, p + 12);
  qToLittleEndian<uint32_t>(h.cipherPageSize, p + 16);
  qToLittleEndian<uint64_t>(h.unpackedSize, p + 20);
  if (h.encrypted && h.hasVerifier()) {
    memcpy(p + kHeaderSize1, h.verifierSalt.constData(), PackHeader::kVerifierSaltSize);
    memcpy(p + kHeaderSize1 + PackHeader::kVerifierSaltSize, h.verifier.constData(), PackHeader::kVerifierSize);
  }
  const qsizetype before = 8 + kHeaderSize2 - kChecksumSize;
  const QByteArray sum = headerChecksum(b.constData(), before);
  memcpy(b.data() + before, sum.constData(), kChecksumSize);
  return b;
}

bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Every field within what we write: a crafted or damaged header must be refused before the
// engine sees any of it (a page size of 1, or two billion key iterations, would).
bool checkFields(const PackHeader& h, qint64 fileSize, qint64 headerEnd, QString& error, ErrorCause& cause) {
  auto refuse = [&](const QString& why, ErrorCause c = ErrorCause::Damaged) {
    error = why;
    cause = c;
    return false;
  };
  if (h.formatVersion == PackHeader::kFormatVersion1 ? h.engine != PackHeader::kEngineSqlCipher3
                                                     : h.engine != PackHeader::kEngineSqlCipher3 &&
                                                           h.engine != PackHeader::kEngineSqlCipher4) {
    return refuse(QStringLiteral("data file format %1 of engine %2 is not supported").arg(h.formatVersion).arg(h.engine),
                  ErrorCause::NotRecognised);
  }
  if (h.kdfIter < 1 || h.kdfIter > PackHeader::kMaxKdfIter)
    return refuse(QStringLiteral("key iterations %1 out of range").arg(h.kdfIter));
  if (!isPowerOfTwo(h.cipherPageSize) || h.cipherPageSize < PackHeader::kMinPageSize ||
      h.cipherPageSize > PackHeader::kMaxPageSize)
    return refuse(QStringLiteral("page size %1 out of range").arg(h.cipherPageSize));
  if (h.encrypted && h.unpackedSize % h.cipherPageSize != 0)
    return refuse(QStringLiteral("database size %1 is not a whole number of pages").arg(h.unpackedSize));
  // The smallest zstd frame is 9 bytes (header, one empty block, checksum).
  if (fileSize - headerEnd < 9) return refuse(QStringLiteral("packed file is truncated"), ErrorCause::EndsEarly);
  return true;
}

// Reads and checks the header frame; leaves the file positioned at the data frame.
bool readHeader(QFile& in, PackHeader& h, QString& error, ErrorCause& cause) {
  const QByteArray frame = in.read(8);
  if (frame.size() < 8) {
    error = in.error() != QFileDevice::NoError ? in.errorString() : QStringLiteral("file too short");
    cause = in.error() != QFileDevice::NoError ? CauseOfFileError(in) : ErrorCause::EndsEarly;
    return false;
  }
  cause = ErrorCause::NotRecognised;
  const auto* f = reinterpret_cast<const uchar*>(frame.constData());
  const uint32_t size = qFromLittleEndian<uint32_t>(f + 4);
  if (qFromLittleEndian<uint32_t>(f) != kSkippableMagic || size < kHeaderSize1 || size > kMaxHeaderSize ||
      qint64(size) + 8 > in.size()) {
    error = QStringLiteral("not a packed data file");
    return false;
  }
  const QByteArray body = in.read(size);
  const auto* p = reinterpret_cast<const uchar*>(body.constData());
  if (body.size() != qsizetype(size) || memcmp(p, kHeaderMagic, 8) != 0) {
    error = QStringLiteral("not a packed data file");
    return false;
  }
  h = PackHeader{};
  h.formatVersion = qFromLittleEndian<uint16_t>(p + 8);
  h.engine = p[10];
  const uint8_t flags = p[11];
  h.encrypted = (flags & 1) != 0;
  h.kdfIter = qFromLittleEndian<uint32_t>(p + 12);
  h.cipherPageSize = qFromLittleEndian<uint32_t>(p + 16);
  h.unpackedSize = qFromLittleEndian<uint64_t>(p + 20);
  if (h.formatVersion == PackHeader::kFormatVersion) {
    if (size < uint32_t(kHeaderSize2)) {
      error = QStringLiteral("header too short");
      cause = ErrorCause::EndsEarly;
      return false;
    }
    // The checksum closes the fields this version knows; later versions append after it.
    const QByteArray whole = frame + body.left(kHeaderSize2);
    const qsizetype before = 8 + kHeaderSize2 - kChecksumSize;
    if (headerChecksum(whole.constData(), before) != whole.mid(before, kChecksumSize)) {
      error = QStringLiteral("header checksum mismatch");
      cause = ErrorCause::Damaged;
      return false;
    }
    if ((flags & ~3u) != 0 || ((flags & 2) && !h.encrypted)) {
      error = QStringLiteral("unknown header flags %1").arg(flags);
      return false;
    }
    if (flags & 2) {
      h.verifierSalt = body.mid(kHeaderSize1, PackHeader::kVerifierSaltSize);
      h.verifier = body.mid(kHeaderSize1 + PackHeader::kVerifierSaltSize, PackHeader::kVerifierSize);
    }
  } else if (h.formatVersion != PackHeader::kFormatVersion1 || (flags & ~1u) != 0) {
    error = QStringLiteral("data file format %1 is not supported").arg(h.formatVersion);
    return false;
  }
  cause = ErrorCause::None;
  return checkFields(h, in.size(), in.pos(), error, cause);
}

class ProgressReporter {
 public:
  ProgressReporter(const PackProgress& fn, qint64 total) : fn_(fn), total_(total) {}
  void report(qint64 done) {
    const int pct = total_ > 0 ? int(qMin<qint64>(99, done * 100 / total_)) : 0;
    if (fn_ && pct != last_) fn_(pct);
    last_ = pct;
  }
  void finish() {
    if (fn_) fn_(100);
  }

 private:
  const PackProgress& fn_;
  qint64 total_;
  int last_ = -1;
};

FileFaultHook& faultHook() {
  static FileFaultHook hook;
  return hook;
}

// errno of an injected fault of this operation, or 0.
int injected(FileOp op) {
  const FileFaultHook& hook = faultHook();
  return hook ? hook(op) : 0;
}

// The new packed file, written beside its target and renamed over it only when complete and
// on disk: the file and then its folder are synced, and each result is checked (QSaveFile
// ignores a failed sync, so a save could be reported done while the data never reached the
// disk). The new file has the permissions of the one it replaces (a new one: the umask's).
class SafeOutput {
 public:
  explicit SafeOutput(const QString& target) : target_(target) {}
  ~SafeOutput() { cancelWriting(); }

  bool open() {
    const QFileInfo info(target_);
    sweepDeadSiblings(info);
    // ".<name>.<pid>.XXXXXX": the process number tells a save that was killed from a running one.
    const QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                                 QStringLiteral(".%1.XXXXXX").arg(qint64(getpid())));
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (faultAt(FileOp::Create)) return false;
    fd_ = mkstemp(name.data());  // mode 0600
    if (fd_ < 0) return failed(errno);
    temp_ = QByteArray(name.data());
    // A replaced book keeps its permissions; a new one gets what the user's umask gives a new
    // file (mkstemp alone would make it 0600).
    struct stat st {};
    if (::stat(QFile::encodeName(target_).constData(), &st) == 0) {
      ::fchmod(fd_, st.st_mode & 07777);
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd_, 0666 & ~mask);
    }
    return true;
  }

  bool write(const char* data, qint64 n) {
    while (n > 0) {
      if (faultAt(FileOp::Write)) return false;
      const ssize_t w = ::write(fd_, data, size_t(n));
      if (w < 0) {
        if (errno == EINTR) continue;
        return failed(errno);
      }
      data += w;
      n -= w;
    }
    return true;
  }

  QString errorString() const { return QString::fromLocal8Bit(strerror(errno_)); }
  ErrorCause cause() const { return CauseOfErrno(errno_); }

  void cancelWriting() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
    temp_.clear();
  }

  bool commit() {
    bool ok = !faultAt(FileOp::Sync) && (::fsync(fd_) == 0 || failed(errno));
    const int fd = std::exchange(fd_, -1);
    ok = (::close(fd) == 0 || failed(errno)) && ok;
    const QByteArray target = QFile::encodeName(target_);
    ok = ok && !faultAt(FileOp::Rename) && (::rename(temp_.constData(), target.constData()) == 0 || failed(errno));
    if (!ok) {
      cancelWriting();
      return false;
    }
    temp_.clear();
    // The rename is only durable once the folder is synced; until then a power cut could
    // bring the old name back, but never a half file. A failure here is still a failed save.
    if (faultAt(FileOp::SyncFolder)) return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(target_).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return failed(errno);
    ok = ::fsync(dir) == 0 || failed(errno);
    ::close(dir);
    return ok;
  }

 private:
  // Records err and returns false, so "return failed(errno)" reads as it does.
  bool failed(int err) {
    errno_ = err;
    return false;
  }
  bool faultAt(FileOp op) {
    if (const int err = injected(op)) {
      errno_ = err;
      return true;
    }
    return false;
  }

  // Removes what saves of processes that are gone (kill -9, a crash, a power cut) left beside
  // the target, so they never pile up.
  static void sweepDeadSiblings(const QFileInfo& info) {
    const QDir dir = info.absoluteDir();
    const QString prefix = u'.' + info.fileName() + u'.';
    for (const QString& name : dir.entryList({prefix + QStringLiteral("*.??????")}, QDir::Files | QDir::Hidden)) {
      bool ok = false;
      const qint64 pid = name.mid(prefix.size()).section(u'.', 0, 0).toLongLong(&ok);
      if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) QFile::remove(dir.filePath(name));
    }
  }

  QString target_;
  QByteArray temp_;
  int fd_ = -1;
  int errno_ = 0;
};

// Unpacked output goes to a scratch file beside the target and is renamed into place only
// when the frame checked out. Unlike QSaveFile it does not sync to disk: the output is a
// temporary working copy, and the packed file it came from stays where it was. The scratch gets
// a fresh name of its own, made with O_EXCL (mkstemps): in a shared temporary folder no one else
// can have put a file or a link at it, and the rename replaces whatever is at the target (the
// name reserved for it) without following it.
// A target that is such a reserved name already (an empty file of this user's that no one else
// may open, as mkstemps makes it) is written in place instead: a file renamed over another is
// written out to the disk at once (ext4 does so), and a working copy is deleted unread by the
// disk, so the rename would cost the whole book's writing and, at the close, its discarding.
// A failed unpack removes the target either way.
class ScratchOutput {
 public:
  explicit ScratchOutput(const QString& target) : target_(target) {}
  ~ScratchOutput() { cancelWriting(); }
  // The unpacked book is for its owner's eyes only: mkstemps makes it 0600.
  bool open(QIODevice::OpenMode) {
    if (openReserved()) return true;
    QByteArray name = QFile::encodeName(target_) + ".XXXXXX.part";
    const int fd = ::mkstemps(name.data(), 5);
    if (fd < 0) {
      setError(errno);
      return false;
    }
    scratch_ = name;
    if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
      cause_ = CauseOfFileError(file_);
      ::close(fd);
      ::unlink(scratch_.constData());
      scratch_.clear();
      return false;
    }
    return true;
  }
  qint64 write(const char* data, qint64 n) {
    if (const int err = injected(FileOp::Write)) {
      setError(err);
      return -1;
    }
    const qint64 written = file_.write(data, n);
    if (written != n) cause_ = CauseOfFileError(file_);
    return written;
  }
  QString errorString() const { return injectedError_.isEmpty() ? file_.errorString() : injectedError_; }
  ErrorCause cause() const { return cause_; }
  void cancelWriting() {
    if (done_) return;
    done_ = true;
    file_.close();
    if (!scratch_.isEmpty()) ::unlink(scratch_.constData());
  }
  bool commit() {
    file_.close();
    if (file_.error() != QFileDevice::NoError) {
      cause_ = CauseOfFileError(file_);
      cancelWriting();
      return false;
    }
    done_ = true;
    if (scratch_.isEmpty()) return true;  // written in place
    if (std::rename(scratch_.constData(), QFile::encodeName(target_).constData()) != 0) {
      setError(errno);
      ::unlink(scratch_.constData());
      return false;
    }
    return true;
  }

 private:
  bool openReserved() {
    const QByteArray name = QFile::encodeName(target_);
    const auto reserved = [](const struct stat& st) {
      return S_ISREG(st.st_mode) && st.st_size == 0 && st.st_nlink == 1 && st.st_uid == ::geteuid() &&
             (st.st_mode & 077) == 0;
    };
    struct stat before {};
    if (::lstat(name.constData(), &before) != 0 || !reserved(before)) return false;
    // Not through a link, and never waiting on what is no plain file.
    const int fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !reserved(st) || st.st_ino != before.st_ino || st.st_dev != before.st_dev ||
        !file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      return false;
    }
    return true;
  }

  void setError(int err) {
    injectedError_ = QString::fromLocal8Bit(strerror(err));
    cause_ = CauseOfErrno(err);
  }

  QString target_;
  QByteArray scratch_;  // the scratch file's name, once made (none: written in place)
  QFile file_;
  QString injectedError_;
  ErrorCause cause_ = ErrorCause::None;
  bool done_ = false;
};

}  // namespace

namespace {

// Where the bytes to pack come from: next() hands out the following piece (empty at the end),
// as a view that stays valid until the next call; false on a read error.
class PackSource {
 public:
  virtual ~PackSource() = default;
  virtual qint64 size() const = 0;
  virtual bool next(const char*& data, qint64& n) = 0;
  virtual QString errorString() const { return {}; }
  virtual ErrorCause cause() const { return ErrorCause::None; }
};

class FileSource : public PackSource {
 public:
  explicit FileSource(QFile& in) : in_(in) {}
  qint64 size() const override { return in_.size(); }
  bool next(const char*& data, qint64& n) override {
    chunk_ = in_.read(kChunk);
    if (chunk_.isNull() && in_.error() != QFileDevice::NoError) return false;
    data = chunk_.constData();
    n = chunk_.size();
    return true;
  }
  QString errorString() const override { return in_.errorString(); }
  ErrorCause cause() const override { return CauseOfFileError(in_); }

 private:
  QFile& in_;
  QByteArray chunk_;
};

class MemorySource : public PackSource {
 public:
  MemorySource(const char* data, qint64 size) : data_(data), size_(size) {}
  qint64 size() const override { return size_; }
  bool next(const char*& data, qint64& n) override {
    n = qMin(kChunk, size_ - done_);
    data = data_ + done_;
    done_ += n;
    return true;
  }

 private:
  const char* data_;
  qint64 size_;
  qint64 done_ = 0;
};

PackResult pack(const QString& outputPath, PackSource& in, int level, const PackHeader& header,
                const PackProgress& progress) {
  PackResult r;
  r.header = header;
  r.header.unpackedSize = uint64_t(in.size());
  SafeOutput out(outputPath);
  if (!out.open()) {
    r.outputFailed = true;
    r.error = QStringLiteral("cannot write %1: %2").arg(outputPath, out.errorString());
    r.cause = out.cause();
    return r;
  }
  std::unique_ptr<ZSTD_CCtx, CCtxDeleter> cctx(ZSTD_createCCtx());
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1);
  ZSTD_CCtx_setPledgedSrcSize(cctx.get(), r.header.unpackedSize);

  auto fail = [&](const QString& why, ErrorCause cause = ErrorCause::None) {
    r.cause = cause;  // taken before the scratch is dropped
    out.cancelWriting();
    r.error = why;
    return r;
  };
  const QByteArray headerBytes = encodeHeader(r.header);
  if (!out.write(headerBytes.constData(), headerBytes.size())) {
    r.outputFailed = true;
    return fail(out.errorString(), out.cause());
  }

  ProgressReporter reporter(progress, in.size());
  reporter.report(0);
  std::vector<char> outBuf(ZSTD_CStreamOutSize());
  qint64 done = 0;
  bool last = false;
  while (!last) {
    const char* data = nullptr;
    qint64 n = 0;
    if (!in.next(data, n)) return fail(in.errorString(), in.cause());
    done += n;
    last = done >= in.size() || n == 0;
    ZSTD_inBuffer input{data, size_t(n), 0};
    const ZSTD_EndDirective mode = last ? ZSTD_e_end : ZSTD_e_continue;
    for (;;) {
      ZSTD_outBuffer output{outBuf.data(), outBuf.size(), 0};
      const size_t remaining = ZSTD_compressStream2(cctx.get(), &output, &input, mode);
      if (ZSTD_isError(remaining)) return fail(QString::fromUtf8(ZSTD_getErrorName(remaining)));
      if (output.pos && !out.write(outBuf.data(), qint64(output.pos))) {
        r.outputFailed = true;
        return fail(out.errorString(), out.cause());
      }
      if (last ? remaining == 0 : input.pos == input.size) break;
    }
    reporter.report(done);
  }
  if (!out.commit()) {
    r.outputFailed = true;
    r.error = QStringLiteral("cannot write %1: %2").arg(outputPath, out.errorString());
    r.cause = out.cause();
    return r;
  }
  reporter.finish();
  r.ok = true;
  return r;
}

}  // namespace

PackResult CompFile(const QString& outputPath, const QString& inputPath, int level, const PackHeader& header,
                    const PackProgress& progress) {
  QFile in(inputPath);
  if (!in.open(QIODevice::ReadOnly)) {
    PackResult r;
    r.cause = CauseOfFileError(in);
    r.error = QStringLiteral("cannot read %1: %2").arg(inputPath, in.errorString());
    return r;
  }
  FileSource source(in);
  return pack(outputPath, source, level, header, progress);
}

PackResult CompData(const QString& outputPath, const char* data, qint64 size, int level, const PackHeader& header,
                    const PackProgress& progress) {
  MemorySource source(data, size);
  return pack(outputPath, source, level, header, progress);
}

void SetFileFaultHook(FileFaultHook hook) { faultHook() = std::move(hook); }

QByteArray EncodePackHeader(const PackHeader& header) { return encodeHeader(header); }

PackResult DecompFile(const QString& outputPath, const QString& inputPath, const PackProgress& progress,
                      const UnpackedBytes& onUnpacked) {
  PackResult r;
  auto failed = [&](const QString& why, ErrorCause cause = ErrorCause::Damaged) {
    r.ok = false;
    r.error = why;
    r.cause = cause;
    // Whatever was there before must not pass for an unpacked book.
    QFile::remove(outputPath);
    return r;
  };
  QFile in(inputPath);
  if (!in.open(QIODevice::ReadOnly))
    return failed(QStringLiteral("cannot read %1: %2").arg(inputPath, in.errorString()), CauseOfFileError(in));
  QString error;
  ErrorCause headerCause = ErrorCause::None;
  if (!readHeader(in, r.header, error, headerCause)) return failed(error, headerCause);

  // The whole database must fit where it goes: a full temporary folder is a disk problem,
  // not a damaged book, and is better found before writing anything.
  // One statvfs of the folder (what QStorageInfo would also ask, without reading the mount table).
  const QString folder = QFileInfo(outputPath).absolutePath();
  struct statvfs space {};
  if (::statvfs(QFile::encodeName(folder).constData(), &space) == 0 &&
      uint64_t(space.f_bavail) * uint64_t(space.f_frsize) < r.header.unpackedSize) {
    r.outputFailed = true;
    return failed(QStringLiteral("not enough space for %1 bytes in %2").arg(r.header.unpackedSize).arg(folder),
                  ErrorCause::DiskFull);
  }
  if (r.header.unpackedSize > kMaxUnpackedSize)
    return failed(QStringLiteral("unpacked size %1 is beyond what a book can be").arg(r.header.unpackedSize));
  // A frame that states its size (ours always do) must state the header's: the frame is the one
  // unpacked, and one claiming more would be written until it is found out.
  {
    const QByteArray start = in.peek(18);  // the longest frame header zstd writes
    const unsigned long long framed = ZSTD_getFrameContentSize(start.constData(), size_t(start.size()));
    if (framed != ZSTD_CONTENTSIZE_UNKNOWN && framed != ZSTD_CONTENTSIZE_ERROR && framed != r.header.unpackedSize)
      return failed(QStringLiteral("unpacked size does not match the header"));
  }
  ScratchOutput out(outputPath);
  if (!out.open(QIODevice::WriteOnly)) {
    r.outputFailed = true;
    return failed(QStringLiteral("cannot write %1: %2").arg(outputPath, out.errorString()), out.cause());
  }
  std::unique_ptr<ZSTD_DCtx, DCtxDeleter> dctx(ZSTD_createDCtx());
  ProgressReporter reporter(progress, in.size());
  reporter.report(in.pos());
  // Every failure after the scratch is made drops it first.
  auto abandon = [&](const QString& why, ErrorCause cause = ErrorCause::Damaged) {
    out.cancelWriting();
    return failed(why, cause);
  };
  // False (the result says why) when the scratch cannot take the bytes.
  auto write = [&](const char* data, size_t size) {
    if (size == 0 || out.write(data, qint64(size)) == qint64(size)) return true;
    r.outputFailed = true;
    abandon(out.errorString(), out.cause());
    return false;
  };
  auto finish = [&] {
    if (!out.commit()) {
      r.outputFailed = true;
      return failed(QStringLiteral("cannot write %1: %2").arg(outputPath, out.errorString()), out.cause());
    }
    reporter.finish();
    r.ok = true;
    return r;
  };

  if (r.header.unpackedSize <= uint64_t(onePassLimit()) && in.size() - in.pos() <= onePassLimit()) {
    const QByteArray packed = in.read(in.size() - in.pos());
    if (in.error() != QFileDevice::NoError) {
      return abandon(in.errorString(), CauseOfFileError(in));
    }
    QByteArray unpacked(qsizetype(r.header.unpackedSize), Qt::Uninitialized);
    ZSTD_inBuffer input{packed.constData(), size_t(packed.size()), 0};
    ZSTD_outBuffer output{unpacked.data(), size_t(unpacked.size()), 0};
    size_t pending = 1;
    for (;;) {
      const size_t before = input.pos + output.pos;
      pending = ZSTD_decompressStream(dctx.get(), &output, &input);
      if (ZSTD_isError(pending)) {
        return abandon(QString::fromUtf8(ZSTD_getErrorName(pending)));
      }
      if (pending == 0 || input.pos + output.pos == before) break;
    }
    if (pending == 0 && input.pos < input.size) {
      return abandon(QStringLiteral("unexpected data after the packed frame"));
    }
    if (pending != 0) {
      // Out of room: the frame holds more than the header promised; else it was cut short.
      return abandon(output.pos == output.size ? QStringLiteral("unpacked size does not match the header")
                                              : QStringLiteral("packed file is truncated"),
                     output.pos == output.size ? ErrorCause::Damaged : ErrorCause::EndsEarly);
    }
    if (output.pos != r.header.unpackedSize) {
      return abandon(QStringLiteral("unpacked size does not match the header"));
    }
    if (onUnpacked) onUnpacked(r.header, unpacked);
    if (!write(unpacked.constData(), output.pos)) return r;
    return finish();
  }

  std::vector<char> outBuf(ZSTD_DStreamOutSize());
  uint64_t written = 0;
  size_t pending = 1;  // what ZSTD_decompressStream last said it still wants; 0 = frame complete
  QByteArray chunk;
  while (!(chunk = in.read(kChunk)).isEmpty()) {
    ZSTD_inBuffer input{chunk.constData(), size_t(chunk.size()), 0};
    while (input.pos < input.size) {
      if (pending == 0) {  // data after the frame: not a file we wrote
        return abandon(QStringLiteral("unexpected data after the packed frame"));
      }
      ZSTD_outBuffer output{outBuf.data(), outBuf.size(), 0};
      pending = ZSTD_decompressStream(dctx.get(), &output, &input);
      if (ZSTD_isError(pending)) {
        return abandon(QString::fromUtf8(ZSTD_getErrorName(pending)));
      }
      written += output.pos;
      // More than the header promised: stop now rather than fill the disk with it.
      if (written > r.header.unpackedSize) {
        return abandon(QStringLiteral("unpacked size does not match the header"));
      }
      if (!write(outBuf.data(), output.pos)) return r;
    }
    reporter.report(in.pos());
  }
  // The input is used up: a call that still wants more means the file was cut short.
  if (in.error() != QFileDevice::NoError || pending != 0) {
    if (pending) return abandon(QStringLiteral("packed file is truncated"), ErrorCause::EndsEarly);
    return abandon(in.errorString(), CauseOfFileError(in));
  }
  if (written != r.header.unpackedSize) {
    return abandon(QStringLiteral("unpacked size does not match the header"));
  }
  return finish();
}

void SetOnePassUnpackLimit(qint64 bytes) { onePassLimit() = bytes > 0 ? bytes : kOnePassLimit; }

PackResult ReadPackHeader(const QString& inputPath) {
  PackResult r;
  QFile in(inputPath);
  if (!in.open(QIODevice::ReadOnly)) {
    r.error = in.errorString();
    r.cause = CauseOfFileError(in);
    return r;
  }
  r.ok = readHeader(in, r.header, r.error, r.cause);
  return r;
}

}  // namespace notes
