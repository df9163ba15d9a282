#include "notes/pinyin/FindIndex.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_set>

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

bool KeyLess(const QByteArray& a, const QByteArray& b) {
  const int n = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
  return n != 0 ? n < 0 : a.size() < b.size();
}

}  // namespace

FindIndex::Record FindIndex::makeRecord(int id, const QString& f01, const QString& f03, const QString& f06) {
  Record r;
  r.id = id;
  r.text = ListText(f03, f01);
  PinyinReadings& readings = PinyinReadings::shared();
  size_t before = 0;
  int i = 0;
  for (const QString* field : {&f01, &f03, &f06}) {
    readings.appendKey(*field, field == &f03, r.keys);
    r.lengths[size_t(i++)] = std::uint16_t(std::min<size_t>(r.keys.size() - before, 0xFFFF));
    r.keys.resize(before + r.lengths[size_t(i - 1)]);
    before = r.keys.size();
  }
  r.keys.shrink_to_fit();
  return r;
}

qint64 FindIndex::totalChanges() {
  Statement st = db_->prepare(QStringLiteral("SELECT total_changes()"));
  return st.step() == Statement::Step::Row ? st.integer(0) : -1;
}

EngineError FindIndex::track() {
  handle_ = db_->handle();
  return db_->executeScript(QString::fromLatin1(kTrack));
}

EngineError FindIndex::rebuild() {
  std::vector<Record> records;
  EngineError e;
  Statement st = db_->prepare(QStringLiteral("SELECT [F00], [F01], [F03], [F06] FROM txl ORDER BY [F00]"), &e);
  if (e) return e;
  Statement::Step s;
  while ((s = st.step()) == Statement::Step::Row)
    records.push_back(makeRecord(int(st.integer(0)), st.text(1), st.text(2), st.text(3)));
  if (s == Statement::Step::Error) return st.error();
  records_ = std::move(records);
  return {};
}

EngineError FindIndex::attach(Database& db) {
  detach();
  db_ = &db;
  EngineError e = track();
  if (!e) e = rebuild();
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
  seenChanges_ = -1;
  std::vector<Record>().swap(records_);
}

bool FindIndex::tracking() {
  Statement check = db_->prepare(
      QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name IN ('find_changed', 'find_changed_insert', "
                     "'find_changed_update', 'find_changed_delete')"));
  return check.step() == Statement::Step::Row && check.integer(0) == 4;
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
    if (read.step() == Statement::Step::Row)
      fresh.push_back(makeRecord(id, read.text(0), read.text(1), read.text(2)));
    else
      gone.push_back(id);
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
      merged.push_back(std::move(*f++));
    } else if (g != gone.end() && *g == r.id) {
      continue;
    } else {
      merged.push_back(std::move(r));
    }
  }
  while (f != fresh.end()) merged.push_back(std::move(*f++));
  records_ = std::move(merged);
}

std::vector<ListItem> FindIndex::matching(const QString& typed) {
  std::vector<ListItem> out;
  refresh();
  PinyinReadings& readings = PinyinReadings::shared();
  const PinyinPattern pattern = readings.pattern(typed);
  if (!pattern.searches()) return out;
  for (const Record& r : records_) {
    const PinyinUnit* key = r.keys.data();
    for (std::uint16_t n : r.lengths) {
      if (n && readings.matches(key, n, pattern)) {
        out.push_back({r.id, r.text});
        break;
      }
      key += n;
    }
  }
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
    if (r && r->text == items[i].text) {
      QByteArray& k = order == ListOrder::Strokes ? r->strokeSort : r->pinyinSort;
      if (k.isNull()) k = sortKeys_.key(r->text, order);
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
  std::vector<ListItem> more = matching(pinyinText);
  if (more.empty()) return;
  std::unordered_set<int> shown;
  shown.reserve(items.size());
  for (const ListItem& i : items) shown.insert(i.id);
  std::erase_if(more, [&](const ListItem& i) { return shown.count(i.id) != 0; });
  arrange(more, order);
  items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace notes
