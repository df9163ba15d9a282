#include "notes/store/packer/Packer.h"

#include <zstd.h>

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace notes {
namespace {

constexpr uint32_t kSkippableMagic = 0x184D2A5E;  // one of the 16 zstd skippable-frame magics
constexpr char kHeaderMagic[8] = {'O', 'r', 'v', 'i', 'k', 'K', 'p', '3'};
constexpr int kHeaderSize = 28;                 // fields of format version 1
constexpr uint32_t kMaxHeaderSize = 64 * 1024;  // later versions may append fields
constexpr qint64 kChunk = 1 << 20;

struct CCtxDeleter {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct DCtxDeleter {
  void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

QByteArray encodeHeader(const PackHeader& h) {
  QByteArray b(8 + kHeaderSize, '\0');
  auto* p = reinterpret_cast<uchar*>(b.data());
  qToLittleEndian<uint32_t>(kSkippableMagic, p);
  qToLittleEndian<uint32_t>(kHeaderSize, p + 4);
  p += 8;
  memcpy(p, kHeaderMagic, 8);
  qToLittleEndian<uint16_t>(h.formatVersion, p + 8);
  p[10] = h.engine;
  p[11] = h.encrypted ? 1 : 0;
  qToLittleEndian<uint32_t>(h.kdfIter, p + 12);
  qToLittleEndian<uint32_t>(h.cipherPageSize, p + 16);
  qToLittleEndian<uint64_t>(h.unpackedSize, p + 20);
  return b;
}

// Reads and checks the header frame; leaves the file positioned at the data frame.
bool readHeader(QFile& in, PackHeader& h, QString& error) {
  const QByteArray frame = in.read(8);
  if (frame.size() < 8) {
    error = QStringLiteral("file too short");
    return false;
  }
  const auto* f = reinterpret_cast<const uchar*>(frame.constData());
  const uint32_t size = qFromLittleEndian<uint32_t>(f + 4);
  if (qFromLittleEndian<uint32_t>(f) != kSkippableMagic || size < kHeaderSize || size > kMaxHeaderSize) {
    error = QStringLiteral("not a packed data file");
    return false;
  }
  const QByteArray body = in.read(size);
  const auto* p = reinterpret_cast<const uchar*>(body.constData());
  if (body.size() != qsizetype(size) || memcmp(p, kHeaderMagic, 8) != 0) {
    error = QStringLiteral("not a packed data file");
    return false;
  }
  h.formatVersion = qFromLittleEndian<uint16_t>(p + 8);
  h.engine = p[10];
  h.encrypted = (p[11] & 1) != 0;
  h.kdfIter = qFromLittleEndian<uint32_t>(p + 12);
  h.cipherPageSize = qFromLittleEndian<uint32_t>(p + 16);
  h.unpackedSize = qFromLittleEndian<uint64_t>(p + 20);
  if (h.formatVersion != PackHeader::kFormatVersion || h.engine != PackHeader::kEngineSqlCipher3) {
    error = QStringLiteral("data file format %1 of engine %2 is not supported")
                .arg(h.formatVersion)
                .arg(h.engine);
    return false;
  }
  return true;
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

// Unpacked output goes to a scratch file beside the target and is renamed into place only
// when the frame checked out. Unlike QSaveFile it does not sync to disk: the output is a
// temporary working copy, and the packed file it came from stays where it was.
class ScratchOutput {
 public:
  explicit ScratchOutput(const QString& target) : target_(target), file_(target + QStringLiteral(".part")) {}
  ~ScratchOutput() { cancelWriting(); }
  // The unpacked book is for its owner's eyes only.
  bool open(QIODevice::OpenMode) {
    return file_.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  qint64 write(const char* data, qint64 n) { return file_.write(data, n); }
  QString errorString() const { return file_.errorString(); }
  void cancelWriting() {
    if (done_) return;
    done_ = true;
    file_.close();
    file_.remove();
  }
  bool commit() {
    file_.close();
    if (file_.error() != QFileDevice::NoError) {
      cancelWriting();
      return false;
    }
    done_ = true;
    if (std::rename(QFile::encodeName(file_.fileName()).constData(),
                    QFile::encodeName(target_).constData()) != 0) {
      file_.remove();
      return false;
    }
    return true;
  }

 private:
  QString target_;
  QFile file_;
  bool done_ = false;
};

}  // namespace

PackResult CompFile(const QString& outputPath, const QString& inputPath, int level, const PackHeader& header,
                    const PackProgress& progress) {
  PackResult r;
  QFile in(inputPath);
  if (!in.open(QIODevice::ReadOnly)) {
    r.error = QStringLiteral("cannot read %1: %2").arg(inputPath, in.errorString());
    return r;
  }
  r.header = header;
  r.header.unpackedSize = uint64_t(in.size());
  QSaveFile out(outputPath);
  if (!out.open(QIODevice::WriteOnly)) {
    r.error = QStringLiteral("cannot write %1: %2").arg(outputPath, out.errorString());
    return r;
  }
  std::unique_ptr<ZSTD_CCtx, CCtxDeleter> cctx(ZSTD_createCCtx());
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1);
  ZSTD_CCtx_setPledgedSrcSize(cctx.get(), r.header.unpackedSize);

  auto fail = [&](const QString& why) {
    out.cancelWriting();
    r.error = why;
    return r;
  };
  if (out.write(encodeHeader(r.header)) < 0) return fail(out.errorString());

  ProgressReporter reporter(progress, in.size());
  reporter.report(0);
  std::vector<char> outBuf(ZSTD_CStreamOutSize());
  QByteArray chunk;
  qint64 done = 0;
  bool last = false;
  while (!last) {
    chunk = in.read(kChunk);
    if (chunk.isNull() && in.error() != QFileDevice::NoError) return fail(in.errorString());
    done += chunk.size();
    last = done >= in.size() || chunk.isEmpty();
    ZSTD_inBuffer input{chunk.constData(), size_t(chunk.size()), 0};
    const ZSTD_EndDirective mode = last ? ZSTD_e_end : ZSTD_e_continue;
    for (;;) {
      ZSTD_outBuffer output{outBuf.data(), outBuf.size(), 0};
      const size_t remaining = ZSTD_compressStream2(cctx.get(), &output, &input, mode);
      if (ZSTD_isError(remaining)) return fail(QString::fromUtf8(ZSTD_getErrorName(remaining)));
      if (output.pos && out.write(outBuf.data(), qint64(output.pos)) != qint64(output.pos)) {
        return fail(out.errorString());
      }
      if (last ? remaining == 0 : input.pos == input.size) break;
    }
    reporter.report(done);
  }
  if (!out.commit()) {
    r.error = QStringLiteral("cannot write %1: %2").arg(outputPath, out.errorString());
    return r;
  }
  reporter.finish();
  r.ok = true;
  return r;
}

PackResult DecompFile(const QString& outputPath, const QString& inputPath, const PackProgress& progress) {
  PackResult r;
  auto failed = [&](const QString& why) {
    r.ok = false;
    r.error = why;
    // Whatever was there before must not pass for an unpacked book.
    QFile::remove(outputPath);
    return r;
  };
  QFile in(inputPath);
  if (!in.open(QIODevice::ReadOnly))
    return failed(QStringLiteral("cannot read %1: %2").arg(inputPath, in.errorString()));
  QString error;
  if (!readHeader(in, r.header, error)) return failed(error);

  ScratchOutput out(outputPath);
  if (!out.open(QIODevice::WriteOnly))
    return failed(QStringLiteral("cannot write %1: %2").arg(outputPath, out.errorString()));
  std::unique_ptr<ZSTD_DCtx, DCtxDeleter> dctx(ZSTD_createDCtx());
  std::vector<char> outBuf(ZSTD_DStreamOutSize());
  ProgressReporter reporter(progress, in.size());
  reporter.report(in.pos());

  uint64_t written = 0;
  size_t pending = 1;  // what ZSTD_decompressStream last said it still wants; 0 = frame complete
  QByteArray chunk;
  while (!(chunk = in.read(kChunk)).isEmpty()) {
    ZSTD_inBuffer input{chunk.constData(), size_t(chunk.size()), 0};
    while (input.pos < input.size) {
      if (pending == 0) {  // data after the frame: not a file we wrote
        out.cancelWriting();
        return failed(QStringLiteral("unexpected data after the packed frame"));
      }
      ZSTD_outBuffer output{outBuf.data(), outBuf.size(), 0};
      pending = ZSTD_decompressStream(dctx.get(), &output, &input);
      if (ZSTD_isError(pending)) {
        out.cancelWriting();
        return failed(QString::fromUtf8(ZSTD_getErrorName(pending)));
      }
      written += output.pos;
      // More than the header promised: stop now rather than fill the disk with it.
      if (written > r.header.unpackedSize) {
        out.cancelWriting();
        return failed(QStringLiteral("unpacked size does not match the header"));
      }
      if (output.pos && out.write(outBuf.data(), qint64(output.pos)) != qint64(output.pos)) {
        const QString why = out.errorString();
        out.cancelWriting();
        return failed(why);
      }
    }
    reporter.report(in.pos());
  }
  // The input is used up: a call that still wants more means the file was cut short.
  if (in.error() != QFileDevice::NoError || pending != 0) {
    out.cancelWriting();
    return failed(pending ? QStringLiteral("packed file is truncated") : in.errorString());
  }
  if (written != r.header.unpackedSize) {
    out.cancelWriting();
    return failed(QStringLiteral("unpacked size does not match the header"));
  }
  if (!out.commit()) return failed(QStringLiteral("cannot write %1: %2").arg(outputPath, out.errorString()));
  reporter.finish();
  r.ok = true;
  return r;
}

PackResult ReadPackHeader(const QString& inputPath) {
  PackResult r;
  QFile in(inputPath);
  if (!in.open(QIODevice::ReadOnly)) {
    r.error = in.errorString();
    return r;
  }
  r.ok = readHeader(in, r.header, r.error);
  return r;
}

}  // namespace notes
