#pragma once
// The calendar's built-in two-language string table (resources/calendar/strings.txt, ids
// 101-137 and on). The language follows the system locale: traditional for zh_TW, zh_HK and zh_MO (and
// the Hant script), simplified otherwise.

#include <QLocale>
#include <QString>

#include "calendar/lunar/LunarNames.h"

namespace calendar {

LunarLanguage LanguageForLocale(const QLocale& locale);

// The locale the window writes its Gregorian dates in: the system's when it is a Chinese one,
// otherwise Chinese in the script of lang, so a date never mixes languages with the window's
// Chinese texts ("25 December 2026星期五").
QLocale DateLocale(LunarLanguage lang, const QLocale& system = QLocale::system());

// The language in use: chosen from the system locale at first use, settable for tests.
LunarLanguage CurrentLanguage();
void SetCurrentLanguage(LunarLanguage lang);

// Text of id: the language file's entry when one is in use (see CalendarLanguage.h), else the
// built-in one in the current language (or the one given); empty when there is none.
QString CalText(int id);
QString CalText(int id, LunarLanguage lang);
// Text of id as the caption of a control: the same, except that the language file's entry is
// taken also for the names CalText keeps as the lunar engine's (117 "年" captions the year box).
QString CalCaption(int id);

// The i-th (0-based) of a text made of equal groups, e.g. a weekday name of id 107, or the i-th
// piece of a list with bars, as a language file gives it.
QString TextGroup(const QString& text, int index, int groupLength);

// Two texts one after the other, with a blank between them unless Chinese meets Chinese.
QString JoinWords(const QString& left, const QString& right);

}  // namespace calendar
