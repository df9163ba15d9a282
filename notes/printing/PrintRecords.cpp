#include "notes/printing/PrintRecords.h"

#include <QPrintDialog>
#include <QPrinter>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/printing/PrePrint.h"
#include "notes/printing/PrinterDevice.h"
#include "notes/store/Records.h"

namespace notes {

QPrinter& ProgramPrinter() {
  // Lives to the end of the process: a printer must not outlive the application's print
  // support on the way out, so it is never destroyed.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

bool PrintRecords(const PrintSource& source, QWidget* parent) {
  QPrinter& printer = ProgramPrinter();
  {
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDlg"));
    // Records are chosen in PrePrint: no page numbers, selection or current page here.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Printing to a file stays offered: on a desktop without a print queue a PDF is the only
    // printer there is.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    ApplyInterfaceFont(&dialog);
    if (Host().exec(dialog) != QDialog::Accepted) return false;
  }
  int count = 0;
  if (!source.db || CountRecords(*source.db, source.recordSource, count)) count = 0;
  if (count == 0) {
    ShowMessage(12035, kIconError);
    return false;
  }
  PrinterDevice device(printer);
  PrePrint dialog(device, source, count, parent);
  Host().exec(dialog);
  return dialog.Printed();
}

}  // namespace notes
