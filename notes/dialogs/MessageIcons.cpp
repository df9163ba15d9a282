#include "notes/dialogs/MessageIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace notes {
namespace {

// All drawing on a 32 x 32 grid, scaled to the size asked for.
void drawRoundBadge(QPainter& p, const QColor& fill, const QColor& edge) {
  QRadialGradient g(QPointF(12, 10), 20);
  g.setColorAt(0, fill.lighter(135));
  g.setColorAt(1, fill);
  p.setPen(QPen(edge, 1.2));
  p.setBrush(g);
  p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
}

void drawError(QPainter& p) {
  drawRoundBadge(p, QColor(0xD9, 0x2B, 0x2B), QColor(0x8E, 0x12, 0x12));
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
  p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

void drawQuestion(QPainter& p) {
  drawRoundBadge(p, QColor(0x2F, 0x6F, 0xD0), QColor(0x1B, 0x3F, 0x82));
  QPainterPath hook;
  hook.moveTo(11, 12.5);
  hook.cubicTo(11, 6.5, 21, 6.5, 21, 12);
  hook.cubicTo(21, 15.5, 16, 16, 16, 19.5);
  p.setPen(QPen(Qt::white, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(16, 24.5), 2.2, 2.2);
}

void drawWarning(QPainter& p) {
  QPainterPath triangle;
  triangle.moveTo(16, 2.5);
  triangle.lineTo(30.5, 28.5);
  triangle.lineTo(1.5, 28.5);
  triangle.closeSubpath();
  QLinearGradient g(QPointF(16, 2), QPointF(16, 29));
  g.setColorAt(0, QColor(0xFF, 0xE0, 0x4D));
  g.setColorAt(1, QColor(0xF2, 0xB1, 0x00));
  p.setPen(QPen(QColor(0x9A, 0x6B, 0x00), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  p.drawPath(triangle);
  p.setPen(QPen(Qt::black, 3.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(16, 10.5), QPointF(16, 19));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(16, 24), 2, 2);
}

void drawInformation(QPainter& p) {
  drawRoundBadge(p, QColor(0x2F, 0x6F, 0xD0), QColor(0x1B, 0x3F, 0x82));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(16, 9), 2.4, 2.4);
  p.drawRoundedRect(QRectF(14, 13.5, 4, 11.5), 1.2, 1.2);
  p.drawRoundedRect(QRectF(11.5, 23, 9, 2.8), 1, 1);
  p.drawRoundedRect(QRectF(12.5, 13.5, 4, 2.6), 1, 1);
}

}  // namespace

QPixmap MessageIcon(int icon, int size, qreal dpr) {
  if (icon < 1 || icon > 4 || size <= 0) return {};
  QPixmap pm(int(size * dpr + 0.5), int(size * dpr + 0.5));
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  switch (icon) {
    case 1:
      drawError(p);
      break;
    case 2:
      drawQuestion(p);
      break;
    case 3:
      drawWarning(p);
      break;
    default:
      drawInformation(p);
      break;
  }
  return pm;
}

}  // namespace notes
