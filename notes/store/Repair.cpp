#include "notes/store/Repair.h"

#include <sqlite3.h>

#include <QFile>
#include <QStringList>
#include <cstdio>
#include <limits>
#include <optional>

#include "notes/store/DataFile.h"
#include "notes/store/Schema.h"
#include "notes/store/WorkingCopy.h"

namespace notes {
namespace {

constexpr qint64 kMaxRowid = std::numeric_limits<qint64>::max();
// Rows looked for one by one past a damaged stretch before giving up on a table.
constexpr qint64 kMaxProbes = 2'000'000;
// Fresh connections an encrypted book's rescue may open past pages that fail their check.
constexpr int kMaxReopens = 20'000;

// Brackets, as the program's SQL writes names (statements go through the dialect, where a
// double-quoted text is a literal). Names come from our own schema, never from the file.
QString quoted(const QString& name) { return u'[' + name + u']'; }

// A value the copy cannot take (a constraint of ours) loses that row only; anything else (a
// full disk) ends the repair.
bool rowOnly(const EngineError& e) {
  return e.sqliteCode == SQLITE_CONSTRAINT || e.sqliteCode == SQLITE_MISMATCH || e.sqliteCode == SQLITE_TOOBIG;
}

QStringList columnsOf(Database& db, const QString& table) {
  QStringList columns;
  Statement info = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
  info.bindText(1, table);
  while (info.step() == Statement::Step::Row) columns << info.text(0);
  return columns;
}

qint64 firstInteger(Database& db, const QString& sql, qint64 fallback) {
  EngineError e;
  Statement st = db.prepare(sql, &e);
  if (e || st.step() != Statement::Step::Row || st.isNull(0)) return fallback;
  return st.integer(0);
}

// Copies the rows of table (row id and the given columns) that can still be read. A range
// scan goes as far as it can; past a damaged stretch the rows are looked up one by one until
// one reads again, so rows after the damage are not lost to a guessed jump.
struct Progress {
  const std::function<bool(qint64)>& keepGoing;
  qint64 rows = 0;
  // No table of the damaged file can hold more rows than it has room for cells (each takes at
  // least four bytes): a broken tree that answers every row id looked up is not followed further.
  qint64 maxRows = kMaxRowid;
  // An encrypted page that fails its check leaves the connection unusable (the cipher keeps the
  // error, so nothing after the damage, nor the next tables, could be read): reopen opens the
  // damaged file again on a fresh connection, false when it cannot. Empty for a plain book,
  // whose connection goes on reading past a damaged page.
  std::function<bool()> reopen;
};

EngineError salvage(Database& src, Database& dst, const QString& table, const QStringList& columns,
                    Progress& progress, qint64* highest = nullptr) {
  if (highest) *highest = 0;
  // Only the columns the damaged table still has are read; the others take their defaults.
  const QStringList present = columnsOf(src, table);
  QStringList names;
  for (const QString& c : columns) {
    if (present.contains(c, Qt::CaseInsensitive)) names << quoted(c);
  }
  QStringList marks{QStringLiteral("?1")};
  for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?%1").arg(i + 2);
  const QString list = names.isEmpty() ? QString() : u',' + names.join(u',');
  EngineError e;
  Statement insert = dst.prepare(
      QStringLiteral("INSERT INTO %1 (rowid%2) VALUES (%3)").arg(quoted(table), list, marks.join(u',')), &e);
  if (e) return e;
  const QString select = QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid %3 ?1 ORDER BY rowid").arg(list, quoted(table));
  Statement scan, probe;
  auto prepareReads = [&] {
    scan = src.prepare(select.arg(QStringLiteral(">")), &e);
    if (!e) probe = src.prepare(select.arg(QStringLiteral("=")), &e);
    return e.ok();
  };
  if (!prepareReads()) return {};  // the table itself cannot be read: nothing to rescue
  // After a failed read: false when the table cannot be read any further.
  auto recover = [&] {
    if (!progress.reopen) return true;
    scan = Statement();
    probe = Statement();
    return progress.reopen() && prepareReads();
  };

  qint64 copied = 0;
  bool overfull = false;
  auto copy = [&](Statement& from) -> EngineError {
    if (++copied > progress.maxRows) {
      overfull = true;
      return {kEngineDamaged, QStringLiteral("more rows than the file can hold"), SQLITE_CORRUPT};
    }
    insert.reset();
    for (int i = 0; i <= names.size(); ++i) insert.bind(i + 1, from.value(i));
    const EngineError ie = insert.run();
    if (ie && !rowOnly(ie)) return ie;
    if (highest && from.integer(0) > *highest) *highest = from.integer(0);
    if (progress.keepGoing && !progress.keepGoing(++progress.rows))
      return {kEngineCancelled, QStringLiteral("cancelled"), SQLITE_INTERRUPT};
    return {};
  };

  const qint64 upper = firstInteger(src, QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted(table)), -1);
  qint64 last = std::numeric_limits<qint64>::min();
  qint64 probes = 0;
  for (;;) {
    scan.reset();
    scan.bindInt(1, last);
    Statement::Step s;
    while ((s = scan.step()) == Statement::Step::Row) {
      last = scan.integer(0);
      if (EngineError ce = copy(scan)) return overfull ? EngineError{} : ce;
    }
    if (s == Statement::Step::Done) return {};
    if (!recover()) return {};
    // Damaged from here: look for the next readable row, one row id at a time.
    qint64 next = last < 0 ? 1 : last;
    const qint64 end = upper > 0 ? upper : (last < 0 ? 0 : last) + 100000;
    bool found = false;
    while (!found && next < end && next < kMaxRowid && probes < kMaxProbes) {
      ++next;
      ++probes;
      // A long stretch of row ids with nothing behind them must not make Cancel wait.
      if ((probes & 0xfff) == 0 && progress.keepGoing && !progress.keepGoing(progress.rows))
        return {kEngineCancelled, QStringLiteral("cancelled"), SQLITE_INTERRUPT};
      probe.reset();
      probe.bindInt(1, next);
      const Statement::Step ps = probe.step();
      if (ps == Statement::Step::Row) {
        last = next;
        if (EngineError ce = copy(probe)) return overfull ? EngineError{} : ce;
        found = true;
      } else if (ps == Statement::Step::Error && !recover()) {
        return {};
      }
    }
    if (!found) return {};
  }
}

ColumnSizeArray sizesFromDict(Database& src) {
  ColumnSizeArray sizes{};
  FieldLayout layout = DefaultLayout();
  EngineError e;
  Statement st = src.prepare(QStringLiteral("SELECT Value FROM Dict WHERE ID = ?1 LIMIT 1"), &e);
  if (!e) {
    st.bindInt(1, kDictLengths);
    double version = 0;
    if (st.step() == Statement::Step::Row) ApplyLayoutRow(layout, version, kDictLengths, st.text(0));
  }
  for (int i = 1; i < kFieldCount; ++i) {
    const int n = layout.FieldLengths[size_t(i)];
    sizes[size_t(i)] = n >= 1 && n <= 1000000 ? n : 255;
  }
  return sizes;
}

bool hasObject(Database& db, const QString& type, const QString& name) {
  Statement st = db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = ?1 AND name = ?2"));
  st.bindText(1, type).bindText(2, name);
  return st.step() == Statement::Step::Row;
}

}  // namespace

EngineError RepairBook(const QString& path, const QString& password, const CipherSettings& cipher,
                       const std::function<bool(qint64)>& keepGoing) {
  Progress progress{keepGoing, 0, kMaxRowid, {}};
  // Both connections are this call's own, used on its thread from here to its end (keepGoing
  // may handle events, but nothing there can reach them).
  const ConnectionThreads own = ConnectionThreads::OneAtATime;
  Database src;
  EngineError e = src.open(path, password, OpenMode::Existing, cipher, own);
  if (e) return e;
  const SchemaCheck check = CheckBookSchema(src);
  const ColumnSizeArray sizes = check.sizesKnown ? check.sizes : sizesFromDict(src);
  const std::vector<SchemaObject> ours = BookSchema(sizes);
  std::vector<SchemaObject> theirs;  // registered objects the damaged book had
  for (const SchemaObject& o : RegisteredSchemaObjects()) {
    if (hasObject(src, o.type, o.name)) theirs.push_back(o);
  }

  // One read transaction over the whole rescue: each probe past a damaged stretch would
  // otherwise take and drop the file's lock.
  std::optional<Transaction> reading;
  reading.emplace(src);
  // A protected book is opened again with the key its connection derived (no second derivation).
  QString rawKey = src.encrypted() ? DerivedKeyOf(src) : QString();
  struct Wiped {
    QString& key;
    ~Wiped() { WipeSecret(key); }
  } wiped{rawKey};
  int reopens = 0;
  if (src.encrypted()) {
    progress.reopen = [&] {
      reading.reset();
      src.close();
      if (++reopens > kMaxReopens) return false;
      if (src.open(path, rawKey.isEmpty() ? password : rawKey, OpenMode::Existing, cipher, own)) return false;
      reading.emplace(src);
      return true;
    };
  }
  const qint64 pageSize = firstInteger(src, QStringLiteral("PRAGMA page_size"), 0);
  const qint64 pages = firstInteger(src, QStringLiteral("PRAGMA page_count"), 0);
  if (pageSize > 0 && pages > 0) progress.maxRows = pages * (pageSize / 4);

  const QString scratch = path + QStringLiteral(".repair");
  QFile::remove(scratch);
  {
    Database dst;
    e = dst.open(scratch, password, OpenMode::Create, cipher, own);
    if (e) return e;
    Transaction t(dst);
    e = t.error();
    const std::vector<SchemaObject>* const lists[] = {&ours, &theirs};
    for (const std::vector<SchemaObject>* list : lists) {
      for (const SchemaObject& o : *list) {
        if (e.ok() && o.type == u"table") e = dst.executeScript(o.sql);
      }
    }
    qint64 highest = 0;
    if (e.ok()) {
      QStringList fields;
      for (int i = 1; i <= kPhotoField; ++i) fields << FieldColumn(i);
      e = salvage(src, dst, QStringLiteral("txl"), fields, progress, &highest);  // F00 is the row id
    }
    if (e.ok()) e = salvage(src, dst, QStringLiteral("Dict"), {QStringLiteral("ID"), QStringLiteral("Value")}, progress);
    for (const SchemaObject& o : theirs) {
      if (e.ok() && o.type == u"table") e = salvage(src, dst, o.name, columnsOf(dst, o.name), progress);
    }
    if (e.ok()) {
      // Keep the highest number ever given out, so a rescued book never reuses a record number.
      const qint64 seq = std::max(
          highest, firstInteger(src, QStringLiteral("SELECT max(seq) FROM sqlite_sequence WHERE name = 'txl'"), 0));
      Statement put = dst.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = ?1 WHERE name = 'txl'"), &e);
      if (e.ok()) e = put.bindInt(1, seq).run();
      if (e.ok() && dst.changes() == 0) {
        Statement add = dst.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('txl', ?1)"), &e);
        if (e.ok()) e = add.bindInt(1, seq).run();
      }
    }
    // Triggers and indexes come last, so the rescued rows go in as they were.
    for (const std::vector<SchemaObject>* list : lists) {
      for (const SchemaObject& o : *list) {
        if (e.ok() && o.type != u"table") e = dst.executeScript(o.sql);
      }
    }
    if (e.ok()) e = dst.executeScript(QStringLiteral("PRAGMA user_version = %1").arg(kBookSchemaVersion));
    if (e.ok()) e = t.commit();
  }
  reading.reset();  // nothing was written: only the read ends
  src.close();
  if (e) {
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));
    return e;
  }
  if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(scratch);
    return EngineError::Other(QStringLiteral("cannot replace %1").arg(path));
  }
  return {};
}

}  // namespace notes
