#pragma once
// The print device over a Qt printer (a real printer, or a PDF file). Page millimetres are
// mapped to device pixels here rather than by a painter transform: under a millimetre scale a
// font is a few device pixels tall, and the font engine rounds that size (7 pt came out a fifth
// too narrow), so text is measured and drawn at its real point size.

#include <QFont>
#include <QPainter>

#include "notes/printing/layout/PrintDevice.h"

class QPrinter;

namespace notes {

class PrinterDevice final : public PrintDevice {
 public:
  explicit PrinterDevice(QPrinter& printer);
  ~PrinterDevice() override;

  double printableWidth() const override;
  double printableHeight() const override;
  bool begin(double originX, double originY) override;
  void setFont(const QString& face, int points) override;
  double textWidth(const QString& text) override;
  double textHeight(const QString& text) override;
  void drawText(double x, double y, const QString& text) override;
  void drawLine(double x1, double y1, double x2, double y2) override;
  void newPage() override;
  bool end() override;
  void abort() override;

  const QFont& font() const { return font_; }

 private:
  double perMm() const;
  QPointF at(double x, double y) const;  // page millimetres to device pixels

  QPrinter& printer_;
  QPainter painter_;
  QFont font_;
  double originX_ = 0;
  double originY_ = 0;
};

}  // namespace notes
