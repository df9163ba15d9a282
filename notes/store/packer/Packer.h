#pragma once
// Packing and unpacking data files. A packed file is a zstd skippable frame holding our header,
// followed by one ordinary zstd frame with a content checksum, so `zstd -d` on a data file
// yields the database file itself (see docs/file-format.md).

#include <QString>
#include <cstdint>
#include <functional>

namespace notes {

struct PackHeader {
  static constexpr uint16_t kFormatVersion = 1;
  static constexpr uint8_t kEngineSqlCipher3 = 1;  // SQLite 3 file, SQLCipher 3 when encrypted

  uint16_t formatVersion = kFormatVersion;
  uint8_t engine = kEngineSqlCipher3;
  bool encrypted = false;
  // SQLCipher keeps these outside the file; an encrypted book opens only with the same ones.
  uint32_t kdfIter = 64000;
  uint32_t cipherPageSize = 4096;
  uint64_t unpackedSize = 0;  // filled in by CompFile
};

// Called on the caller's thread with the percentage done, 0 to 100.
using PackProgress = std::function<void(int percent)>;

struct PackResult {
  bool ok = false;
  QString error;  // what went wrong, for a message or a log; empty on success
  PackHeader header;
};

// Packs inputPath into outputPath at the given zstd level (9 for a plain book, the fastest one
// for a protected one). The output is written beside itself and put in place only when
// complete: on failure an existing outputPath is left exactly as it was.
PackResult CompFile(const QString& outputPath, const QString& inputPath, int level, const PackHeader& header,
                    const PackProgress& progress = {});

// Unpacks inputPath into outputPath. The output appears only when the whole frame decoded and
// its checksum matched; a damaged, truncated or foreign file leaves no output (so it is
// shorter than 2 bytes, which is how callers have always told a failed unpack).
PackResult DecompFile(const QString& outputPath, const QString& inputPath, const PackProgress& progress = {});

// Reads only the header of a packed file.
PackResult ReadPackHeader(const QString& inputPath);

}  // namespace notes
