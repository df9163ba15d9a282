#include "notes/pinyin/FindIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_set>

#include "notes/shell/Utf8.h"

namespace notes {
namespace {

// Kept in the connection's temporary schema: nothing of it reaches the book's file.
constexpr const char* kTrack =
    "CREATE TEMP TABLE IF NOT EXISTS find_changed (id INTEGER PRIMARY KEY);"
    "CREATE TEMP TRIGGER IF NOT EXISTS find_changed_insert AFTER INSERT ON main.txl BEGIN "
    "INSERT OR IGNORE INTO find_changed VALUES (new.F00); END;"
    "CREATE TEMP TRIGGER IF NOT EXISTS find_changed_update AFTER UPDATE OF F00, F01, F03, F06 ON main.txl BEGIN "
    "INSERT OR IGNORE INTO find_changed VALUES (old.F00); INSERT OR IGNORE INTO find_changed VALUES (new.F00); END;"
    "CREATE TEMP TRIGGER IF NOT EXISTS find_changed_delete AFTER DELETE ON main.txl BEGIN "
    "INSERT OR IGNORE INTO find_changed VALUES (old.F00); END;"
    "DELETE FROM find_changed;";

// Beyond this many changed records one pass over the table is quicker than one read each.
constexpr size_t kRereadLimit = 2000;

// FNV-1a over the UTF-16 units of a text, fed either from a QString or from UTF-8 (read as Qt
// reads it, so both give the same hash).
struct TextHash {
  std::uint32_t h = 2166136261u;
  void unit(char16_t u) { h = (h ^ u) * 16777619u; }
  void add(std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
      char32_t c;
      const int n = DecodeUtf8(p, end - p, c);
      p += n ? n : 1;
      if (!n) c = kUtf8Replacement;
      if (c > 0xFFFF) {
        unit(QChar::highSurrogate(c));
        unit(QChar::lowSurrogate(c));
      } else {
        unit(char16_t(c));
      }
    }
  }
  void add(QStringView text) {
    for (QChar c : text) unit(c.unicode());
  }
};

bool KeyLess(const QByteArray& a, const QByteArray& b) {
  const int n = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
  return n != 0 ? n < 0 : a.size() < b.size();
}

}  // namespace

FindIndex::Record FindIndex::makeRecord(int id, std::string_view f01, std::string_view f03, std::string_view f06,
                                        std::vector<PinyinUnit>& units, std::string& texts) {
  Record r;
  r.id = id;
  r.offset = std::uint32_t(units.size());
  PinyinReadings& readings = PinyinReadings::shared();
  size_t i = 0;
  for (const std::string_view* field : {&f01, &f03, &f06}) {
    const size_t before = units.size();
    readings.appendKeyUtf8(*field, field == &f03, units);
    const size_t n = std::min<size_t>(units.size() - before, 0xFFFF);
    units.resize(before + n);
    r.lengths[i++] = std::uint16_t(n);
  }
  // The list text: F03, then "[" F01 "]" when F01 is not empty.
  r.textOffset = std::uint32_t(texts.size());
  TextHash hash;
  texts += f03;
  hash.add(f03);
  if (!f01.empty()) {
    texts += '[';
    texts += f01;
    texts += ']';
    hash.add("[");
    hash.add(f01);
    hash.add("]");
  }
  r.textBytes = std::uint32_t(texts.size() - r.textOffset);
  r.textHash = hash.h;
  return r;
}

QString FindIndex::textOf(const Record& r) const {
  return QString::fromUtf8(texts_.data() + r.textOffset, qsizetype(r.textBytes));
}

void FindIndex::compact() {
  std::vector<PinyinUnit> units;
  std::string texts;
  units.reserve(units_.size() - unused_);
  for (Record& r : records_) {
    const auto from = units_.begin() + r.offset;
    r.offset = std::uint32_t(units.size());
    units.insert(units.end(), from, from + r.size());
    const std::uint32_t textOffset = std::uint32_t(texts.size());
    texts.append(texts_, r.textOffset, r.textBytes);
    r.textOffset = textOffset;
  }
  units_ = std::move(units);
  texts_ = std::move(texts);
  unused_ = 0;
}

qint64 FindIndex::totalChanges() { return db_->isOpen() ? db_->totalChanges() : -1; }

EngineError FindIndex::track() {
  handle_ = db_->handle();
  trackCheck_ = Statement();
  return db_->executeScript(QString::fromLatin1(kTrack));
}

EngineError FindIndex::rebuild(std::vector<ListItem>* list) {
  // The one full pass over the table, straight on the engine: keys and list texts are made
  // from the stored UTF-8 without a QString per value.
  std::vector<Record> records;
  std::vector<PinyinUnit> units;
  {
    Statement last = db_->prepare(QStringLiteral("SELECT max([F00]) FROM txl"));
    if (last.step() == Statement::Step::Row && last.integer(0) > 0) {
      records.reserve(size_t(std::min<qint64>(last.integer(0), 1 << 24)));
      units.reserve(records.capacity() * 4);
    }
  }
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_->handle(), "SELECT F00, F01, F03, F06 FROM txl ORDER BY F00", -1, &st, nullptr);
  if (rc != SQLITE_OK) return EngineError::Other(QString::fromUtf8(sqlite3_errmsg(db_->handle())));
  auto view = [st](int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return std::string_view(p ? p : "", size_t(sqlite3_column_bytes(st, column)));
  };
  std::string texts;
  texts.reserve(records.capacity() * 16);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    records.push_back(makeRecord(sqlite3_column_int(st, 0), view(1), view(2), view(3), units, texts));
  QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_->handle()));
  sqlite3_finalize(st);
  if (!error.isEmpty()) return EngineError::Other(error);
  records_ = std::move(records);
  units_ = std::move(units);
  texts_ = std::move(texts);
  unused_ = 0;
  if (list) {
    list->clear();
    list->reserve(records_.size());
    for (const Record& r : records_) list->push_back({r.id, textOf(r)});
  }
  return {};
}

EngineError FindIndex::attach(Database& db, std::vector<ListItem>* list) {
  detach();
  db_ = &db;
  EngineError e = track();
  if (!e) e = rebuild(list);
  if (e) {
    detach();
    return e;
  }
  seenChanges_ = totalChanges();
  return {};
}

void FindIndex::detach() {
  // The connection may be gone already; its temporary triggers go with it.
  db_ = nullptr;
  handle_ = nullptr;
  // Finalizing is all it does: a connection closed already was only waiting for it.
  trackCheck_ = Statement();
  seenChanges_ = -1;
  std::vector<Record>().swap(records_);
  std::vector<PinyinUnit>().swap(units_);
  std::string().swap(texts_);
  unused_ = 0;
}

bool FindIndex::tracking() {
  // Asked at every keystroke: prepared once for the connection, reset after each answer so it
  // holds no read open between them.
  if (!trackCheck_.isValid())
    trackCheck_ = db_->prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name IN ('find_changed', 'find_changed_insert', "
                       "'find_changed_update', 'find_changed_delete')"));
  const bool all = trackCheck_.step() == Statement::Step::Row && trackCheck_.integer(0) == 4;
  trackCheck_.reset();
  return all;
}

FindIndex::Record* FindIndex::find(int id) {
  auto it = std::lower_bound(records_.begin(), records_.end(), id, [](const Record& r, int v) { return r.id < v; });
  return it != records_.end() && it->id == id ? &*it : nullptr;
}

void FindIndex::refresh() {
  if (!db_ || !db_->isOpen()) return;
  if (db_->handle() != handle_ || !tracking()) {
    // Another connection (a book opened anew): its triggers are made again and every key read.
    if (!track() && !rebuild()) seenChanges_ = totalChanges();
    return;
  }
  const qint64 changes = totalChanges();
  if (changes == seenChanges_) return;

  std::vector<int> changed;
  {
    Statement st = db_->prepare(QStringLiteral("SELECT id FROM temp.find_changed ORDER BY id"));
    while (st.step() == Statement::Step::Row) changed.push_back(int(st.integer(0)));
  }
  db_->executeScript(QStringLiteral("DELETE FROM temp.find_changed"));
  seenChanges_ = totalChanges();
  if (changed.empty()) return;
  if (changed.size() > kRereadLimit) {
    rebuild();
    return;
  }

  Statement read = db_->prepare(QStringLiteral("SELECT [F01], [F03], [F06] FROM txl WHERE [F00] = ?1"));
  std::vector<Record> fresh;
  std::vector<int> gone;
  for (int id : changed) {
    read.reset();
    read.bindInt(1, id);
    if (read.step() == Statement::Step::Row) {
      const QByteArray f01 = read.text(0).toUtf8(), f03 = read.text(1).toUtf8(), f06 = read.text(2).toUtf8();
      fresh.push_back(makeRecord(id, std::string_view(f01.constData(), size_t(f01.size())),
                                 std::string_view(f03.constData(), size_t(f03.size())),
                                 std::string_view(f06.constData(), size_t(f06.size())), units_, texts_));
    } else {
      gone.push_back(id);
    }
  }
  // Both lists are ordered by F00: one merge puts them in place.
  std::vector<Record> merged;
  merged.reserve(records_.size() + fresh.size());
  auto f = fresh.begin();
  auto g = gone.begin();
  for (Record& r : records_) {
    while (f != fresh.end() && f->id < r.id) merged.push_back(std::move(*f++));
    while (g != gone.end() && *g < r.id) ++g;
    if (f != fresh.end() && f->id == r.id) {
      unused_ += r.size();
      merged.push_back(std::move(*f++));
    } else if (g != gone.end() && *g == r.id) {
      unused_ += r.size();
      continue;
    } else {
      merged.push_back(std::move(r));
    }
  }
  while (f != fresh.end()) merged.push_back(std::move(*f++));
  records_ = std::move(merged);
  if (unused_ > units_.size() / 2) compact();
}

template <typename F>
void FindIndex::forEachMatch(const QString& typed, F&& f) {
  refresh();
  PinyinReadings& readings = PinyinReadings::shared();
  const PinyinPattern pattern = readings.pattern(typed);
  if (!pattern.searches()) return;
  PinyinReadings::Matcher matches(readings, pattern);
  for (const Record& r : records_) {
    const PinyinUnit* key = units_.data() + r.offset;
    for (std::uint16_t n : r.lengths) {
      if (n && matches(key, n)) {
        f(r);
        break;
      }
      key += n;
    }
  }
}

std::vector<ListItem> FindIndex::matching(const QString& typed) {
  std::vector<ListItem> out;
  forEachMatch(typed, [&](const Record& r) { out.push_back({r.id, textOf(r)}); });
  return out;
}

void FindIndex::arrange(std::vector<ListItem>& items, ListOrder order) {
  if (order == ListOrder::Entered || items.size() < 2) return;
  refresh();
  std::vector<const QByteArray*> keys(items.size());
  std::vector<QByteArray> loose;  // entries the index does not know as they are
  loose.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    Record* r = find(items[i].id);
    TextHash hash;
    hash.add(items[i].text);
    if (r && r->textHash == hash.h) {
      QByteArray& k = order == ListOrder::Strokes ? r->strokeSort : r->pinyinSort;
      if (k.isNull()) k = sortKeys_.key(items[i].text, order);
      keys[i] = &k;
    } else {
      loose.push_back(sortKeys_.key(items[i].text, order));
      keys[i] = &loose.back();
    }
  }
  std::vector<size_t> index(items.size());
  std::iota(index.begin(), index.end(), size_t(0));
  std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) { return KeyLess(*keys[a], *keys[b]); });
  std::vector<ListItem> sorted;
  sorted.reserve(items.size());
  for (size_t i : index) sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
}

void FindIndex::completeFastFind(std::vector<ListItem>& items, const QString& pinyinText, ListOrder order) {
  arrange(items, order);
  if (pinyinText.isEmpty()) return;
  std::unordered_set<int> shown;
  shown.reserve(items.size());
  for (const ListItem& i : items) shown.insert(i.id);
  // Only the records the query did not list already get their text made.
  std::vector<ListItem> more;
  forEachMatch(pinyinText, [&](const Record& r) {
    if (!shown.count(r.id)) more.push_back({r.id, textOf(r)});
  });
  if (more.empty()) return;
  arrange(more, order);
  items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace notes
