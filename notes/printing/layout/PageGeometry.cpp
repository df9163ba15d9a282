#include "notes/printing/layout/PageGeometry.h"

#include <cmath>
#include <limits>

namespace notes {
namespace {

// B from the line height; a height no paper has (a line spacing such as 1e20, or not a number)
// is taken as one no page holds, rather than overflowing the whole-number conversion.
int BlockHeight(double line, int fieldCount, int columns) {
  const double raw = line * (fieldCount + 1);
  if (!std::isfinite(raw) || std::fabs(raw) > 1e9) return std::numeric_limits<int>::max();
  return int(RoundHalfEven(raw) / columns);
}

}  // namespace

bool OneColumn(double sampleWidth, double paperWidth, double sideMargin) {
  return !(sampleWidth <= (paperWidth - 2 * sideMargin) * 0.15);
}

long RoundHalfEven(double x) {
  const double r = std::round(x);  // halves away from zero
  if (std::fabs(x - std::trunc(x)) == 0.5) return long(2 * std::round(x / 2));
  return long(r);
}

PageGeometry::PageGeometry(const PrintSettings& s, int fieldCount, bool oneColumn, double sampleHeight)
    : pageWidth_(s.paperWidth * 0.9),
      pageHeight_(s.paperHeight * 0.9),
      side_(s.sideMargin * 0.9),
      top_(s.topMargin * 0.9),
      line_((1 + s.lineSpacing / 100) * sampleHeight),
      fields_(fieldCount),
      columns_(oneColumn ? 1 : 2),
      block_(BlockHeight(line_, fieldCount, columns_)) {}

FieldPlace PageGeometry::place(int k) const {
  const double r = layoutWidth();
  FieldPlace p;
  if (columns_ == 1) {
    p.row = k - 1;
    p.labelX = 0;
    p.labelWidth = 0.27 * r;
    p.valueX = 0.28 * r;
    p.valueWidth = 0.72 * r;
  } else if (k <= rows()) {
    p.row = k - 1;
    p.labelX = 0;
    p.labelWidth = 0.15 * r;
    p.valueX = 0.16 * r;
    p.valueWidth = 0.32 * r;
  } else {
    p.row = (k - 1) % rows();
    p.labelX = 0.52 * r;
    p.labelWidth = 0.15 * r;
    p.valueX = 0.68 * r;
    p.valueWidth = 0.32 * r;
  }
  return p;
}

}  // namespace notes
