#pragma once
// The pinyin keys of an open book: the nickname, name and initials (fields 1, 3 and 6) of every
// record, kept in memory beside the record list and never in the file. Temporary triggers of
// the connection note which records change, so the keys follow every edit, import or batch
// change without a full reread; closing the book (detach) frees them.

#include <QByteArray>
#include <QString>
#include <array>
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

  // Builds the keys of every record of db and starts following its changes.
  EngineError attach(Database& db);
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
  struct Record {
    int id = 0;
    QString text;  // the list text
    std::vector<PinyinUnit> keys;  // the three fields' units one after the other
    std::array<std::uint16_t, 3> lengths{};
    QByteArray pinyinSort, strokeSort;  // made when first needed
  };
  Record makeRecord(int id, const QString& f01, const QString& f03, const QString& f06);
  EngineError rebuild();
  EngineError track();
  bool tracking();
  qint64 totalChanges();
  Record* find(int id);

  Database* db_ = nullptr;
  void* handle_ = nullptr;  // the connection the triggers were made on
  qint64 seenChanges_ = -1;
  std::vector<Record> records_;  // by F00, which grows as records are entered
  ListSortKeys sortKeys_;
};

}  // namespace notes
