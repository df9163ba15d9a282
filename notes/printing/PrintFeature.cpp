#include "notes/printing/PrintFeature.h"

#include "notes/printing/PrintRecords.h"

namespace notes {

namespace {

class Printing final : public PrintFeature {
 public:
  bool printRecords(const PrintSource& source, QWidget* parent) override { return PrintRecords(source, parent); }
};

}  // namespace

PrintFeature& LinkedPrintFeature() {
  static Printing printing;
  return printing;
}

}  // namespace notes
