#pragma once
// The orders the record list can be shown in. Sorting only orders the list: the book keeps its
// records as they were entered.

#include <QByteArray>
#include <QString>
#include <memory>

#include <unicode/uversion.h>
U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace notes {

enum class ListOrder {
  Entered = 0,  // as the records were entered (the record source's own order)
  Pinyin = 1,   // pinyin order of the list text (ICU's collation for Chinese)
  Strokes = 2,  // stroke count of each character (Unihan), then pinyin order
};

ListOrder ListOrderFromNumber(int n);

// Binary sort keys: comparing two keys bytewise orders their texts.
class ListSortKeys {
 public:
  ListSortKeys();
  ~ListSortKeys();
  ListSortKeys(const ListSortKeys&) = delete;
  ListSortKeys& operator=(const ListSortKeys&) = delete;

  QByteArray pinyinKey(const QString& text);
  QByteArray strokeKey(const QString& text);
  QByteArray key(const QString& text, ListOrder order) {
    return order == ListOrder::Strokes ? strokeKey(text) : pinyinKey(text);
  }

 private:
  std::unique_ptr<icu::Collator> collator_;
};

}  // namespace notes
