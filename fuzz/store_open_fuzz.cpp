// Any bytes as a data file, through everything a user's open does with it. The first byte
// chooses what the rest is: 0, a packed data file as it comes from disk; 1, a database file,
// which is packed here with a correct header so the fuzzer reaches the engine, the schema check
// and Repair. Nothing may crash, hang or leave a working copy behind.
#include <unistd.h>

#include <zstd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"

namespace {

QString folder() {
  static const QString f = [] {
    // In memory where there is such a folder: the engine syncs every write.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString d = base + QStringLiteral("/orvik-fuzz-open-%1").arg(qint64(getpid()));
    QDir().mkpath(d + QStringLiteral("/tmp"));
    // Working copies land in a folder of their own, so a leftover is seen.
    qputenv("TMPDIR", QFile::encodeName(d + QStringLiteral("/tmp")));
    return d;
  }();
  return f;
}

void openBook(const QString& file) {
  using namespace notes;
  Book b;
  if (b.unpack(file).status != UnpackStatus::Ok) return;
  EngineError e = b.open();
  if (e.number == kEngineBadPassword) e = b.open(QStringLiteral("fuzz"));
  if (e.number == kEngineDamaged && b.repair().ok()) e = b.open();
  if (e) return;
  DictContents dict;
  if (LoadDict(b.db(), DefaultLayout(), dict)) return;
  std::vector<ListItem> items;
  ListRecords(b.db(), QStringLiteral("txl"), items);
  RecordData r;
  r.fields[3] = QStringLiteral("Fuzz 测试");
  r.fields[1] = QStringLiteral("nick");
  WriteRecord(b.db(), dict.layout, r);
  if (!items.empty()) {
    RecordData first;
    ReadRecord(b.db(), items.front().id, first);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const QString dir = folder();
  notes::SetBuiltinLanguage(notes::BuiltinLanguage::Simplified);
  const QString kp3 = dir + QStringLiteral("/in.Kp3");
  const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  QByteArray file = rest;
  if (data[0] == 1) {
    // A correct header and frame around the bytes (what CompFile writes, without its syncs).
    notes::PackHeader h;
    h.unpackedSize = uint64_t(rest.size());
    QByteArray frame(qsizetype(ZSTD_compressBound(size_t(rest.size()))), '\0');
    ZSTD_CCtx* c = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
    const size_t n = ZSTD_compress2(c, frame.data(), size_t(frame.size()), rest.constData(), size_t(rest.size()));
    ZSTD_freeCCtx(c);
    if (ZSTD_isError(n)) return 0;
    frame.resize(qsizetype(n));
    file = notes::EncodePackHeader(h) + frame;
  }
  QFile f(kp3);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(file);
  f.close();
  openBook(kp3);
  // Working copies and their scratch files are kept in a folder inside it.
  QDirIterator left(dir + QStringLiteral("/tmp"), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  if (left.hasNext()) std::abort();
  return 0;
}
