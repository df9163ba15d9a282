#pragma once
// The standard dialogs (open file, save file, colour, font) behind one class with the old
// property set: the caller fills properties, runs a dialog with Action and reads the properties
// back. Every dialog goes through the dialog host. Cancelling is an outcome, not an error: the
// properties are then left as they were.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QWidget;

namespace notes {

enum class DialogOutcome { Done, Cancelled, Unavailable };

class CommDlg {
 public:
  static constexpr int kOpen = 1;
  static constexpr int kSave = 2;
  static constexpr int kColor = 3;
  static constexpr int kFont = 4;
  static constexpr int kPrinter = 5;  // not offered here: the print set-up has its own dialog
  static constexpr int kHelp = 6;     // help pages open through ShowHelp

  QString FileName;     // in: proposed name; out: chosen path
  QString FileTitle;    // out: chosen name without folder
  QString Filter;       // "description|*.a|description|*.b;*.c" (a trailing bar is allowed)
  int FilterIndex = 0;  // 1-based; 0 or out of range: the first
  QString DefaultExt;   // appended (with a dot) when the chosen name has no extension
  QString DialogTitle;
  QString InitDir;
  int flags = 0;             // the old flag word (DialogHost.h names the bits honoured)
  QWidget* Owner = nullptr;  // nullptr: the active window
  uint32_t RGBResult = 0;    // 0x00BBGGRR
  QString FontName;
  int FontSize = 9;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeThru = false;
  int FontCharSet = 0;

  // Runs dialog number action (kOpen .. kFont). Any other number does nothing and gives
  // Unavailable.
  DialogOutcome Action(int action);

 private:
  DialogOutcome fileDialog(bool save);
  DialogOutcome colorDialog();
  DialogOutcome fontDialog();
};

// The front-ends most callers use; a cancelled dialog gives an empty result.
// Open: the file must exist; flags 0x1004.
QString ShowOpenDialog(const QString& filter, const QString& defaultExt);
// Save: asks before overwriting; flags 0x88806.
QString ShowSaveDialog(const QString& initDir, const QString& filter, const QString& defaultExt);
// Colour (0x00BBGGRR), starting from initial when given.
std::optional<uint32_t> ShowColorDialog(std::optional<uint32_t> initial = std::nullopt);

// An old filter text as Qt name filters: "Orvik Notes 文件 (*.kp3)|*.kp3" becomes
// "Orvik Notes 文件 (*.kp3)"; "all (*.bmp,*.jpg)|*.bmp;*.jpg" becomes "all (*.bmp *.jpg)".
QStringList QtNameFilters(const QString& oldFilter);

}  // namespace notes
