#pragma once
// Composes printed records: blocks of label/value pairs in one or two columns, a rule above the
// first block of a page and below every block, a new page when the next block would not fit.

#include <QString>
#include <array>
#include <vector>

#include "notes/printing/layout/PageGeometry.h"
#include "notes/printing/layout/PrintDevice.h"
#include "notes/shell/AppState.h"

namespace notes {

// The texts of one record: index i is field i (1 .. 22); index 0 is unused.
using FieldTexts = std::array<QString, kFieldCount + 1>;

// The longest start of text whose width in the device's current font is at most limit (the
// text is cut character by character from its end; it is never wrapped).
QString FitText(PrintDevice& device, const QString& text, double limit);

class PrintComposer {
 public:
  // order: the field numbers in print order (PrintOrder); names: the field names (index = field).
  PrintComposer(PrintDevice& device, const PrintSettings& settings, const std::vector<int>& order,
                const FieldTexts& names, bool oneColumn, double sampleHeight);

  const PageGeometry& geometry() const { return geometry_; }

  // Opens the document; false when the device cannot be opened.
  bool begin();
  // The page-break rule, then the record's block.
  void add(const FieldTexts& record);
  // Ends the document; false when the output failed.
  bool end();

  // Prints one block at y (a rule first when y is 0, the top of a page) and returns the y of
  // the next block.
  double PrintRecord(double y, const FieldTexts& record);

  double y() const { return y_; }
  int pages() const { return pages_; }

 private:
  PrintDevice& device_;
  PrintSettings settings_;
  std::vector<int> order_;
  FieldTexts labels_;
  std::vector<QString> fittedLabels_;  // per place k - 1, once the first block is printed
  PageGeometry geometry_;
  double y_ = 0;
  int pages_ = 0;
};

}  // namespace notes
