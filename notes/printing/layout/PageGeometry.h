#pragma once
// The page and block geometry of printed records, in millimetres: the entered paper and margins
// scaled by 0.9, the line height from the sample text, one or two columns of label/value pairs.

#include <QString>

namespace notes {

struct PrintSettings {
  double paperWidth = 0;   // W
  double paperHeight = 0;  // H
  double sideMargin = 0;   // M, left and right
  double topMargin = 0;    // T, top and bottom
  double lineSpacing = 0;  // S, percent of the line height added
  QString labelFace;
  QString contentFace;
  int fontSize = 9;  // points
};

// Where field k of a block goes (millimetres): the row below the block's top and the x and width
// limit of its label and value.
struct FieldPlace {
  int row = 0;
  double labelX = 0;
  double labelWidth = 0;
  double valueX = 0;
  double valueWidth = 0;
};

// The column rule: two columns when the sample label takes at most 15 % of the paper width
// between the margins.
bool OneColumn(double sampleWidth, double paperWidth, double sideMargin);

class PageGeometry {
 public:
  // fieldCount: the number of fields printed (n); sampleHeight: h.
  PageGeometry(const PrintSettings& settings, int fieldCount, bool oneColumn, double sampleHeight);

  double pageWidth() const { return pageWidth_; }                 // W'
  double pageHeight() const { return pageHeight_; }               // H'
  double sideMargin() const { return side_; }                     // M'
  double topMargin() const { return top_; }                       // T'
  double layoutWidth() const { return pageWidth_ - side_; }       // R
  double usableHeight() const { return pageHeight_ - 2 * top_; }  // U
  double lineHeight() const { return line_; }                     // L
  int columns() const { return columns_; }
  int fieldCount() const { return fields_; }
  int rows() const { return columns_ == 1 ? fields_ : (fields_ + 1) / 2; }
  // B: the height the page-break rule reserves for a block.
  int blockHeight() const { return block_; }

  // False when not even one block fits on a page.
  bool holdsOneBlock() const { return usableHeight() >= block_; }
  // The page-break rule: a block starting at y needs a new page.
  bool needsNewPage(double y) const { return usableHeight() < y + block_; }

  // k = 1 .. fieldCount.
  FieldPlace place(int k) const;

 private:
  double pageWidth_, pageHeight_, side_, top_, line_;
  int fields_, columns_, block_;
};

// x rounded to the nearest whole number, a half to the even neighbour.
long RoundHalfEven(double x);

}  // namespace notes
