#include "notes/mainwindow/RecordListModel.h"

namespace notes {

QString RecordListModel::foldKey(const QString& text) { return text.toCaseFolded(); }

void RecordListModel::setEntries(std::vector<ListEntry> entries) {
  beginResetModel();
  entries_ = std::move(entries);
  index_.clear();
  index_.reserve(qsizetype(entries_.size()));
  for (const ListEntry& e : entries_) index_.insert(foldKey(e.text), e.id);
  endResetModel();
}

int RecordListModel::countMatching(const QString& text) const { return int(index_.count(foldKey(text))); }

bool RecordListModel::hasOtherEntry(const QString& text, int exceptId) const {
  const QString key = foldKey(text);
  for (auto it = index_.constFind(key); it != index_.cend() && it.key() == key; ++it)
    if (it.value() != exceptId) return true;
  return false;
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(entries_.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(entries_.size())) return {};
  const ListEntry& e = entries_[size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return e.text;
    case Qt::UserRole:
      return e.id;
    default:
      return {};
  }
}

}  // namespace notes
