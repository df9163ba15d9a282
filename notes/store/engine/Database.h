#pragma once
// The database engine layer: a connection to one SQLCipher database file, prepared statements
// and transactions. Statements are written in the program's own SQL (see Dialect.h) and are
// translated on the way in. Nothing here throws; failures come back as EngineError.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "notes/store/engine/EngineError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace notes {

// Cipher settings are not stored in an encrypted file; the packed file's header carries them.
// compatibility names the SQLCipher major version whose algorithms the file uses: 3 for the
// books written by SQLCipher 3 (PBKDF2-HMAC-SHA1, HMAC-SHA1), 4 for SQLCipher 4's defaults
// (PBKDF2-HMAC-SHA512, HMAC-SHA512), which every book written now uses.
struct CipherSettings {
  int compatibility = 4;
  int kdfIter = 256000;
  int pageSize = 4096;
  bool operator==(const CipherSettings&) const = default;

  static CipherSettings SqlCipher3(int kdfIter = 64000, int pageSize = 4096) { return {3, kdfIter, pageSize}; }
  static CipherSettings Current() { return {}; }
};

enum class OpenMode { Existing, Create };

// Who may call into a connection. SQLite locks a connection on every call (its serialized mode)
// unless it is told that one thread at a time uses it; that lock costs about a seventh of a pass
// over a table's rows.
enum class ConnectionThreads {
  Shared,     // threads may call at the same moment: every call takes the connection's lock
  OneAtATime  // only ever one call at a time, each after the last has returned: no lock
};

enum class ColumnType { Null, Integer, Real, Text, Blob };

class Statement {
 public:
  enum class Step { Row, Done, Error };

  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool isValid() const { return stmt_ != nullptr; }

  // Parameters are numbered from 1. A null QVariant binds NULL, QByteArray a blob, QString text.
  Statement& bind(int index, const QVariant& value);
  Statement& bindText(int index, const QString& value);
  Statement& bindBlob(int index, const QByteArray& value);  // an empty array binds NULL
  Statement& bindInt(int index, qint64 value);
  Statement& bindNull(int index);

  Step step();
  // Runs to the end; for an action statement this is all there is to do.
  EngineError run();
  EngineError error() const { return error_; }
  void reset();  // keeps the bindings

  int columnCount() const;
  QString columnName(int column) const;
  int columnIndex(const QString& name) const;  // without regard to case; -1 when absent
  QString declaredType(int column) const;
  ColumnType type(int column) const;
  bool isNull(int column) const;
  QString text(int column) const;  // NULL reads as empty
  // The value as the file holds it, UTF-8; valid until the next step or reset.
  QByteArrayView utf8(int column) const;
  QByteArray blob(int column) const;
  qint64 integer(int column) const;
  double real(int column) const;
  QVariant value(int column) const;

 private:
  friend class Database;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  EngineError error_;
  // The UTF-8 of each bound text, by parameter, kept by the statement and reused for the next
  // row's value of the same parameter, so binding allocates nothing once the buffers are grown.
  struct TextBuffer {
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
  };
  std::vector<TextBuffer> texts_;
};

class Database {
 public:
  Database();
  ~Database();
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (or with OpenMode::Create makes) the database at path. A non-empty password is given
  // to the engine as the key right after opening; then the cipher settings are applied and a
  // probe read tells a wrong key (3031) from a foreign or damaged file. A plain database
  // opened with a password opens plain, as it always did. Any previous connection is closed.
  // threads says who may call into the connection (and every statement of it); the caller
  // states why OneAtATime holds.
  EngineError open(const QString& path, const QString& password = {}, OpenMode mode = OpenMode::Existing,
                   const CipherSettings& cipher = {}, ConnectionThreads threads = ConnectionThreads::Shared);
  // A plain database's bytes held in memory, opened read-only with the safety settings of a
  // file's open; the bytes must stay as they are until the connection is closed.
  EngineError openImage(const QByteArray& bytes, ConnectionThreads threads = ConnectionThreads::Shared);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const QString& path() const { return path_; }
  bool encrypted() const { return encrypted_; }
  const CipherSettings& cipher() const { return cipher_; }

  // One statement in the program's dialect (translated), ready to bind and step.
  Statement prepare(const QString& sql, EngineError* error = nullptr);
  // Runs one action statement; changedRows receives the number of rows it changed.
  EngineError execute(const QString& sql, int* changedRows = nullptr);
  // Runs several statements of plain SQLite (no translation), e.g. a schema.
  EngineError executeScript(const QString& sql);

  qint64 lastInsertId() const;
  int changes() const;  // rows changed by the last statement
  qint64 totalChanges() const;  // rows changed since the connection was opened
  bool hasTable(const QString& name);

  // Writes a compacted copy of the whole database to destination (replaced if it exists),
  // encrypted with password under the settings target, or plain for an empty one. The open
  // connection stays usable.
  EngineError compactInto(const QString& destination, const QString& password,
                          const CipherSettings& target = CipherSettings::Current());
  // A compacted copy for a save: the whole database, encrypted with password (this connection's
  // own; empty for a plain book) under target, handed to pack as the bytes of its file and
  // dropped afterwards. Only what pack writes needs to reach the disk, so the copy has no journal
  // file and no syncs. It is made in memory when this database is at most memoryLimit bytes, else
  // in scratchFile (removed afterwards). When target is this connection's own settings, the copy
  // takes the key already derived (and its salt) instead of deriving it once more. When pack
  // returns false the call fails too (pack keeps its own reason).
  using CompactedBytes = std::function<bool(const char* data, qint64 size)>;
  static constexpr qint64 kCompactInMemoryLimit = qint64(256) << 20;
  EngineError compactForSave(const QString& scratchFile, const QString& password, const CipherSettings& target,
                             const CompactedBytes& pack, qint64 memoryLimit = kCompactInMemoryLimit);
  // Sets a new password on this database (empty: removes protection), keeping every row. The
  // file is rewritten beside itself (with the current cipher settings) and swapped in; on
  // failure the old file, key and settings remain.
  EngineError changePassword(const QString& newPassword);

  // Makes a running statement stop with 3426 (callable from a progress handler).
  void interrupt();

  // Calls beforeFirst once, just before the first statement runs that would change one of
  // tables (of the main database) or begin a transaction, and then forgets it; that statement
  // is prepared again afterwards, so what beforeFirst set up (triggers, say) applies to it.
  // Lets a costly set-up wait until something changes. The watch stays over a reopen of the
  // connection; an empty beforeFirst ends it.
  void watchChanges(const QStringList& tables, std::function<void()> beforeFirst);

  sqlite3* handle() const { return db_; }

 private:
  EngineError openOnce(const QString& path, const QString& password, OpenMode mode);
  void applyCipherDefaults(const CipherSettings& target);
  struct ChangeWatch;
  void installWatch();
  bool watchHit();  // true once the watch has been called for the statement just prepared
  EngineError executeWatched(const QByteArray& utf8);
  EngineError attachCompact(const QByteArray& file, const QString& password, bool ownKey, const CipherSettings& target);
  EngineError exportCompact();
  sqlite3* db_ = nullptr;
  QString path_;
  bool encrypted_ = false;
  CipherSettings cipher_;
  ConnectionThreads threads_ = ConnectionThreads::Shared;
  std::unique_ptr<ChangeWatch> watch_;
};

// Rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool isActive() const { return active_; }
  EngineError error() const { return error_; }
  EngineError commit();
  void rollback();

 private:
  Database& db_;
  bool active_ = false;
  EngineError error_;
};

// True when the file starts like a plain (unencrypted) SQLite database.
bool IsPlainDatabaseFile(const QString& path);

}  // namespace notes
