#pragma once
// xBase tables (dBASE III/IV/5, FoxPro 2.x, Visual FoxPro) with their memo files: our own
// reader and writer. Text is stored in a code page named by the language-driver byte; we write
// the legacy code page (GBK or Big5) and measure and cut by its bytes, never inside a character.

#include <QByteArray>
#include <QSaveFile>
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

#include "notes/exchange/formats/SourceTable.h"
#include "notes/store/engine/EngineError.h"

namespace notes {

enum class MemoFormat { None, Dbase3, Dbase4, Fox };

// The table of a .dbf file's bytes with its memo file's bytes (empty when there is none).
// Damaged input never reads out of bounds: what cannot be read is null, and a header that does
// not hold together gives 3343.
EngineError ReadXbaseBytes(const QByteArray& dbf, const QByteArray& memo, MemoFormat memoFormat,
                           SourceTable& out);

struct XbaseReadInfo {
  qint64 promised = 0;  // records the header promises
  qint64 read = 0;      // records the file holds
  bool truncated = false;  // fewer than promised: the file was cut short
  QString encoding;        // the code page the text was read in
};

// Reads path and the memo file beside it (.dbt or .fpt, in any letter case). encoding, when
// given, overrides the code page of the language-driver byte.
EngineError ReadXbaseFile(const QString& path, SourceTable& out);
EngineError ReadXbaseFile(const QString& path, SourceTable& out, const QString& encoding, XbaseReadInfo* info);
EngineError ReadXbaseBytes(const QByteArray& dbf, const QByteArray& memo, MemoFormat memoFormat, SourceTable& out,
                           const QString& encoding, XbaseReadInfo* info);

// A table read record by record from its file and memo file, so a large one is never held
// whole. The same values as ReadXbaseFile.
class XbaseTableReader {
 public:
  XbaseTableReader();
  ~XbaseTableReader();
  EngineError open(const QString& path, const QString& encoding = {});
  const std::vector<SourceColumn>& columns() const;
  // The next record that is not deleted; false at the end.
  bool next(std::vector<QVariant>& row);
  const XbaseReadInfo& info() const;
  qint64 position() const;
  qint64 size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Dbase3: a dBASE III table (version 0x83, .dbt memo of 512-byte blocks ended by 0x1A 0x1A),
// which holds text memos only; Dbase: dBASE IV (0x8B); Fox: FoxPro (0xF5, .fpt).
enum class XbaseFlavor { Dbase3, Dbase, Fox };

struct XbaseField {
  QString name;     // cut to 10 bytes of the code page and made unique on writing
  char type = 'C';  // 'C' text, 'M' text memo, 'B' binary memo (dBASE), 'G' binary memo (FoxPro)
  int length = 10;  // for 'C': 1..254 bytes
};

// A row for the writer: QString values for C and M, QByteArray for B and G; null for nothing.
using XbaseRow = std::vector<QVariant>;

struct XbaseImage {
  QByteArray dbf;
  QByteArray memo;  // empty when the table has no memo field
  int unencodable = 0;  // characters the code page cannot hold (written as "?")
};

// The bytes of a table: dBASE gives version 0x8B with a dBASE IV memo (.dbt), FoxPro version
// 0xF5 with a FoxPro memo (.fpt); without memo fields version 0x03.
XbaseImage WriteXbaseBytes(XbaseFlavor flavor, const std::vector<XbaseField>& fields,
                           const std::vector<XbaseRow>& rows);

// The bytes of a table's parts, record by record.
class XbaseEncoder {
 public:
  XbaseEncoder(XbaseFlavor flavor, const std::vector<XbaseField>& fields);
  QByteArray header(quint32 rows) const;
  // The first block of the memo file, naming the next free block (after the memos so far).
  QByteArray memoHeader() const;
  // One record; its memos are appended to memo.
  QByteArray record(const XbaseRow& row, QByteArray& memo);
  bool hasMemo() const { return hasMemo_; }
  int unencodable() const { return unencodable_; }

 private:
  XbaseFlavor flavor_;
  std::vector<XbaseField> fields_;
  std::vector<int> lengths_;
  bool hasMemo_ = false;
  int headerLength_ = 0, recordLength_ = 0, blockSize_ = 512;
  qint64 memoSize_ = 0;
  int unencodable_ = 0;
};

// A table written row by row; the files replace the old ones only on commit().
class XbaseWriter {
 public:
  EngineError open(const QString& path, XbaseFlavor flavor, const std::vector<XbaseField>& fields);
  EngineError add(const XbaseRow& row);
  EngineError commit();
  void cancel();  // nothing is written
  int unencodable() const { return encoder_ ? encoder_->unencodable() : 0; }

 private:
  std::optional<XbaseEncoder> encoder_;
  std::optional<QSaveFile> table_, memo_;
  quint32 rows_ = 0;
};

// Writes path and, when needed, its memo file (".dbt" / ".fpt" beside it); each file replaces
// the old one only once complete.
EngineError WriteXbaseFile(const QString& path, XbaseFlavor flavor, const std::vector<XbaseField>& fields,
                           const std::vector<XbaseRow>& rows, int* unencodable = nullptr);

// Characters of text the legacy code page cannot hold.
int UnencodableCount(const QString& text);

// The memo file's path for a table path and flavor.
QString XbaseMemoPath(const QString& path, XbaseFlavor flavor);

// The ten-byte field names a writer gives to names (cut, made unique), as Unicode text.
QStringList XbaseFieldNames(const QStringList& names);

}  // namespace notes
