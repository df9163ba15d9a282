#include "notes/duplicates/core/Duplicates.h"

#include <opencc/opencc.h>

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
  QString t = text.trimmed().toLower();
  // An extension is not part of the number.
  for (const QString& mark : {QStringLiteral("ext"), QStringLiteral("x"), QStringLiteral("转"), QStringLiteral("轉"),
                              QStringLiteral("#"), QStringLiteral(","), QStringLiteral(";"), QStringLiteral("分机")}) {
    const qsizetype at = t.indexOf(mark);
    if (at > 0) t.truncate(at);
  }
  QString digits;
  for (QChar c : t) {
    char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF19) u = char16_t(u - 0xFEE0);  // full-width digits
    if (u >= u'0' && u <= u'9') digits += QChar(u);
  }
  const QString start = t.trimmed();
  if (start.startsWith(u'+') && digits.startsWith(QStringLiteral("86")))
    digits.remove(0, 2);
  else if (digits.startsWith(QStringLiteral("0086")))
    digits.remove(0, 4);
  if (digits.startsWith(u'0')) digits.remove(0, 1);  // the trunk 0 before an area code
  return digits.size() >= 5 ? digits : QString();
}

ChineseConverter::ChineseConverter() {
  opencc_t h = opencc_open("t2s.json");
  if (h != reinterpret_cast<opencc_t>(-1)) handle_ = h;
}

ChineseConverter::~ChineseConverter() {
  if (handle_) opencc_close(handle_);
}

QString ChineseConverter::toSimplified(const QString& text) {
  if (!handle_ || !HasHan(text)) return text;
  const QByteArray in = text.toUtf8();
  char* out = opencc_convert_utf8(handle_, in.constData(), size_t(in.size()));
  if (!out) return text;
  QString result = QString::fromUtf8(out);
  opencc_convert_utf8_free(out);
  return result;
}

void ChineseConverter::toSimplified(std::vector<QString>& texts) {
  if (!handle_) return;
  // One call for all: OpenCC's set-up costs more than converting a name.
  std::vector<size_t> which;
  QByteArray joined;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!HasHan(texts[i]) || texts[i].contains(u'\n')) continue;
    which.push_back(i);
    joined += texts[i].toUtf8();
    joined += '\n';
  }
  if (which.empty()) return;
  char* out = opencc_convert_utf8(handle_, joined.constData(), size_t(joined.size()));
  if (!out) return;
  const QStringList lines = QString::fromUtf8(out).split(u'\n');
  opencc_convert_utf8_free(out);
  if (size_t(lines.size()) < which.size()) return;  // not line for line: keep the texts
  for (size_t k = 0; k < which.size(); ++k) texts[which[k]] = lines[qsizetype(k)];
}

std::vector<DuplicateGroup> GroupDuplicates(const std::vector<DuplicateRecord>& records, unsigned rules, int emailField) {
  const size_t n = records.size();
  Groups groups(n);
  std::vector<unsigned> ruleBits(n, 0), fieldBits(n, 0);

  // Joins the records sharing a key of one rule; matched fields are marked on both.
  auto join = [&](unsigned rule, const std::vector<std::pair<QString, int>>& keys, const std::vector<size_t>& owner,
                  const std::vector<unsigned>& field) {
    std::unordered_map<QString, size_t> first;
    first.reserve(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      if (keys[k].first.isEmpty()) continue;
      auto [it, fresh] = first.emplace(keys[k].first, k);
      if (fresh) continue;
      const size_t a = owner[it->second], b = owner[k];
      if (a == b) continue;
      groups.unite(int(a), int(b));
      ruleBits[a] |= rule;
      ruleBits[b] |= rule;
      fieldBits[a] |= field[it->second];
      fieldBits[b] |= field[k];
    }
  };

  std::vector<std::uint64_t> exact(n);
  for (size_t i = 0; i < n; ++i) exact[i] = ExactHash(records[i]);

  if (rules & kRuleExact) {
    std::vector<std::pair<QString, int>> keys;
    std::vector<size_t> owner;
    std::vector<unsigned> field;
    for (size_t i = 0; i < n; ++i) {
      keys.push_back({QString::number(exact[i], 36), 0});
      owner.push_back(i);
      field.push_back(0);
    }
    join(kRuleExact, keys, owner, field);
  }

  const bool needNames = rules & (kRuleName | kRulePinyin);
  std::vector<QString> names, companies;
  if (needNames) {
    ChineseConverter converter;
    names.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const QString& name = records[i].fields[kNameField];
      names[i] = name == QLatin1String("***") ? QString() : name;  // an empty name is stored so
    }
    converter.toSimplified(names);
    if (rules & kRulePinyin) {
      companies.resize(n);
      for (size_t i = 0; i < n; ++i) companies[i] = records[i].fields[kCompanyField];
      converter.toSimplified(companies);
    }
  }

  if (rules & kRuleName) {
    std::vector<std::pair<QString, int>> keys;
    std::vector<size_t> owner;
    std::vector<unsigned> field;
    for (size_t i = 0; i < n; ++i) {
      keys.push_back({FoldNameText(names[i]), 0});
      owner.push_back(i);
      field.push_back(1u << kNameField);
    }
    join(kRuleName, keys, owner, field);
  }

  if (rules & kRulePhone) {
    std::vector<std::pair<QString, int>> keys;
    std::vector<size_t> owner;
    std::vector<unsigned> field;
    for (size_t i = 0; i < n; ++i) {
      for (int f : kPhoneFields) {
        const QString digits = PhoneDigits(records[i].fields[size_t(f)]);
        if (digits.isEmpty()) continue;
        keys.push_back({digits, 0});
        owner.push_back(i);
        field.push_back(1u << f);
      }
    }
    join(kRulePhone, keys, owner, field);
  }

  if ((rules & kRuleEmail) && emailField >= 1 && emailField <= kFieldCount) {
    std::vector<std::pair<QString, int>> keys;
    std::vector<size_t> owner;
    std::vector<unsigned> field;
    for (size_t i = 0; i < n; ++i) {
      const QString mail = records[i].fields[size_t(emailField)].trimmed().toCaseFolded();
      if (!mail.contains(u'@')) continue;
      keys.push_back({mail, 0});
      owner.push_back(i);
      field.push_back(1u << emailField);
    }
    join(kRuleEmail, keys, owner, field);
  }

  if (rules & kRulePinyin) {
    std::vector<std::pair<QString, int>> keys;
    std::vector<size_t> owner;
    std::vector<unsigned> field;
    PinyinReadings& readings = PinyinReadings::shared();
    for (size_t i = 0; i < n; ++i) {
      const QString company = FoldNameText(companies[i]);
      if (company.isEmpty() || names[i].isEmpty()) continue;
      QString spelled = readings.spelled(names[i], true);
      spelled.remove(u' ');
      keys.push_back({spelled + u'|' + company, 0});
      owner.push_back(i);
      field.push_back((1u << kNameField) | (1u << kCompanyField));
    }
    join(kRulePinyin, keys, owner, field);
  }

  // Gather the groups of two or more.
  std::unordered_map<int, size_t> byRoot;
  std::vector<DuplicateGroup> out;
  for (size_t i = 0; i < n; ++i) {
    if (!ruleBits[i]) continue;
    const int root = groups.find(int(i));
    auto [it, fresh] = byRoot.emplace(root, out.size());
    if (fresh) out.emplace_back();
    DuplicateGroup& g = out[it->second];
    g.rules |= ruleBits[i];
    g.members.push_back({records[i].id, ListText(records[i].fields[kNameField], records[i].fields[1]), fieldBits[i]});
  }
  // A group is of equal records only when all its records are equal.
  {
    std::unordered_map<int, size_t> position;
    for (size_t i = 0; i < n; ++i) position.emplace(records[i].id, i);
    for (DuplicateGroup& g : out) {
      if (!g.exact()) continue;
      const std::uint64_t h = exact[position[g.members.front().id]];
      for (const DuplicateMember& m : g.members)
        if (exact[position[m.id]] != h) {
          g.rules &= ~kRuleExact;
          break;
        }
      if (g.exact()) g.rules = kRuleExact;  // equal: the other rules say nothing more
    }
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

EngineError ScanDuplicates(Database& db, const FieldLayout& layout, unsigned rules, std::vector<DuplicateGroup>& out) {
  out.clear();
  std::vector<DuplicateRecord> records;
  EngineError e;
  QString columns = QStringLiteral("[F00]");
  for (int i = 1; i <= kFieldCount; ++i) columns += QStringLiteral(", [F%1]").arg(i, 2, 10, QChar(u'0'));
  Statement st = db.prepare(QStringLiteral("SELECT %1, length([F23]) FROM txl ORDER BY [F00]").arg(columns), &e);
  if (e) return e;
  Statement::Step s;
  while ((s = st.step()) == Statement::Step::Row) {
    DuplicateRecord r;
    r.id = int(st.integer(0));
    for (int i = 1; i <= kFieldCount; ++i) r.fields[size_t(i)] = st.text(i);
    r.photoBytes = st.integer(kFieldCount + 1);
    records.push_back(std::move(r));
  }
  if (s == Statement::Step::Error) return st.error();

  if (rules & kRuleExact) {
    // Photos are read only for records that are otherwise equal and have one of the same size.
    QHash<std::uint64_t, int> count;
    for (const DuplicateRecord& r : records)
      if (r.photoBytes > 0) ++count[ExactHash(r)];
    Statement photo = db.prepare(QStringLiteral("SELECT [F23] FROM txl WHERE [F00] = ?1"));
    for (DuplicateRecord& r : records) {
      if (r.photoBytes <= 0 || count.value(ExactHash(r)) < 2) continue;
      photo.reset();
      photo.bindInt(1, r.id);
      if (photo.step() == Statement::Step::Row) r.photoHash = qHash(photo.blob(0), 23u);
    }
  }
  out = GroupDuplicates(records, rules, layout.EmailField);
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
