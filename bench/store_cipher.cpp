// Protected books on the current engine. The Debian SQLCipher 3.4.1 cannot be linked beside
// the vendored SQLCipher 4 (the same symbols), so the baseline of each operation is the same
// book without a password, in the same run:
//
//   open:  unpack + open(password) + row count        vs  the same, unprotected
//   save:  compact (re-encrypting every page) + pack  vs  the same, unprotected
//   kdf:   one PBKDF2 key derivation, the fixed cost every open of a protected book pays once
//          (SQLCipher 4: HMAC-SHA512, 256000 iterations; books of SQLCipher 3: HMAC-SHA1, 64000)
//
// "extra_ms" is what the password adds; subtracting the kdf gives the per-page cost
// (AES-256 + HMAC of each page), which grows with the book.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "notes/shell/LegacyText.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"
#include "tools/sample/SampleBook.h"

namespace {

using notes::Book;

const QString kPassword = QStringLiteral("bench 密码");

QString cacheDir() {
  const QString d = QDir::temp().filePath(QStringLiteral("orvik-bench-store"));
  QDir().mkpath(d);
  return d;
}

// The plain sample book and, made from it, the same book protected (current settings).
QString bookFile(int records, bool protectedBook) {
  const QString plain = QDir(cacheDir()).filePath(QStringLiteral("cipher-%1-plain-v2.Kp3").arg(records));
  const QString secret = QDir(cacheDir()).filePath(QStringLiteral("cipher-%1-protected-v2.Kp3").arg(records));
  if (!QFile::exists(plain)) {
    notes::SampleOptions o;
    o.records = records;
    o.photoPercent = 5;
    const notes::SaveResult r = notes::WriteSampleBook(plain, o);
    if (!r.ok) qFatal("cannot make %s: %s", qPrintable(plain), qPrintable(r.error));
  }
  if (protectedBook && !QFile::exists(secret)) {
    Book b;
    if (b.unpack(plain).status != notes::UnpackStatus::Ok || b.open() || b.changePassword(kPassword) ||
        !b.save(secret).ok)
      qFatal("cannot make %s", qPrintable(secret));
  }
  return protectedBook ? secret : plain;
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

double openOnce(const QString& file, const QString& password, int records, benchmark::State& state) {
  QElapsedTimer t;
  t.start();
  Book b;
  if (b.unpack(file).status != notes::UnpackStatus::Ok || b.open(password).number) state.SkipWithError("open failed");
  int n = 0;
  notes::CountRecords(b.db(), QStringLiteral("txl"), n);
  if (n != records) state.SkipWithError("wrong count");
  b.close();
  return seconds(t);
}

void BM_OpenProtected(benchmark::State& state) {
  const int records = int(state.range(0));
  const QString secret = bookFile(records, true), plain = bookFile(records, false);
  double ours = 0, base = 0;
  for (auto _ : state) {
    const double s = openOnce(secret, kPassword, records, state);
    state.SetIterationTime(s);
    ours += s;
    base += openOnce(plain, {}, records, state);
  }
  const double n = double(state.iterations());
  state.counters["plain_ms"] = base * 1000 / n;
  state.counters["extra_ms"] = (ours - base) * 1000 / n;
  state.counters["ratio"] = ours / base;
}

void BM_SaveProtected(benchmark::State& state) {
  const int records = int(state.range(0));
  Book secret, plain;
  if (secret.unpack(bookFile(records, true)).status != notes::UnpackStatus::Ok || secret.open(kPassword) ||
      plain.unpack(bookFile(records, false)).status != notes::UnpackStatus::Ok || plain.open()) {
    state.SkipWithError("open failed");
    return;
  }
  const QString target = QDir(cacheDir()).filePath(QStringLiteral("cipher-saved.Kp3"));
  double ours = 0, base = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    if (!secret.save(target).ok) state.SkipWithError("save failed");
    const double s = seconds(t);
    state.SetIterationTime(s);
    ours += s;
    t.start();
    if (!plain.save(target).ok) state.SkipWithError("save failed");
    base += seconds(t);
  }
  QFile::remove(target);
  const double n = double(state.iterations());
  state.counters["plain_ms"] = base * 1000 / n;
  state.counters["extra_ms"] = (ours - base) * 1000 / n;
  state.counters["ratio"] = ours / base;
}

// The fixed cost: one key derivation, as SQLCipher makes it (also the key verifier's cost).
void BM_KeyDerivation(benchmark::State& state) {
  const bool v4 = state.range(0) == 4;
  const QByteArray pw = kPassword.toUtf8();
  const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  unsigned char key[32];
  for (auto _ : state) {
    PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), salt, sizeof salt, v4 ? 256000 : 64000,
                      v4 ? EVP_sha512() : EVP_sha1(), sizeof key, key);
    benchmark::DoNotOptimize(key);
  }
  state.SetLabel(v4 ? "SQLCipher 4: PBKDF2-HMAC-SHA512, 256000" : "SQLCipher 3: PBKDF2-HMAC-SHA1, 64000");
}

BENCHMARK(BM_KeyDerivation)->Arg(4)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProtected)->Arg(1000)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProtected)->Arg(1000)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // image plug-ins for the sample photos
  notes::SetCodePage(notes::LegacyCodePage::Gbk);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
