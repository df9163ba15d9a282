#pragma once
// One print job: the chosen records of the open book, composed onto a print device.

#include <QString>
#include <vector>

#include "notes/printing/layout/PrintComposer.h"
#include "notes/shell/AppState.h"

namespace notes {

class Database;
class Progress;

// What the main window knows when Print is chosen.
struct PrintSource {
  Database* db = nullptr;                        // the open book's connection
  int currentRecordId = -1;                      // F00 of the shown record, -1 for none
  std::vector<int> selectedIds;                  // F00 of each selected list entry, in list order
  QString recordSource = QStringLiteral("txl");  // the list's source: "txl" or a query
};

enum class PrintRange { Current, Selected, All };

// Everything the set-up dialog decided.
struct PrintChoice {
  PrintRange range = PrintRange::All;
  PrintSettings settings;
  std::vector<int> order;  // PrintOrder
  bool oneColumn = true;
  double sampleHeight = 0;
};

enum class PrintOutcome {
  Printed,
  PageTooSmall,  // not one block fits a page: nothing was printed (message 12036)
  Failed,        // the printer could not be opened or a record could not be read (message 12002)
  Cancelled,     // the user cancelled the progress: the job was withdrawn from the printer
};

struct PrintResult {
  PrintOutcome outcome = PrintOutcome::Failed;
  int records = 0;
  int pages = 0;
};

// The record numbers the range stands for, in print order. Selected entries are taken as
// listed; All reads the record source.
bool RecordsInRange(const PrintSource& source, PrintRange range, std::vector<int>& ids);

// Prints the chosen records with the field names of layout. Selected records that no longer
// exist are skipped. progress (when given) hears each record read and each record composed.
PrintResult RunPrintJob(PrintDevice& device, const PrintSource& source, const PrintChoice& choice,
                        const FieldLayout& layout, Progress* progress = nullptr);

}  // namespace notes
