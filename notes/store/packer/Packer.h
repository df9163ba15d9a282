#pragma once
// Packing and unpacking data files. A packed file is a zstd skippable frame holding our header,
// followed by one ordinary zstd frame with a content checksum, so `zstd -d` on a data file
// yields the database file itself (see docs/file-format.md).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "notes/store/engine/ErrorCause.h"

namespace notes {

// No book comes near this unpacked size (a book of 100,000 records is some 45 MB, and the old
// engine held 2 GB at most): a header that claims more is refused before anything is written,
// so a small crafted file cannot fill the temporary folder.
constexpr uint64_t kMaxUnpackedSize = uint64_t(8) << 30;

struct PackHeader {
  static constexpr uint16_t kFormatVersion1 = 1;  // read only: no checksum, SQLCipher 3 settings
  static constexpr uint16_t kFormatVersion = 2;   // checksummed, written from now on
  static constexpr uint8_t kEngineSqlCipher3 = 1;  // SQLite 3 file, SQLCipher 3 when encrypted
  static constexpr uint8_t kEngineSqlCipher4 = 2;  // SQLite 3 file, SQLCipher 4 defaults when encrypted
  // What a reader accepts; anything outside was not written by us and is refused unread.
  static constexpr uint32_t kMaxKdfIter = 256000;  // SQLCipher 4's default, the most we write
  static constexpr uint32_t kMinPageSize = 512;
  static constexpr uint32_t kMaxPageSize = 65536;
  static constexpr int kVerifierSaltSize = 16;
  static constexpr int kVerifierSize = 32;

  uint16_t formatVersion = kFormatVersion;
  uint8_t engine = kEngineSqlCipher4;
  bool encrypted = false;
  // SQLCipher keeps these outside the file; an encrypted book opens only with the same ones.
  uint32_t kdfIter = 256000;
  uint32_t cipherPageSize = 4096;
  uint64_t unpackedSize = 0;  // filled in by CompFile
  // Key verifier of an encrypted book (format 2; both empty when absent): a salted PBKDF2 of
  // the password, so a wrong password can be told from a damaged database.
  QByteArray verifierSalt;
  QByteArray verifier;

  bool hasVerifier() const { return verifier.size() == kVerifierSize && verifierSalt.size() == kVerifierSaltSize; }
};

// Called on the caller's thread with the percentage done, 0 to 100.
using PackProgress = std::function<void(int percent)>;

struct PackResult {
  bool ok = false;
  // True when the failure was in writing the output (disk full, no permission), not in the
  // input: a message about the disk, not about a damaged file.
  bool outputFailed = false;
  QString error;  // what went wrong, for a message or a log; empty on success
  ErrorCause cause = ErrorCause::None;  // the same in the user's terms, where it is known
  PackHeader header;
};

// Packs inputPath into outputPath at the given zstd level (9 for a plain book, the fastest one
// for a protected one). The output is written beside itself and put in place only when
// complete: on failure an existing outputPath is left exactly as it was.
PackResult CompFile(const QString& outputPath, const QString& inputPath, int level, const PackHeader& header,
                    const PackProgress& progress = {});

// The same for a database file's bytes in memory (a save's compacted copy).
PackResult CompData(const QString& outputPath, const char* data, qint64 size, int level, const PackHeader& header,
                    const PackProgress& progress = {});

// Unpacks inputPath into outputPath. The output appears only when the whole frame decoded and
// its checksum matched; a damaged, truncated or foreign file leaves no output (so it is
// shorter than 2 bytes, which is how callers have always told a failed unpack).
// unpacked, when given, is called with the header and the whole unpacked bytes of a file unpacked
// in one pass (see below), after they checked out and before they are written: a caller may start
// reading them at once.
using UnpackedBytes = std::function<void(const PackHeader& header, const QByteArray& bytes)>;
PackResult DecompFile(const QString& outputPath, const QString& inputPath, const PackProgress& progress = {},
                      const UnpackedBytes& unpacked = {});
// Files up to this size (packed and unpacked) are unpacked in one pass in memory, bigger ones a
// piece at a time. A test lowers it to reach the second way; 0 restores the default.
void SetOnePassUnpackLimit(qint64 bytes);

// The header frame CompFile writes in front of the data frame (format 2, checksummed).
QByteArray EncodePackHeader(const PackHeader& header);

// Reads only the header of a packed file (checked as DecompFile checks it).
PackResult ReadPackHeader(const QString& inputPath);

// The file layer under CompFile: every create, write, sync and rename of a packed file goes
// through it, and each one's result is checked (the new file and its folder are synced before
// the save counts as done). A test installs a hook that makes any one of them fail with an
// errno (ENOSPC, EIO, EACCES) and sees the old file survive. Not for production use.
enum class FileOp { Create, Write, Sync, Rename, SyncFolder };
using FileFaultHook = std::function<int(FileOp op)>;  // errno to fail the operation with, or 0
void SetFileFaultHook(FileFaultHook hook);

}  // namespace notes
