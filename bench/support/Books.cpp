#include "bench/support/Books.h"

#include <sqlite3.h>
#include <unistd.h>
#include <zstd.h>

#include <QDir>
#include <QFile>
#include <vector>

#include "notes/store/WorkingCopy.h"
#include "tools/sample/SampleBook.h"

namespace bench {

QString CacheDir() {
  // v3: books whose list texts are unique at every size, written by the SQLCipher 4 store.
  const QString d = QDir::temp().filePath(QStringLiteral("orvik-bench-v3"));
  QDir().mkpath(d);
  return d;
}

namespace {

// The scratch folder of this run: runs at once on one machine share the cache folder, and a
// file of the same name would be one run's baseline overwritten by another's. Removed at exit.
struct ScratchDir {
  QString path;
  ScratchDir() {
    path = QDir(CacheDir()).filePath(QStringLiteral("scratch-%1").arg(::getpid()));
    QDir(path).removeRecursively();  // a run of this number that was killed
    QDir().mkpath(path);
  }
  ~ScratchDir() { QDir(path).removeRecursively(); }
};

}  // namespace

QString Scratch(const QString& name) {
  static const ScratchDir dir;
  const QString p = QDir(dir.path).filePath(name);
  QFile::remove(p);
  return p;
}

QString SampleBook(int records, bool protectedBook) {
  const QString plain = QDir(CacheDir()).filePath(QStringLiteral("book-%1.Kp3").arg(records));
  if (!QFile::exists(plain)) {
    notes::SampleOptions o;
    o.records = records;
    o.photoPercent = 5;
    const notes::SaveResult r = notes::WriteSampleBook(plain, o);
    if (!r.ok) qFatal("cannot make %s: %s", qPrintable(plain), qPrintable(r.error));
  }
  if (!protectedBook) return plain;
  const QString locked = QDir(CacheDir()).filePath(QStringLiteral("book-%1-protected.Kp3").arg(records));
  if (!QFile::exists(locked)) {
    notes::Book b;
    if (b.unpack(plain).status != notes::UnpackStatus::Ok || b.open().number || b.changePassword(kPassword) ||
        !b.save(locked).ok)
      qFatal("cannot make %s", qPrintable(locked));
  }
  return locked;
}

bool ZstdDecompress(const QString& in, const QString& out) {
  QFile src(in), dst(out);
  if (!src.open(QIODevice::ReadOnly) || !dst.open(QIODevice::WriteOnly)) return false;
  ZSTD_DCtx* d = ZSTD_createDCtx();
  std::vector<char> obuf(ZSTD_DStreamOutSize());
  QByteArray chunk;
  bool ok = true;
  while (ok && !(chunk = src.read(1 << 20)).isEmpty()) {
    ZSTD_inBuffer ib{chunk.constData(), size_t(chunk.size()), 0};
    while (ib.pos < ib.size) {
      ZSTD_outBuffer ob{obuf.data(), obuf.size(), 0};
      if (ZSTD_isError(ZSTD_decompressStream(d, &ob, &ib))) {
        ok = false;
        break;
      }
      dst.write(obuf.data(), qint64(ob.pos));
    }
  }
  ZSTD_freeDCtx(d);
  return ok;
}

bool ZstdCompress(const QString& in, const QString& out, int level) {
  QFile src(in), dst(out);
  if (!src.open(QIODevice::ReadOnly) || !dst.open(QIODevice::WriteOnly)) return false;
  ZSTD_CCtx* c = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
  ZSTD_CCtx_setPledgedSrcSize(c, (unsigned long long)src.size());
  std::vector<char> obuf(ZSTD_CStreamOutSize());
  bool ok = true;
  for (bool last = false; ok && !last;) {
    const QByteArray chunk = src.read(1 << 20);
    last = chunk.isEmpty() || src.atEnd();
    ZSTD_inBuffer ib{chunk.constData(), size_t(chunk.size()), 0};
    for (;;) {
      ZSTD_outBuffer ob{obuf.data(), obuf.size(), 0};
      const size_t rem = ZSTD_compressStream2(c, &ob, &ib, last ? ZSTD_e_end : ZSTD_e_continue);
      if (ZSTD_isError(rem)) {
        ok = false;
        break;
      }
      dst.write(obuf.data(), qint64(ob.pos));
      if (last ? rem == 0 : ib.pos == ib.size) break;
    }
  }
  ZSTD_freeCCtx(c);
  return ok;
}

RawDb::RawDb(const QString& path, const QString& key) {
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (!key.isEmpty()) {
    const QByteArray k = key.toUtf8();
    sqlite3_key_v2(db_, nullptr, k.constData(), int(k.size()));
    // The settings the program writes new books with (a protected sample book is one).
    const notes::CipherSettings current = notes::CipherSettings::Current();
    exec(QByteArray("PRAGMA cipher_compatibility = " + QByteArray::number(current.compatibility)).constData());
    exec(QByteArray("PRAGMA kdf_iter = " + QByteArray::number(current.kdfIter)).constData());
    exec(QByteArray("PRAGMA cipher_page_size = " + QByteArray::number(current.pageSize)).constData());
  }
}

RawDb::~RawDb() { sqlite3_close(db_); }

bool RawDb::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

long long RawDb::count(const char* sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
  const long long n = st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  return n;
}

size_t RawDb::scanList(const char* sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
  std::vector<std::pair<int, QString>> rows;
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    const auto* f01 = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const auto* f03 = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    QString text = QString::fromUtf8(f03 ? f03 : "");
    if (f01 && *f01) text += QLatin1Char('[') + QString::fromUtf8(f01) + QLatin1Char(']');
    rows.emplace_back(sqlite3_column_int(st, 0), std::move(text));
  }
  sqlite3_finalize(st);
  return rows.size();
}

}  // namespace bench
