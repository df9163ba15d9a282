#include "notes/mainwindow/RecordListModel.h"

namespace notes {

size_t RecordListModel::foldedHash(QStringView text) {
  size_t h = 1469598103934665603ull;  // FNV-1a over the folded code points
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
      // Two statements: the order in which call arguments are evaluated is not fixed.
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    h ^= QChar::toCaseFolded(c);
    h *= 1099511628211ull;
  }
  return h;
}

void RecordListModel::setEntries(std::vector<ListEntry> entries) {
  beginResetModel();
  entries_ = std::move(entries);
  first_.clear();
  std::vector<int>().swap(next_);
  chained_ = false;
  endResetModel();
}

void RecordListModel::chain() const {
  if (chained_) return;
  chained_ = true;
  first_.reserve(qsizetype(entries_.size()));
  next_.assign(entries_.size(), -1);
  // Rows are chained from the last to the first, so a chain lists rows in list order.
  for (int row = int(entries_.size()) - 1; row >= 0; --row) {
    int& head = first_[foldedHash(entries_[size_t(row)].text)];
    next_[size_t(row)] = head ? head - 1 : -1;
    head = row + 1;  // 0 stands for "no row" in a fresh slot
  }
}

template <typename F>
void RecordListModel::forEachMatch(const QString& text, F&& f) const {
  chain();
  const int head = first_.value(foldedHash(text), 0);
  for (int row = head - 1; row >= 0; row = next_[size_t(row)]) {
    const ListEntry& e = entries_[size_t(row)];
    if (e.text.compare(text, Qt::CaseInsensitive) == 0 && !f(e)) return;
  }
}

int RecordListModel::countMatching(const QString& text) const {
  int n = 0;
  forEachMatch(text, [&n](const ListEntry&) {
    ++n;
    return true;
  });
  return n;
}

bool RecordListModel::hasOtherEntry(const QString& text, int exceptId) const {
  bool found = false;
  forEachMatch(text, [&](const ListEntry& e) {
    found = e.id != exceptId;
    return !found;
  });
  return found;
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
