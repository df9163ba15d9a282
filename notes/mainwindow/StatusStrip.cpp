#include "notes/mainwindow/StatusStrip.h"

#include <QLabel>
#include <QPainter>

#include "notes/mainwindow/MainWindow.h"
#include "notes/shell/AppState.h"

#include <algorithm>

namespace notes {

StatusStrip::StatusStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Plan"));
  auto make = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
  };
  st1_ = make("St1");
  st2_ = make("St2");
  st3_ = make("st3");
}

void StatusStrip::setSt1(const QString& text) {
  if (st1_->text() == text) return;  // nothing to measure again
  st1_->setText(text);
  relayout();
  update();
}

void StatusStrip::setTile(const QPixmap& picture) {
  tile_ = picture;
  update();
}

void StatusStrip::resizeEvent(QResizeEvent*) { relayout(); }

void StatusStrip::relayout() {
  // Left 75, 1725 and 6375 twips from the strip's left, 120 from its top.
  const int top = Tw(90);
  const int h = height() - 2 * top;
  // The title shown in St1 with no book open must fit whatever face the interface uses.
  const int st1Width = std::max({Tw(1725 - 75 - 90), st1Advance(TitleText()) + 4, st1Advance(st1_->text()) + 4});
  st1_->setGeometry(Tw(75), top, st1Width, h);
  const int st2Left = std::max(Tw(1725), st1_->geometry().right() + 8);
  st2_->setGeometry(st2Left, top, Tw(6375 - 90) - st2Left, h);
  st3_->setGeometry(Tw(6375), top, width() - Tw(6375) - Tw(75), h);
}

int StatusStrip::st1Advance(const QString& text) {
  // Measuring a text shapes it: the widths of the few texts St1 shows (the title, the book's
  // view, its data version) are kept while its font and screen stay the same.
  const QFont& font = st1_->font();
  const QScreen* shownOn = screen();
  if (font != measuredFont_ || shownOn != measuredOn_) {
    advances_.clear();
    measuredFont_ = font;
    measuredOn_ = shownOn;
  }
  if (const auto found = advances_.constFind(text); found != advances_.cend()) return *found;
  const int advance = st1_->fontMetrics().horizontalAdvance(text);
  if (advances_.size() >= 16) advances_.clear();
  advances_.insert(text, advance);
  return advance;
}

void StatusStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!tile_.isNull()) p.drawTiledPixmap(rect(), tile_);
  // Sunken frames: dark line above and left, light line below and right.
  const QColor dark = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  for (QLabel* l : {st1_, st2_, st3_}) {
    const QRect r = l->geometry().adjusted(-3, -1, 2, 0);
    p.setPen(dark);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(light);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
  p.setPen(dark);
  p.drawLine(0, 0, width(), 0);
}

}  // namespace notes
