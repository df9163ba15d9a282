#pragma once
// The record list: one entry per record of the current record source, each carrying its F00.
// A model/view list, so 100,000 entries fill and scroll at once; a case-insensitive index of
// the entry texts answers the duplicate test without scanning.

#include <QAbstractListModel>
#include <QHash>
#include <QStringView>
#include <QString>
#include <vector>

namespace notes {

struct ListEntry {
  int id;  // F00
  QString text;
};

class RecordListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  void setEntries(std::vector<ListEntry> entries);
  void clear() { setEntries({}); }
  int count() const { return int(entries_.size()); }
  const ListEntry& entry(int row) const { return entries_[size_t(row)]; }

  // Rows whose text equals text without regard to case (at most a few).
  int countMatching(const QString& text) const;
  // True when some entry other than the one of record exceptId has this text (case-insensitive).
  bool hasOtherEntry(const QString& text, int exceptId) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // A hash of the text without regard to case (as QString::compare with Qt::CaseInsensitive
  // sees it), computed without making a folded copy.
  static size_t foldedHash(QStringView text);

 private:
  // Rows by folded hash: first_ holds the first row of each hash, next_ chains the rest, so
  // building the index allocates nothing per entry. Built at the first question, not with the
  // list: most lists are shown and replaced without one.
  template <typename F>
  void forEachMatch(const QString& text, F&& f) const;
  void chain() const;
  std::vector<ListEntry> entries_;
  mutable QHash<size_t, int> first_;
  mutable std::vector<int> next_;
  mutable bool chained_ = false;
};

}  // namespace notes
