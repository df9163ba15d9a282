#include "notes/printing/PrinterDevice.h"

#include <QFile>
#include <QTextLayout>
#include <QFontMetricsF>
#include <QPen>
#include <QPrinter>

namespace notes {

PrinterDevice::PrinterDevice(QPrinter& printer) : printer_(printer) { setFont(font_.family(), 9); }

PrinterDevice::~PrinterDevice() {
  if (painter_.isActive()) painter_.end();
}

double PrinterDevice::printableWidth() const { return printer_.pageRect(QPrinter::Millimeter).width(); }
double PrinterDevice::printableHeight() const { return printer_.pageRect(QPrinter::Millimeter).height(); }

bool PrinterDevice::begin(double originX, double originY) {
  if (!painter_.begin(&printer_)) return false;
  // Painter (0, 0) is the printable area's top-left corner, in device pixels.
  originX_ = originX;
  originY_ = originY;
  painter_.setRenderHint(QPainter::TextAntialiasing);
  QPen pen(Qt::black);
  pen.setWidthF(0.2 * perMm());
  painter_.setPen(pen);
  painter_.setFont(font_);
  return true;
}

void PrinterDevice::setFont(const QString& face, int points) {
  if (face_ && font_.family() == face && font_.pointSize() == points) return;
  std::unique_ptr<Face>& made = faces_[{face, points}];
  if (!made) {
    QFont f(face);
    f.setPointSize(points);
    made = std::make_unique<Face>(Face{f, QFontMetricsF(f, &printer_)});
  }
  face_ = made.get();
  font_ = face_->font;
  if (painter_.isActive()) painter_.setFont(font_);
}

const PrinterDevice::Face& PrinterDevice::face() {
  if (!face_) setFont(font_.family(), font_.pointSize());
  return *face_;
}

double PrinterDevice::perMm() const { return printer_.resolution() / 25.4; }

QPointF PrinterDevice::at(double x, double y) const {
  return QPointF((x + originX_) * perMm(), (y + originY_) * perMm());
}

double PrinterDevice::textWidth(const QString& text) { return face().metrics.horizontalAdvance(text) / perMm(); }

double PrinterDevice::textHeight(const QString&) { return face().metrics.height() / perMm(); }

void PrinterDevice::drawText(double x, double y, const QString& text) {
  if (!painter_.isActive()) return;
  painter_.drawText(at(x, y) + QPointF(0, face().metrics.ascent()), text);
}

bool PrinterDevice::drawFitted(double x, double y, const QString& text, double limit) {
  if (text.isEmpty()) return false;
  // Shaped once: the same glyphs are measured and drawn.
  QTextLayout layout(text, face().font, &printer_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return false;
  if (line.naturalTextWidth() / perMm() > limit) return PrintDevice::drawFitted(x, y, text, limit);
  if (painter_.isActive()) layout.draw(&painter_, at(x, y) + QPointF(0, face().metrics.ascent() - line.ascent()));
  return true;
}

void PrinterDevice::drawLine(double x1, double y1, double x2, double y2) {
  if (painter_.isActive()) painter_.drawLine(at(x1, y1), at(x2, y2));
}

void PrinterDevice::newPage() {
  if (painter_.isActive()) printer_.newPage();
}

void PrinterDevice::abort() {
  if (!painter_.isActive()) return;
  printer_.abort();
  if (painter_.isActive()) painter_.end();
  // A PDF cannot be withdrawn from its engine: the half-written file goes instead.
  if (!printer_.outputFileName().isEmpty()) QFile::remove(printer_.outputFileName());
}

bool PrinterDevice::end() {
  if (!painter_.isActive()) return false;
  return painter_.end();
}

}  // namespace notes
