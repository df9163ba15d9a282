#include "notes/pinyin/ListOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "notes/pinyin/Pinyin.h"

namespace notes {

ListOrder ListOrderFromNumber(int n) {
  switch (n) {
    case 1: return ListOrder::Pinyin;
    case 2: return ListOrder::Strokes;
    default: return ListOrder::Entered;
  }
}

ListSortKeys::ListSortKeys() {
  UErrorCode status = U_ZERO_ERROR;
  // Chinese collates by pinyin unless told otherwise.
  collator_.reset(icu::Collator::createInstance(icu::Locale("zh", "CN"), status));
  if (U_FAILURE(status)) collator_.reset();
}

ListSortKeys::~ListSortKeys() = default;

QByteArray ListSortKeys::pinyinKey(const QString& text) {
  if (!collator_) return text.toUtf8();
  const icu::UnicodeString s(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
  QByteArray key(64, Qt::Uninitialized);
  int32_t n = collator_->getSortKey(s, reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
  if (n > key.size()) {
    key.resize(n);
    n = collator_->getSortKey(s, reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
  }
  key.resize(n > 0 ? n - 1 : 0);  // without the terminating zero
  return key;
}

QByteArray ListSortKeys::strokeKey(const QString& text) {
  QByteArray key;
  key.reserve(text.size() + 32);
  // One byte per character, its stroke count (characters without one last, as Latin names come
  // after Chinese ones in pinyin order); a shorter name sorts before a longer one that starts
  // with the same counts. Ties go by pinyin.
  for (char32_t c : text.toUcs4()) {
    const int strokes = PinyinReadings::Strokes(c);
    key += char(strokes > 0 ? qMin(strokes, 254) : 255);
  }
  key += '\0';
  key += pinyinKey(text);
  return key;
}

}  // namespace notes
