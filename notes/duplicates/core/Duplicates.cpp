#include "notes/duplicates/core/Duplicates.h"

#include <dlfcn.h>
#include <opencc/opencc.h>
#include <sqlite3.h>

#include <QChar>
#include <QHash>
#include <algorithm>
#include <bit>
#include <numeric>
#include <unordered_map>

#include "notes/history/History.h"
#include "notes/pinyin/Pinyin.h"
#include "notes/shell/Language.h"
#include "notes/store/Records.h"

namespace notes {
namespace {

constexpr int kRemarksField = 22;

bool HasHan(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x2E80) return true;
  return false;
}

// A character Unihan knows a simplified form of: only such texts are worth OpenCC's time.
bool HasTraditional(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x2E80 && PinyinReadings::Simplified(c.unicode()) != c.unicode()) return true;
  return false;
}

// Union-find over record positions.
struct Groups {
  std::vector<int> parent;
  explicit Groups(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  int find(int i) {
    while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
  }
  void unite(int a, int b) {
    a = find(a);
    b = find(b);
    if (a != b) parent[size_t(std::max(a, b))] = std::min(a, b);
  }
};

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// Every field and the photo: equal records give equal hashes (and unequal ones almost never).
std::uint64_t ExactHash(const DuplicateRecord& r) {
  std::uint64_t h = 1469598103934665603ull;
  for (int i = 1; i <= kFieldCount; ++i) h = Mix(h, qHash(r.fields[size_t(i)], 17u));
  h = Mix(h, std::uint64_t(r.photoBytes));
  return Mix(h, r.photoHash);
}

// What the rules read of a record: a few texts and the hash of all of it.
struct Row {
  int id = 0;
  QString nick, name, company, email;
  std::array<QString, kPhoneFields.size()> phones;
  std::uint64_t exact = 0;
};

std::vector<DuplicateGroup> GroupRows(std::vector<Row>& rows, unsigned rules, int emailField);

QString StrippedName(const QString& fieldName) {
  QString s = fieldName;
  s.remove(u'_').remove(u' ').remove(QChar(0x3000));
  return s;
}

}  // namespace

QString FoldNameText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E) u = char16_t(u - 0xFEE0);  // full-width forms
    if (u == 0x3000 || QChar::isSpace(u)) continue;
    out += QChar(u).toCaseFolded();
  }
  return out;
}

QString PhoneDigits(const QString& text) {
  // One pass: digits (also full-width ones) up to the first mark of an extension.
  char16_t digits[64];
  int n = 0;
  const qsizetype size = text.size();
  const QChar* c = text.constData();
  qsizetype i = 0;
  while (i < size && c[i].isSpace()) ++i;
  const bool plus = i < size && (c[i] == u'+' || c[i].unicode() == 0xFF0B);
  for (; i < size && n < 64; ++i) {
    char16_t u = c[i].unicode();
    if (u >= 0xFF10 && u <= 0xFF19) u = char16_t(u - 0xFEE0);
    if (u >= u'0' && u <= u'9') {
      digits[n++] = u;
      continue;
    }
    const char16_t l = u | 0x20;
    const bool ext = u == u'#' || u == u',' || u == u';' || u == u'转' || u == u'轉' || u == u'分' || l == u'x' ||
                     (l == u'e' && i + 1 < size && (c[i + 1].unicode() | 0x20) == u'x');
    if (ext && n > 0) break;
  }
  int start = 0;
  if (plus && n >= 2 && digits[0] == u'8' && digits[1] == u'6')
    start = 2;
  else if (n >= 4 && digits[0] == u'0' && digits[1] == u'0' && digits[2] == u'8' && digits[3] == u'6')
    start = 4;
  if (start < n && digits[start] == u'0') ++start;  // the trunk 0 before an area code
  if (n - start < 5) return {};
  return QString(reinterpret_cast<const QChar*>(digits + start), n - start);
}

namespace {

// OpenCC, loaded when names are first compared: most sessions never need it, and every start
// would otherwise pay for loading it and its dictionary library.
struct OpenCc {
  decltype(&opencc_open) open = nullptr;
  decltype(&opencc_close) close = nullptr;
  decltype(&opencc_convert_utf8) convert = nullptr;
  decltype(&opencc_convert_utf8_free) free = nullptr;
};

const OpenCc& openCc() {
  static const OpenCc api = [] {
    OpenCc a;
    void* library = dlopen(ORVIK_OPENCC_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) return a;
    a.open = reinterpret_cast<decltype(a.open)>(dlsym(library, "opencc_open"));
    a.close = reinterpret_cast<decltype(a.close)>(dlsym(library, "opencc_close"));
    a.convert = reinterpret_cast<decltype(a.convert)>(dlsym(library, "opencc_convert_utf8"));
    a.free = reinterpret_cast<decltype(a.free)>(dlsym(library, "opencc_convert_utf8_free"));
    if (!a.open || !a.close || !a.convert || !a.free) a = OpenCc{};
    return a;
  }();
  return api;
}

}  // namespace

ChineseConverter::ChineseConverter() {
  if (!openCc().open) return;
  opencc_t h = openCc().open("t2s.json");
  if (h != reinterpret_cast<opencc_t>(-1)) handle_ = h;
}

ChineseConverter::~ChineseConverter() {
  if (handle_) openCc().close(handle_);
}

QString ChineseConverter::toSimplified(const QString& text) {
  if (!handle_ || !HasHan(text)) return text;
  const QByteArray in = text.toUtf8();
  char* out = openCc().convert(handle_, in.constData(), size_t(in.size()));
  if (!out) return text;
  QString result = QString::fromUtf8(out);
  openCc().free(out);
  return result;
}

void ChineseConverter::toSimplified(std::vector<QString>& texts) {
  if (!handle_) return;
  // One call for all: OpenCC's set-up costs more than converting a name.
  std::vector<size_t> which;
  QByteArray joined;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!HasTraditional(texts[i]) || texts[i].contains(u'\n')) continue;
    which.push_back(i);
    joined += texts[i].toUtf8();
    joined += '\n';
  }
  if (which.empty()) return;
  char* out = openCc().convert(handle_, joined.constData(), size_t(joined.size()));
  if (!out) return;
  const QStringList lines = QString::fromUtf8(out).split(u'\n');
  openCc().free(out);
  if (size_t(lines.size()) < which.size()) return;  // not line for line: keep the texts
  for (size_t k = 0; k < which.size(); ++k) texts[which[k]] = lines[qsizetype(k)];
}

std::vector<DuplicateGroup> GroupDuplicates(const std::vector<DuplicateRecord>& records, unsigned rules, int emailField) {
  std::vector<Row> rows(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const DuplicateRecord& r = records[i];
    Row& row = rows[i];
    row.id = r.id;
    row.nick = r.fields[1];
    row.name = r.fields[kNameField];
    row.company = r.fields[kCompanyField];
    if (emailField >= 1 && emailField <= kFieldCount) row.email = r.fields[size_t(emailField)];
    for (size_t k = 0; k < kPhoneFields.size(); ++k) row.phones[k] = r.fields[size_t(kPhoneFields[k])];
    row.exact = r.exactHash ? r.exactHash : ExactHash(r);
  }
  return GroupRows(rows, rules, emailField);
}

namespace {

std::vector<DuplicateGroup> GroupRows(std::vector<Row>& records, unsigned rules, int emailField) {
  const size_t n = records.size();
  Groups groups(n);
  std::vector<unsigned> ruleBits(n, 0), fieldBits(n, 0);

  // One rule's keys: a 64-bit hash of the compared text, the record it belongs to and the
  // fields it came from. Sorted, equal keys stand side by side; no pair is ever compared.
  struct Key {
    std::uint64_t hash;
    std::uint32_t owner;
    unsigned fields;
  };
  std::vector<Key> keys;
  keys.reserve(n * 2);
  auto add = [&](const QString& text, size_t owner, unsigned fields) {
    if (!text.isEmpty()) keys.push_back({std::uint64_t(qHash(text, 0x51A7u)) ^ (std::uint64_t(text.size()) << 56),
                                         std::uint32_t(owner), fields});
  };
  auto sortKeys = [&] {
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
      return a.hash != b.hash ? a.hash < b.hash : a.owner < b.owner;
    });
  };
  auto join = [&](unsigned rule, bool sorted = false) {
    if (!sorted) sortKeys();
    for (size_t k = 1; k < keys.size(); ++k) {
      if (keys[k].hash != keys[k - 1].hash) continue;
      const size_t a = keys[k - 1].owner, b = keys[k].owner;
      if (a == b) continue;
      groups.unite(int(a), int(b));
      ruleBits[a] |= rule;
      ruleBits[b] |= rule;
      fieldBits[a] |= keys[k - 1].fields;
      fieldBits[b] |= keys[k].fields;
    }
    keys.clear();
  };

  std::vector<std::uint64_t> exact(n);
  for (size_t i = 0; i < n; ++i) exact[i] = records[i].exact;
  if (rules & kRuleExact) {
    for (size_t i = 0; i < n; ++i) keys.push_back({exact[i], std::uint32_t(i), 0});
    join(kRuleExact);
  }

  std::vector<QString> names, companies;
  if (rules & (kRuleName | kRulePinyin)) {
    ChineseConverter converter;
    names.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const QString& name = records[i].name;
      names[i] = name == QLatin1String("***") ? QString() : name;  // how an empty name is stored
    }
    converter.toSimplified(names);
    if (rules & kRulePinyin) {
      companies.resize(n);
      for (size_t i = 0; i < n; ++i) companies[i] = records[i].company;
      converter.toSimplified(companies);
    }
  }
  if (rules & kRuleName) {
    for (size_t i = 0; i < n; ++i) add(FoldNameText(names[i]), i, 1u << kNameField);
    join(kRuleName);
  }
  if (rules & kRulePhone) {
    for (size_t i = 0; i < n; ++i)
      for (size_t k = 0; k < kPhoneFields.size(); ++k) add(PhoneDigits(records[i].phones[k]), i, 1u << kPhoneFields[k]);
    // A number in the office field of three or more records is a shared line (a company's
    // switchboard), no sign of one person entered twice: through it no office field joins
    // anyone, or a whole company would become one group.
    constexpr unsigned kOffice = 1u << kPhoneFields[0];
    sortKeys();
    size_t kept = 0;
    for (size_t from = 0; from < keys.size();) {
      size_t to = from;
      int offices = 0;
      for (; to < keys.size() && keys[to].hash == keys[from].hash; ++to) offices += keys[to].fields == kOffice;
      for (size_t k = from; k < to; ++k)
        if (offices < 3 || keys[k].fields != kOffice) keys[kept++] = keys[k];
      from = to;
    }
    keys.resize(kept);  // dropping keys leaves the rest in order
    join(kRulePhone, true);
  }
  if ((rules & kRuleEmail) && emailField >= 1 && emailField <= kFieldCount) {
    for (size_t i = 0; i < n; ++i) {
      const QString mail = records[i].email.trimmed().toCaseFolded();
      if (mail.contains(u'@')) add(mail, i, 1u << emailField);
    }
    join(kRuleEmail);
  }
  if (rules & kRulePinyin) {
    PinyinReadings& readings = PinyinReadings::shared();
    for (size_t i = 0; i < n; ++i) {
      if (names[i].isEmpty() || companies[i].isEmpty()) continue;
      const QString company = FoldNameText(companies[i]);
      if (company.isEmpty()) continue;
      QString spelled = readings.spelled(names[i], true);
      spelled.remove(u' ');
      add(spelled + u'|' + company, i, (1u << kNameField) | (1u << kCompanyField));
    }
    join(kRulePinyin);
  }

  // Gather the groups of two or more, in the order their first records were entered.
  std::vector<int> groupOf(n, -1);
  std::vector<DuplicateGroup> out;
  for (size_t i = 0; i < n; ++i) {
    if (!ruleBits[i]) continue;
    const size_t root = size_t(groups.find(int(i)));
    if (groupOf[root] < 0) {
      groupOf[root] = int(out.size());
      out.emplace_back();
    }
    DuplicateGroup& g = out[size_t(groupOf[root])];
    g.rules |= ruleBits[i];
    g.members.push_back({records[i].id, ListText(records[i].name, records[i].nick), fieldBits[i]});
    // Equal records only when all of them are equal (to the first).
    if (g.members.size() > 1 && exact[i] != exact[root]) g.rules &= ~kRuleExact;
  }
  for (DuplicateGroup& g : out) {
    if (!g.exact()) continue;
    // Equal in every field: the other rules say nothing more.
    g.rules = kRuleExact;
    for (DuplicateMember& m : g.members) m.fields = 0;
  }
  std::stable_sort(out.begin(), out.end(), [](const DuplicateGroup& a, const DuplicateGroup& b) {
    if (a.exact() != b.exact()) return a.exact();
    const int ra = std::popcount(a.rules), rb = std::popcount(b.rules);
    if (ra != rb) return ra > rb;
    if (a.members.size() != b.members.size()) return a.members.size() > b.members.size();
    return a.members.front().id < b.members.front().id;
  });
  return out;
}

}  // namespace

EngineError ScanDuplicates(Database& db, const FieldLayout& layout, unsigned rules, std::vector<DuplicateGroup>& out) {
  out.clear();
  const int emailField = layout.EmailField >= 1 && layout.EmailField <= kFieldCount ? layout.EmailField : 0;
  std::vector<Row> rows;
  std::vector<qint64> photoBytes;
  {
    Statement last = db.prepare(QStringLiteral("SELECT max([F00]) FROM txl"));
    if (last.step() == Statement::Step::Row && last.integer(0) > 0) {
      rows.reserve(size_t(std::min<qint64>(last.integer(0), 1 << 24)));
      photoBytes.reserve(rows.capacity());
    }
  }
  {
    // Straight on the engine: every field counts for equality, hashed as stored; only the
    // fields the rules read become texts.
    QByteArray sql = "SELECT F00";
    for (int i = 1; i <= kFieldCount; ++i) sql += ", F" + QByteArray::number(i).rightJustified(2, '0');
    sql += ", length(F23) FROM txl ORDER BY F00";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &st, nullptr) != SQLITE_OK)
      return EngineError::Other(QString::fromUtf8(sqlite3_errmsg(db.handle())));
    auto text = [st](int column) {
      const int bytes = sqlite3_column_bytes(st, column);
      return bytes > 0 ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)), bytes)
                       : QString();
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      Row r;
      r.id = sqlite3_column_int(st, 0);
      std::uint64_t h = 1469598103934665603ull;
      for (int i = 1; i <= kFieldCount; ++i) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        h = Mix(h, qHash(QByteArrayView(p, sqlite3_column_bytes(st, i)), 17u));
      }
      r.nick = text(1);
      r.name = text(kNameField);
      r.company = text(kCompanyField);
      if (emailField) r.email = text(emailField);
      for (size_t k = 0; k < kPhoneFields.size(); ++k) r.phones[k] = text(kPhoneFields[k]);
      const qint64 photo = sqlite3_column_int64(st, kFieldCount + 1);
      r.exact = Mix(h, std::uint64_t(photo));
      photoBytes.push_back(photo);
      rows.push_back(std::move(r));
    }
    const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db.handle()));
    sqlite3_finalize(st);
    if (!error.isEmpty()) return EngineError::Other(error);
  }

  if (rules & kRuleExact) {
    // Photos are read only for records that are otherwise equal and have one of the same size.
    QHash<std::uint64_t, int> count;
    for (size_t i = 0; i < rows.size(); ++i)
      if (photoBytes[i] > 0) ++count[rows[i].exact];
    Statement photo = db.prepare(QStringLiteral("SELECT [F23] FROM txl WHERE [F00] = ?1"));
    for (size_t i = 0; i < rows.size(); ++i) {
      if (photoBytes[i] <= 0 || count.value(rows[i].exact) < 2) continue;
      photo.reset();
      photo.bindInt(1, rows[i].id);
      if (photo.step() == Statement::Step::Row) rows[i].exact = Mix(rows[i].exact, qHash(photo.blob(0), 23u));
    }
  }
  out = GroupRows(rows, rules, emailField);
  return {};
}

EngineError ReadDuplicateRecords(Database& db, const std::vector<int>& ids, std::vector<DuplicateRecord>& out) {
  out.clear();
  for (int id : ids) {
    RecordData data;
    bool found = false;
    if (EngineError e = ReadRecord(db, id, data, &found)) return e;
    if (!found) continue;
    DuplicateRecord r;
    r.id = id;
    r.fields = data.fields;
    r.photoBytes = data.photo.size();
    r.photoHash = data.photo.isEmpty() ? 0 : qHash(data.photo, 23u);
    out.push_back(std::move(r));
  }
  return {};
}

MergeChoice FullestValues(const std::vector<DuplicateRecord>& records) {
  MergeChoice c;
  for (int i = 1; i <= kFieldCount; ++i)
    for (const DuplicateRecord& r : records)
      if (r.fields[size_t(i)].trimmed().size() > c.fields[size_t(i)].trimmed().size()) c.fields[size_t(i)] = r.fields[size_t(i)];
  // The largest photo is the one most worth keeping.
  qint64 best = 0;
  for (const DuplicateRecord& r : records)
    if (r.photoBytes > best) {
      best = r.photoBytes;
      c.photoFrom = r.id;
    }
  return c;
}

MergeOutcome MergeDuplicates(Database& db, const FieldLayout& layout, const std::vector<int>& ids,
                             const MergeChoice& choice, const QString& dated) {
  MergeOutcome outcome;
  std::vector<DuplicateRecord> group;
  if ((outcome.error = ReadDuplicateRecords(db, ids, group))) return outcome;
  if (group.size() < 2) {
    outcome.error = EngineError::Other(QStringLiteral("fewer than two of the records exist"));
    return outcome;
  }
  RecordData merged;
  merged.id = group.front().id;
  for (int i = 1; i <= kFieldCount; ++i) merged.fields[size_t(i)] = choice.fields[size_t(i)].trimmed();

  // The remarks: the chosen one, or all of them joined.
  QStringList remarks;
  if (choice.joinRemarks) {
    for (const DuplicateRecord& r : group) {
      const QString t = r.fields[kRemarksField].trimmed();
      if (!t.isEmpty() && !remarks.contains(t)) remarks << t;
    }
  } else if (!merged.fields[kRemarksField].isEmpty()) {
    remarks << merged.fields[kRemarksField];
  }
  // Nothing is lost: every value not kept goes below a dated line.
  QStringList notKept;
  for (int i = 1; i <= kFieldCount; ++i) {
    if (i == kRemarksField && choice.joinRemarks) continue;
    QStringList seen;
    for (const DuplicateRecord& r : group) {
      const QString v = r.fields[size_t(i)].trimmed();
      if (v.isEmpty() || v == merged.fields[size_t(i)] || seen.contains(v)) continue;
      if (i == kRemarksField && remarks.contains(v)) continue;
      seen << v;
      notKept << StrippedName(layout.FieldNames[size_t(i)]) + QStringLiteral("：") + v;
    }
  }
  if (!notKept.isEmpty()) remarks << GetText(11725, dated) + u'\n' + notKept.join(u'\n');
  merged.fields[kRemarksField] = remarks.join(u'\n');

  // The book's duplicate rule, as for any store: the list text must be free outside the group.
  {
    QStringList placeholders;
    for (size_t k = 0; k < ids.size(); ++k) placeholders << QString::number(ids[k]);
    Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM txl WHERE [F03] = ?1 AND [F01] = ?2 AND [F00] NOT IN (%1)")
                                  .arg(placeholders.join(u',')),
                              &outcome.error);
    if (outcome.error) return outcome;
    st.bindText(1, merged.fields[kNameField].isEmpty() ? QStringLiteral("***") : merged.fields[kNameField]);
    st.bindText(2, merged.fields[1]);
    if (st.step() != Statement::Step::Row) {
      outcome.error = st.error();
      return outcome;
    }
    if (st.integer(0) > 0) {
      outcome.result = MergeResult::Duplicate;
      return outcome;
    }
  }
  if (choice.photoFrom >= 0) {
    RecordData from;
    bool found = false;
    if ((outcome.error = ReadRecord(db, choice.photoFrom, from, &found))) return outcome;
    merged.photo = from.photo;
  }

  // One change the undo takes back at once; all of it or nothing.
  UndoStep step(db, StepName{11721, QString::number(int(group.size()))});
  Transaction tx(db);
  if ((outcome.error = tx.error())) return outcome;
  if ((outcome.error = WriteRecord(db, layout, merged))) return outcome;
  Statement del = db.prepare(QStringLiteral("DELETE FROM txl WHERE [F00] = ?1"), &outcome.error);
  if (outcome.error) return outcome;
  for (size_t k = 1; k < group.size(); ++k) {
    del.reset();
    del.bindInt(1, group[k].id);
    if ((outcome.error = del.run())) return outcome;
  }
  del = Statement();
  if ((outcome.error = tx.commit())) return outcome;
  outcome.result = MergeResult::Done;
  outcome.keptId = merged.id;
  return outcome;
}

EngineError MergeAllExact(Database& db, const std::vector<DuplicateGroup>& groups, int* removed) {
  int count = 0;
  for (const DuplicateGroup& g : groups)
    if (g.exact()) count += int(g.members.size()) - 1;
  if (removed) *removed = 0;
  if (count == 0) return {};
  UndoStep step(db, StepName{11722, QString::number(count)});
  Transaction tx(db);
  if (tx.error()) return tx.error();
  EngineError e;
  Statement del = db.prepare(QStringLiteral("DELETE FROM txl WHERE [F00] = ?1"), &e);
  if (e) return e;
  for (const DuplicateGroup& g : groups) {
    if (!g.exact()) continue;
    for (size_t k = 1; k < g.members.size(); ++k) {
      del.reset();
      del.bindInt(1, g.members[k].id);
      if ((e = del.run())) return e;
    }
  }
  del = Statement();
  if ((e = tx.commit())) return e;
  if (removed) *removed = count;
  return {};
}

}  // namespace notes
