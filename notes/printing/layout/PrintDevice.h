#pragma once
// What the page composer needs of a printer, in millimetres. The production device draws on a
// QPrinter; tests record the calls.

#include <QString>

namespace notes {

class PrintDevice {
 public:
  virtual ~PrintDevice() = default;

  // The printable area of the current paper, in millimetres.
  virtual double printableWidth() const = 0;
  virtual double printableHeight() const = 0;

  // Starts the document. Page coordinates are millimetres with (0, 0) lying originX to the
  // right of and originY below the printable area's top-left corner. False when the printer
  // cannot be opened.
  virtual bool begin(double originX, double originY) = 0;

  // Measuring works before begin() as well (the set-up dialog measures its sample text).
  virtual void setFont(const QString& face, int points) = 0;
  virtual double textWidth(const QString& text) = 0;   // mm, in the current font
  virtual double textHeight(const QString& text) = 0;  // mm, one line of the current font

  // Text whose top edge lies at y.
  virtual void drawText(double x, double y, const QString& text) = 0;
  // text cut to the longest start no wider than limit (as FitText cuts it), drawn at x, y;
  // false when nothing of it fits. A device may shape the text once for both, measuring and
  // drawing; this one measures, then draws.
  virtual bool drawFitted(double x, double y, const QString& text, double limit);
  virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
  virtual void newPage() = 0;
  // Ends the document (the pages go to the printer); false when the output failed.
  virtual bool end() = 0;
  // Ends a document that was cancelled: where the device can, nothing of it is output.
  virtual void abort() { end(); }
};

}  // namespace notes
