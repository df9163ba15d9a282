#pragma once
// The print device over a Qt printer (a real printer, or a PDF file). Page millimetres are
// mapped to device pixels here rather than by a painter transform: under a millimetre scale a
// font is a few device pixels tall, and the font engine rounds that size (7 pt came out a fifth
// too narrow), so text is measured and drawn at its real point size.

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <map>
#include <memory>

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
  bool drawFitted(double x, double y, const QString& text, double limit) override;
  void drawLine(double x1, double y1, double x2, double y2) override;
  void newPage() override;
  bool end() override;
  void abort() override;

  const QFont& font() const { return font_; }

 private:
  double perMm() const;
  QPointF at(double x, double y) const;  // page millimetres to device pixels

  // A font and its metrics, made once per face and size for the whole job.
  struct Face {
    QFont font;
    QFontMetricsF metrics;
  };
  const Face& face();

  QPrinter& printer_;
  QPainter painter_;
  QFont font_;
  std::map<std::pair<QString, int>, std::unique_ptr<Face>> faces_;
  const Face* face_ = nullptr;  // of font_, once made
  double originX_ = 0;
  double originY_ = 0;
};

}  // namespace notes
