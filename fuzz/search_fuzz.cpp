// The bytes drive the search rows as the dialog would (conditions with any value, new rows,
// "All", selection, clear) and then a batch change. Checked: every user text stays inside its
// literal (the statement's shape outside the literals is the one the same steps give with empty
// values), the engine prepares the statements, an escaped pattern matches the text it came
// from, and a merge expression is only ever field references.
#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "notes/search/query/BatchUpdate.h"
#include "notes/search/query/QueryText.h"
#include "notes/search/query/SearchRows.h"
#include "notes/store/engine/Database.h"
#include "notes/store/engine/Dialect.h"

namespace {

using namespace notes;

void Check(bool ok) {
  if (!ok) std::abort();
}

class Input {
 public:
  Input(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  bool more() const { return i_ < n_; }
  uint8_t byte() { return i_ < n_ ? d_[i_++] : 0; }
  // Texts lean on the characters that matter to SQL and to patterns.
  QString text() {
    static const char16_t special[] = {u'\'', u'[', u']', u'*', u'?', u'#', u'!', u'\0',
                                       u'"',  u'&', u';', u'-', u' ', u'(', u')', u'\\'};
    QString out;
    const int length = byte() % 24;
    for (int k = 0; k < length && more(); ++k) {
      const uint8_t b = byte();
      if (b < 16)
        out += QChar(special[b]);
      else if (b < 24)
        out += QChar(char16_t(0xD800 + b));  // a lone surrogate
      else if (b < 40)
        out += QChar(char16_t(0x4E00 + b));
      else
        out += QChar(char16_t(b));
    }
    return out;
  }

 private:
  const uint8_t* d_;
  size_t n_, i_ = 0;
};

// The statement with the contents of every literal removed.
QString Skeleton(const QString& sql, int* literals = nullptr) {
  QString out;
  int count = 0;
  bool inText = false;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (c == u'\'') {
      if (inText && i + 1 < sql.size() && sql[i + 1] == u'\'') {
        ++i;  // a doubled quote belongs to the text
        continue;
      }
      inText = !inText;
      if (inText) ++count;
      out += c;
    } else if (!inText) {
      out += c;
    }
  }
  Check(!inText);  // every literal is closed
  if (literals) *literals = count;
  return out;
}

// The one literal of a condition, as the engine reads it.
QString LiteralOf(const QString& sql) {
  const qsizetype a = sql.indexOf(u'\'');
  const qsizetype b = sql.lastIndexOf(u'\'');
  Check(a >= 0 && b > a);
  return sql.mid(a + 1, b - a - 1).replace(QLatin1String("''"), QLatin1String("'"));
}

Database& TestDb() {
  static QTemporaryDir dir;
  static Database db;
  if (!db.isOpen()) {
    Check(db.open(dir.filePath(QStringLiteral("fuzz.db")), {}, OpenMode::Create).ok());
    QString columns = QStringLiteral("F00 INTEGER PRIMARY KEY");
    for (int i = 1; i <= kFieldCount; ++i)
      columns += QStringLiteral(", F%1 TEXT").arg(i, 2, 10, QLatin1Char('0'));
    Check(db.executeScript(QStringLiteral("CREATE TABLE txl (%1, F23 BLOB);").arg(columns)).ok());
  }
  return db;
}

void CheckPrepares(const QString& sql) {
  EngineError e;
  Statement st = TestDb().prepare(sql, &e);
  Check(e.ok() && st.isValid());
}

FieldLayout FuzzLayout() {
  FieldLayout l;
  for (int i = 1; i <= kFieldCount; ++i) l.FieldNames[size_t(i)] = QStringLiteral("f%1").arg(i);
  l.FieldNames[7] = QStringLiteral("a]+[b");  // a name that looks like the separator
  l.FieldNames[9] = QStringLiteral("x'y");
  return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FieldLayout layout = FuzzLayout();
  Input in(data, size);
  SearchRows rows, shadow;  // shadow: the same steps with every value empty
  int steps = 0;
  while (in.more() && steps++ < 40) {
    const uint8_t step = in.byte();
    switch (step % 8) {
      case 0:
      case 1:
      case 2:
      case 3: {
        const int field = in.byte() % 25 - 1;
        const int op = in.byte() % 6 - 1;
        const QString value = in.text();
        const int r = rows.addCondition(field, op, value, QStringLiteral("n"), QStringLiteral("o"));
        Check(shadow.addCondition(field, op, QString(), QStringLiteral("n"), QStringLiteral("o")) == r);
        const QString sql = ConditionSql(field, op, value);
        if (sql.isEmpty()) break;
        const QString plain = LiteralText(value);
        const QString literal = LiteralOf(sql);
        if (op == kOpEquals || op == kOpNotEquals) {
          Check(literal == plain);
        } else if (!plain.contains(QRegularExpression(QStringLiteral("[*?#]")))) {
          Check(DialectLike(plain, literal));
        }
        break;
      }
      case 4:
        rows.addAlternative();
        shadow.addAlternative();
        break;
      case 5:
        rows.selectAll();
        shadow.selectAll();
        break;
      case 6: {
        const int r = in.byte() % (rows.size() + 1) - 1;
        rows.select(r);
        shadow.select(r);
        break;
      }
      default:
        rows.clear();
        shadow.clear();
    }
  }
  const QString where = rows.whereClause();
  int literals = 0, shadowLiterals = 0;
  Check(Skeleton(where, &literals) == Skeleton(shadow.whereClause(), &shadowLiterals));
  Check(literals == shadowLiterals);
  CheckPrepares(FindRecordSource(where));

  const int field = in.byte() % 24;
  const int mode = in.byte() % 5;
  const QString replacement = in.text();
  const BatchStatement s = BuildBatchStatement(field, mode, replacement, where, layout);
  if (s.status != BatchStatement::Status::Ok) return 0;
  CheckPrepares(s.sql);
  if (mode == kChangeMerge) {
    static const QRegularExpression shape(
        QStringLiteral("^UPDATE txl SET \\[F\\d\\d\\]= \\[F\\d\\d\\]( & \\[F\\d\\d\\]){0,4}"));
    Check(shape.match(s.sql).hasMatch());
    Check(Skeleton(s.sql) ==
          Skeleton(BuildBatchStatement(field, mode, replacement, shadow.whereClause(), layout).sql));
  } else {
    Check(Skeleton(s.sql) ==
          Skeleton(BuildBatchStatement(field, mode, QString(), shadow.whereClause(), layout).sql));
  }
  return 0;
}
