#include "notes/exchange/formats/XbaseFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <array>
#include <functional>
#include <cstring>
#include <optional>

#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"

namespace notes {

namespace {

quint32 le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}
quint16 le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return quint16(u[0] | u[1] << 8);
}
quint32 be32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return quint32(u[3]) | quint32(u[2]) << 8 | quint32(u[1]) << 16 | quint32(u[0]) << 24;
}
void putLe32(QByteArray& b, qsizetype at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}
void putLe16(QByteArray& b, qsizetype at, quint16 v) {
  b[at] = char(v);
  b[at + 1] = char(v >> 8);
}
void putBe32(QByteArray& b, qsizetype at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * (3 - i)));
}

// The language-driver byte's code page; unknown or 0 means the legacy code page.
const char* CodePageForDriver(unsigned char ldid) {
  switch (ldid) {
    case 0x7A:
    case 0x4D:
      return "GBK";
    case 0x78:
    case 0x4F:
      return "Big5";
    case 0x01:
      return "IBM437";
    case 0x02:
      return "IBM850";
    case 0x03:
    case 0x57:
      return "windows-1252";
    case 0x7D:
      return "windows-1255";
    case 0x7E:
      return "windows-1256";
    case 0xC8:
      return "windows-1250";
    case 0xC9:
      return "windows-1251";
    case 0xCB:
      return "windows-1253";
    case 0xCA:
      return "windows-1254";
    default:
      return nullptr;
  }
}

class TextDecoder {
 public:
  TextDecoder(unsigned char ldid, const QString& forced) {
    QByteArray name = forced.toLatin1();
    if (name.isEmpty()) name = CodePageForDriver(ldid);
    if (name.compare("GBK", Qt::CaseInsensitive) == 0) name = "GB18030";  // holds GBK and more
    if (!name.isEmpty()) {
      decoder_ = QStringDecoder(name.constData(), QStringConverter::Flag::Stateless);
      valid_ = decoder_.isValid();
    }
    encoding_ = valid_ ? QString::fromLatin1(name) : QString::fromLatin1(CodePageName(CurrentCodePage()));
  }
  const QString& encoding() const { return encoding_; }
  QString operator()(QByteArrayView bytes) {
    if (valid_) return decoder_.decode(bytes);
    return FromLegacy(bytes.toByteArray());
  }

 private:
  QStringDecoder decoder_;
  bool valid_ = false;
  QString encoding_;
};

MemoFormat MemoFormatForVersion(unsigned char version) {
  switch (version) {
    case 0x83:
      return MemoFormat::Dbase3;
    case 0x8B:
    case 0x8E:
    case 0x7B:
      return MemoFormat::Dbase4;
    case 0xF5:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0xFB:
      return MemoFormat::Fox;
    default:
      return MemoFormat::None;
  }
}

// The bytes of memo block `block`; text tells a text memo from a binary one where the file says.
QByteArray ReadMemo(const QByteArray& memo, MemoFormat format, quint32 block) {
  if (block == 0 || memo.size() < 32) return {};
  const qsizetype size = memo.size();
  auto untilEof = [&](qsizetype from) -> QByteArray {
    if (from >= size) return {};
    qsizetype end = memo.indexOf('\x1A', from);
    if (end < 0) end = size;
    return memo.mid(from, end - from);
  };
  switch (format) {
    case MemoFormat::None:
      return {};
    case MemoFormat::Dbase3: {
      const qint64 at = qint64(block) * 512;
      return at < size ? untilEof(qsizetype(at)) : QByteArray();
    }
    case MemoFormat::Dbase4: {
      quint32 blockSize = le16(memo.constData() + 20);
      if (blockSize == 0) blockSize = 512;
      const qint64 at = qint64(block) * blockSize;
      if (at + 8 > size) return {};
      const char* p = memo.constData() + at;
      if (quint8(p[0]) == 0xFF && quint8(p[1]) == 0xFF && p[2] == 0x08 && p[3] == 0x00) {
        const quint32 len = le32(p + 4);
        if (len < 8) return {};
        const qint64 n = std::min<qint64>(qint64(len) - 8, size - at - 8);
        return memo.mid(qsizetype(at + 8), qsizetype(n));
      }
      return untilEof(qsizetype(at));
    }
    case MemoFormat::Fox: {
      quint32 blockSize = quint32(quint8(memo[6])) << 8 | quint8(memo[7]);
      if (blockSize == 0) blockSize = 64;
      const qint64 at = qint64(block) * blockSize;
      if (at + 8 > size) return {};
      const quint32 len = be32(memo.constData() + at + 4);
      const qint64 n = std::min<qint64>(len, size - at - 8);
      return memo.mid(qsizetype(at + 8), qsizetype(n));
    }
  }
  return {};
}

struct FieldDesc {
  QString name;
  char type;
  int offset;  // within the record, after the deletion flag
  int length;
  int decimals;
};

ColumnKind KindFor(char type, int length, unsigned char version) {
  switch (type) {
    case 'C':
      return ColumnKind::Text;
    case 'M':
      return ColumnKind::Memo;
    case 'N':
    case 'F':
    case 'I':
    case 'Y':
    case 'O':
    case '+':
      return ColumnKind::Number;
    case 'B':
      return (version == 0x30 || version == 0x31 || version == 0x32) && length == 8 ? ColumnKind::Number
                                                                                    : ColumnKind::LongBinary;
    case 'D':
    case 'T':
    case '@':
      return ColumnKind::Date;
    case 'L':
      return ColumnKind::Boolean;
    case 'G':
    case 'P':
    case 'W':
      return ColumnKind::LongBinary;
    default:
      return ColumnKind::Text;
  }
}

quint32 MemoBlock(QByteArrayView raw) {
  if (raw.size() == 4) return le32(raw.data());
  bool ok = false;
  const quint32 v = QString::fromLatin1(raw).trimmed().toUInt(&ok);
  return ok ? v : 0;
}

}  // namespace

EngineError ReadXbaseBytes(const QByteArray& dbf, const QByteArray& memo, MemoFormat memoFormat,
                           SourceTable& out) {
  return ReadXbaseBytes(dbf, memo, memoFormat, out, {}, nullptr);
}

namespace {

// A table's header: its fields and columns, record layout and code page.
struct XbaseHeader {
  unsigned char version = 0;
  quint32 recordCount = 0;
  int headerLength = 0, recordLength = 0;
  std::vector<FieldDesc> fields;
  std::vector<SourceColumn> columns;
};

// Reads the header from the table's first bytes (at least headerLength of them).
bool ParseXbaseHeader(const QByteArray& dbf, TextDecoder& decode, XbaseHeader& h) {
  if (dbf.size() < 33) return false;
  const char* d = dbf.constData();
  h.version = quint8(d[0]);
  h.recordCount = le32(d + 4);
  h.headerLength = le16(d + 8);
  h.recordLength = le16(d + 10);
  const unsigned char version = h.version;
  const int headerLength = h.headerLength, recordLength = h.recordLength;
  if (headerLength < 33 || headerLength > dbf.size() || recordLength < 1) return false;
  std::vector<FieldDesc>& fields = h.fields;
  int offset = 0;
  for (int at = 32; at + 32 <= headerLength && d[at] != 0x0D; at += 32) {
    const char* f = d + at;
    const int nameLength = int(qstrnlen(f, 11));
    FieldDesc fd;
    fd.name = decode(QByteArrayView(f, nameLength)).trimmed();
    fd.type = char(QChar::toUpper(uchar(f[11])));
    fd.length = quint8(f[16]);
    fd.decimals = quint8(f[17]);
    if (fd.type == 'C' && version != 0x30 && version != 0x31)
      fd.length |= quint8(f[17]) << 8;  // Clipper/FoxPro long text
    // A field of no bytes holds nothing; many of them in a one-byte record would make every byte
    // of the file thousands of empty values.
    if (fd.length == 0) return false;
    fd.offset = offset;
    offset += fd.length;
    if (offset + 1 > recordLength) return false;
    if (fd.name.isEmpty()) fd.name = QStringLiteral("F%1").arg(fields.size() + 1);
    fields.push_back(fd);
  }
  if (fields.empty()) return false;
  // Columns are mapped by name: a repeated name (a damaged or careless header) is numbered.
  QSet<QString> seen;
  for (size_t i = 0; i < fields.size(); ++i) {
    QString& name = fields[i].name;
    if (seen.contains(name.toCaseFolded())) name = QStringLiteral("F%1").arg(i + 1);
    for (int n = 2; seen.contains(name.toCaseFolded()); ++n) name = QStringLiteral("F%1_%2").arg(i + 1).arg(n);
    seen.insert(name.toCaseFolded());
  }
  for (const FieldDesc& f : fields) h.columns.push_back({f.name, KindFor(f.type, f.length, version), f.length});
  return true;
}

// The values of one record (rec: its recordLength bytes, deletion flag first).
void DecodeRecord(const char* rec, const XbaseHeader& h, TextDecoder& decode, MemoFormat memoFormat,
                  const std::function<QByteArray(quint32)>& readMemo, qint64& memoBudget, std::vector<QVariant>& row) {
  const std::vector<FieldDesc>& fields = h.fields;
  const auto& out = h;
row.assign(fields.size(), QVariant());
  for (size_t c = 0; c < fields.size(); ++c) {
    const FieldDesc& f = fields[c];
    const QByteArrayView raw(rec + 1 + f.offset, f.length);
    const ColumnKind kind = out.columns[c].kind;
    QVariant v;
    switch (f.type) {
      case 'C': {
        QString s = decode(raw);
        while (!s.isEmpty() && (s.back() == u' ' || s.back() == QChar(0))) s.chop(1);
        if (!s.isEmpty()) v = s;
        break;
      }
      case 'N':
      case 'F': {
        const QString s = QString::fromLatin1(raw).trimmed();
        if (!s.isEmpty() && !s.startsWith(u'*')) v = s;
        break;
      }
      case 'D': {
        const QString s = QString::fromLatin1(raw).trimmed();
        const QDate date = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
        if (date.isValid())
          v = date.toString(Qt::ISODate);
        else if (!s.isEmpty() && s != QStringLiteral("00000000"))
          v = s;
        break;
      }
      case 'L': {
        const char ch = raw.isEmpty() ? ' ' : raw[0];
        // Logical values in the interface's words for yes and no, as Access Yes/No columns.
        if (ch == 'T' || ch == 't' || ch == 'Y' || ch == 'y')
          v = GetText(11592);
        else if (ch == 'F' || ch == 'f' || ch == 'N' || ch == 'n')
          v = GetText(11593);
        break;
      }
      case 'I':
        if (raw.size() == 4) v = QString::number(qint32(le32(raw.data())));
        break;
      case 'Y':
        if (raw.size() == 8) {
          qint64 x;
          std::memcpy(&x, raw.data(), 8);
          v = QString::number(double(x) / 10000.0, 'f', 4);
        }
        break;
      case 'T':
        if (raw.size() == 8) {
          const qint64 julian = qint32(le32(raw.data()));
          const qint64 ms = qint32(le32(raw.data() + 4));
          if (julian > 0) {
            const QDateTime t(QDate::fromJulianDay(julian), QTime(0, 0).addMSecs(int(ms % 86400000)));
            v = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
          }
        }
        break;
      default:
        if (kind == ColumnKind::Number && raw.size() == 8) {  // 'B' / 'O' doubles
          double x;
          std::memcpy(&x, raw.data(), 8);
          v = QString::number(x, 'g', 15);
        } else if (kind == ColumnKind::Memo || kind == ColumnKind::LongBinary) {
          QByteArray bytes = readMemo(MemoBlock(raw));
          if (bytes.size() > memoBudget) bytes.clear();
          memoBudget -= bytes.size();
          if (!bytes.isEmpty()) {
            if (kind == ColumnKind::Memo) {
              QString s = decode(bytes);
              if (memoFormat == MemoFormat::Dbase4 && s.endsWith(QChar(0x1F))) s.chop(1);
              v = s;
            } else {
              v = bytes;
            }
          }
        } else {
          QString s = decode(raw).trimmed();
          if (!s.isEmpty()) v = s;
        }
    }
    row[c] = v;
  }
}

}  // namespace

EngineError ReadXbaseBytes(const QByteArray& dbf, const QByteArray& memo, MemoFormat memoFormat, SourceTable& out,
                           const QString& encoding, XbaseReadInfo* info) {
  out.columns.clear();
  out.rows.clear();
  const EngineError bad{kEngineUnknownFormat, QStringLiteral("not an xBase table"), 0, ErrorCause::NotRecognised};
  if (dbf.size() < 33) return bad;
  TextDecoder decode{quint8(dbf[29]), encoding};
  XbaseHeader h;
  if (!ParseXbaseHeader(dbf, decode, h)) return bad;
  if (memoFormat == MemoFormat::None) memoFormat = MemoFormatForVersion(h.version);
  out.columns = h.columns;
  const qint64 available = (dbf.size() - h.headerLength) / h.recordLength;
  const qint64 count = std::min<qint64>(h.recordCount, available);
  if (info) {
    info->promised = h.recordCount;
    info->read = count;
    info->truncated = available < qint64(h.recordCount);
    info->encoding = decode.encoding();
  }
  out.rows.reserve(size_t(count));
  // Memos of a sound file never overlap, so together they are no larger than the memo file. A
  // hostile one can point every record at the same unterminated memo and make each copy the
  // rest of the file; past twice the file's size (and a little) memos read as null.
  qint64 memoBudget = 2 * qint64(memo.size()) + (1 << 20);
  const auto readMemo = [&](quint32 block) { return ReadMemo(memo, memoFormat, block); };
  for (qint64 r = 0; r < count; ++r) {
    const char* rec = dbf.constData() + h.headerLength + r * h.recordLength;
    if (rec[0] == '*') continue;  // deleted
    if (rec[0] == 0x1A) break;
    std::vector<QVariant> row;
    DecodeRecord(rec, h, decode, memoFormat, readMemo, memoBudget, row);
    out.rows.push_back(std::move(row));
  }
  return {};
}

// ---- record by record from the files

struct XbaseTableReader::Impl {
  QFile dbf, memo;
  XbaseHeader header;
  std::optional<TextDecoder> decode;
  MemoFormat memoFormat = MemoFormat::None;
  quint32 memoBlockSize = 512;
  qint64 memoBudget = 0;
  qint64 next = 0, count = 0;
  XbaseReadInfo info;

  // One memo, read from the memo file where it starts.
  QByteArray readMemo(quint32 block) {
    if (block == 0 || !memo.isOpen()) return {};
    const qint64 size = memo.size();
    auto untilEof = [&](qint64 from) {
      QByteArray out;
      if (!memo.seek(from)) return out;
      while (out.size() <= memoBudget) {
        const QByteArray chunk = memo.read(4096);
        if (chunk.isEmpty()) break;
        const qsizetype end = chunk.indexOf('\x1A');
        if (end >= 0) return out + chunk.left(end);
        out += chunk;
      }
      return out;
    };
    switch (memoFormat) {
      case MemoFormat::None:
        return {};
      case MemoFormat::Dbase3:
        return untilEof(qint64(block) * 512);
      case MemoFormat::Dbase4: {
        const qint64 at = qint64(block) * memoBlockSize;
        if (at + 8 > size || !memo.seek(at)) return {};
        const QByteArray head = memo.read(8);
        if (head.size() == 8 && quint8(head[0]) == 0xFF && quint8(head[1]) == 0xFF && head[2] == 0x08 && head[3] == 0) {
          const quint32 len = le32(head.constData() + 4);
          if (len < 8) return {};
          return memo.read(std::min<qint64>(qint64(len) - 8, std::min<qint64>(size - at - 8, memoBudget + 1)));
        }
        return untilEof(at);
      }
      case MemoFormat::Fox: {
        const qint64 at = qint64(block) * memoBlockSize;
        if (at + 8 > size || !memo.seek(at)) return {};
        const QByteArray head = memo.read(8);
        if (head.size() < 8) return {};
        return memo.read(std::min<qint64>(be32(head.constData() + 4), std::min<qint64>(size - at - 8, memoBudget + 1)));
      }
    }
    return {};
  }
};

XbaseTableReader::XbaseTableReader() : d_(std::make_unique<Impl>()) {}
XbaseTableReader::~XbaseTableReader() = default;

EngineError XbaseTableReader::open(const QString& path, const QString& encoding) {
  d_ = std::make_unique<Impl>();
  Impl& d = *d_;
  const EngineError bad{kEngineUnknownFormat, QStringLiteral("not an xBase table"), 0, ErrorCause::NotRecognised};
  d.dbf.setFileName(path);
  if (!d.dbf.open(QIODevice::ReadOnly)) return FileError(d.dbf, kEngineUnknownFormat);
  QByteArray head = d.dbf.read(32);
  if (head.size() < 32) return bad;
  const int headerLength = le16(head.constData() + 8);
  head += d.dbf.read(std::max(0, headerLength - 32));
  d.decode.emplace(quint8(head[29]), encoding);
  if (!ParseXbaseHeader(head, *d.decode, d.header)) return bad;
  // The memo file the version byte names, as ReadXbaseFile picks it.
  const QFileInfo info(path);
  const MemoFormat expected = MemoFormatForVersion(d.header.version);
  const bool dbtFirst = expected == MemoFormat::Dbase3 || expected == MemoFormat::Dbase4;
  const std::array<const char*, 4> foxFirst{"fpt", "FPT", "dbt", "DBT"}, dbaseFirst{"dbt", "DBT", "fpt", "FPT"};
  for (const char* ext : dbtFirst ? dbaseFirst : foxFirst) {
    d.memo.setFileName(info.dir().filePath(info.completeBaseName() + u'.' + QLatin1String(ext)));
    if (d.memo.open(QIODevice::ReadOnly)) {
      if (ext[0] == 'f' || ext[0] == 'F') d.memoFormat = MemoFormat::Fox;
      else d.memoFormat = d.header.version == 0x83 ? MemoFormat::Dbase3 : MemoFormat::Dbase4;
      const QByteArray mh = d.memo.read(32);
      if (d.memoFormat == MemoFormat::Fox && mh.size() >= 8) d.memoBlockSize = quint32(quint8(mh[6])) << 8 | quint8(mh[7]);
      if (d.memoFormat == MemoFormat::Dbase4 && mh.size() >= 22) d.memoBlockSize = le16(mh.constData() + 20);
      if (d.memoBlockSize == 0) d.memoBlockSize = d.memoFormat == MemoFormat::Fox ? 64 : 512;
      break;
    }
  }
  d.memoBudget = 2 * d.memo.size() + (1 << 20);
  const qint64 available = (d.dbf.size() - d.header.headerLength) / d.header.recordLength;
  d.count = std::min<qint64>(d.header.recordCount, available);
  d.info.promised = d.header.recordCount;
  d.info.read = d.count;
  d.info.truncated = available < qint64(d.header.recordCount);
  d.info.encoding = d.decode->encoding();
  d.dbf.seek(d.header.headerLength);
  return {};
}

const std::vector<SourceColumn>& XbaseTableReader::columns() const { return d_->header.columns; }
const XbaseReadInfo& XbaseTableReader::info() const { return d_->info; }
qint64 XbaseTableReader::position() const { return d_->dbf.isOpen() ? d_->dbf.pos() : 0; }
qint64 XbaseTableReader::size() const { return d_->dbf.isOpen() ? d_->dbf.size() : 0; }

bool XbaseTableReader::next(std::vector<QVariant>& row) {
  Impl& d = *d_;
  while (d.next < d.count) {
    const QByteArray rec = d.dbf.read(d.header.recordLength);
    ++d.next;
    if (rec.size() < d.header.recordLength || rec[0] == 0x1A) break;
    if (rec[0] == '*') continue;  // deleted
    DecodeRecord(rec.constData(), d.header, *d.decode, d.memoFormat,
                 [&](quint32 block) {
                   QByteArray m = d.readMemo(block);
                   return m;
                 },
                 d.memoBudget, row);
    return true;
  }
  d.next = d.count;
  return false;
}

EngineError ReadXbaseFile(const QString& path, SourceTable& out) { return ReadXbaseFile(path, out, {}, nullptr); }

EngineError ReadXbaseFile(const QString& path, SourceTable& out, const QString& encoding, XbaseReadInfo* readInfo) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return FileError(f, kEngineUnknownFormat);
  const QByteArray dbf = f.readAll();
  const QFileInfo info(path);
  QByteArray memo;
  MemoFormat format = MemoFormat::None;
  const QDir dir = info.dir();
  const QString base = info.completeBaseName();
  // The version byte says which memo file belongs to the table: a stale memo of the other kind
  // beside it (an earlier export in the other flavor) must not be read in its place.
  const MemoFormat expected = dbf.isEmpty() ? MemoFormat::None : MemoFormatForVersion(quint8(dbf[0]));
  const bool dbtFirst = expected == MemoFormat::Dbase3 || expected == MemoFormat::Dbase4;
  const std::array<const char*, 4> foxFirst{"fpt", "FPT", "dbt", "DBT"}, dbaseFirst{"dbt", "DBT", "fpt", "FPT"};
  for (const char* ext : dbtFirst ? dbaseFirst : foxFirst) {
    QFile m(dir.filePath(base + u'.' + QLatin1String(ext)));
    if (m.open(QIODevice::ReadOnly)) {
      memo = m.readAll();
      if (ext[0] == 'f' || ext[0] == 'F')
        format = MemoFormat::Fox;
      else
        format = dbf.size() > 0 && quint8(dbf[0]) == 0x83 ? MemoFormat::Dbase3 : MemoFormat::Dbase4;
      break;
    }
  }
  EngineError e = ReadXbaseBytes(dbf, memo, format, out, encoding, readInfo);
  out.name = base;
  return e;
}

QStringList XbaseFieldNames(const QStringList& names) {
  QStringList out;
  QSet<QString> used;
  for (qsizetype i = 0; i < names.size(); ++i) {
    QString name = names[i].trimmed();
    name.replace(u' ', u'_');
    name = LegacyByteCut(name, 10);
    if (name.isEmpty()) name = QStringLiteral("F%1").arg(i + 1);
    // A cut can make two names alike: number the later ones within the ten bytes.
    for (int n = 1; used.contains(name.toCaseFolded()); ++n) {
      const QString suffix = QString::number(n);
      QString stem = names[i].trimmed();
      stem.replace(u' ', u'_');
      name = LegacyByteCut(stem, 10 - int(suffix.size())) + suffix;
    }
    used.insert(name.toCaseFolded());
    out << name;
  }
  return out;
}

XbaseEncoder::XbaseEncoder(XbaseFlavor flavor, const std::vector<XbaseField>& fields)
    : flavor_(flavor), fields_(fields) {
  for (const XbaseField& f : fields_) {
    const bool memoField = f.type != 'C';
    hasMemo_ = hasMemo_ || memoField;
    lengths_.push_back(memoField ? 10 : std::clamp(f.length, 1, 254));
  }
  headerLength_ = 32 + 32 * int(fields_.size()) + 1;
  recordLength_ = 1;
  for (int l : lengths_) recordLength_ += l;
  blockSize_ = flavor_ == XbaseFlavor::Fox ? 64 : 512;
  memoSize_ = hasMemo_ ? 512 : 0;
}

QByteArray XbaseEncoder::header(quint32 rows) const {
  const unsigned char version = !hasMemo_                       ? 0x03
                                : flavor_ == XbaseFlavor::Fox    ? 0xF5
                                : flavor_ == XbaseFlavor::Dbase3 ? 0x83
                                                                 : 0x8B;
  QByteArray dbf(headerLength_, '\0');
  dbf[0] = char(version);
  const QDate today = QDate::currentDate();
  dbf[1] = char(today.year() % 100);
  dbf[2] = char(today.month());
  dbf[3] = char(today.day());
  putLe32(dbf, 4, rows);
  putLe16(dbf, 8, quint16(headerLength_));
  putLe16(dbf, 10, quint16(recordLength_));
  dbf[29] = char(CurrentCodePage() == LegacyCodePage::Big5 ? 0x78 : 0x7A);
  QStringList names;
  for (const XbaseField& f : fields_) names << f.name;
  names = XbaseFieldNames(names);
  int offset = 1;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const qsizetype at = 32 + 32 * qsizetype(i);
    const QByteArray name = ToLegacy(names[qsizetype(i)]).left(10);
    std::memcpy(dbf.data() + at, name.constData(), size_t(name.size()));
    dbf[at + 11] = fields_[i].type;
    putLe32(dbf, at + 12, quint32(offset));
    dbf[at + 16] = char(lengths_[i]);
    offset += lengths_[i];
  }
  dbf[headerLength_ - 1] = 0x0D;
  return dbf;
}

QByteArray XbaseEncoder::memoHeader() const {
  QByteArray memo(512, '\0');
  const quint32 next = quint32(memoSize_ / blockSize_);
  if (flavor_ == XbaseFlavor::Dbase3) {
    putLe32(memo, 0, next);
    memo[16] = 0x03;
  } else if (flavor_ == XbaseFlavor::Fox) {
    putBe32(memo, 0, next);
    memo[6] = char(blockSize_ >> 8);
    memo[7] = char(blockSize_ & 0xFF);
  } else {
    putLe32(memo, 0, next);
    putLe16(memo, 20, quint16(blockSize_));
  }
  return memo;
}

QByteArray XbaseEncoder::record(const XbaseRow& row, QByteArray& memo) {
  // Memo file: a header block, then each memo in whole blocks.
  auto addMemo = [&](const QByteArray& data, bool text) -> quint32 {
    const quint32 block = quint32(memoSize_ / blockSize_);
    QByteArray entry;
    if (flavor_ == XbaseFlavor::Dbase3) {
      // dBASE III memos have no header of their own: the text runs to two end-of-file marks.
      entry = data + "\x1A\x1A";
    } else if (flavor_ == XbaseFlavor::Fox) {
      QByteArray head(8, '\0');
      putBe32(head, 0, text ? 1 : 0);
      putBe32(head, 4, quint32(data.size()));
      entry = head + data;
    } else {
      QByteArray head(8, '\0');
      head[0] = char(0xFF);
      head[1] = char(0xFF);
      head[2] = 0x08;
      putLe32(head, 4, quint32(data.size() + 8));  // dBASE IV counts the block header
      entry = head + data + '\x1F';                // readers that take the length as data length stop here
    }
    entry.append((blockSize_ - entry.size() % blockSize_) % blockSize_, '\0');
    memo += entry;
    memoSize_ += entry.size();
    return block;
  };
  QByteArray rec(recordLength_, ' ');
  int at = 1;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const QVariant v = i < row.size() ? row[i] : QVariant();
    const int len = lengths_[i];
    if (fields_[i].type == 'C') {
      const QString kept = LegacyByteCut(ValueText(v), len);
      unencodable_ += UnencodableCount(kept);
      const QByteArray bytes = ToLegacy(kept).left(len);
      std::memcpy(rec.data() + at, bytes.constData(), size_t(bytes.size()));
    } else {
      QByteArray data;
      const bool text = fields_[i].type == 'M';
      if (text) {
        data = ToLegacy(ValueText(v));
        unencodable_ += UnencodableCount(ValueText(v));
      } else if (v.typeId() == QMetaType::QByteArray) {
        data = v.toByteArray();
      }
      if (!data.isEmpty()) {
        const QByteArray ptr = QByteArray::number(addMemo(data, text)).rightJustified(10, ' ');
        std::memcpy(rec.data() + at, ptr.constData(), 10);
      }
    }
    at += len;
  }
  return rec;
}

XbaseImage WriteXbaseBytes(XbaseFlavor flavor, const std::vector<XbaseField>& fields,
                           const std::vector<XbaseRow>& rows) {
  XbaseEncoder enc(flavor, fields);
  XbaseImage image;
  image.dbf = enc.header(quint32(rows.size()));
  QByteArray memo;
  for (const XbaseRow& row : rows) image.dbf += enc.record(row, memo);
  image.dbf += '\x1A';
  if (enc.hasMemo()) image.memo = enc.memoHeader() + memo;
  image.unencodable = enc.unencodable();
  return image;
}

QString XbaseMemoPath(const QString& path, XbaseFlavor flavor) {
  const QFileInfo info(path);
  return info.dir().filePath(info.completeBaseName() +
                             (flavor == XbaseFlavor::Fox ? QStringLiteral(".fpt") : QStringLiteral(".dbt")));
}

int UnencodableCount(const QString& text) {
  if (text.isEmpty()) return 0;
  for (QChar c : text)
    if (c.unicode() >= 0x80) {
      const QByteArray bytes = ToLegacy(text);
      return int(bytes.count('?') - text.count(u'?'));
    }
  return 0;
}

EngineError WriteXbaseFile(const QString& path, XbaseFlavor flavor, const std::vector<XbaseField>& fields,
                           const std::vector<XbaseRow>& rows, int* unencodable) {
  XbaseWriter writer;
  if (EngineError e = writer.open(path, flavor, fields)) return e;
  for (const XbaseRow& row : rows)
    if (EngineError e = writer.add(row)) return e;
  if (unencodable) *unencodable = writer.unencodable();
  return writer.commit();
}

EngineError XbaseWriter::open(const QString& path, XbaseFlavor flavor, const std::vector<XbaseField>& fields) {
  encoder_.emplace(flavor, fields);
  rows_ = 0;
  table_.emplace(path);
  if (!table_->open(QIODevice::WriteOnly)) return FileError(*table_);
  table_->write(encoder_->header(0));  // the count is written once it is known
  if (encoder_->hasMemo()) {
    memo_.emplace(XbaseMemoPath(path, flavor));
    if (!memo_->open(QIODevice::WriteOnly)) return FileError(*memo_);
    memo_->write(encoder_->memoHeader());
  }
  return {};
}

EngineError XbaseWriter::add(const XbaseRow& row) {
  QByteArray memo;
  const QByteArray rec = encoder_->record(row, memo);
  if (table_->write(rec) != rec.size()) return FileError(*table_);
  if (!memo.isEmpty() && memo_->write(memo) != memo.size()) return FileError(*memo_);
  ++rows_;
  return {};
}

EngineError XbaseWriter::commit() {
  // Both files are written in full before either replaces its old one, so a failure (a full
  // disk, a name that cannot be written) never pairs a new memo file with an old table.
  table_->write("\x1A", 1);
  if (!table_->seek(0) || table_->write(encoder_->header(rows_)) < 0) return FileError(*table_);
  if (memo_ && (!memo_->seek(0) || memo_->write(encoder_->memoHeader()) < 0))
    return FileError(*memo_);
  if (memo_ && !memo_->commit()) return FileError(*memo_);
  if (!table_->commit()) return FileError(*table_);
  return {};
}

void XbaseWriter::cancel() {
  if (memo_) memo_->cancelWriting();
  if (table_) table_->cancelWriting();
  memo_.reset();
  table_.reset();
}

}  // namespace notes
