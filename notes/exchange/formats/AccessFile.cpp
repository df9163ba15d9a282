#include "notes/exchange/formats/AccessFile.h"

#include "notes/shell/Language.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include "notes/exchange/formats/MdbStream.h"

namespace notes {

namespace ms = mdbstream;

namespace {
QString& readerOverride() {
  static QString path;
  return path;
}
int& readerTimeout() {
  static int ms = 60000;
  return ms;
}

// Reads the header; false (with error set) when the stream is not ours or reports a failure.
bool ReadHeader(QDataStream& s, EngineError& error) {
  quint32 magic = 0, version = 0;
  qint32 status = 0;
  s >> magic >> version >> status;
  if (s.status() != QDataStream::Ok || magic != ms::kMagic || version != ms::kVersion) {
    error = {kEngineDamaged, QStringLiteral("the Access reader gave no usable answer"), 0, ErrorCause::Damaged};
    return false;
  }
  if (status != 0) {
    QString text;
    s >> text;
    error = {
        status == 3343 || status == 3078 || status == 3049 || status == 3031 ? status : int(kEngineOther),
        text, 0};
    return false;
  }
  return true;
}

EngineError readerMissing(const QString& program) {
  return {kAccessReaderMissing, GetText(12870, QDir::toNativeSeparators(program)), 0};
}

// The reader was there when looked for but did not start: gone since, or not startable (no right
// to run it, not a program for this machine, no memory): the system's reason, as Qt reports it.
EngineError readerNotStarted(const QProcess& child, const QString& program) {
  return {kEngineOther, child.errorString(), 0,
          QFileInfo::exists(program) ? ErrorCause::ReaderNotStarted : ErrorCause::ReaderMissing};
}

EngineError RunReader(const QStringList& args, QByteArray& output) {
  const QString program = AccessReaderPath();
  if (!QFileInfo(program).isExecutable()) return readerMissing(program);
  QProcess child;
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.setStandardErrorFile(QProcess::nullDevice());
  child.start(program, args, QIODevice::ReadOnly);
  if (!child.waitForStarted(readerTimeout()))
    return readerNotStarted(child, program);
  QByteArray out;
  QDeadlineTimer deadline(readerTimeout());
  while (child.state() != QProcess::NotRunning) {
    if (deadline.hasExpired()) {
      child.kill();
      child.waitForFinished(5000);
      return {kEngineDamaged, QStringLiteral("reading the Access file took too long"), 0, ErrorCause::ReaderTimeout};
    }
    child.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
    out += child.readAllStandardOutput();
  }
  out += child.readAllStandardOutput();
  if (child.exitStatus() == QProcess::CrashExit)
    return {kEngineDamaged, QStringLiteral("the Access reader failed on this file"), 0, ErrorCause::Damaged};
  output = std::move(out);
  return {};
}

// The same, with the answer written to a file instead of held in memory.
EngineError RunReaderToFile(const QStringList& args, const QString& outputFile) {
  const QString program = AccessReaderPath();
  if (!QFileInfo(program).isExecutable()) return readerMissing(program);
  QProcess child;
  child.setStandardOutputFile(outputFile, QIODevice::Truncate);
  child.setStandardErrorFile(QProcess::nullDevice());
  child.start(program, args, QIODevice::ReadOnly);
  if (!child.waitForStarted(readerTimeout()))
    return readerNotStarted(child, program);
  if (!child.waitForFinished(readerTimeout())) {
    child.kill();
    child.waitForFinished(5000);
    return {kEngineDamaged, QStringLiteral("reading the Access file took too long"), 0, ErrorCause::ReaderTimeout};
  }
  if (child.exitStatus() == QProcess::CrashExit)
    return {kEngineDamaged, QStringLiteral("the Access reader failed on this file"), 0, ErrorCause::Damaged};
  return {};
}
}  // namespace

QString AccessReaderPath() {
  if (!readerOverride().isEmpty()) return readerOverride();
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("notes-mdb-read"));
}

void SetAccessReaderPath(const QString& path) { readerOverride() = path; }
QString AccessErrorArgument(const EngineError& error) {
  return error.number == kAccessReaderMissing ? QDir::toNativeSeparators(AccessReaderPath()) : QString();
}
void SetAccessReaderTimeout(int milliseconds) { readerTimeout() = milliseconds; }

ColumnKind AccessColumnKind(int mdbType) {
  switch (mdbType) {
    case ms::kMdbBool:
      return ColumnKind::Boolean;
    case ms::kMdbByte:
    case ms::kMdbInt:
    case ms::kMdbLongInt:
    case ms::kMdbMoney:
    case ms::kMdbFloat:
    case ms::kMdbDouble:
    case ms::kMdbNumeric:
      return ColumnKind::Number;
    case ms::kMdbDateTime:
      return ColumnKind::Date;
    case ms::kMdbBinary:
      return ColumnKind::Binary;
    case ms::kMdbOle:
      return ColumnKind::LongBinary;
    case ms::kMdbMemo:
      return ColumnKind::Memo;
    case ms::kMdbRepId:
      return ColumnKind::Guid;
    default:
      return ColumnKind::Text;
  }
}

EngineError DecodeAccessTables(const QByteArray& bytes, QStringList& tables) {
  tables.clear();
  QDataStream s(bytes);
  s.setVersion(ms::kStreamVersion);
  EngineError error;
  if (!ReadHeader(s, error)) return error;
  qint32 count = 0;
  s >> count;
  for (qint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
    QString name;
    s >> name;
    if (s.status() == QDataStream::Ok) tables << name;
  }
  if (s.status() != QDataStream::Ok || count < 0) {
    tables.clear();
    return {kEngineDamaged, QStringLiteral("the table list is cut short"), 0, ErrorCause::EndsEarly};
  }
  return {};
}

namespace {

// The table part of the reader program's output, read from any stream.
struct TableDecoder {
  std::vector<SourceColumn> columns;
  qint64 promised = -1;
  bool ended = false;

  EngineError begin(QDataStream& s) {
    EngineError error;
    if (!ReadHeader(s, error)) return error;
    qint32 count = 0;
    s >> count;
    if (s.status() != QDataStream::Ok || count <= 0 || count > 4096) return cut();
    for (qint32 i = 0; i < count; ++i) {
      QString name;
      qint32 type = 0, size = 0;
      s >> name >> type >> size;
      if (s.status() != QDataStream::Ok) return cut();
      columns.push_back({name, AccessColumnKind(type), size});
    }
    return {};
  }
  // The next row; false at the end of the rows (or on an error, then error is set).
  bool next(QDataStream& s, std::vector<QVariant>& row, EngineError& error) {
    if (ended) return false;
    quint8 more = 0;
    s >> more;
    if (s.status() != QDataStream::Ok) {
      error = cut();
      ended = true;
      return false;
    }
    if (more == 0) {
      ended = true;
      if (!s.atEnd()) {
        qint64 n = -1;
        s >> n;
        if (s.status() == QDataStream::Ok) promised = n;
      }
      return false;
    }
    row.assign(columns.size(), QVariant());
    for (size_t c = 0; c < columns.size(); ++c) {
      quint8 kind = 0;
      s >> kind;
      if (kind == ms::kText) {
        QString text;
        s >> text;
        const ColumnKind k = columns[c].kind;
        if (k == ColumnKind::Date && text.endsWith(QLatin1String(" 00:00:00"))) text.chop(9);
        if (k == ColumnKind::Boolean) {
          const QString t = text.trimmed().toLower();
          const bool yes = t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("true") ||
                           t == QLatin1String("yes");
          text = GetText(yes ? 11592 : 11593);
        }
        row[c] = text;
      } else if (kind == ms::kBytes) {
        QByteArray b;
        s >> b;
        row[c] = b;
      } else if (kind != ms::kNull) {
        error = cut();
        ended = true;
        return false;
      }
      if (s.status() != QDataStream::Ok) {
        error = cut();
        ended = true;
        return false;
      }
    }
    return true;
  }
  static EngineError cut() {
    return {kEngineDamaged, QStringLiteral("the table is cut short"), 0, ErrorCause::EndsEarly};
  }
};

}  // namespace

EngineError DecodeAccessTable(const QByteArray& bytes, SourceTable& out, qint64* promised) {
  if (promised) *promised = -1;
  out.columns.clear();
  out.rows.clear();
  QDataStream s(bytes);
  s.setVersion(ms::kStreamVersion);
  TableDecoder d;
  if (EngineError e = d.begin(s)) {
    out.columns.clear();
    return e;
  }
  out.columns = d.columns;
  EngineError error;
  for (std::vector<QVariant> row; d.next(s, row, error);) out.rows.push_back(std::move(row));
  if (error) return error;
  if (promised) *promised = d.promised;
  return {};
}

struct AccessTableReader::Impl {
  QTemporaryFile output;
  QDataStream stream;
  TableDecoder decoder;
  EngineError error;
};

AccessTableReader::AccessTableReader() : d_(std::make_unique<Impl>()) {}
AccessTableReader::~AccessTableReader() = default;

EngineError AccessTableReader::open(const QString& path, const QString& table) {
  d_ = std::make_unique<Impl>();
  // The reader program's answer goes to a scratch file, read back one row at a time.
  if (!d_->output.open()) return FileError(d_->output);
  d_->output.close();
  if (EngineError e = RunReaderToFile({QStringLiteral("table"), path, table}, d_->output.fileName())) return e;
  if (!d_->output.open()) return FileError(d_->output);
  d_->stream.setDevice(&d_->output);
  d_->stream.setVersion(ms::kStreamVersion);
  return d_->decoder.begin(d_->stream);
}

const std::vector<SourceColumn>& AccessTableReader::columns() const { return d_->decoder.columns; }
bool AccessTableReader::next(std::vector<QVariant>& row) { return d_->decoder.next(d_->stream, row, d_->error); }
qint64 AccessTableReader::promised() const { return d_->decoder.promised; }
EngineError AccessTableReader::error() const { return d_->error; }
qint64 AccessTableReader::position() const { return d_->output.isOpen() ? d_->output.pos() : 0; }
qint64 AccessTableReader::size() const { return d_->output.isOpen() ? d_->output.size() : 0; }

EngineError ListAccessTables(const QString& path, QStringList& tables) {
  QByteArray output;
  if (EngineError e = RunReader({QStringLiteral("tables"), path}, output)) return e;
  return DecodeAccessTables(output, tables);
}

EngineError ReadAccessTable(const QString& path, const QString& table, SourceTable& out, qint64* promised) {
  QByteArray output;
  if (EngineError e = RunReader({QStringLiteral("table"), path, table}, output)) return e;
  EngineError e = DecodeAccessTable(output, out, promised);
  out.name = table;
  return e;
}

}  // namespace notes
