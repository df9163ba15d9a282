#pragma once
// What the book remembers about its server, kept in two tables of the working copy beside txl
// and Dict (so it travels with the file, is encrypted with a protected book, and a copy of the
// book on another machine syncs from where it stood):
//   SyncAccount (Name, Value): the account settings and the collection's last sync token / ctag;
//   SyncCard (Record, Href, ETag, Uid, Card, Base, Digest): one row per record linked to a card.
// The password is never here (see Secrets.h).

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"

namespace notes::sync {

struct Account {
  QString server;       // as the user typed it
  QString user;
  QString book;         // URL of the chosen address book
  QString bookName;     // its display name
  QByteArray fingerprint;  // accepted certificate, hex SHA-256; empty for none
  bool syncOnOpen = false;
  bool syncOnSave = false;
  // A random name the book is given when an account is first saved in it; what a user of a
  // machine accepted for this book is kept under it there (see BoundHere).
  QString bookId;

  bool isSet() const { return !book.isEmpty(); }
  // Key of the password in the secret store: one per user and server.
  QString secretKey() const { return user + QLatin1Char('@') + server; }
};

// The state of one linked record at the end of its last sync.
struct CardState {
  int record = -1;     // F00
  QString href;        // normalised path of the card
  QByteArray etag;     // empty while a new card's upload is not confirmed
  QString uid;
  QByteArray card;     // the card as last seen on the server (its unknown properties included)
  QString base;        // the record's fields as stored at that time (see PackFields)
  QByteArray digest;   // RecordDigest of the record at that time
};

// Creates the tables when the book has none yet.
EngineError EnsureSyncTables(Database& db);
bool HasSyncTables(Database& db);

EngineError LoadAccount(Database& db, Account& out);
// Gives the account a book id when it has none yet (the one stored, else a fresh one).
EngineError SaveAccount(Database& db, Account& account);
// Forgets the account and every link (the records stay).
EngineError RemoveAccount(Database& db);

EngineError ReadValue(Database& db, const QString& name, QString& out);
EngineError WriteValue(Database& db, const QString& name, const QString& value);

EngineError LoadCardStates(Database& db, std::vector<CardState>& out);

// Writes and deletes links with statements prepared once (a first sync writes thousands). The
// tables must exist.
class CardStateWriter {
 public:
  explicit CardStateWriter(Database& db);
  EngineError save(const CardState& state);
  EngineError remove(int record);

 private:
  Statement insert_, drop_;
  EngineError error_;
};

// Values 1..23 (the 22 fields and the photo's hash) joined by a separator that cannot occur in
// a field, and back.
QString PackFields(const std::array<QString, kPhotoField + 1>& values);
std::array<QString, kPhotoField + 1> UnpackFields(const QString& packed);

// What a record looks like now, as far as sync cares: a hash of its 22 fields and of its photo.
QByteArray RecordDigest(const std::array<QString, kFieldCount + 1>& fields, const QByteArray& photo);

struct LocalRow {
  int id;
  QByteArray digest;
};
// The digest of every record of txl, read without the photos' full bytes in memory at once.
EngineError LocalDigests(Database& db, std::vector<LocalRow>& out);

}  // namespace notes::sync
