#pragma once
// What most benchmarks start from: deterministic sample books of a given size (made once into a
// cache folder), and the raw baselines' own tools (plain zstd, plain SQLite / SQLCipher C API).

#include <QString>
#include <cstddef>

struct sqlite3;

namespace bench {

inline const QString kPassword = QStringLiteral("bench-password");

// The cache folder (in the temporary folder; kept between runs).
QString CacheDir();
// A scratch file name in this run's own folder inside the cache folder; the file is removed first.
QString Scratch(const QString& name);
// A sample book of records records (5% with photos); protectedBook: with kPassword.
QString SampleBook(int records, bool protectedBook = false);

// Plain zstd over whole files (the frame of our header is skipped by the library itself).
bool ZstdDecompress(const QString& in, const QString& out);
bool ZstdCompress(const QString& in, const QString& out, int level);

// One raw connection: no dialect, no functions of ours. key: an SQLCipher key with the cipher
// settings the program gives new books.
class RawDb {
 public:
  explicit RawDb(const QString& path, const QString& key = {});
  ~RawDb();
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  sqlite3* handle() const { return db_; }
  bool exec(const char* sql);
  long long count(const char* sql);
  // Rows of (F00, F01, F03), read into a vector with their list texts, as the list holds them.
  size_t scanList(const char* sql);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace bench
