// A protected 100k-record book on the current engine (SQLCipher 4.14 with its defaults:
// PBKDF2-HMAC-SHA512 with 256000 iterations, AES-256 and HMAC-SHA512 per page). The Debian
// SQLCipher 3.4.1 cannot be linked beside it (the same symbols), so each operation's baseline is
// the same book without a password, in the same run:
//
//   protected open: unpack + open(password) + list  vs  the same book unprotected
//   protected save: compact (every page encrypted again) + pack  vs  the same, unprotected
//   key derivation: the fixed cost every open of a protected book pays once, SQLCipher 4's
//                   against the old engine's PBKDF2-HMAC-SHA1 with 64000 iterations
//
// What a password adds to an open is the key derivation plus a cost per page.

#include <openssl/evp.h>

#include <QFile>

#include "bench/support/Books.h"
#include "bench/support/Compare.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"

namespace {

void openAndList(benchmark::State& state, const QString& file, const QString& password, int records) {
  notes::Book b;
  if (b.unpack(file).status != notes::UnpackStatus::Ok || b.open(password).number) state.SkipWithError("open failed");
  std::vector<notes::ListItem> items;
  notes::ListRecords(b.db(), QStringLiteral("txl"), items);
  if (int(items.size()) != records) state.SkipWithError("wrong count");
}

void BM_CipherOpen(benchmark::State& state) {
  const int records = int(state.range(0));
  const QString secret = bench::SampleBook(records, true), plain = bench::SampleBook(records, false);
  bench::Pair pair(state, "open protected book (SQLCipher 4) vs unprotected", 3.0, records);
  for (auto _ : state) {
    pair.ours([&] { openAndList(state, secret, bench::kPassword, records); });
    pair.baseline([&] { openAndList(state, plain, {}, records); });
  }
}

void BM_CipherSave(benchmark::State& state) {
  const int records = int(state.range(0));
  notes::Book secret, plain;
  if (secret.unpack(bench::SampleBook(records, true)).status != notes::UnpackStatus::Ok ||
      secret.open(bench::kPassword) || plain.unpack(bench::SampleBook(records, false)).status != notes::UnpackStatus::Ok ||
      plain.open()) {
    state.SkipWithError("open failed");
    return;
  }
  const QString target = bench::Scratch(QStringLiteral("cipher-saved.Kp3"));
  bench::Pair pair(state, "save protected book (SQLCipher 4) vs unprotected", 1.5, records);
  for (auto _ : state) {
    pair.ours([&] {
      if (!secret.save(target).ok) state.SkipWithError("save failed");
    });
    pair.baseline([&] {
      if (!plain.save(target).ok) state.SkipWithError("save failed");
    });
  }
  QFile::remove(target);
}

void derive(const EVP_MD* md, int iterations) {
  const QByteArray pw = bench::kPassword.toUtf8();
  const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  unsigned char key[32];
  PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), salt, sizeof salt, iterations, md, sizeof key, key);
  benchmark::DoNotOptimize(key);
}

void BM_CipherKeyDerivation(benchmark::State& state) {
  bench::Pair pair(state, "key derivation: SQLCipher 4 (SHA512, 256000) vs 3 (SHA1, 64000)", 8.0);
  for (auto _ : state) {
    pair.ours([] { derive(EVP_sha512(), 256000); });
    pair.baseline([] { derive(EVP_sha1(), 64000); });
  }
}

BENCHMARK(BM_CipherKeyDerivation)->Apply(bench::Repeat);
BENCHMARK(BM_CipherOpen)->Arg(100000)->Apply(bench::Repeat);
BENCHMARK(BM_CipherSave)->Arg(100000)->Apply(bench::Repeat);

}  // namespace

ORVIK_BENCH_MAIN()
