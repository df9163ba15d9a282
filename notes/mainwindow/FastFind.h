#pragma once
// Fast find: the one-line box above the record list. The key filter of the box and the record
// source its text turns into. Pure functions; the window applies the results.

#include <QString>

#include "notes/shell/AppState.h"

namespace notes {

inline constexpr int kFastFindMaxLength = 12;
inline constexpr int kTextWholeList = 11062;    // St1 "全部记录显示"
inline constexpr int kTextQueryResult = 11063;  // St1 "查询结果显示"

enum class FastFindKeyAction {
  Accept,   // let the box take the key
  Replace,  // insert FastFindKey::replacement instead
  Discard,  // swallow the key
  Run,      // Enter: run the search (the key itself is swallowed)
};

struct FastFindKey {
  FastFindKeyAction action = FastFindKeyAction::Discard;
  QChar replacement;
};

// Decides a character typed into the box. key is the character the key press types ("\r" for
// Enter, "\b" for backspace); keys that type nothing (arrows, Delete, Tab, shortcuts such as
// Ctrl+V) are the box's own business and are not passed here. text is the box's current text
// and selectedLength the length of its selection, which the typed character replaces; a
// character that would make the text longer than kFastFindMaxLength is discarded.
FastFindKey FilterFastFindKey(char32_t key, const QString& text, qsizetype selectedLength = 0);

struct FastFindSource {
  // The record source of dMain: a query, or the bare table name "txl" for an empty box, which
  // shows the whole list exactly as opening the book does.
  QString recordSource;
  int st1Text = kTextQueryResult;  // what St1 shows: 11062 for the whole list, 11063 for a query
  // The text the pinyin keys of the name fields are matched against as well (a name or word,
  // or a text that starts with a wildcard); empty for an empty box or a number.
  QString pinyinText;
};

// The record source for the text of the box, by the type letters of layout.FieldTypes (the
// letters S, N and D without regard to case; other letters take no part). Every search is a
// prefix search unless the text starts with a wildcard. The text can only ever end up inside
// the quoted patterns: quotes are doubled, "[", "]" and "#" match themselves, control
// characters are dropped. When no field is left to search, the query matches no record.
FastFindSource BuildFastFindSource(const QString& text, const FieldLayout& layout);

}  // namespace notes
