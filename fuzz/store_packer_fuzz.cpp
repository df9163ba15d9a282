// Any bytes as a packed data file, through the unpacker only (fuzz_store_open takes them on
// through the whole open): it never crashes, and either refuses the file
// and leaves no output, or yields exactly as many bytes as the header announced.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "notes/store/packer/Packer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString folder = [] {
    const QString f = QDir::tempPath() + QStringLiteral("/orvik-fuzz-packer-%1/").arg(qint64(getpid()));
    QDir().mkpath(f);
    return f;
  }();
  const QString in = folder + QStringLiteral("in.Kp3");
  const QString out = folder + QStringLiteral("out.db");
  QFile f(in);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(reinterpret_cast<const char*>(data), qsizetype(size));
  f.close();
  int last = -1;
  const notes::PackResult r = notes::DecompFile(out, in, [&](int p) {
    if (p < last || p < 0 || p > 100) std::abort();
    last = p;
  });
  if (r.ok) {
    if (uint64_t(QFile(out).size()) != r.header.unpackedSize || last != 100) std::abort();
  } else if (QFile::exists(out) || QFile::exists(out + QStringLiteral(".part"))) {
    std::abort();
  }
  QFile::remove(out);
  return 0;
}
