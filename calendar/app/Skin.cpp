#include "calendar/app/Skin.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "calendar/app/CalendarCore.h"

namespace calendar::skin {

QColor Paper() { return QColor(0xFB, 0xF8, 0xF1); }
QColor Ink() { return QColor(0x22, 0x22, 0x22); }
QColor SundayRed() { return QColor(255, 0, 0); }
QColor MonthBlue() { return QColor(0, 0, 255); }
QColor TermGreen() { return QColor(0, 128, 0); }
QColor FestivalOrange() { return QColor(204, 85, 0); }

namespace {

const QColor kBand(0xB8, 0x3A, 0x2E);  // the red band of a tear-off calendar
const QColor kRule(0xD9, 0xD2, 0xC3);  // thin rules on the paper
const QColor kGridPaper(0xFF, 0xFE, 0xFB);

int px(int twips) { return qRound(twips / double(kTwipsPerPixel)); }

}  // namespace

void DrawBackground(QPainter& p, QSize window, const QString& weekdayNames) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRect all(QPoint(0, 0), window);
  p.fillRect(all, Paper());

  // The month sheet on the left: a white card with a red band at its top.
  const QRect sheet(4, 38, px(6 * 486 + 360) + 18, px(5 * 400 + 1000) + 30 - 38);
  p.fillRect(sheet, kGridPaper);
  p.fillRect(QRect(sheet.left(), sheet.top(), sheet.width(), 3), kBand);
  p.setPen(kRule);
  p.drawRect(sheet.adjusted(0, 0, -1, -1));

  // Weekday heads over the columns, from the weekday names (the last character of each, or each
  // name of a list with bars).
  QFont f = p.font();
  f.setPointSize(9);
  p.setFont(f);
  const int headTop = 44;
  for (int col = 0; col < 7; ++col) {
    const int x = px(col * 486 + 360);
    const QString head = weekdayNames.contains(u'|') ? weekdayNames.split(u'|').value(col) : weekdayNames.mid(col * 3 + 2, 1);
    p.setPen(col == 0 ? SundayRed() : Ink());
    p.drawText(QRect(x - 15, headTop, 30, 16), Qt::AlignCenter, head);
  }
  p.setPen(kRule);
  p.drawLine(sheet.left() + 4, headTop + 18, sheet.right() - 4, headTop + 18);
  // Faint rules between the weeks.
  for (int row = 1; row < 6; ++row) {
    const int y = px(row * 400 + 1000) - 3;
    p.drawLine(sheet.left() + 4, y, sheet.right() - 4, y);
  }

  // Right side: divider, and a rule over the today line at the bottom.
  p.drawLine(sheet.right() + 8, 10, sheet.right() + 8, window.height() - 22);
  p.drawLine(4, window.height() - 19, window.width() - 5, window.height() - 19);

  // Outer frame of the window.
  p.setPen(QColor(0x8A, 0x80, 0x70));
  p.drawRect(all.adjusted(0, 0, -1, -1));
  p.restore();
}

QPixmap ClockFace(QSize size) {
  QPixmap pm(size);
  pm.fill(Paper());
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(size.width() / 2.0, size.height() / 2.0);
  const double r = std::min(size.width(), size.height()) / 2.0 - 3;
  QRadialGradient g(c, r);
  g.setColorAt(0, Qt::white);
  g.setColorAt(1, QColor(0xF1, 0xEC, 0xE0));
  p.setBrush(g);
  p.setPen(QPen(QColor(0x6B, 0x5B, 0x4B), 2.5));
  p.drawEllipse(c, r, r);
  for (int i = 0; i < 60; ++i) {
    const double a = i * M_PI / 30;
    const bool hour = i % 5 == 0;
    const double inner = r - (hour ? 8 : 4);
    p.setPen(QPen(hour ? QColor(0x44, 0x3A, 0x30) : QColor(0xA0, 0x96, 0x88), hour ? 2 : 1));
    p.drawLine(QPointF(c.x() + std::sin(a) * inner, c.y() - std::cos(a) * inner),
               QPointF(c.x() + std::sin(a) * (r - 2), c.y() - std::cos(a) * (r - 2)));
  }
  QFont f = p.font();
  f.setPixelSize(11);
  p.setFont(f);
  p.setPen(QColor(0x44, 0x3A, 0x30));
  for (int h : {12, 3, 6, 9}) {
    const double a = h * M_PI / 6;
    const QPointF at(c.x() + std::sin(a) * (r - 17), c.y() - std::cos(a) * (r - 17));
    p.drawText(QRectF(at.x() - 10, at.y() - 8, 20, 16), Qt::AlignCenter, QString::number(h));
  }
  return pm;
}

QPixmap ButtonPicture(Picture which, QSize size) {
  QPixmap pm(size);
  pm.fill(Paper());
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = size.width(), h = size.height();
  const QColor ink(0x5A, 0x4E, 0x42);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  switch (which) {
    case Picture::Up:
    case Picture::Down: {
      const double top = h * 0.25, bottom = h * 0.75, mid = w / 2, half = h * 0.45;
      QPolygonF tri;
      if (which == Picture::Up)
        tri << QPointF(mid - half, bottom) << QPointF(mid + half, bottom) << QPointF(mid, top);
      else
        tri << QPointF(mid - half, top) << QPointF(mid + half, top) << QPointF(mid, bottom);
      p.drawPolygon(tri);
      break;
    }
    case Picture::PinOn:
    case Picture::PinOff: {
      // A drawing pin: pushed in (on) or lying tilted (off).
      p.translate(w / 2, h / 2);
      if (which == Picture::PinOff) p.rotate(45);
      p.setBrush(which == Picture::PinOn ? kBand : ink);
      p.drawEllipse(QPointF(0, -h * 0.18), w * 0.22, h * 0.2);
      p.drawRect(QRectF(-w * 0.08, -h * 0.05, w * 0.16, h * 0.18));
      p.setPen(QPen(ink, 1.2));
      p.drawLine(QPointF(0, h * 0.12), QPointF(0, h * 0.42));
      break;
    }
    case Picture::Search: {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(ink, 1.6));
      p.drawEllipse(QPointF(w * 0.42, h * 0.42), w * 0.24, h * 0.24);
      p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(w * 0.6, h * 0.6), QPointF(w * 0.85, h * 0.85));
      break;
    }
    case Picture::Hide: {
      p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(w * 0.25, h * 0.68), QPointF(w * 0.75, h * 0.68));
      break;
    }
  }
  return pm;
}

QIcon AppIcon(const QString& character) {
  QIcon icon;
  for (int s : {16, 22, 32, 48, 64}) {
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page(s * 0.08, s * 0.1, s * 0.84, s * 0.82);
    p.setPen(QPen(QColor(0x6B, 0x5B, 0x4B), std::max(1.0, s / 24.0)));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, s * 0.08, s * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(kBand);
    p.drawRect(QRectF(page.left(), page.top(), page.width(), page.height() * 0.28));
    QFont f;
    f.setPixelSize(int(s * 0.5));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Ink());
    p.drawText(QRectF(page.left(), page.top() + page.height() * 0.28, page.width(), page.height() * 0.72),
               Qt::AlignCenter, character);
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace calendar::skin
