#include "notes/history/History.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"

namespace notes {
namespace {

constexpr int kMostColumns = 62;  // one bit each in the change mask
constexpr int kInserted = 0, kUpdated = 1, kDeleted = 2;
constexpr int kBatch = 2000;  // log rows read at a time while replaying a step

QHash<const Database*, History*>& registry() {
  static QHash<const Database*, History*> map;
  return map;
}

// The record's columns (all but F00) as txl has them, and their places in the log: c1, c2, ...
struct Columns {
  QStringList names;  // "[F01]", ...
  int count() const { return int(names.size()); }
  const QString& col(int i) const { return names[i - 1]; }
  static QString log(int i) { return QStringLiteral("c%1").arg(i); }
};

// The triggers live in the connection's temporary schema: the book's own schema never changes,
// and a copy of the book made by any other connection records nothing. One statement each, in
// the order of Trigger.
enum Trigger { kInsertTrigger, kDeleteTrigger, kUpdateTrigger };
constexpr const char* kTriggerNames[] = {"orvik_undo_insert", "orvik_undo_delete", "orvik_undo_update"};

QStringList triggerScript(const Columns& columns) {
  QStringList cols, oldValues, masked, maskSum;
  qint64 all = 0;
  for (int i = 1; i <= columns.count(); ++i) {
    const QString& c = columns.col(i);
    const qint64 bit = qint64(1) << i;
    all |= bit;
    cols << Columns::log(i);
    oldValues << QStringLiteral("old.") + c;
    // Binary: a change of letter case alone is a change, whatever the column's collation.
    const QString differs = QStringLiteral("old.%1 COLLATE BINARY IS NOT new.%1").arg(c);
    masked << QStringLiteral("CASE WHEN d.m & %1 THEN old.%2 END").arg(bit).arg(c);
    maskSum << QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(differs).arg(bit);
  }
  const QString colList = cols.join(u',');
  QStringList script = QStringLiteral(
             "CREATE TEMP TRIGGER orvik_undo_insert AFTER INSERT ON main.txl BEGIN "
             "INSERT INTO undo_log (step, op, rid) SELECT open, 0, new.F00 FROM undo_state; END;\n"
             "CREATE TEMP TRIGGER orvik_undo_delete AFTER DELETE ON main.txl BEGIN "
             "INSERT INTO undo_log (step, op, rid, mask, %1) SELECT open, 2, old.F00, %2, %3 FROM undo_state; END;\n"
             // The mask is worked out once a row (the LIMIT keeps it from being inlined into
             // every column's test), and no row is logged where nothing changed.
             "CREATE TEMP TRIGGER orvik_undo_update AFTER UPDATE ON main.txl "
             "WHEN old.F00 = new.F00 BEGIN "
             "INSERT INTO undo_log (step, op, rid, mask, %1) SELECT open, 1, old.F00, d.m, %6 "
             "FROM undo_state, (SELECT %5 AS m LIMIT 1) AS d WHERE d.m <> 0; END;\n"
             "CREATE TEMP TRIGGER orvik_undo_renumber AFTER UPDATE OF F00 ON main.txl "
             "WHEN old.F00 <> new.F00 BEGIN "
             "INSERT INTO undo_log (step, op, rid, mask, %1) SELECT open, 2, old.F00, %2, %3 FROM undo_state; "
             "INSERT INTO undo_log (step, op, rid) SELECT open, 0, new.F00 FROM undo_state; END;\n"
             // The value lists and the field layout: few rows, logged whole.
             "CREATE TEMP TRIGGER orvik_undo_dict_insert AFTER INSERT ON main.Dict BEGIN "
             "INSERT INTO dict_log (step, op, rid) SELECT open, 0, new.rowid FROM undo_state; END;\n"
             "CREATE TEMP TRIGGER orvik_undo_dict_delete AFTER DELETE ON main.Dict BEGIN "
             "INSERT INTO dict_log (step, op, rid, id, value) SELECT open, 2, old.rowid, old.ID, old.Value "
             "FROM undo_state; END;\n"
             "CREATE TEMP TRIGGER orvik_undo_dict_update AFTER UPDATE ON main.Dict "
             "WHEN old.ID IS NOT new.ID OR old.Value COLLATE BINARY IS NOT new.Value BEGIN "
             "INSERT INTO dict_log (step, op, rid, id, value) SELECT open, 1, old.rowid, old.ID, old.Value "
             "FROM undo_state; END;\n")
      .arg(colList)
      .arg(all)
      .arg(oldValues.join(u','), maskSum.join(u'+'), masked.join(u','))
      .split(QStringLiteral("END;\n"), Qt::SkipEmptyParts);
  for (QString& trigger : script) trigger += QLatin1String("END;");
  return script;
}

QString schemaScript(const Columns& columns) {
  QStringList cols;
  for (int i = 1; i <= columns.count(); ++i) cols << Columns::log(i);
  return QStringLiteral(
             "CREATE TABLE orvik_undo.undo_state (open INTEGER NOT NULL);\n"
             "INSERT INTO orvik_undo.undo_state VALUES (1);\n"
             "CREATE TABLE orvik_undo.undo_log (seq INTEGER PRIMARY KEY, step INTEGER NOT NULL, "
             "op INTEGER NOT NULL, rid INTEGER NOT NULL, mask INTEGER NOT NULL DEFAULT 0, %1);\n"
             "CREATE INDEX orvik_undo.undo_log_step ON undo_log (step, rid);\n"
             "CREATE TABLE orvik_undo.dict_log (seq INTEGER PRIMARY KEY, step INTEGER NOT NULL, "
             "op INTEGER NOT NULL, rid INTEGER NOT NULL, id, value);\n"
             "CREATE INDEX orvik_undo.dict_log_step ON dict_log (step);\n")
      .arg(cols.join(u','));
}

// Takes one record trigger away while a change logged as a whole runs, inside its transaction,
// and puts it back: the trigger would cost more than the change (it reads every old value of
// every row just to be asked whether to log), and the change must not be logged twice.
class TriggerAside {
 public:
  TriggerAside(Database& db, const QStringList& script, Trigger which)
      : db_(db), create_(script.value(which)),
        error_(db.executeScript(QStringLiteral("DROP TRIGGER temp.%1").arg(QLatin1String(kTriggerNames[which])))) {
    dropped_ = error_.ok();
  }
  ~TriggerAside() { restore(); }
  TriggerAside(const TriggerAside&) = delete;
  TriggerAside& operator=(const TriggerAside&) = delete;
  EngineError error() const { return error_; }
  EngineError restore() {
    if (!dropped_) return {};
    dropped_ = false;
    return db_.executeScript(create_);
  }

 private:
  Database& db_;
  QString create_;
  EngineError error_;
  bool dropped_ = false;
};

void removeFile(const QString& path) {
  if (path.isEmpty()) return;
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
}

// One row of the log: what to do to record rid, and the old values it keeps.
struct LogRow {
  qint64 seq = 0, rid = 0, mask = 0, present = 0;
  int op = 0;
  std::vector<std::pair<int, QVariant>> values;  // field number, old value (non-NULL only)

  static LogRow from(const Statement& st, int columns) {
    LogRow r;
    r.seq = st.integer(0);
    r.op = int(st.integer(1));
    r.rid = st.integer(2);
    r.mask = st.integer(3);
    for (int i = 1; i <= columns; ++i) {
      const int c = 3 + i;
      if (!(r.mask & (qint64(1) << i)) || st.isNull(c)) continue;
      r.present |= qint64(1) << i;
      switch (st.type(c)) {
        case ColumnType::Blob: r.values.emplace_back(i, st.blob(c)); break;
        case ColumnType::Integer: r.values.emplace_back(i, st.integer(c)); break;
        case ColumnType::Real: r.values.emplace_back(i, st.real(c)); break;
        default: r.values.emplace_back(i, st.text(c)); break;
      }
    }
    return r;
  }
};

// Applies the log rows of one step, newest first, restoring each row as it was.
class Replayer {
 public:
  Replayer(Database& db, const Columns& columns) : db_(db), columns_(columns) {}

  EngineError apply(const LogRow& row) {
    EngineError e;
    const int op = row.op;
    const qint64 rid = row.rid;
    qint64 mask = row.mask;
    if (op == kInserted) {
      if (!delete_.isValid()) delete_ = db_.prepare(QStringLiteral("DELETE FROM txl WHERE F00 = ?1"), &e);
      if (e) return e;
      delete_.reset();
      delete_.bindInt(1, rid);
      return delete_.run();
    }
    Statement* st = nullptr;
    if (op == kDeleted) {
      if (!insert_.isValid()) {
        QStringList cols{QStringLiteral("F00")}, marks{QStringLiteral("?1")};
        for (int i = 1; i <= columns_.count(); ++i) {
          cols << columns_.col(i);
          marks << QStringLiteral("?%1").arg(i + 1);
        }
        insert_ = db_.prepare(
            QStringLiteral("INSERT INTO txl (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')), &e);
        if (e) return e;
      }
      st = &insert_;
      mask = (qint64(1) << (columns_.count() + 1)) - 2;
    } else {
      Statement& u = updates_[mask];
      if (!u.isValid()) {
        QStringList sets;
        for (int i = 1; i <= columns_.count(); ++i)
          if (mask & (qint64(1) << i)) sets << QStringLiteral("%1 = ?%2").arg(columns_.col(i)).arg(i + 1);
        if (sets.isEmpty()) return {};
        u = db_.prepare(QStringLiteral("UPDATE txl SET %1 WHERE F00 = ?1").arg(sets.join(u',')), &e);
        if (e) return e;
      }
      st = &u;
    }
    st->reset();
    st->bindInt(1, rid);
    // Log columns 4.. hold the record's columns in txl's order.
    for (const auto& [field, value] : row.values) {
      if (!(mask & (qint64(1) << field))) continue;
      if (value.isNull()) st->bindNull(field + 1);
      else st->bind(field + 1, value);
    }
    // Old values that were NULL (reset keeps the last row's bindings).
    for (int i = 1; i <= columns_.count(); ++i)
      if ((mask & (qint64(1) << i)) && !(row.present & (qint64(1) << i))) st->bindNull(i + 1);
    return st->run();
  }

 private:
  Database& db_;
  const Columns& columns_;
  Statement delete_, insert_;
  std::map<qint64, Statement> updates_;
};

}  // namespace

QString StepName::display() const { return text ? GetText(text, arg) : QString(); }

namespace steps {
StepName Store(const QString& listText) { return {11804, listText}; }
StepName Add(const QString& listText) { return {11805, listText}; }
StepName Delete(int count) { return {11806, QString::number(count)}; }
StepName BatchModify(int count) { return {11807, QString::number(count)}; }
StepName Import(int count) { return {11808, QString::number(count)}; }
StepName ValueList() { return {11809, {}}; }
StepName Change() { return {11810, {}}; }
StepName Layout() { return {11824, {}}; }
}  // namespace steps

History::~History() { detach(); }

History* History::of(const Database* db) { return registry().value(db, nullptr); }

EngineError History::attach(Database& db) {
  detach();
  if (!db.isOpen()) return EngineError::Other(QStringLiteral("no book is open"));
  db_ = &db;
  open_ = 1;
  next_ = 2;
  registry().insert(db_, this);
  // Nothing to record before the first change. Should the log fail to start then, the book
  // still works; only undo is not offered (no step is ever made).
  db.watchChanges({QStringLiteral("txl"), QStringLiteral("Dict")}, [this] { start(); });
  return {};
}

EngineError History::start() {
  // Every column of a record as txl has it now, so that whatever other parts of the program keep
  // in a record comes back with it.
  cols_.clear();
  {
    Statement info = db_->prepare(QStringLiteral("PRAGMA main.table_info(txl)"));
    while (info.step() == Statement::Step::Row) {
      const QString name = info.text(1);
      if (name.compare(QLatin1String("F00"), Qt::CaseInsensitive) == 0 || info.integer(5) != 0) continue;
      if (name.contains(u']')) return EngineError::Other(QStringLiteral("column %1 cannot be recorded").arg(name));
      cols_ << QLatin1Char('[') + name + QLatin1Char(']');
    }
  }
  if (cols_.isEmpty() || cols_.size() > kMostColumns)
    return EngineError::Other(QStringLiteral("table txl has %1 columns to record").arg(cols_.size()));
  // Named after the working copy in the private scratch folder, so that what a killed session
  // left goes with its working copy (recovery, close) and a new start replaces it.
  QString path;
  const char* main = sqlite3_db_filename(db_->handle(), "main");
  const QFileInfo book(main ? QString::fromUtf8(main) : QString());
  if (main && *main && book.absolutePath() == QFileInfo(ScratchFolder()).absoluteFilePath()) {
    path = book.absoluteFilePath() + QStringLiteral(".undo");
    removeFile(path);
  } else if (!MakeTempName(path)) {
    return EngineError::Other(QStringLiteral("no temporary file name could be reserved"));
  }
  {
    // Readable by its owner only, like the working copy; made here because the connection
    // may not be allowed to create files.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      QFile::remove(path);
      return EngineError::Other(QStringLiteral("cannot write %1").arg(path));
    }
  }
  // A raw key of 256 random bits: the old rows are as private as the book, and the key never
  // leaves this process.
  std::array<quint32, 8> bits;
  QRandomGenerator::system()->fillRange(bits.data(), bits.size());
  key_ = "x'" + QByteArray(reinterpret_cast<const char*>(bits.data()), sizeof bits).toHex() + "'";
  bits.fill(0);
  file_ = path;
  EngineError e = bind();
  // One transaction for the whole schema rather than one per statement (unless the caller has
  // one open already).
  const bool own = sqlite3_get_autocommit(db_->handle()) != 0;
  if (e.ok())
    e = db_->executeScript(own ? QStringLiteral("BEGIN;\n") + schemaScript(Columns{cols_}) + QStringLiteral("COMMIT;\n")
                               : schemaScript(Columns{cols_}));
  if (e) {
    if (own && !sqlite3_get_autocommit(db_->handle())) db_->executeScript(QStringLiteral("ROLLBACK"));
    unbind();
    removeFile(file_);
    file_.clear();
    key_.fill('\0');
    key_.clear();
    return e;
  }
  return {};
}

EngineError History::bind() {
  Statement a = db_->prepare(QStringLiteral("ATTACH DATABASE ?1 AS orvik_undo KEY ?2"));
  if (!a.isValid()) return a.error();
  a.bindText(1, file_).bindText(2, QString::fromLatin1(key_));
  EngineError e = a.run();
  a = Statement();
  // Its own cipher settings, whatever defaults the connection was given for other attachments
  // in the meantime (the key is raw, so no key derivation runs).
  if (e.ok()) e = db_->executeScript(QStringLiteral("PRAGMA orvik_undo.cipher_page_size = 4096"));
  // Its key lives in this process only, so after a crash nothing could read it anyway: waiting
  // for the disk on each of its writes would buy nothing.
  if (e.ok())
    e = db_->executeScript(
        QStringLiteral("PRAGMA orvik_undo.synchronous = OFF; PRAGMA orvik_undo.journal_mode = MEMORY"));
  if (e.ok()) e = db_->executeScript(triggerScript(Columns{cols_}).join(u'\n'));
  return e;
}

void History::unbind() {
  if (!db_ || !db_->isOpen()) return;
  db_->executeScript(
      QStringLiteral("DROP TRIGGER IF EXISTS temp.orvik_undo_insert; DROP TRIGGER IF EXISTS temp.orvik_undo_delete;"
                     "DROP TRIGGER IF EXISTS temp.orvik_undo_update; DROP TRIGGER IF EXISTS temp.orvik_undo_renumber;"
                     "DROP TRIGGER IF EXISTS temp.orvik_undo_dict_insert; DROP TRIGGER IF EXISTS temp.orvik_undo_dict_delete;"
                     "DROP TRIGGER IF EXISTS temp.orvik_undo_dict_update;"));
  Statement list = db_->prepare(QStringLiteral("PRAGMA database_list"));
  bool attached = false;
  while (list.step() == Statement::Step::Row) attached = attached || list.text(1) == QLatin1String("orvik_undo");
  list = Statement();
  if (attached) db_->executeScript(QStringLiteral("DETACH DATABASE orvik_undo"));
}

EngineError History::reattach() {
  if (!db_) return EngineError::Other(QStringLiteral("no history"));
  if (!db_->isOpen()) return EngineError::Other(QStringLiteral("no book is open"));
  // Not started yet: the watch is kept over a reopen and starts it on the new connection.
  if (file_.isEmpty()) return {};
  // A reopened connection has lost both the attachment and its temporary triggers.
  Statement list = db_->prepare(QStringLiteral("PRAGMA database_list"));
  while (list.step() == Statement::Step::Row)
    if (list.text(1) == QLatin1String("orvik_undo")) return {};
  list = Statement();
  return bind();
}

void History::detach() {
  if (db_) {
    registry().remove(db_);
    if (file_.isEmpty()) db_->watchChanges({}, {});
    else unbind();
  }
  removeFile(file_);
  file_.clear();
  key_.fill('\0');
  key_.clear();
  db_ = nullptr;
  depth_ = 0;
  pending_ = {};
  undo_.clear();
  redo_.clear();
}

void History::begin(const StepName& name) {
  if (depth_ == 0) {
    // What was changed outside any step so far is a step of its own, not part of this one.
    seal(steps::Change());
    pending_ = name;
  }
  ++depth_;
}

void History::rename(const StepName& name) {
  if (depth_ > 0) pending_ = name;
}

EngineError History::end() {
  if (depth_ == 0) return {};
  if (--depth_ > 0) return {};
  const StepName name = pending_;
  pending_ = {};
  return seal(name);
}

bool History::hasRows(qint64 step) {
  Statement st = db_->prepare(QStringLiteral(
      "SELECT 1 FROM undo_log WHERE step = ?1 UNION ALL SELECT 1 FROM dict_log WHERE step = ?1 LIMIT 1"));
  st.bindInt(1, step);
  return st.step() == Statement::Step::Row;
}

EngineError History::setOpen(qint64 id) {
  Statement st = db_->prepare(QStringLiteral("UPDATE undo_state SET open = ?1"));
  st.bindInt(1, id);
  return st.run();
}

EngineError History::dropSteps(std::vector<Step>& list) {
  for (const Step& s : list)
    if (EngineError e = dropStep(s.id)) return e;
  list.clear();
  return {};
}

EngineError History::dropStep(qint64 step) {
  for (const char* sql : {"DELETE FROM undo_log WHERE step = ?1", "DELETE FROM dict_log WHERE step = ?1"}) {
    EngineError e;
    Statement st = db_->prepare(QString::fromLatin1(sql), &e);
    if (e) return e;
    st.bindInt(1, step);
    if ((e = st.run())) return e;
  }
  return {};
}

// The value lists and the layout rows of a step, newest first.
EngineError History::replayDict(qint64 step, bool& any) {
  EngineError e;
  struct Row {
    int op;
    qint64 rid;
    QVariant id, value;
  };
  std::vector<Row> rows;
  {
    Statement read = db_->prepare(
        QStringLiteral("SELECT op, rid, id, value FROM dict_log WHERE step = ?1 ORDER BY seq DESC"), &e);
    if (e) return e;
    read.bindInt(1, step);
    Statement::Step s;
    while ((s = read.step()) == Statement::Step::Row)
      rows.push_back({int(read.integer(0)), read.integer(1), read.value(2), read.value(3)});
    if (s == Statement::Step::Error) return read.error();
  }
  any = !rows.empty();
  for (const Row& r : rows) {
    Statement st;
    if (r.op == kInserted) {
      st = db_->prepare(QStringLiteral("DELETE FROM Dict WHERE rowid = ?1"), &e);
      if (e) return e;
      st.bindInt(1, r.rid);
    } else {
      st = db_->prepare(r.op == kDeleted ? QStringLiteral("INSERT INTO Dict (rowid, ID, Value) VALUES (?1, ?2, ?3)")
                                         : QStringLiteral("UPDATE Dict SET ID = ?2, Value = ?3 WHERE rowid = ?1"),
                        &e);
      if (e) return e;
      st.bindInt(1, r.rid).bind(2, r.id).bind(3, r.value);
    }
    if ((e = st.run())) return e;
  }
  return {};
}

EngineError History::seal(const StepName& name) {
  if (!db_ || file_.isEmpty() || depth_ > 0) return {};
  if (EngineError e = reattach()) return e;
  if (!hasRows(open_)) return {};
  Transaction t(*db_);
  if (!t.isActive()) return t.error();
  if (EngineError e = dropSteps(redo_)) return e;
  const qint64 id = open_;
  if (EngineError e = setOpen(next_)) return e;
  if (EngineError e = t.commit()) return e;
  undo_.push_back({id, name.isEmpty() ? steps::Change() : name});
  open_ = next_++;
  return {};
}

UndoOutcome History::undo() { return replay(undo_, redo_); }
UndoOutcome History::redo() { return replay(redo_, undo_); }

UndoOutcome History::replay(std::vector<Step>& from, std::vector<Step>& to) {
  UndoOutcome out;
  if (!db_ || file_.isEmpty() || from.empty() || depth_ > 0) return out;
  if ((out.error = reattach())) return out;
  // Loose changes are a step of their own, undone before anything older.
  if (&from == &undo_ && hasRows(open_)) {
    if ((out.error = seal(steps::Change()))) return out;
  }
  const Step step = from.back();
  out.name = step.name;
  // The inverse of what is replayed is logged under a fresh step: it becomes the other
  // direction's step.
  const qint64 inverse = open_;
  Transaction t(*db_);
  if (!t.isActive()) {
    out.error = t.error();
    return out;
  }
  if ((out.error = touched(step.id, out.ids))) return out;
  bool whole = false;
  if ((out.error = replayWhole(step.id, inverse, whole))) return out;
  if (!whole && (out.error = replayRows(step.id))) return out;
  if ((out.error = replayDict(step.id, out.dictChanged))) return out;
  if ((out.error = dropStep(step.id))) return out;
  if ((out.error = setOpen(next_))) return out;
  if ((out.error = t.commit())) return out;
  from.pop_back();
  to.push_back({inverse, step.name});
  open_ = next_++;
  out.done = true;
  return out;
}

EngineError History::touched(qint64 step, std::vector<int>& ids) {
  EngineError e;
  Statement st = db_->prepare(QStringLiteral("SELECT DISTINCT rid FROM undo_log WHERE step = ?1 LIMIT 2"), &e);
  if (e) return e;
  st.bindInt(1, step);
  while (st.step() == Statement::Step::Row) ids.push_back(int(st.integer(0)));
  return st.error();
}

// The common big steps (a batch modify, an import, a delete of many) touch each record once
// in the same way: one statement then restores them all, and one statement before it logs its
// inverse (the row triggers stand aside meanwhile).
EngineError History::replayWhole(qint64 step, qint64 inverse, bool& done) {
  done = false;
  EngineError e;
  const Columns columns{cols_};
  Statement probe = db_->prepare(QStringLiteral("SELECT count(*), count(DISTINCT rid), min(op), max(op), "
                                                "min(mask), max(mask) FROM undo_log WHERE step = ?1"),
                                 &e);
  if (e) return e;
  probe.bindInt(1, step);
  if (probe.step() != Statement::Step::Row) return probe.error();
  const qint64 count = probe.integer(0), distinct = probe.integer(1), mask = probe.integer(4);
  const int op = int(probe.integer(2));
  if (count == 0 || count != distinct || op != probe.integer(3) || mask != probe.integer(5)) return {};
  probe = Statement();
  QString sql;
  if (op == kInserted) {
    sql = QStringLiteral("DELETE FROM txl WHERE F00 IN (SELECT rid FROM undo_log WHERE step = ?1)");
  } else if (op == kDeleted) {
    QStringList cols, logged;
    for (int i = 1; i <= columns.count(); ++i) {
      cols << columns.col(i);
      logged << Columns::log(i);
    }
    sql = QStringLiteral("INSERT INTO txl (F00,%1) SELECT rid,%2 FROM undo_log WHERE step = ?1 ORDER BY rid")
              .arg(cols.join(u','), logged.join(u','));
  } else {
    QStringList sets;
    for (int i = 1; i <= columns.count(); ++i)
      if (mask & (qint64(1) << i))
        sets << QStringLiteral("%1 = (SELECT u.%2 FROM undo_log u WHERE u.step = ?1 AND u.rid = txl.F00)")
                    .arg(columns.col(i), Columns::log(i));
    if (sets.isEmpty()) return {};
    sql = QStringLiteral("UPDATE txl SET %1 WHERE F00 IN (SELECT rid FROM undo_log WHERE step = ?1)")
              .arg(sets.join(u','));
  }
  if ((e = logInverse(step, inverse, op, mask))) return e;
  TriggerAside aside(*db_, triggerScript(columns),
                     op == kInserted ? kDeleteTrigger : op == kDeleted ? kInsertTrigger : kUpdateTrigger);
  if ((e = aside.error())) return e;
  Statement st = db_->prepare(sql, &e);
  if (e) return e;
  st.bindInt(1, step);
  if ((e = st.run())) return e;
  st = Statement();
  if ((e = aside.restore())) return e;
  done = true;
  return {};
}

// What replaying a uniform step (op, mask) will undo, logged under step inverse as the row
// triggers would have logged it: the records it re-inserts as inserted, and the current values
// of what it deletes or overwrites.
EngineError History::logInverse(qint64 step, qint64 inverse, int op, qint64 mask) {
  const Columns columns{cols_};
  QString sql;
  if (op == kDeleted) {
    sql = QStringLiteral("INSERT INTO orvik_undo.undo_log (step, op, rid) "
                         "SELECT ?2, 0, rid FROM orvik_undo.undo_log WHERE step = ?1 ORDER BY rid");
  } else {
    if (op == kInserted) mask = (qint64(1) << (columns.count() + 1)) - 2;
    QStringList logged, current;
    for (int i = 1; i <= columns.count(); ++i) {
      if (!(mask & (qint64(1) << i))) continue;
      logged << Columns::log(i);
      current << QStringLiteral("t.") + columns.col(i);
    }
    sql = QStringLiteral("INSERT INTO orvik_undo.undo_log (step, op, rid, mask, %1) SELECT ?2, %2, t.F00, %3, %4 "
                         "FROM main.txl t WHERE t.F00 IN (SELECT rid FROM orvik_undo.undo_log WHERE step = ?1) "
                         "ORDER BY t.F00")
              .arg(logged.join(u','))
              .arg(op == kInserted ? kDeleted : kUpdated)
              .arg(mask)
              .arg(current.join(u','));
  }
  EngineError e;
  Statement st = db_->prepare(sql, &e);
  if (e) return e;
  st.bindInt(1, step).bindInt(2, inverse);
  return st.run();
}

EngineError History::runUpdate(const QString& update, const std::vector<int>& fields, const QString& whereClause,
                               int* changedRows) {
  if (changedRows) *changedRows = 0;
  if (!db_ || !db_->isOpen()) return EngineError::Other(QStringLiteral("no book is open"));
  // Its own transaction, unless the caller has one: the log and the change stand or fall
  // together (a cancelled change leaves no step behind). Beginning it starts the log when
  // this is the book's first change.
  std::optional<Transaction> t;
  if (sqlite3_get_autocommit(db_->handle()) != 0) {
    t.emplace(*db_);
    if (!t->isActive()) return t->error();
  }
  EngineError e;
  if (!file_.isEmpty() && (e = reattach())) return e;
  qint64 mask = 0;
  QStringList logged, old;
  for (const int field : fields) {
    const QString name = QStringLiteral("[F%1]").arg(field, 2, 10, QLatin1Char('0'));
    int i = 0;
    for (int c = 0; c < cols_.size() && i == 0; ++c)
      if (cols_[c].compare(name, Qt::CaseInsensitive) == 0) i = c + 1;
    if (i <= 0 || field < 1) {
      mask = 0;  // a column the log does not know: the row triggers log the change instead
      break;
    }
    if (mask & (qint64(1) << i)) continue;
    mask |= qint64(1) << i;
    logged << Columns::log(i);
    old << Columns{cols_}.col(i);
  }
  if (file_.isEmpty() || mask == 0) {
    if ((e = db_->execute(update, changedRows))) return e;
  } else {
    Statement log = db_->prepare(QStringLiteral("INSERT INTO orvik_undo.undo_log (step, op, rid, mask, %1) "
                                                "SELECT ?1, %2, F00, %3, %4 FROM txl")
                                         .arg(logged.join(u','))
                                         .arg(kUpdated)
                                         .arg(mask)
                                         .arg(old.join(u',')) +
                                     whereClause,
                                 &e);
    if (e) return e;
    // The rows this statement logs come after the log's last row so far.
    qint64 lastSeq = 0;
    {
      Statement last = db_->prepare(QStringLiteral("SELECT coalesce(max(seq), 0) FROM orvik_undo.undo_log"), &e);
      if (e) return e;
      if (last.step() != Statement::Step::Row) return last.error();
      lastSeq = last.integer(0);
    }
    log.bindInt(1, open_);
    if ((e = log.run())) return e;
    log = Statement();
    TriggerAside aside(*db_, triggerScript(Columns{cols_}), kUpdateTrigger);
    if ((e = aside.error()) || (e = db_->execute(update, changedRows)) || (e = aside.restore())) return e;
    // The rows were logged because the search chose them, not because a value differed. If no
    // value differs at all, the batch changed nothing and leaves no step, as a row-by-row change
    // would (binary, so a change of letter case alone is a change). The first differing row ends
    // the look, so a batch that does change something pays almost nothing for it.
    QStringList differs;
    for (int k = 0; k < logged.size(); ++k)
      differs << QStringLiteral("l.%1 COLLATE BINARY IS NOT t.%2").arg(logged[k], old[k]);
    Statement any = db_->prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM orvik_undo.undo_log l JOIN txl t "
                                                "ON t.F00 = l.rid WHERE l.seq > ?1 AND (%1))")
                                     .arg(differs.join(QStringLiteral(" OR "))),
                                 &e);
    if (e) return e;
    any.bindInt(1, lastSeq);
    if (any.step() != Statement::Step::Row) return any.error();
    const bool changedSomething = any.integer(0) != 0;
    any = Statement();
    if (!changedSomething) {
      Statement drop = db_->prepare(QStringLiteral("DELETE FROM orvik_undo.undo_log WHERE seq > ?1"), &e);
      if (e) return e;
      drop.bindInt(1, lastSeq);
      if ((e = drop.run())) return e;
    }
  }
  return t ? t->commit() : EngineError{};
}

EngineError RunLoggedUpdate(Database& db, const QString& update, const std::vector<int>& fields,
                            const QString& whereClause, int* changedRows) {
  if (History* h = History::of(&db)) return h->runUpdate(update, fields, whereClause, changedRows);
  return db.execute(update, changedRows);
}

// Any other step, row by row: each record's changes newest first (records are independent of
// each other, so they go in the log index's order).
EngineError History::replayRows(qint64 step) {
  EngineError e;
  const Columns columns{cols_};
  Replayer replayer(*db_, columns);
  QStringList cols;
  for (int i = 1; i <= columns.count(); ++i) cols << Columns::log(i);
  Statement read = db_->prepare(QStringLiteral("SELECT seq, op, rid, mask, %1 FROM undo_log WHERE step = ?1 "
                                               "AND (rid < ?2 OR (rid = ?2 AND seq < ?3)) "
                                               "ORDER BY rid DESC, seq DESC LIMIT %2")
                                    .arg(cols.join(u','))
                                    .arg(kBatch),
                                &e);
  if (e) return e;
  qint64 belowRid = std::numeric_limits<qint64>::max(), belowSeq = 0;
  for (;;) {
    // A batch is read completely before it is applied: the log grows while it is replayed.
    std::vector<LogRow> rows;
    rows.reserve(kBatch);
    read.reset();
    read.bindInt(1, step).bindInt(2, belowRid).bindInt(3, belowSeq);
    Statement::Step s;
    while ((s = read.step()) == Statement::Step::Row) rows.push_back(LogRow::from(read, columns.count()));
    if (s == Statement::Step::Error) return read.error();
    for (const LogRow& row : rows)
      if ((e = replayer.apply(row))) return e;
    if (int(rows.size()) < kBatch) return {};
    belowRid = rows.back().rid;
    belowSeq = rows.back().seq;
  }
}

UndoStep::UndoStep(Database& db, const StepName& name) : history_(History::of(&db)) {
  if (history_) history_->begin(name);
}

UndoStep::~UndoStep() {
  if (history_) history_->end();
}

void UndoStep::rename(const StepName& name) {
  if (history_) history_->rename(name);
}

}  // namespace notes
