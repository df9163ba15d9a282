#pragma once
// The Print command (208): the printer dialog, then the print set-up dialog PrePrint, which
// prints the chosen records.

#include "notes/printing/PrintJob.h"

class QPrinter;
class QWidget;

namespace notes {

// The program's printer: the printer, paper and settings chosen in the printer dialog stay in
// force from one Print command to the next.
QPrinter& ProgramPrinter();

// Runs the Print command over what the main window shows. Both dialogs are shown through the
// dialog host: the printer dialog as "PrintDlg" (a QPrintDialog on ProgramPrinter()), then
// "PrePrint". An empty record list gives message 12035 after the printer was chosen. Returns
// true when pages went to the printer. The book is only read; the caller's current record and
// list stay as they were.
bool PrintRecords(const PrintSource& source, QWidget* parent = nullptr);

}  // namespace notes
