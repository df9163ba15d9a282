#pragma once
// Two-way sync of the open book with its CardDAV address book. Runs on whatever thread made it
// (the window runs it on a worker; notes-cli on its main thread) and asks the user nothing
// itself: the one question (link the records that match cards by name, on the first sync) goes
// through confirmLink.
//
// Every step is written to the book as it completes (the record and its link together), and the
// collection's sync token is kept only once the whole run is through, so a run cut short by
// Cancel, a dropped connection or a full disk is simply repeated by the next one: cards already
// seen compare equal and are skipped, uploads not yet confirmed are found again by their place.

#include <QStringList>
#include <atomic>
#include <functional>

#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"
#include "notes/sync/DavClient.h"
#include "notes/sync/state/SyncState.h"

namespace notes::sync {

struct SyncReport {
  SyncError error;
  int pulled = 0;        // records added or changed from the server
  int pushed = 0;        // cards created or changed on the server
  int merged = 0;        // records changed on both sides and merged
  int conflicts = 0;     // of those, records where both changed the same field
  int deletedLocal = 0;  // records deleted because their card was deleted
  int deletedRemote = 0; // cards deleted because their record was deleted
  int linked = 0;        // records linked to a card of the same name on the first sync
  QStringList conflictNames;  // list texts of the records with a conflict
};

struct SyncOptions {
  bool useSyncCollection = true;  // off: always compare the ctag and ETags
  int batch = 200;                // records to a transaction, uploads to a commit
  int fetchBatch = 1000;          // cards per addressbook-multiget
};

class SyncEngine {
 public:
  SyncEngine(Database& db, const FieldLayout& layout, DavClient& client, const Account& account);

  SyncOptions options;
  // (done, total) as the run goes.
  std::function<void(int, int)> onProgress;
  // First sync: count records have the name of a card on the server. True links them (once for
  // all); false stops the sync before anything changed.
  std::function<bool(int)> confirmLink;
  void setCancelFlag(const std::atomic_bool* cancel) { cancel_ = cancel; }
  // The date written into conflict notes (today when not set).
  void setToday(const QString& isoDate) { today_ = isoDate; }
  // The note's text ("[%1] ..." with the date); looked up by the caller on the interface thread.
  void setNoteText(const QString& text) { noteText_ = text; }

  SyncReport run();

 private:
  struct Impl;
  Database& db_;
  const FieldLayout& layout_;
  DavClient& client_;
  Account account_;
  const std::atomic_bool* cancel_ = nullptr;
  QString today_;
  QString noteText_;
};

}  // namespace notes::sync
