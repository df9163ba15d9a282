#include "notes/store/Schema.h"

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

namespace notes {
namespace {

QString column(int field) { return QStringLiteral("F%1").arg(field, 2, 10, QLatin1Char('0')); }

// A NULL written to a text column is stored as the empty text, so "&" (translated to "||",
// which would turn the whole value NULL) joins texts the way the old engine did.
constexpr QLatin1String kNeverNull("NOT NULL ON CONFLICT REPLACE DEFAULT ''");
constexpr QLatin1String kNullable("DEFAULT ''");

struct Registry {
  QMutex mutex;
  std::vector<SchemaObject> objects;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Objects SQLite makes by itself: for AUTOINCREMENT, and for ANALYZE / PRAGMA optimize.
bool isEngineObject(const QString& type, const QString& name, const QString& sql) {
  if (type != u"table") return false;
  return (name == u"sqlite_sequence" && sql == u"CREATE TABLE sqlite_sequence(name,seq)") ||
         (name == u"sqlite_stat1" && sql == u"CREATE TABLE sqlite_stat1(tbl,idx,stat)") ||
         (name == u"sqlite_stat4" && sql == u"CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)");
}

// The schemas last made for CheckBookSchema: a session opens books of a few column sizes at
// most, and making the forty-odd statements again is most of the check's work.
std::vector<SchemaObject> expectedSchema(const ColumnSizeArray& sizes, BookSchemaForm form) {
  struct Made {
    ColumnSizeArray sizes;
    bool nullable, singleTrigger;
    std::vector<SchemaObject> objects;
  };
  static QMutex mutex;
  static std::vector<Made> made;
  QMutexLocker lock(&mutex);
  for (const Made& m : made)
    if (m.sizes == sizes && m.nullable == form.nullableColumns && m.singleTrigger == form.singleUpdateTrigger)
      return m.objects;
  if (made.size() == 4) made.erase(made.begin());
  made.push_back({sizes, form.nullableColumns, form.singleUpdateTrigger, BookSchema(sizes, form)});
  return made.back().objects;
}

}  // namespace

bool RegisterSchemaObject(const SchemaObject& object) {
  Registry& r = registry();
  QMutexLocker lock(&r.mutex);
  for (const SchemaObject& o : r.objects) {
    if (o.name.compare(object.name, Qt::CaseInsensitive) == 0) return o.sql == object.sql && o.type == object.type;
  }
  r.objects.push_back(object);
  return true;
}

std::vector<SchemaObject> RegisteredSchemaObjects() {
  Registry& r = registry();
  QMutexLocker lock(&r.mutex);
  return r.objects;
}

namespace {

// Objects are only ever added: their number tells one state of the registry from another.
size_t registeredCount() {
  Registry& r = registry();
  QMutexLocker lock(&r.mutex);
  return r.objects.size();
}

}  // namespace

std::vector<SchemaObject> BookSchema(const ColumnSizeArray& sizes, BookSchemaForm form) {
  const QLatin1String rule = form.nullableColumns ? kNullable : kNeverNull;
  QStringList columns{QStringLiteral("F00 INTEGER PRIMARY KEY AUTOINCREMENT")};
  QStringList checks;
  QStringList textColumns;
  std::vector<SchemaObject> perColumn;
  for (int i = 1; i < kFieldCount; ++i) {
    const int size = std::max(1, sizes[size_t(i)]);
    const QString name = column(i);
    const QString tooLong = QStringLiteral("legacy_length(NEW.%1) > %2").arg(name).arg(size);
    const QString refusal =
        QStringLiteral("RAISE(ABORT, 'The value of %1 is longer than its %2 bytes')").arg(name).arg(size);
    columns << QStringLiteral("%1 TEXT(%2) COLLATE NOCASE %3").arg(name).arg(size).arg(rule);
    checks << QStringLiteral("WHEN %1 THEN %2").arg(tooLong, refusal);
    textColumns << name;
    // One trigger per column: an update measures only the columns it sets.
    perColumn.push_back({QStringLiteral("trigger"), QStringLiteral("txl_size_update_%1").arg(name),
                         QStringLiteral("CREATE TRIGGER txl_size_update_%1 BEFORE UPDATE OF %1 ON txl WHEN %2 "
                                        "BEGIN SELECT %3; END")
                             .arg(name, tooLong, refusal)});
  }
  columns << QStringLiteral("F22 TEXT COLLATE NOCASE %1").arg(rule) << QStringLiteral("F23 BLOB");
  const QString body = QStringLiteral("BEGIN SELECT CASE %1 END; END").arg(checks.join(u' '));
  // The column sizes hold for every write, also a batch UPDATE that builds values in SQL:
  // an over-long value is refused, never cut.
  std::vector<SchemaObject> objects = {
      {QStringLiteral("table"), QStringLiteral("txl"),
       QStringLiteral("CREATE TABLE txl (%1)").arg(columns.join(QStringLiteral(", ")))},
      {QStringLiteral("table"), QStringLiteral("Dict"),
       QStringLiteral("CREATE TABLE Dict (ID INTEGER, Value TEXT COLLATE NOCASE DEFAULT '')")},
      {QStringLiteral("trigger"), QStringLiteral("txl_size_insert"),
       QStringLiteral("CREATE TRIGGER txl_size_insert BEFORE INSERT ON txl %1").arg(body)},
  };
  if (form.singleUpdateTrigger) {
    objects.push_back({QStringLiteral("trigger"), QStringLiteral("txl_size_update"),
                       QStringLiteral("CREATE TRIGGER txl_size_update BEFORE UPDATE OF %1 ON txl %2")
                           .arg(textColumns.join(u','), body)});
  } else {
    objects.insert(objects.end(), perColumn.begin(), perColumn.end());
  }
  return objects;
}

namespace {

struct Stored {
  QString type, name, table, sql;
  bool sqlNull;
  bool operator==(const Stored&) const = default;
};

SchemaCheck checkStored(const std::vector<Stored>& stored);

}  // namespace

SchemaCheck CheckBookSchema(Database& db) {
  SchemaCheck r;
  std::vector<Stored> stored;
  {
    EngineError e;
    Statement st = db.prepare(QStringLiteral("SELECT type, name, tbl_name, sql, sql IS NULL FROM sqlite_master"), &e);
    if (e) {
      r.detail = e.text;
      return r;
    }
    Statement::Step s;
    while ((s = st.step()) == Statement::Step::Row)
      stored.push_back({st.text(0), st.text(1), st.text(2), st.text(3), st.integer(4) != 0});
    if (s == Statement::Step::Error) {
      r.detail = st.error().text;
      return r;
    }
  }
  // A session opens the same few books again and again: the schema that last checked out, read
  // again unchanged with the same objects registered, checks out again without being made anew.
  struct Passed {
    std::vector<Stored> stored;
    size_t registered = 0;
    SchemaCheck result;
  };
  static QMutex passedLock;
  static Passed passed;
  const size_t registered = registeredCount();
  {
    QMutexLocker lock(&passedLock);
    if (passed.result.verdict == SchemaVerdict::Ok && passed.registered == registered && passed.stored == stored)
      return passed.result;
  }
  r = checkStored(stored);
  if (r.verdict == SchemaVerdict::Ok) {
    QMutexLocker lock(&passedLock);
    passed = {std::move(stored), registered, r};
  }
  return r;
}

namespace {

SchemaCheck checkStored(const std::vector<Stored>& stored) {
  SchemaCheck r;
  auto find = [&](const QString& name) -> const Stored* {
    for (const Stored& s : stored) {
      if (s.name == name) return &s;
    }
    return nullptr;
  };
  const Stored* txl = find(QStringLiteral("txl"));
  if (!txl || !find(QStringLiteral("Dict")) || txl->type != u"table") {
    r.verdict = SchemaVerdict::MissingTable;
    r.detail = QStringLiteral("table txl or Dict not found");
    return r;
  }
  // The sizes are read from the stored definition, then the whole definition is made again
  // from them and must come out the same: nothing else can hide in it.
  static const QRegularExpression sized(QStringLiteral(R"(\bF(\d\d) TEXT\((\d{1,7})\))"));
  ColumnSizeArray sizes{};
  int found = 0;
  for (auto it = sized.globalMatch(txl->sql); it.hasNext();) {
    const auto m = it.next();
    const int field = m.captured(1).toInt();
    if (field != found + 1 || field >= kFieldCount) break;
    sizes[size_t(field)] = m.captured(2).toInt();
    ++found;
  }
  std::vector<SchemaObject> expected;
  if (found == kFieldCount - 1) {
    BookSchemaForm form;
    form.singleUpdateTrigger = find(QStringLiteral("txl_size_update")) != nullptr;
    for (const bool nullable : {false, true}) {
      form.nullableColumns = nullable;
      expected = expectedSchema(sizes, form);
      if (expected[0].sql == txl->sql) {
        r.sizesKnown = true;
        r.sizes = sizes;
        break;
      }
    }
  }
  if (!r.sizesKnown) {
    r.detail = QStringLiteral("table txl differs");
    return r;
  }
  const std::vector<SchemaObject> registered = RegisteredSchemaObjects();
  for (const SchemaObject& want : expected) {
    const Stored* s = find(want.name);
    if (!s || s->type != want.type || s->sql != want.sql) {
      r.detail = QStringLiteral("%1 %2 differs or is missing").arg(want.type, want.name);
      return r;
    }
  }
  for (const Stored& s : stored) {
    bool known = isEngineObject(s.type, s.name, s.sql);
    for (const SchemaObject& want : expected) known = known || want.name == s.name;
    for (const SchemaObject& reg : registered)
      known = known || (reg.name == s.name && reg.type == s.type && reg.sql == s.sql && !s.sqlNull);
    // The automatic index of a UNIQUE or PRIMARY KEY constraint of a registered table.
    if (!known && s.type == u"index" && s.sqlNull && s.name.startsWith(QLatin1String("sqlite_autoindex_"))) {
      for (const SchemaObject& reg : registered) known = known || (reg.type == u"table" && reg.name == s.table);
    }
    if (!known) {
      r.detail = QStringLiteral("%1 %2 was not made by this program").arg(s.type, s.name);
      return r;
    }
  }
  r.verdict = SchemaVerdict::Ok;
  return r;
}

}  // namespace

}  // namespace notes
