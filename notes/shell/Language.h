#pragma once
// Every text notes shows is looked up by number: a built-in two-language table, overridden by
// an optional language file (sections Captions, Messages, Dialogs, Menu).

#include <QLocale>
#include <QString>
#include <QStringList>

namespace notes {

enum class BuiltinLanguage { Simplified, Traditional };

// Traditional for zh_TW, zh_HK and zh_MO; simplified otherwise.
BuiltinLanguage LanguageForLocale(const QLocale& locale);

// The language of the built-in table in use (chosen from the system locale at first use;
// settable for tests). Also selects the legacy code page (GBK or Big5).
BuiltinLanguage CurrentBuiltinLanguage();
void SetBuiltinLanguage(BuiltinLanguage lang);

// The built-in entry of number in the current language; empty when there is none.
QString BuiltinText(int number);
QString BuiltinText(int number, BuiltinLanguage lang);

// Text number 11000-13999: the language file's entry if not empty, else the built-in one; every
// "%1" replaced by arg when arg is not empty.
QString GetText(int number, const QString& arg = {});
// The same text with "%1" to "%9" replaced by the arguments in one pass, so an argument that
// holds "%2" itself stays as it is.
QString GetTextWith(int number, const QStringList& args);

// The items joined as a list of the interface language: "姓名、电话", "name, phone".
QString JoinedList(const QStringList& items);

// A label followed by its value: "发现重记录：王芳", "Duplicate record found: Wang Fang" (a language
// file keeps no trailing blank, so a Latin label gets its blank here).
QString LabelledText(const QString& label, const QString& value);

// Path of a language file of the program folder; the name is matched without regard to case.
// An empty name gives the folder itself, which holds no keys.
QString LanguageFilePath(const QString& name);

// Menu caption 20101-20703: section "Menu" of the language file, else the built-in entry
// (also when the file's value is empty). No "%1" replacement.
QString GetMenu(int number);

// The locale whose Qt translation speaks for Qt's own dialogs (file, print, buttons): the
// language file's `[System] Locale` ("en", "zh_TW") when it names one, else the built-in
// table's language ("zh_CN" or "zh_TW").
QString QtTextsLocale();

}  // namespace notes
