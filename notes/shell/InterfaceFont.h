#pragma once
// The interface font: one font shared by every window of notes, chosen from the settings or the
// user's locale so that the interface shows in a face that holds its script. Character sets are
// the old platform's codes (0 Western, 128 Shift-JIS, 129 Hangul, 134 GB2312, 136 Big5, ...);
// faces the old locale defaults name ("宋体", "新細明體", ...) are rarely installed here, so the
// face fontconfig substitutes for them, or else an installed face holding the script, is used.

#include <QFont>
#include <QFontDatabase>
#include <QLocale>
#include <QString>
#include <functional>

namespace notes {

// The one font object (created on first use).
QFont& InterfaceFont();
// The character set that goes with it.
int InterfaceCharSet();

// Face name and character set are in/out: when the face is not installed the locale's default
// is chosen and returned in both.
void SetInterfaceFont(QString& name, int& charset);
// Chooses face and character set by the locale (QLocale(), the system locale unless a default
// was set), applies them with FontSizeFor, and returns the face used and the character set.
void DefaultInterfaceFont(QString& name, int& charset);
// True when a face of that name (ignoring case) is installed; name becomes the installed spelling.
bool FontInstalled(QString& name);
// Character set of the user's locale; 0 for Western and unknown locales.
int LocaleCharset();
int FontSizeFor(int charset);

// The script a character-set code stands for (Any for the Western and unknown sets).
QFontDatabase::WritingSystem WritingSystemForCharset(int charset);

// The pieces behind those, plain enough to test with any locale.
// The old locale identifier of a locale: 2052 zh_CN, 1028 zh_TW, 3076 zh_HK, 1041 ja_JP, ...
int LocaleId(const QLocale& locale);
int CharsetForLocale(const QLocale& locale);
struct FaceChoice {
  QString face;
  int charset = 0;
};
// The face and character set the old program chose for locale identifier lcid. callerFace is
// kept where no face is chosen (Korean outside sub-languages 1 and 2); installed tests a face
// (Western locales take the first installed of "Tahoma", "Arial", else "System");
// localeCharset is the character set for the languages that have no fixed one.
FaceChoice LocaleDefaultFace(int lcid, const QString& callerFace,
                             const std::function<bool(QString&)>& installed, int localeCharset);
// The installed family that stands in for face when it is not installed, as Qt would choose it
// for a sans-serif font of that name (fontconfig's substitute).
QString SubstituteFace(const QString& face);
// face when it is installed, else the face fontconfig puts in its place, provided that one has
// the script of charset; else the first installed face that has it.
QString InstalledFaceFor(const QString& face, int charset);

}  // namespace notes
