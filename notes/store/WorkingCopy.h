#pragma once
// One open address book: the packed data file on disk, its unpacked working copy in the
// temporary folder, and the connection to it. The store asks the user nothing: every
// operation returns its result, and the window decides what to show.
//
// Open:   Book b; b.unpack(file) -> Ok / NoTempName (12002) / Unreadable (12003);
//         loop b.open(password): 3031 ask for a password, 3049 ask and b.repair(),
//         3078 / 3343 message 12003, other: the engine's text;
//         then LoadDict(b.db(), ...) and ListRecords(b.db(), "txl", ...).
// New:    b.create(layout) (failure: 12002).
// Save:   b.save(WithDataFileExtension(name)) (failure: 12002; the old file is intact).
// Close:  b.close() deletes the working copy (so does the destructor).

#include <QString>
#include <memory>

#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"
#include "notes/store/Records.h"
#include "notes/store/Recovery.h"
#include "notes/store/packer/Packer.h"

namespace notes {

// zstd levels of a saved book: a plain database compresses well at 9; the encrypted pages of a
// protected one do not compress at all, so it is packed at zstd's fastest level (its lowest
// "--fast" level, ZSTD_minCLevel()), which stores them as they are at memory speed.
constexpr int kPlainPackLevel = 9;
constexpr int kProtectedPackLevel = -(1 << 17);

// This user's scratch folder: "<temp>/orvik-notes-<uid>", made 0700. When something else holds
// that name (another user's folder, a link, a folder others may enter), a fresh folder of our
// own "orvik-notes-<uid>-XXXXXX" is made beside it instead. Empty when neither can be had.
QString ScratchFolder();
// At a clean exit: removes the folder ScratchFolder() made in place of ours, when it is empty.
void RemoveMadeScratchFolder();

// Reserves a fresh name "~qod….tmp" in the scratch folder by making an empty file there,
// readable by its owner only; the caller writes into it or replaces it, and removes it when
// done. False when no name could be made.
bool MakeTempName(QString& path);

// The raw key ("x'<key><salt>'") a protected book's connection derived when it was opened, so a
// new connection to the same file is keyed without deriving it again; empty for a plain one.
// WipeSecret overwrites such a key (or a password) before it is let go.
QString DerivedKeyOf(Database& db);
void WipeSecret(QString& secret);

enum class UnpackStatus {
  Ok,
  NoTempName,  // message 12002
  DiskError,   // the temporary folder is full or not writable: message 12002
  Unreadable,  // damaged, truncated or foreign (also a header out of range): message 12003
};

struct UnpackResult {
  UnpackStatus status = UnpackStatus::Unreadable;
  QString workingCopy;  // the unpacked file (Ok only)
  PackHeader header;
  QString error;  // the packer's reason, for diagnostics
  ErrorCause cause = ErrorCause::None;  // the same in the user's terms, where it is known
};

// Unpacks dataFile into a new working copy. Whatever is left of a failed unpack is removed.
// unpacked: see DecompFile.
UnpackResult UnpackDataFile(const QString& dataFile, const PackProgress& progress = {},
                            const UnpackedBytes& unpacked = {});

struct SaveResult {
  bool ok = false;
  QString error;  // why the save failed; the old data file is unchanged whenever ok is false
  ErrorCause cause = ErrorCause::None;
};

struct JobDone;  // a job on a kept worker thread has run (WorkingCopy.cpp)

class Book {
 public:
  Book();
  ~Book();
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  // A new, empty book from layout, not yet saved anywhere.
  EngineError create(const FieldLayout& layout);
  // Unpacks dataFile into a fresh working copy (not yet opened). Closes any book first.
  UnpackResult unpack(const QString& dataFile, const PackProgress& progress = {});
  // Binds the working copy; the first try of an open is made with an empty password. Returns
  // kEngineBadPassword (3031) for a missing or wrong password, kEngineDamaged (3049),
  // kEngineNoTable (3078), kEngineUnknownFormat (3343), or another error with the engine's
  // text. A password that the header's key verifier confirms but that still does not open the
  // database means the file is damaged: kEngineUnknownFormat, not 3031. The password is kept
  // in memory only, for saving and re-keying.
  EngineError open(const QString& password = {});
  // Repairs the working copy in place after 3049 (with the password of the last open try);
  // then open() again.
  EngineError repair(const std::function<bool(qint64 rows)>& keepGoing = {});
  // The same, telling how many records there were and how many it rescued.
  struct RepairFigures {
    int rowsBefore = -1;         // -1: the damaged table could not even be counted
    qint64 highestNumber = 0;    // the highest record number the book gave out, 0 when unknown
    int rowsAfter = 0;
  };
  EngineError repair(RepairFigures& figures, const std::function<bool(qint64 rows)>& keepGoing = {});
  // Compacts the working copy into a scratch file (keeping the password), packs it beside
  // target and puts it in place of target only when complete. The book stays open.
  SaveResult save(const QString& target, const PackProgress& progress = {});
  // Books up to this size are compacted in memory for a save, bigger ones through a scratch file
  // beside the working copy (a test lowers it to reach that path).
  void setCompactInMemoryLimit(qint64 bytes) { compactInMemoryLimit_ = bytes; }
  // The pages of a plain book from this size of working copy on are checked on a second
  // connection beside the open and the first list; a smaller one on its own connection (a test
  // sets either to reach both ways). Even the smallest book is opened sooner with the check
  // beside it: a thread and a second connection cost less time than checking first.
  static constexpr qint64 kPageCheckBesideFrom = 0;
  void setPageCheckBesideFrom(qint64 bytes) { pageCheckBesideFrom_ = bytes; }
  // Sets a new password on the working copy; empty removes protection. The data file on disk
  // keeps its old password until the next save.
  EngineError changePassword(const QString& newPassword);
  // Closes the connection and deletes the working copy.
  void close();
  // Closes the connection and keeps the working copy with its registration, for the recovery
  // offer of the next start (SIGTERM, the end of the session). The book is then closed.
  void release();
  // Takes over the working copy of a registration left by a process that is gone (see
  // Recovery.h); then open() it as after unpack(). The registration becomes this process's.
  void adopt(const WorkingCopyRecord& record);
  // The data file this working copy belongs to (empty for a book never saved).
  const QString& bookPath() const { return bookPath_; }

  bool isOpen() const { return db_.isOpen(); }
  bool hasWorkingCopy() const { return !workingCopy_.isEmpty(); }
  bool isProtected() const { return !password_.isEmpty(); }
  // True when the data file's header can tell a wrong password from a damaged file; without
  // it, repeated "wrong password" answers may also mean damage.
  bool hasKeyVerifier() const { return headerKnown_ && header_.hasVerifier(); }
  const PackHeader& header() const { return header_; }
  const QString& workingCopy() const { return workingCopy_; }
  Database& db() { return db_; }
  // The list of the whole table, as ListRecords(db(), "txl") gives it, when the last open read
  // it while its pages were checked and nothing was written since; once (then false).
  bool takeFirstList(std::vector<ListItem>& out);

 private:
  class PagesCheckBeside;  // the page check on a worker thread (WorkingCopy.cpp)
  EngineError checkContents();
  // Waits until a page check started by the last open has let go of the working copy.
  void settleChecker();
  void registerWorkingCopy();
  // The same written on a kept thread beside what follows (the open); settleRecord() waits for it.
  void registerWorkingCopyBeside();
  void settleRecord();
  // Gives an adopted working copy that lies outside our scratch folders (and its journal) new
  // names in ours; the old names are returned for adopt to remove once the new ones are
  // registered (empty when nothing was moved).
  struct MovedFrom {
    QString copy;
    bool journal = false;
  };
  MovedFrom moveIntoScratchFolder();
  std::unique_ptr<PagesCheckBeside> checker_;
  std::unique_ptr<PagesCheckBeside> unpackedChecker_;  // started by unpack(), for the next open()
  std::shared_ptr<JobDone> recordWritten_;  // the registration being written beside
  Database db_;
  std::vector<ListItem> firstList_;
  bool firstListRead_ = false;
  int firstListChanges_ = 0;
  CipherSettings cipher_;  // of the working copy (a book saved now may use newer ones)
  QString workingCopy_;
  QString password_;
  PackHeader header_;
  bool headerKnown_ = false;  // false for a new book: nothing on disk tells us anything yet
  // The verifier of password_, made once for the saves of a session.
  QByteArray verifierSalt_, verifier_;
  QString bookPath_;
  qint64 compactInMemoryLimit_ = Database::kCompactInMemoryLimit;
  qint64 pageCheckBesideFrom_ = kPageCheckBesideFrom;
  // A book of this many bytes has its pages checked beside its open rather than before it.
  bool checksBeside(qint64 bytes) const { return pageCheckBesideFrom_ <= 0 || bytes >= pageCheckBesideFrom_; }
};

}  // namespace notes
