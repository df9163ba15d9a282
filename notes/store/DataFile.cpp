#include "notes/store/DataFile.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "notes/shell/Settings.h"
#include "notes/store/Schema.h"

namespace notes {

QString FieldColumn(int field) { return QStringLiteral("F%1").arg(field, 2, 10, QLatin1Char('0')); }

FieldLayout DefaultLayout(BuiltinLanguage lang) {
  FieldLayout layout;
  const QStringList names = BuiltinText(10001, lang).split(u'|');
  const QStringList lengths = BuiltinText(10002, lang).split(u'|');
  const QString types = BuiltinText(10003, lang);
  for (int i = 1; i <= kFieldCount; ++i) {
    layout.FieldNames[i] = i < names.size() ? names[i] : FieldColumn(i);
    layout.FieldLengths[i] = i < lengths.size() ? lengths[i].toInt() : 20;
    layout.FieldTypes[i] = i <= types.size() ? types.at(i - 1) : QChar(u'S');
  }
  layout.FieldNames[kPhotoField] = QStringLiteral("photo");
  return layout;
}

QStringList NewBookFieldNames() {
  QStringList names = BuiltinText(10001).split(u'|');
  if (const QString& file = App().settings.LanguageFile; !file.isEmpty()) {
    const QStringList own =
        ReadIniKey(QStringLiteral("System"), QStringLiteral("10001"), {}, LanguageFilePath(file)).split(u'|');
    if (own.size() == names.size()) names = own;
  }
  return names;
}

FieldLayout NewBookLayout() {
  FieldLayout layout = DefaultLayout();
  const QStringList names = NewBookFieldNames();
  for (int i = 1; i <= kFieldCount && i < names.size(); ++i) layout.FieldNames[i] = names[i];
  return layout;
}

QString DataVersionText() {
  return QStringLiteral("%1%2.%3")
      .arg(kVersionMajor)
      .arg(kVersionMinor)
      .arg(kVersionRevision, 4, 10, QLatin1Char('0'));
}

QString DataVersionCaption(double v) {
  if (!(v > 10)) return {};
  const long q = std::lround(v) / 10;
  return QStringLiteral("Data Version：%1.%2").arg(q).arg(QString::number(v - 10.0 * double(q), 'f', 4));
}

QString FieldCaption(const QString& fieldName) { return QString(fieldName).replace(u'_', u' ') + u':'; }

QString WithDataFileExtension(const QString& name) {
  if (name.right(4).toUpper() == QLatin1String(".KP3")) return name;
  return name + QStringLiteral(".Kp3");
}

LayoutTexts MakeLayoutTexts(const FieldLayout& layout) {
  LayoutTexts t;
  for (int i = 1; i <= kFieldCount; ++i) {
    t.names += u'|' + layout.FieldNames[i];
    t.lengths += u'|' + QString::number(layout.FieldLengths[i]);
    t.defaults += u'|' + layout.FieldDefaults[i];
    t.types += layout.FieldTypes[i].isNull() ? QChar(u'S') : layout.FieldTypes[i];
  }
  t.webEmail = QStringLiteral("%1|%2").arg(layout.UrlField).arg(layout.EmailField);
  return t;
}

void ApplyLayoutRow(FieldLayout& layout, double& dataVersion, int id, const QString& value) {
  if (id == kDictVersion) {
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (ok) dataVersion = v;
    return;
  }
  if (id == kDictTypes) {
    for (int i = 1; i <= kFieldCount && i <= value.size(); ++i) layout.FieldTypes[i] = value.at(i - 1);
    return;
  }
  const QStringList e = value.split(u'|');
  if (id == kDictWebEmail) {
    bool ok = false;
    const int url = e.value(0).trimmed().toInt(&ok);
    if (!ok) return;
    layout.UrlField = url;
    if (e.size() < 2) return;
    const int email = e[1].trimmed().toInt(&ok);
    if (ok) layout.EmailField = email;
    return;
  }
  if (id != kDictNames && id != kDictLengths && id != kDictDefaults) return;
  // Element 0 (before the first "|") belongs to no field.
  for (int i = 1; i <= kFieldCount && i < e.size(); ++i) {
    if (id == kDictNames) {
      if (!e[i].isEmpty()) layout.FieldNames[i] = e[i];
    } else if (id == kDictLengths) {
      bool ok = false;
      const int n = e[i].trimmed().toInt(&ok);
      if (!ok) return;  // this and the later fields keep their lengths
      layout.FieldLengths[i] = n;
    } else {
      layout.FieldDefaults[i] = e[i];
    }
  }
}

namespace {

EngineError putDictRow(Database& db, int id, const QString& value) {
  EngineError e;
  Statement st = db.prepare(QStringLiteral("INSERT INTO Dict (ID, Value) VALUES (?1, ?2)"), &e);
  if (e) return e;
  st.bindInt(1, id).bindText(2, value);
  return st.run();
}

EngineError setDictRow(Database& db, int id, const QString& value) {
  EngineError e;
  Statement st = db.prepare(QStringLiteral("UPDATE Dict SET Value = ?2 WHERE ID = ?1"), &e);
  if (e) return e;
  st.bindInt(1, id).bindText(2, value);
  if ((e = st.run())) return e;
  if (db.changes() > 0) return {};
  return putDictRow(db, id, value);
}

}  // namespace

EngineError CreateDataFile(const QString& path, const FieldLayout& layout, const QString& maleFemale,
                           const QString& versionText) {
  Database db;  // made, written and closed by this call
  EngineError e = db.open(path, {}, OpenMode::Create, {}, ConnectionThreads::OneAtATime);
  if (e) return e;
  Transaction t(db);
  if ((e = t.error())) return e;
  ColumnSizeArray sizes{};
  for (int i = 1; i < kFieldCount; ++i) sizes[size_t(i)] = layout.FieldLengths[size_t(i)];
  for (const SchemaObject& o : BookSchema(sizes)) {
    if ((e = db.executeScript(o.sql))) return e;
  }
  if ((e = db.executeScript(QStringLiteral("PRAGMA user_version = %1").arg(kBookSchemaVersion)))) return e;
  const LayoutTexts texts = MakeLayoutTexts(layout);
  const std::pair<int, QString> rows[] = {
      {4, maleFemale},
      {2, QString()},
      {kDictNames, texts.names},
      {kDictLengths, texts.lengths},
      {kDictDefaults, QString(kFieldCount, u'|')},
      {kDictWebEmail, texts.webEmail},
      {kDictTypes, texts.types},
      {kDictVersion, versionText},
  };
  for (const auto& [id, value] : rows) {
    if ((e = putDictRow(db, id, value))) return e;
  }
  return t.commit();
}

EngineError LoadDict(Database& db, const FieldLayout& start, DictContents& out) {
  out = DictContents{start, 0, {}};
  // One statement in the table's own order (each row's own read would be a statement apiece).
  EngineError e;
  Statement st = db.prepare(QStringLiteral("SELECT [ID], [Value] FROM [Dict] ORDER BY rowid"), &e);
  if (e) return e;
  Statement::Step s;
  while ((s = st.step()) == Statement::Step::Row) {
    const int id = st.text(0).trimmed().toInt();  // empty counts as 0
    const QString value = st.text(1);
    if (id >= 1) {
      out.valueLists.emplace_back(id, value);
    } else {
      ApplyLayoutRow(out.layout, out.dataVersion, id, value);
    }
  }
  return s == Statement::Step::Error ? st.error() : EngineError{};
}

EngineError SaveLayout(Database& db, const FieldLayout& layout) {
  const LayoutTexts t = MakeLayoutTexts(layout);
  Transaction tr(db);
  EngineError e = tr.error();
  if (e) return e;
  const std::pair<int, QString> rows[] = {
      {kDictNames, t.names}, {kDictDefaults, t.defaults}, {kDictWebEmail, t.webEmail}, {kDictTypes, t.types}};
  for (const auto& [id, value] : rows) {
    if ((e = setDictRow(db, id, value))) return e;
  }
  return tr.commit();
}

EngineError ReadValueList(Database& db, int field, QString& items) {
  items.clear();
  EngineError e;
  Statement st =
      db.prepare(QStringLiteral("SELECT Value FROM Dict WHERE ID = ?1 ORDER BY rowid LIMIT 1"), &e);
  if (e) return e;
  st.bindInt(1, field);
  const Statement::Step s = st.step();
  if (s == Statement::Step::Error) return st.error();
  if (s == Statement::Step::Row) items = st.text(0);
  return {};
}

EngineError SaveValueList(Database& db, int field, const QString& items) {
  if (field < 1 || field > kFieldCount)
    return EngineError::Other(QStringLiteral("no such field: %1").arg(field));
  return setDictRow(db, field, items);
}

std::array<int, kFieldCount + 1> ColumnSizes(Database& db) {
  std::array<int, kFieldCount + 1> sizes{};
  Statement st = db.prepare(QStringLiteral("PRAGMA table_info(txl)"));
  static const QRegularExpression sized(QStringLiteral(R"(\((\d+)\))"));
  while (st.step() == Statement::Step::Row) {
    const QString name = st.text(1);
    if (name.size() != 3 || !name.startsWith(u'F')) continue;
    const int field = name.mid(1).toInt();
    if (field < 1 || field > kFieldCount) continue;
    const auto m = sized.match(st.text(2));
    if (m.hasMatch()) sizes[field] = m.captured(1).toInt();
  }
  return sizes;
}

}  // namespace notes
