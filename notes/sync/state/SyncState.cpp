#include "notes/sync/state/SyncState.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include "notes/store/DataFile.h"
#include "notes/store/Schema.h"

namespace notes::sync {
namespace {

constexpr QChar kSep(0x1F);  // unit separator: never typed into a field

}  // namespace

// Made with exactly this text, which is also what the book's schema check expects of them.
const char kAccountSql[] = "CREATE TABLE SyncAccount (Name TEXT PRIMARY KEY NOT NULL, Value TEXT)";
const char kCardSql[] =
    "CREATE TABLE SyncCard (Record INTEGER PRIMARY KEY, Href TEXT NOT NULL UNIQUE, ETag TEXT NOT NULL DEFAULT '',"
    " Uid TEXT NOT NULL DEFAULT '', Card BLOB, Base TEXT, Digest BLOB)";

// The book's schema check accepts the two tables only by this text; registered before any book
// is opened (at start-up, by static initialisation of this file).
const bool kRegistered =
    RegisterSchemaObject({QStringLiteral("table"), QStringLiteral("SyncAccount"), QString::fromLatin1(kAccountSql)}) &&
    RegisterSchemaObject({QStringLiteral("table"), QStringLiteral("SyncCard"), QString::fromLatin1(kCardSql)});

EngineError EnsureSyncTables(Database& db) {
  Q_UNUSED(kRegistered);
  if (!db.hasTable(QStringLiteral("SyncAccount")))
    if (EngineError e = db.executeScript(QString::fromLatin1(kAccountSql))) return e;
  if (!db.hasTable(QStringLiteral("SyncCard")))
    if (EngineError e = db.executeScript(QString::fromLatin1(kCardSql))) return e;
  return {};
}

bool HasSyncTables(Database& db) { return db.hasTable(QStringLiteral("SyncAccount")) && db.hasTable(QStringLiteral("SyncCard")); }

EngineError ReadValue(Database& db, const QString& name, QString& out) {
  out.clear();
  if (!HasSyncTables(db)) return {};
  EngineError e;
  Statement s = db.prepare(QStringLiteral("SELECT Value FROM SyncAccount WHERE Name = ?"), &e);
  if (e) return e;
  s.bindText(1, name);
  const auto step = s.step();
  if (step == Statement::Step::Row) out = s.text(0);
  return step == Statement::Step::Error ? s.error() : EngineError{};
}

EngineError WriteValue(Database& db, const QString& name, const QString& value) {
  if (EngineError e = EnsureSyncTables(db)) return e;
  EngineError e;
  Statement s = db.prepare(QStringLiteral("INSERT OR REPLACE INTO SyncAccount (Name, Value) VALUES (?, ?)"), &e);
  if (e) return e;
  s.bindText(1, name).bindText(2, value);
  return s.run();
}

EngineError LoadAccount(Database& db, Account& out) {
  out = {};
  if (!HasSyncTables(db)) return {};
  // The whole account in one statement: every open of a book reads it.
  EngineError e;
  Statement s = db.prepare(QStringLiteral("SELECT Name, Value FROM SyncAccount WHERE Name IN "
                                          "('Server', 'User', 'Book', 'BookName', 'Fingerprint', 'SyncOnOpen', 'SyncOnSave', 'BookId')"),
                           &e);
  if (e) return e;
  Statement::Step step;
  while ((step = s.step()) == Statement::Step::Row) {
    const QString name = s.text(0);
    const QString value = s.text(1);
    if (name == u"Server") out.server = value;
    else if (name == u"User") out.user = value;
    else if (name == u"Book") out.book = value;
    else if (name == u"BookName") out.bookName = value;
    else if (name == u"Fingerprint") out.fingerprint = value.toLatin1();
    else if (name == u"SyncOnOpen") out.syncOnOpen = value == QLatin1String("1");
    else if (name == u"SyncOnSave") out.syncOnSave = value == QLatin1String("1");
    else if (name == u"BookId") out.bookId = value;
  }
  return step == Statement::Step::Error ? s.error() : EngineError{};
}

EngineError SaveAccount(Database& db, Account& a) {
  Account old;
  if (EngineError e = LoadAccount(db, old)) return e;
  if (a.bookId.isEmpty()) a.bookId = old.bookId;
  if (a.bookId.isEmpty()) {
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    a.bookId = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex());
  }
  Transaction t(db);
  if (t.error()) return t.error();
  const std::pair<const char*, QString> values[] = {
      {"Server", a.server},
      {"User", a.user},
      {"Book", a.book},
      {"BookName", a.bookName},
      {"Fingerprint", QString::fromLatin1(a.fingerprint)},
      {"SyncOnOpen", a.syncOnOpen ? QStringLiteral("1") : QStringLiteral("0")},
      {"SyncOnSave", a.syncOnSave ? QStringLiteral("1") : QStringLiteral("0")},
      {"BookId", a.bookId},
  };
  for (const auto& [k, v] : values)
    if (EngineError e = WriteValue(db, QString::fromLatin1(k), v)) return e;
  // Another address book (or server) starts afresh: the old links mean nothing there.
  if (old.isSet() && (old.book != a.book || old.user != a.user)) {
    if (EngineError e = db.executeScript(QStringLiteral(
            "DELETE FROM SyncCard; DELETE FROM SyncAccount WHERE Name IN ('SyncToken', 'CTag', 'Linked');")))
      return e;
  }
  return t.commit();
}

EngineError RemoveAccount(Database& db) {
  if (!HasSyncTables(db)) return {};
  return db.executeScript(QStringLiteral("DELETE FROM SyncCard; DELETE FROM SyncAccount;"));
}

EngineError LoadCardStates(Database& db, std::vector<CardState>& out) {
  out.clear();
  if (!HasSyncTables(db)) return {};
  EngineError e;
  Statement s = db.prepare(QStringLiteral("SELECT Record, Href, ETag, Uid, Card, Base, Digest FROM SyncCard"), &e);
  if (e) return e;
  for (;;) {
    const auto step = s.step();
    if (step == Statement::Step::Done) break;
    if (step == Statement::Step::Error) return s.error();
    CardState c;
    c.record = int(s.integer(0));
    c.href = s.text(1);
    c.etag = s.text(2).toUtf8();
    c.uid = s.text(3);
    c.card = s.blob(4);
    c.base = s.text(5);
    c.digest = s.blob(6);
    out.push_back(std::move(c));
  }
  return {};
}

CardStateWriter::CardStateWriter(Database& db) {
  // REPLACE also removes a row of another record that holds the same Href (the column is
  // UNIQUE): a card moves to another record only through the link rules, a href is never held
  // twice.
  insert_ = db.prepare(QStringLiteral("INSERT OR REPLACE INTO SyncCard (Record, Href, ETag, Uid, Card, Base, Digest)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       &error_);
  if (error_.ok()) drop_ = db.prepare(QStringLiteral("DELETE FROM SyncCard WHERE Record = ?"), &error_);
}

EngineError CardStateWriter::save(const CardState& c) {
  if (error_) return error_;
  insert_.reset();
  insert_.bindInt(1, c.record).bindText(2, c.href).bindText(3, QString::fromUtf8(c.etag)).bindText(4, c.uid);
  insert_.bindBlob(5, c.card).bindText(6, c.base).bindBlob(7, c.digest);
  return insert_.run();
}

EngineError CardStateWriter::remove(int record) {
  if (error_) return error_;
  drop_.reset();
  drop_.bindInt(1, record);
  return drop_.run();
}

namespace {

// values[1..last] joined by kSep, built in one piece (this runs for every card of a sync).
template <size_t N>
QString Joined(const std::array<QString, N>& values, int last) {
  qsizetype size = last - 1;
  for (int i = 1; i <= last; ++i) size += values[i].size();
  QString out;
  out.reserve(size);
  for (int i = 1; i <= last; ++i) {
    if (i > 1) out += kSep;
    out += values[i];
  }
  return out;
}

}  // namespace

QString PackFields(const std::array<QString, kPhotoField + 1>& values) { return Joined(values, kPhotoField); }

std::array<QString, kPhotoField + 1> UnpackFields(const QString& packed) {
  std::array<QString, kPhotoField + 1> out;
  const QStringList parts = packed.split(kSep);
  for (int i = 1; i <= kPhotoField && i - 1 < parts.size(); ++i) out[i] = parts.at(i - 1);
  return out;
}

QByteArray RecordDigest(const std::array<QString, kFieldCount + 1>& fields, const QByteArray& photo) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(Joined(fields, kFieldCount).toUtf8());
  h.addData(QByteArrayView("\x1e", 1));
  h.addData(photo);
  return h.result();
}

EngineError LocalDigests(Database& db, std::vector<LocalRow>& out) {
  out.clear();
  QString cols = QStringLiteral("F00");
  for (int i = 1; i <= kFieldCount; ++i) cols += QStringLiteral(", ") + FieldColumn(i);
  EngineError e;
  Statement s = db.prepare(QStringLiteral("SELECT %1, F23 FROM txl").arg(cols), &e);
  if (e) return e;
  std::array<QString, kFieldCount + 1> f;
  for (;;) {
    const auto step = s.step();
    if (step == Statement::Step::Done) break;
    if (step == Statement::Step::Error) return s.error();
    for (int i = 1; i <= kFieldCount; ++i) f[i] = s.text(i);
    out.push_back({int(s.integer(0)), RecordDigest(f, s.blob(kFieldCount + 1))});
  }
  return {};
}

}  // namespace notes::sync
