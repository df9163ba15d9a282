// Draws the icons of both programs and of the data-file type at every size of the hicolor
// theme, as the package installs them: <out>/<n>x<n>/apps/orvik-notes.png,
// .../apps/orvik-calendar.png and .../mimetypes/application-x-orvik-notes.png.
// Drawn with QPainter, so each size is sharp and the build needs no image tools.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor kBlue(0x3b, 0x6e, 0xa8), kDarkBlue(0x2b, 0x4f, 0x7a), kGreen(0x4e, 0x8a, 0x3e),
    kPaper(0xf4, 0xf1, 0xe8), kRust(0xa8, 0x5a, 0x2b), kRed(0x9a, 0x3b, 0x4a), kGold(0xd9, 0xa1, 0x3b);

// An address book: a blue cover with index tabs, a page with a person on it.
void drawNotes(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(36, 16, 184, 224), 18, 18);
  p.setBrush(kPaper);
  p.drawRoundedRect(QRectF(56, 28, 152, 200), 10, 10);
  p.setBrush(kDarkBlue);
  for (int y : {52, 120, 188}) p.drawRoundedRect(QRectF(20, y, 36, 18), 6, 6);
  p.setBrush(kGreen);
  p.drawEllipse(QPointF(132, 92), 30, 30);
  QPainterPath body;
  body.moveTo(78, 180);
  body.quadTo(132, 100, 186, 180);
  body.closeSubpath();
  p.drawPath(body);
  p.setBrush(kRust);
  p.drawRoundedRect(QRectF(78, 194, 108, 12), 6, 6);
}

// A desk calendar with a crescent moon.
void drawCalendar(QPainter& p) {
  p.setPen(QPen(kRed, 8));
  p.setBrush(kPaper);
  p.drawRoundedRect(QRectF(20, 36, 216, 200), 20, 20);
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawRoundedRect(QRectF(20, 36, 216, 56), 20, 20);
  p.drawRect(QRectF(20, 64, 216, 28));
  p.setBrush(QColor(0x55, 0x55, 0x55));
  p.drawRoundedRect(QRectF(62, 16, 18, 44), 9, 9);
  p.drawRoundedRect(QRectF(176, 16, 18, 44), 9, 9);
  p.setBrush(kGold);
  p.drawEllipse(QPointF(124, 164), 52, 52);
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(148, 150), 46, 46);
}

// A document with a folded corner and a person: a .kp3 book.
void drawBookFile(QPainter& p) {
  QPainterPath sheet;
  sheet.moveTo(48, 12);
  sheet.lineTo(164, 12);
  sheet.lineTo(212, 60);
  sheet.lineTo(212, 244);
  sheet.lineTo(48, 244);
  sheet.closeSubpath();
  p.setPen(QPen(kBlue, 10));
  p.setBrush(kPaper);
  p.drawPath(sheet);
  p.setBrush(QColor(0xdf, 0xe7, 0xf1));
  p.drawPolygon(QPolygonF({QPointF(164, 12), QPointF(164, 60), QPointF(212, 60)}));
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawEllipse(QPointF(130, 120), 28, 28);
  QPainterPath body;
  body.moveTo(82, 200);
  body.quadTo(130, 124, 178, 200);
  body.closeSubpath();
  p.drawPath(body);
}

bool write(const QString& path, int size, void (*draw)(QPainter&)) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 256.0, size / 256.0);
  draw(p);
  p.end();
  return QDir().mkpath(QFileInfo(path).path()) && image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvik-icons <folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString dir = QStringLiteral("%1x%1/").arg(size);
    if (!write(out.filePath(dir + QStringLiteral("apps/orvik-notes.png")), size, drawNotes) ||
        !write(out.filePath(dir + QStringLiteral("apps/orvik-calendar.png")), size, drawCalendar) ||
        !write(out.filePath(dir + QStringLiteral("mimetypes/application-x-orvik-notes.png")), size, drawBookFile)) {
      std::fprintf(stderr, "orvik-icons: cannot write into %s\n", argv[1]);
      return 1;
    }
  }
  return 0;
}
