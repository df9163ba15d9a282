#include "calendar/app/FltBtn.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace calendar {
namespace {

QColor defaultBack() { return QApplication::palette().color(QPalette::Button); }
QColor defaultFore() { return QApplication::palette().color(QPalette::ButtonText); }
// The edge colours: light is the window background, dark the button shadow.
QColor lightEdge(const QWidget* w) { return w->palette().color(QPalette::Base); }
QColor darkEdge(const QWidget* w) { return w->palette().color(QPalette::Dark); }

}  // namespace

FltBtn::FltBtn(QWidget* parent) : QWidget(parent), backColor_(defaultBack()), foreColor_(defaultFore()) {
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover, false);
  hoverTimer_.setInterval(20);
  connect(&hoverTimer_, &QTimer::timeout, this, &FltBtn::hoverTick);
  layoutEdges();
}

void FltBtn::markChanged() {
  changed_ = true;
  update();
}

void FltBtn::SetBackColor(const QColor& c) {
  backColor_ = c;
  markChanged();
}

void FltBtn::SetForeColor(const QColor& c) {
  foreColor_ = c;
  markChanged();
}

void FltBtn::SetEnabled(bool on) {
  setEnabled(on);
  markChanged();
}

void FltBtn::SetFont(const QFont& f) {
  setFont(f);
  fontSet_ = true;
  markChanged();
}

void FltBtn::SetPic(const QPixmap& p) {
  pic_ = p;
  markChanged();
}

void FltBtn::SetCaption(const QString& text) {
  caption_ = text;
  setToolTip(toolTipText_);
  markChanged();
}

void FltBtn::SetFlat(bool on) {
  flat_ = on;
  layoutEdges();
  markChanged();
}

void FltBtn::SetToolTipText(const QString& text) {
  toolTipText_ = text;
  setToolTip(text);
  markChanged();
}

QVariantMap FltBtn::WriteProperties() const {
  QVariantMap bag;
  if (backColor_ != defaultBack()) bag.insert(QStringLiteral("BackColor"), backColor_);
  if (foreColor_ != defaultFore()) bag.insert(QStringLiteral("ForeColor"), foreColor_);
  if (!isEnabled()) bag.insert(QStringLiteral("Enabled"), false);
  if (fontSet_) bag.insert(QStringLiteral("Font"), font());
  if (!pic_.isNull()) bag.insert(QStringLiteral("Pic"), pic_);
  if (!caption_.isEmpty()) bag.insert(QStringLiteral("Caption"), caption_);
  if (flat_) bag.insert(QStringLiteral("Flat"), true);
  if (!toolTipText_.isEmpty()) bag.insert(QStringLiteral("ToolTipText"), toolTipText_);
  return bag;
}

void FltBtn::ReadProperties(const QVariantMap& bag) {
  backColor_ = bag.value(QStringLiteral("BackColor"), defaultBack()).value<QColor>();
  foreColor_ = bag.value(QStringLiteral("ForeColor"), defaultFore()).value<QColor>();
  setEnabled(bag.value(QStringLiteral("Enabled"), true).toBool());
  fontSet_ = bag.contains(QStringLiteral("Font"));
  // Without a stored font the caption takes the host's (ambient) font.
  setFont(fontSet_ ? bag.value(QStringLiteral("Font")).value<QFont>() : QFont());
  pic_ = bag.value(QStringLiteral("Pic")).value<QPixmap>();
  caption_ = bag.value(QStringLiteral("Caption")).toString();
  flat_ = bag.value(QStringLiteral("Flat"), false).toBool();
  toolTipText_ = bag.value(QStringLiteral("ToolTipText")).toString();
  setToolTip(toolTipText_);
  layoutEdges();
  changed_ = false;
  update();
}

FltBtn::Look FltBtn::CurrentLook() const {
  if (!edgesShown_) return Look::Hidden;
  return sunken_ ? Look::Sunken : Look::Raised;
}

QRect FltBtn::CaptionRect() const {
  if (caption_.isEmpty()) return {};
  const QFontMetrics fm(font());
  const QSize text(fm.horizontalAdvance(caption_), fm.height());
  return {QPoint((width() - text.width()) / 2, (height() - text.height()) / 2), text};
}

void FltBtn::layoutEdges() {
  edgesShown_ = !flat_;
  update();
}

void FltBtn::showEvent(QShowEvent*) { layoutEdges(); }
void FltBtn::resizeEvent(QResizeEvent*) { layoutEdges(); }

bool FltBtn::pointerOver() const {
  const QWidget* w = QApplication::widgetAt(QCursor::pos());
  return w == this;
}

void FltBtn::hoverTick() {
  // A non-flat button has nothing to take back; its timer stops too.
  if (!flat_ || !pointerOver()) {
    if (flat_) {
      edgesShown_ = false;
      update();
    }
    hoverTimer_.stop();
  }
}

void FltBtn::mouseMoveEvent(QMouseEvent* e) {
  edgesShown_ = true;
  if (e->buttons() & Qt::LeftButton) {
    sunken_ = true;
  } else {
    sunken_ = false;
    hoverTimer_.start();
  }
  update();
}

void FltBtn::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    sunken_ = true;
    edgesShown_ = true;
    pressedInside_ = true;
    update();
  }
  const QPoint p = e->position().toPoint();
  emit MouseDown(e->button(), e->modifiers(), p.x(), p.y());
}

void FltBtn::mouseReleaseEvent(QMouseEvent* e) {
  edgesShown_ = !flat_;
  update();
  const QPoint p = e->position().toPoint();
  emit MouseUp(e->button(), e->modifiers(), p.x(), p.y());
  const bool click = e->button() == Qt::LeftButton && pressedInside_ && rect().contains(p);
  if (e->button() == Qt::LeftButton) pressedInside_ = false;
  if (click) emit Click();
}

void FltBtn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), backColor_);
  if (!pic_.isNull()) {
    if (!isEnabled()) p.setOpacity(0.4);
    p.drawPixmap(rect(), pic_);
    p.setOpacity(1.0);
  }
  if (!caption_.isEmpty()) {
    p.setPen(isEnabled() ? foreColor_ : palette().color(QPalette::Disabled, QPalette::ButtonText));
    p.setFont(font());
    p.drawText(CaptionRect(), Qt::AlignCenter, caption_);
  }
  if (!edgesShown_) return;
  const QColor topLeft = sunken_ ? darkEdge(this) : lightEdge(this);
  const QColor bottomRight = sunken_ ? lightEdge(this) : darkEdge(this);
  const int r = width() - 1, b = height() - 1;
  p.setPen(topLeft);
  p.drawLine(0, 0, 0, b);
  p.drawLine(0, 0, r, 0);
  p.setPen(bottomRight);
  p.drawLine(r, 0, r, b);
  p.drawLine(0, b, r, b);
}

}  // namespace calendar
