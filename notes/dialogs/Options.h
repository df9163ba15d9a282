#pragma once
// fOption, the options dialog of the Settings command (501): interface language, the data file
// opened at start-up, photo compression, interface font and the data-file association, plus the
// way to the field-layout dialog. OK stores the choices in the settings file and applies what the
// dialog itself can apply (settings in memory, interface font, association); the caller re-applies
// the rest to its windows.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace notes {

class BirthdayOptionsBox;

// One entry of the language list: the text shown and the language file behind it (empty for the
// built-in table).
struct LanguageEntry {
  QString text;
  QString fileName;
};
// Entry 10000 (the built-in table) first, then "<file> <language>" for each of the first 16
// "*.lng" files of folder (by name, ignoring case) whose System/Language value is not empty.
std::vector<LanguageEntry> LanguageEntries(const QString& folder);

// The character set to keep with a face chosen in the font dialog: current when the face holds
// its script, else the first of the CJK sets it holds, else 0.
int CharsetForFace(const QString& face, int current);

// Controls: frm (11074) holding l0..l3 (11075, 11076, 11078, 11117), Co0 languages, Text1 with
// Command1 (browse), Co1 photo setting (11103-11105), Text2 with Command3 (font), Ck (11079),
// Command2 (11008, the field-layout dialog); c0 help, c1 OK, c2 cancel.
class FOption final : public QDialog {
  Q_OBJECT
 public:
  explicit FOption(QWidget* parent = nullptr);

  // Shows the field-layout dialog; filled in by the main window. Left empty, the button does
  // nothing.
  std::function<void()> openAdvanced;
  // Where the association goes; empty: the user's own data folder (tests point it elsewhere).
  std::function<bool(int flag)> setAssociation;

  // Stores and applies the choices, then closes the dialog as accepted. False when the settings
  // file could not be written (the choices are applied in memory all the same).
  bool SaveOption();

  bool Accepted() const { return accepted_; }
  // After OK: whether the interface font's face or character set changed.
  bool FontChanged() const { return fontChanged_; }

 private:
  void browse();
  void chooseFont();

  QComboBox* languages_ = nullptr;
  QLineEdit* defaultFile_ = nullptr;
  QComboBox* photo_ = nullptr;
  QLineEdit* fontName_ = nullptr;
  QCheckBox* associate_ = nullptr;
  QCheckBox* asYouType_ = nullptr;  // CkAsYouType: fast find narrows the list while typing
  QComboBox* listOrder_ = nullptr;  // CoListOrder: as entered, pinyin, strokes
  BirthdayOptionsBox* birthdays_ = nullptr;
  int charset_ = 0;  // of the face in Text2
  bool accepted_ = false;
  bool fontChanged_ = false;
};

// What the main window re-applies after the options dialog.
struct OptionResult {
  bool accepted = false;  // OK: the settings were stored (App().settings and the file)
  bool language = false;  // call ApplyLanguage() (every OK, as the old program did)
  bool font = false;      // the interface font changed (ApplyLanguage gives it to the window)
  bool colours = false;   // call ApplyColours(): every OK, the field-layout dialog may have
                          // changed colours or the background picture
  bool find = false;      // read the find settings again (as-you-type, list order)
};

// Command 501: shows fOption modally through the dialog host; openAdvanced is the field-layout
// dialog (may be empty).
OptionResult ShowOptions(const std::function<void()>& openAdvanced, QWidget* parent = nullptr);

}  // namespace notes
