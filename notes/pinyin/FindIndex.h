#pragma once
// The pinyin keys of an open book: the nickname, name and initials (fields 1, 3 and 6) of every
// record, kept in memory beside the record list and never in the file. Temporary triggers of
// the connection note which records change, so the keys follow every edit, import or batch
// change without a full reread; closing the book (detach) frees them.

#include <QByteArray>
#include <QString>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "notes/pinyin/ListOrder.h"
#include "notes/pinyin/Pinyin.h"
#include "notes/store/Records.h"

namespace notes {

class FindIndex {
 public:
  FindIndex() = default;
  FindIndex(const FindIndex&) = delete;
  FindIndex& operator=(const FindIndex&) = delete;

  // Builds the keys of every record of db and starts following its changes. With list, the
  // same pass also gives the list of the whole table (as ListRecords of "txl" would), so the
  // first list of a book and its keys cost one read of the table.
  EngineError attach(Database& db, std::vector<ListItem>* list = nullptr);
  // Forgets the keys; never touches the database, which may be closed already.
  void detach();
  Database* database() const { return db_; }
  bool isAttached() const { return db_ != nullptr; }
  int size() const { return int(records_.size()); }

  // Catches up with the records changed since the last look; cheap when nothing changed.
  void refresh();

  // The records whose nickname, name or initials match typed by pinyin
  // (PinyinReadings::matches), in the order they were entered.
  std::vector<ListItem> matching(const QString& typed);

  // Puts items into order (stably); the entered order leaves them as they are.
  void arrange(std::vector<ListItem>& items, ListOrder order);

  // The list of a fast find: items, the records its query matched by their own text, followed
  // by those only the pinyin keys match pinyinText to (none for an empty pinyinText); each of
  // the two parts put in order.
  void completeFastFind(std::vector<ListItem>& items, const QString& pinyinText, ListOrder order);

 private:
  // One record's keys and list text, both kept in shared blocks (units_, texts_) so that a
  // book of 100,000 records costs a few allocations, not hundreds of thousands.
  struct Record {
    int id = 0;
    std::uint32_t offset = 0;  // into units_: the three fields' units one after the other
    std::array<std::uint16_t, 3> lengths{};
    std::uint32_t textOffset = 0;  // into texts_: the list text as UTF-8
    std::uint32_t textBytes = 0;
    std::uint32_t textHash = 0;  // of the list text's characters, to know it again cheaply
    QByteArray pinyinSort, strokeSort;  // made when first needed
    std::uint32_t size() const { return std::uint32_t(lengths[0]) + lengths[1] + lengths[2]; }
  };
  Record makeRecord(int id, std::string_view f01, std::string_view f03, std::string_view f06,
                    std::vector<PinyinUnit>& units, std::string& texts);
  QString textOf(const Record& r) const;
  // Calls f with each record whose keys match typed by pinyin, in the order entered.
  template <typename F>
  void forEachMatch(const QString& typed, F&& f);
  void compact();
  EngineError rebuild(std::vector<ListItem>* list = nullptr);
  EngineError track();
  bool tracking();
  qint64 totalChanges();
  Record* find(int id);

  Database* db_ = nullptr;
  void* handle_ = nullptr;  // the connection the triggers were made on
  Statement trackCheck_;    // whether they are still there, on that connection
  qint64 seenChanges_ = -1;
  std::vector<Record> records_;  // by F00, which grows as records are entered
  std::vector<PinyinUnit> units_;
  std::string texts_;
  size_t unused_ = 0;  // units of replaced records still in units_
  ListSortKeys sortKeys_;
};

}  // namespace notes
