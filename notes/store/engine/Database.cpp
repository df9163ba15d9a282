#include "notes/store/engine/Database.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "notes/shell/LegacyText.h"
#include "notes/shell/Utf8.h"
#include "notes/store/engine/Dialect.h"

namespace notes {
namespace {

QStringView view16(sqlite3_value* v) {
  const void* p = sqlite3_value_text16(v);
  const int bytes = sqlite3_value_bytes16(v);
  return p ? QStringView(static_cast<const char16_t*>(p), bytes / 2) : QStringView();
}

// like(pattern, text) and like(pattern, text, escape): "X LIKE Y [ESCAPE Z]" calls like(Y, X[, Z]).
// The pattern is the same for every row of a query: it is compiled once and kept with the
// statement (SQLite's auxiliary data), and each text is matched in its stored UTF-8.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // A pattern kept from an earlier row is the same constant, so not NULL: only the text and the
  // escape are looked at for every row.
  const auto* cached = static_cast<const LikePattern*>(sqlite3_get_auxdata(ctx, 0));
  for (int i = cached ? 1 : 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      sqlite3_result_null(ctx);
      return;
    }
  }
  char32_t escape = 0;
  if (argc == 3) {
    const QStringView e = view16(argv[2]);
    if (e.size() != 1) {
      sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
      return;
    }
    escape = e.at(0).unicode();
  }
  std::unique_ptr<LikePattern> fresh;
  if (!cached || cached->escape() != escape) {
    fresh = std::make_unique<LikePattern>(view16(argv[0]), escape);
    cached = fresh.get();
  }
  const unsigned char* text = sqlite3_value_text(argv[1]);
  const bool matched = cached->matchesUtf8(text, sqlite3_value_bytes(argv[1]));
  if (fresh)
    sqlite3_set_auxdata(ctx, 0, fresh.release(), [](void* p) { delete static_cast<LikePattern*>(p); });
  sqlite3_result_int(ctx, matched ? 1 : 0);
}

// Bytes of a text in the legacy code page: what the field sizes of txl count.
void legacyLengthFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_int(ctx, 0);
    return;
  }
  // Counted from the stored UTF-8 itself: no conversion of the value to a QString.
  const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int n = sqlite3_value_bytes(argv[0]);
  sqlite3_result_int(ctx, LegacyByteLengthUtf8(QByteArrayView(utf8, n)));
}

bool startsWithBom(const unsigned char* p, int n) {
  return n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
}

// Registered for UTF-8, the encoding of our files: SQLite prefers a collation of the file's own
// encoding, so a UTF-16 one would lose to the built-in ASCII NOCASE. The order is CompareNoCase's
// (folded UTF-16 units, one per character of the BMP), read straight from the UTF-8 of both
// texts; whatever that cannot follow unit for unit goes to CompareNoCase itself.
int noCaseCollation(void*, int lenA, const void* a, int lenB, const void* b) {
  const auto* pa = static_cast<const unsigned char*>(a);
  const auto* pb = static_cast<const unsigned char*>(b);
  const auto full = [&] {
    return CompareNoCase(QString::fromUtf8(reinterpret_cast<const char*>(pa), lenA),
                         QString::fromUtf8(reinterpret_cast<const char*>(pb), lenB));
  };
  if (startsWithBom(pa, lenA) || startsWithBom(pb, lenB)) return full();
  int i = 0, j = 0;
  while (i < lenA && j < lenB) {
    unsigned char ca = pa[i], cb = pb[j];
    if (ca < 0x80 && cb < 0x80) {
      if (ca >= 'A' && ca <= 'Z') ca += 32;
      if (cb >= 'A' && cb <= 'Z') cb += 32;
      if (ca != cb) return ca < cb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    // One folded unit per character holds inside the BMP only; a broken sequence is left to
    // Qt's reading of it too.
    char32_t x = 0, y = 0;
    const int na = DecodeUtf8(pa + i, lenA - i, x), nb = DecodeUtf8(pb + j, lenB - j, y);
    if (!na || !nb || x > 0xFFFF || y > 0xFFFF) return full();
    if (x != y) {
      x = FoldCase(x);
      y = FoldCase(y);
      if (x != y) return x < y ? -1 : 1;
    }
    i += na;
    j += nb;
  }
  // All alike so far: the longer text (any byte left reads as a character more) comes after.
  if (i == lenA && j == lenB) return 0;
  return i < lenA ? 1 : -1;
}

void registerDialect(sqlite3* db) {
  // Innocuous: the size triggers of txl call legacy_length, and a schema is not trusted to call
  // anything that is not (see openOnce).
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  // Registering "like" replaces the built-in one for both "LIKE" forms and for like().
  sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
  sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
  sqlite3_create_function(db, "legacy_length", 1, flags, nullptr, legacyLengthFunction, nullptr, nullptr);
  // Same name as SQLite's ASCII-only one, so the schema stays readable by stock tools.
  sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, noCaseCollation);
}

// A book may come from anyone: opened the way SQLite advises for untrusted databases. No
// writes to the schema through SQL, no functions with side effects from schema text, every
// cell's size checked against its page, and no memory map (a damaged file could not be read
// safely through one). Sorts and temporary tables stay in memory, never in a scratch file.
void guardUntrusted(sqlite3* db) {
  registerDialect(db);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_exec(db, "PRAGMA temp_store = MEMORY; PRAGMA cell_size_check = ON; PRAGMA mmap_size = 0", nullptr,
               nullptr, nullptr);
}

EngineError lastError(sqlite3* db, int rc) {
  return MapSqliteError(rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(), db ? sqlite3_system_errno(db) : 0);
}

// Runs every statement of sql, as they stand, and maps a failure.
EngineError execAll(sqlite3* db, const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  EngineError e;
  if (rc != SQLITE_OK) e = MapSqliteError(rc, message ? QString::fromUtf8(message) : QString(), sqlite3_system_errno(db));
  sqlite3_free(message);
  return e;
}

// The UTF-8 of text, as QString::toUtf8 gives it (a lone surrogate becomes '?'), written to out,
// which has room for three bytes a unit. Returns the end of what was written.
char* encodeUtf8(char* out, QStringView text) {
  const char16_t* p = text.utf16();
  const char16_t* const end = p + text.size();
  auto* o = reinterpret_cast<unsigned char*>(out);
  while (p < end) {
    const char32_t u = *p++;
    if (u < 0x80) {
      *o++ = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      *o++ = static_cast<unsigned char>(0xC0 | (u >> 6));
      *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else if (u < 0xD800 || u > 0xDFFF) {
      *o++ = static_cast<unsigned char>(0xE0 | (u >> 12));
      *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else if (u < 0xDC00 && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
      const char32_t c = 0x10000 + ((u - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
      *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      *o++ = '?';
    }
  }
  return reinterpret_cast<char*>(o);
}

// The engine is built thread-safe (serialized by default). A connection that only one thread at a
// time ever calls is opened in its multi-thread mode: the engine then takes no lock for it nor
// for its statements, and two threads calling into it at the same moment would corrupt it.
// Nothing else changes: the locks the engine shares between connections (memory, page cache,
// file locks, the cipher's) are kept, so OneAtATime connections on different threads are safe.
int threadFlag(ConnectionThreads threads) {
  return threads == ConnectionThreads::OneAtATime ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
}

bool onlyWhitespace(const char* tail) {
  if (!tail) return true;
  for (; *tail; ++tail) {
    if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') return false;
  }
  return true;
}


}  // namespace

// ---------------------------------------------------------------------------------------------
// Statement

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      error_(other.error_),
      texts_(std::move(other.texts_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_) sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
    error_ = other.error_;
    texts_ = std::move(other.texts_);
  }
  return *this;
}

Statement& Statement::bind(int index, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return bindNull(index);
  switch (value.typeId()) {
    case QMetaType::QByteArray:
      return bindBlob(index, value.toByteArray());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
      return bindInt(index, value.toLongLong());
    case QMetaType::Double:
      if (stmt_) sqlite3_bind_double(stmt_, index, value.toDouble());
      return *this;
    default:
      return bindText(index, value.toString());
  }
}

Statement& Statement::bindText(int index, const QString& value) {
  if (stmt_) {
    // Bound as UTF-8 (the files' own encoding): Qt replaces a lone surrogate, where
    // SQLite's UTF-16 reading would merge it with the character after it and lose that one.
    // Converted once, straight into the statement's own buffer for this parameter, which the
    // engine reads in place until the next bind, reset or the end of the statement, instead of
    // into a QByteArray that the engine would copy again. Handed over as a terminated text where
    // it holds no NUL, so a function that reads the value (legacy_length in the size triggers)
    // finds it ready instead of copying it to add the terminator.
    if (value.isEmpty()) {
      sqlite3_bind_text(stmt_, index, "", -1, SQLITE_STATIC);
      return *this;
    }
    // A statement still running keeps reading its values: the engine refuses the bind, and the
    // bytes it reads must stay as they are, so it gets a copy of its own to refuse.
    if (index < 1 || index > sqlite3_bind_parameter_count(stmt_) || sqlite3_stmt_busy(stmt_)) {
      const QByteArray utf8 = value.toUtf8();
      sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
      return *this;
    }
    if (texts_.size() < size_t(index)) texts_.resize(size_t(index));
    TextBuffer& buffer = texts_[size_t(index - 1)];
    // A UTF-16 unit never takes more than three bytes of UTF-8 (a pair takes four for two).
    const size_t needed = size_t(value.size()) * 3 + 1;
    if (buffer.capacity < needed) {
      // Nothing may read the old bytes any more: the parameter is bound anew below.
      sqlite3_bind_null(stmt_, index);
      buffer.bytes.reset(new (std::nothrow) char[needed]);
      buffer.capacity = buffer.bytes ? needed : 0;
      if (!buffer.bytes) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
      }
    }
    char* const begin = buffer.bytes.get();
    char* end = encodeUtf8(begin, value);
    *end = 0;
    const size_t bytes = size_t(end - begin);
    if (bytes <= size_t(std::numeric_limits<int>::max()) && !std::memchr(begin, 0, bytes))
      sqlite3_bind_text(stmt_, index, begin, -1, SQLITE_STATIC);
    else
      sqlite3_bind_text64(stmt_, index, begin, bytes, SQLITE_STATIC, SQLITE_UTF8);
  }
  return *this;
}

Statement& Statement::bindBlob(int index, const QByteArray& value) {
  if (!stmt_) return *this;
  if (value.isEmpty()) return bindNull(index);
  sqlite3_bind_blob(stmt_, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bindInt(int index, qint64 value) {
  if (stmt_) sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::bindNull(int index) {
  if (stmt_) sqlite3_bind_null(stmt_, index);
  return *this;
}

Statement::Step Statement::step() {
  if (!stmt_) {
    if (error_.ok()) error_ = EngineError::Other(QStringLiteral("statement not prepared"));
    return Step::Error;
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return Step::Row;
  if (rc == SQLITE_DONE) return Step::Done;
  error_ = lastError(db_, rc);
  sqlite3_reset(stmt_);
  return Step::Error;
}

EngineError Statement::run() {
  for (;;) {
    switch (step()) {
      case Step::Row:
        continue;
      case Step::Done:
        return {};
      case Step::Error:
        return error_;
    }
  }
}

void Statement::reset() {
  if (stmt_) sqlite3_reset(stmt_);
  error_ = {};
}

int Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

QString Statement::columnName(int column) const {
  return stmt_ ? QString::fromUtf8(sqlite3_column_name(stmt_, column)) : QString();
}

int Statement::columnIndex(const QString& name) const {
  const int n = columnCount();
  for (int i = 0; i < n; ++i) {
    if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QString Statement::declaredType(int column) const {
  const char* t = stmt_ ? sqlite3_column_decltype(stmt_, column) : nullptr;
  return t ? QString::fromUtf8(t) : QString();
}

ColumnType Statement::type(int column) const {
  switch (stmt_ ? sqlite3_column_type(stmt_, column) : SQLITE_NULL) {
    case SQLITE_INTEGER:
      return ColumnType::Integer;
    case SQLITE_FLOAT:
      return ColumnType::Real;
    case SQLITE_TEXT:
      return ColumnType::Text;
    case SQLITE_BLOB:
      return ColumnType::Blob;
    default:
      return ColumnType::Null;
  }
}

bool Statement::isNull(int column) const { return type(column) == ColumnType::Null; }

QString Statement::text(int column) const {
  if (!stmt_) return {};
  // The file's own UTF-8, converted by Qt: faster than the engine's conversion to UTF-16, which
  // also rewrites the value it holds.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!p) return QStringLiteral("");
  return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column));
}

QByteArrayView Statement::utf8(int column) const {
  if (!stmt_) return {};
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return p ? QByteArrayView(p, sqlite3_column_bytes(stmt_, column)) : QByteArrayView();
}

QByteArray Statement::blob(int column) const {
  if (!stmt_) return {};
  const void* p = sqlite3_column_blob(stmt_, column);
  const int n = sqlite3_column_bytes(stmt_, column);
  return p ? QByteArray(static_cast<const char*>(p), n) : QByteArray();
}

qint64 Statement::integer(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

double Statement::real(int column) const { return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0; }

QVariant Statement::value(int column) const {
  switch (type(column)) {
    case ColumnType::Integer:
      return integer(column);
    case ColumnType::Real:
      return real(column);
    case ColumnType::Text:
      return text(column);
    case ColumnType::Blob:
      return blob(column);
    case ColumnType::Null:
      break;
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// Database

// ---------------------------------------------------------------------------------------------
// Change watch: an authorizer notes, while a statement is prepared, whether it writes a watched
// table or begins a transaction (the set-up cannot run inside one); the statement is then
// prepared again once the watch has run. The authorizer goes with the watch, so it costs
// nothing afterwards.

struct Database::ChangeWatch {
  QStringList tables;
  std::function<void()> beforeFirst;
  bool hit = false;

  static int authorize(void* arg, int action, const char* a, const char*, const char* database, const char*) {
    auto* w = static_cast<ChangeWatch*>(arg);
    switch (action) {
      case SQLITE_INSERT:
      case SQLITE_UPDATE:
      case SQLITE_DELETE:
        if (a && (!database || qstrcmp(database, "main") == 0) &&
            w->tables.contains(QString::fromUtf8(a), Qt::CaseInsensitive))
          w->hit = true;
        break;
      case SQLITE_TRANSACTION:
      case SQLITE_SAVEPOINT:
        if (a && qstricmp(a, "BEGIN") == 0) w->hit = true;
        break;
      default: break;
    }
    return SQLITE_OK;
  }
};

Database::Database() = default;

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      path_(std::move(other.path_)),
      encrypted_(other.encrypted_),
      cipher_(other.cipher_),
      threads_(other.threads_),
      watch_(std::move(other.watch_)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
    watch_ = std::move(other.watch_);
    encrypted_ = other.encrypted_;
    cipher_ = other.cipher_;
    threads_ = other.threads_;
  }
  return *this;
}

void Database::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  encrypted_ = false;
}

bool IsPlainDatabaseFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Address books are private: a file we create is readable by its owner only (SQLite gives its
// journal the same permissions).
bool createPrivateFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

EngineError Database::openOnce(const QString& path, const QString& password, OpenMode mode) {
  if (mode == OpenMode::Create && !QFile::exists(path) && !createPrivateFile(path)) {
    return EngineError::System(QStringLiteral("cannot create %1").arg(path), errno);
  }
  // URIs for the in-memory copy a save ATTACHes (see compactForSave); the book's own name is
  // made absolute, so a relative "file:..." name stays a file name.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0) |
                    threadFlag(threads_);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    EngineError e = lastError(db, rc);
    sqlite3_close_v2(db);
    if (e.ok()) e = EngineError::Other(QStringLiteral("unable to open database file"));
    return e;
  }
  if (!password.isEmpty()) {
    QByteArray key = password.toUtf8();
    rc = sqlite3_key_v2(db, "main", key.constData(), int(key.size()));
    key.fill('\0');
    if (rc != SQLITE_OK) {
      EngineError e = lastError(db, rc);
      sqlite3_close_v2(db);
      return e;
    }
    // Not stored in the file: without them an open fails as if the key were wrong. The
    // compatibility comes first, as it resets the other settings to that version's defaults.
    const QByteArray pragmas =
        QStringLiteral("PRAGMA cipher_compatibility = %1; PRAGMA kdf_iter = %2; PRAGMA cipher_page_size = %3;")
            .arg(cipher_.compatibility)
            .arg(cipher_.kdfIter)
            .arg(cipher_.pageSize)
            .toLatin1();
    rc = sqlite3_exec(db, pragmas.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      EngineError e = lastError(db, rc);
      sqlite3_close_v2(db);
      return e;
    }
  }
  guardUntrusted(db);
  rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    EngineError e = lastError(db, rc);
    sqlite3_close_v2(db);
    return e;
  }
  db_ = db;
  path_ = path;
  encrypted_ = !password.isEmpty();
  installWatch();
  return {};
}

EngineError Database::openImage(const QByteArray& bytes, ConnectionThreads threads) {
  close();
  threads_ = threads;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | threadFlag(threads_), nullptr);
  if (rc == SQLITE_OK) {
    guardUntrusted(db);
    // Read-only: the engine never writes to (or frees) the caller's bytes.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    rc = sqlite3_deserialize(db, "main", data, bytes.size(), bytes.size(), SQLITE_DESERIALIZE_READONLY);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    EngineError e = lastError(db, rc);
    sqlite3_close_v2(db);
    if (e.ok()) e = EngineError::Other(QStringLiteral("unable to open database image"));
    return e;
  }
  db_ = db;
  path_.clear();
  encrypted_ = false;
  installWatch();
  return {};
}

EngineError Database::open(const QString& path, const QString& password, OpenMode mode,
                           const CipherSettings& cipher, ConnectionThreads threads) {
  close();
  cipher_ = cipher;
  threads_ = threads;
  EngineError e = openOnce(path, password, mode);
  if (e.number == kEngineBadPassword) {
    if (IsPlainDatabaseFile(path)) {
      // A plain file: a password given to it is not needed, and a failure is not about keys.
      if (!password.isEmpty()) return openOnce(path, QString(), mode);
      e.number = kEngineUnknownFormat;
    }
  }
  return e;
}

Statement Database::prepare(const QString& sql, EngineError* error) {
  if (!db_) {
    if (error) *error = EngineError::Other(QStringLiteral("database not open"));
    return {};
  }
  // Prepared from UTF-8: the conversion replaces a lone surrogate. SQLite's own UTF-16
  // reading would take the unit after it (a closing quote, say) as part of the character, so a
  // typed value could end its literal early and the rest of it would run as SQL.
  const QByteArray utf8 = TranslateDialect(sql).toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (watch_) watch_->hit = false;
  const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()) + 1, &stmt, &tail);
  if (rc != SQLITE_OK) {
    if (error) *error = lastError(db_, rc);
    return {};
  }
  if (!onlyWhitespace(tail)) {
    // One statement per call: a second one glued on by a value must never run.
    sqlite3_finalize(stmt);
    if (error) *error = EngineError::Other(QStringLiteral("only one SQL statement may be run at a time"));
    return {};
  }
  if (!stmt) {
    if (error) *error = EngineError::Other(QStringLiteral("empty SQL statement"));
    return {};
  }
  if (watchHit()) {
    // Prepared again over what the watch set up.
    sqlite3_finalize(stmt);
    return prepare(sql, error);
  }
  if (error) *error = {};
  return Statement(db_, stmt);
}

EngineError Database::execute(const QString& sql, int* changedRows) {
  if (changedRows) *changedRows = 0;
  EngineError e;
  Statement st = prepare(sql, &e);
  if (e) return e;
  e = st.run();
  if (e) return e;
  if (changedRows) *changedRows = sqlite3_changes(db_);
  return {};
}

EngineError Database::executeScript(const QString& sql) {
  if (!db_) return EngineError::Other(QStringLiteral("database not open"));
  if (watch_) return executeWatched(sql.toUtf8());
  return execAll(db_, sql.toUtf8().constData());
}

qint64 Database::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int Database::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

qint64 Database::totalChanges() const { return db_ ? sqlite3_total_changes64(db_) : 0; }

bool Database::hasTable(const QString& name) {
  Statement st =
      prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"));
  st.bindText(1, name);
  return st.step() == Statement::Step::Row;
}

void Database::applyCipherDefaults(const CipherSettings& target) {
  // An attached database takes its settings from these defaults.
  const QByteArray pragmas = QStringLiteral(
                                 "PRAGMA cipher_default_compatibility = %1; PRAGMA cipher_default_kdf_iter = %2; "
                                 "PRAGMA cipher_default_page_size = %3;")
                                 .arg(target.compatibility)
                                 .arg(target.kdfIter)
                                 .arg(target.pageSize)
                                 .toLatin1();
  sqlite3_exec(db_, pragmas.constData(), nullptr, nullptr, nullptr);
}

// ATTACHes the (new, empty) file as "compact", keyed with password (an empty one: plain), or
// with this connection's own key as it is, already derived.
EngineError Database::attachCompact(const QByteArray& file, const QString& password, bool ownKey,
                                    const CipherSettings& target) {
  applyCipherDefaults(target);
  sqlite3_stmt* attach = nullptr;
  int rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS compact KEY ?2", -1, &attach, nullptr);
  if (rc != SQLITE_OK) return lastError(db_, rc);
  sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
  QByteArray key = password.toUtf8();
  // Always a KEY, even an empty one: without it (NULL) the copy takes the main key's place.
  if (!ownKey) sqlite3_bind_text(attach, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
  key.fill('\0');
  rc = sqlite3_step(attach);
  sqlite3_finalize(attach);
  return rc == SQLITE_DONE ? EngineError() : lastError(db_, rc);
}

EngineError Database::exportCompact() {
  EngineError e = executeScript(QStringLiteral("SELECT sqlcipher_export('compact')"));
  if (e.ok()) {
    Statement v = prepare(QStringLiteral("PRAGMA main.user_version"));
    const qint64 version = v.step() == Statement::Step::Row ? v.integer(0) : 0;
    v = Statement();
    e = executeScript(QStringLiteral("PRAGMA compact.user_version = %1").arg(version));
  }
  return e;
}

EngineError Database::compactInto(const QString& destination, const QString& password,
                                  const CipherSettings& target) {
  if (!db_) return EngineError::Other(QStringLiteral("database not open"));
  if (QFile::exists(destination) && !QFile::remove(destination)) {
    return EngineError::System(QStringLiteral("cannot replace %1").arg(destination), errno);
  }
  // ATTACH opens with the connection's own flags, which may not include "create".
  if (!createPrivateFile(destination))
    return EngineError::System(QStringLiteral("cannot write %1").arg(destination), errno);
  EngineError e = attachCompact(QFile::encodeName(destination), password, false, target);
  if (e.ok()) {
    e = exportCompact();
    const EngineError detach = executeScript(QStringLiteral("DETACH DATABASE compact"));
    if (e.ok()) e = detach;
  }
  if (e) QFile::remove(destination);
  return e;
}

EngineError Database::compactForSave(const QString& scratchFile, const QString& password,
                                     const CipherSettings& target, const CompactedBytes& pack, qint64 memoryLimit) {
  if (!db_) return EngineError::Other(QStringLiteral("database not open"));
  // The key this connection derived fits the copy when its settings are the target's: a second
  // derivation (a quarter of a second) would only make the same key for a fresh salt.
  const bool ownKey = encrypted_ && !password.isEmpty() && cipher_ == target;
  qint64 size = 0;
  {
    Statement pages = prepare(QStringLiteral("PRAGMA main.page_count"));
    Statement pageSize = prepare(QStringLiteral("PRAGMA main.page_size"));
    if (pages.step() == Statement::Step::Row && pageSize.step() == Statement::Step::Row)
      size = pages.integer(0) * pageSize.integer(0);
  }
  bool packFailed = false;
  // One attempt, in memory or in the scratch file; outOfRoom tells a memory copy that did not fit.
  auto attempt = [&](bool inMemory, bool& outOfRoom) {
    outOfRoom = false;
    if (!inMemory) {
      if (QFile::exists(scratchFile) && !QFile::remove(scratchFile))
        return EngineError::System(QStringLiteral("cannot replace %1").arg(scratchFile), errno);
      if (!createPrivateFile(scratchFile))
        return EngineError::System(QStringLiteral("cannot write %1").arg(scratchFile), errno);
    }
    // In memory: a database of SQLite's memdb file system, private to this connection (a name
    // without a leading slash); its pages are encrypted before they are stored, as a file's are.
    EngineError e = attachCompact(inMemory ? QByteArray("file:orvik-compact?vfs=memdb") : QFile::encodeName(scratchFile),
                                  password, ownKey, target);
    if (e.ok()) {
      // A scratch copy: a crash that cuts it short loses nothing, and what is packed gets synced.
      e = executeScript(QStringLiteral("PRAGMA compact.journal_mode = MEMORY; PRAGMA compact.synchronous = OFF"));
      if (e.ok()) e = exportCompact();
      // The export reports the engine's text of what stopped it.
      if (e && inMemory)
        outOfRoom = e.text == QLatin1String(sqlite3_errstr(SQLITE_FULL)) ||
                    e.text == QLatin1String(sqlite3_errstr(SQLITE_NOMEM));
      if (e.ok() && inMemory) {
        // The stored bytes themselves (encrypted), not a copy read back through the pager.
        sqlite3_int64 n = 0;
        const unsigned char* data = sqlite3_serialize(db_, "compact", &n, SQLITE_SERIALIZE_NOCOPY);
        if (!data) e = EngineError::Other(QStringLiteral("the compacted copy is not in memory"));
        else if (!pack(reinterpret_cast<const char*>(data), qint64(n))) packFailed = true;
      }
      const EngineError detach = executeScript(QStringLiteral("DETACH DATABASE compact"));
      if (e.ok()) e = detach;
    }
    if (e.ok() && !packFailed && !inMemory) {
      QFile f(scratchFile);
      const uchar* data = nullptr;
      if (!f.open(QIODevice::ReadOnly) || f.size() == 0 || !(data = f.map(0, f.size())))
        e = EngineError::Other(QStringLiteral("cannot read %1").arg(scratchFile));
      else if (!pack(reinterpret_cast<const char*>(data), f.size())) packFailed = true;
    }
    if (!inMemory) QFile::remove(scratchFile);
    if (e.ok() && packFailed) e = EngineError::Other(QStringLiteral("packing failed"));
    return e;
  };
  bool outOfRoom = false;
  EngineError e = attempt(size <= memoryLimit, outOfRoom);
  // A copy bigger than memory allows goes to the scratch file after all.
  if (outOfRoom) e = attempt(false, outOfRoom);
  return e;
}

EngineError Database::changePassword(const QString& newPassword) {
  if (!db_) return EngineError::Other(QStringLiteral("database not open"));
  const QString scratch = path_ + QStringLiteral(".rekey");
  const CipherSettings target = CipherSettings::Current();
  EngineError e = compactInto(scratch, newPassword, target);
  if (e) return e;
  {
    // Made, used and closed right here.
    Database check;
    e = check.open(scratch, newPassword, OpenMode::Existing, target, ConnectionThreads::OneAtATime);
  }
  if (e) {
    QFile::remove(scratch);
    return e;
  }
  // rename(2) replaces the old file in one step; until then the old file and key stay valid.
  if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(path_).constData()) != 0) {
    const int err = errno;
    QFile::remove(scratch);
    return EngineError::System(QStringLiteral("cannot replace %1").arg(path_), err);
  }
  const QString path = path_;
  const ConnectionThreads threads = threads_;
  close();
  return open(path, newPassword, OpenMode::Existing, target, threads);
}

void Database::interrupt() {
  if (db_) sqlite3_interrupt(db_);
}

void Database::watchChanges(const QStringList& tables, std::function<void()> beforeFirst) {
  if (db_ && watch_) sqlite3_set_authorizer(db_, nullptr, nullptr);
  watch_.reset();
  if (!beforeFirst || tables.isEmpty()) return;
  watch_ = std::make_unique<ChangeWatch>();
  watch_->tables = tables;
  watch_->beforeFirst = std::move(beforeFirst);
  installWatch();
}

void Database::installWatch() {
  if (db_ && watch_) sqlite3_set_authorizer(db_, &ChangeWatch::authorize, watch_.get());
}

bool Database::watchHit() {
  if (!watch_ || !watch_->hit) {
    if (watch_) watch_->hit = false;
    return false;
  }
  // Gone before it runs: what it does itself is not watched.
  const std::unique_ptr<ChangeWatch> w = std::move(watch_);
  sqlite3_set_authorizer(db_, nullptr, nullptr);
  w->beforeFirst();
  return true;
}

// A script one statement at a time while the watch is on (sqlite3_exec would run a statement
// before the watch could act on it); the rest in one go once it has run.
EngineError Database::executeWatched(const QByteArray& utf8) {
  const char* rest = utf8.constData();
  while (watch_ && *rest) {
    watch_->hit = false;
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, rest, -1, &stmt, &tail);
    if (rc != SQLITE_OK) return lastError(db_, rc);
    if (!stmt) {  // blanks or a comment
      rest = tail;
      continue;
    }
    if (watchHit()) {
      sqlite3_finalize(stmt);
      break;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    const QString message = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return MapSqliteError(rc, message, sqlite3_system_errno(db_));
    rest = tail;
  }
  if (!*rest) return {};
  return execAll(db_, rest);
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Database& db) : db_(db) {
  error_ = db_.executeScript(QStringLiteral("BEGIN"));
  active_ = error_.ok();
}

Transaction::~Transaction() { rollback(); }

EngineError Transaction::commit() {
  if (!active_) return error_.ok() ? EngineError::Other(QStringLiteral("no transaction")) : error_;
  error_ = db_.executeScript(QStringLiteral("COMMIT"));
  if (error_) {
    rollback();
    return error_;
  }
  active_ = false;
  return {};
}

void Transaction::rollback() {
  if (!active_) return;
  db_.executeScript(QStringLiteral("ROLLBACK"));
  active_ = false;
}

}  // namespace notes
