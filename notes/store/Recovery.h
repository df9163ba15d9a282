#pragma once
// Crash recovery. Each working copy is registered beside itself in "<working copy>.owner": the
// book's path, the process that works on it (with the boot and the process's start time, so a
// reused process number is not taken for the owner), when it was made, and what opening it
// again needs (protected or not, the cipher settings). The registration goes when the book is
// closed; after kill -9, a crash, a power cut or SIGTERM it stays, and the next start finds the
// working copy and offers it back.
//
// Working copies live in this user's scratch folder inside the temporary folder (see
// ScratchFolder()); older builds left them directly in the temporary folder, where the scan
// still finds them.

#include <QDateTime>
#include <QString>
#include <vector>

#include "notes/store/engine/Database.h"

namespace notes {

struct WorkingCopyRecord {
  QString workingCopy;
  QString bookPath;  // the data file it belongs to; empty for a book never saved
  qint64 pid = 0;
  QString bootId;
  qint64 processStart = 0;  // the owner's start time since boot, in clock ticks
  QDateTime created;        // UTC
  bool encrypted = false;
  CipherSettings cipher;
};

// "orvik-notes-<uid>": the name of this user's scratch folder in the temporary folder. When that
// name is taken by something not fit for it, a folder "orvik-notes-<uid>-XXXXXX" of our own is
// made beside it instead.
QString ScratchFolderName();
// True when path is a real folder (not a link) that this user owns and no one else may enter.
bool IsPrivateFolder(const QString& path);

// The registration file of a working copy.
QString WorkingCopyRecordPath(const QString& workingCopy);

// A record of this process for workingCopy.
WorkingCopyRecord MakeWorkingCopyRecord(const QString& workingCopy, const QString& bookPath, bool encrypted,
                                        const CipherSettings& cipher);
// Written beside the working copy (replacing the old one in one step); false when it cannot be.
bool WriteWorkingCopyRecord(const WorkingCopyRecord& record);
bool ReadWorkingCopyRecord(const QString& recordPath, WorkingCopyRecord& out);
void RemoveWorkingCopyRecord(const QString& workingCopy);

// True while the process of the record still runs (same boot, same process start).
bool OwnerIsRunning(const WorkingCopyRecord& record);

// Working copies whose process is gone, newest first: those in this user's scratch folders and
// those older builds left in the temporary folder itself (there only files of this user's are
// believed). Registrations whose working copy is missing are removed on the way.
std::vector<WorkingCopyRecord> FindOrphanedWorkingCopies();

// Deletes a working copy with everything kept beside it (journal, scratch files, registration).
void DiscardWorkingCopy(const WorkingCopyRecord& record);

}  // namespace notes
