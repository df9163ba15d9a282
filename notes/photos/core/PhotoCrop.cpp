#include "notes/photos/core/PhotoCrop.h"

#include <algorithm>
#include <cmath>

namespace notes {

namespace {

int Round(double v) { return int(std::lround(v)); }

int Sign(int from, int to) { return to < from ? -1 : 1; }

// Puts r wholly inside area, moving it (and cutting it to area's size if it is larger).
QRect KeepInside(QRect r, const QRect& area, bool equalSides) {
  int w = r.width(), h = r.height();
  if (w > area.width() || h > area.height()) {
    if (equalSides) {
      w = h = std::min({w, area.width(), area.height()});
    } else {
      w = std::min(w, area.width());
      h = std::min(h, area.height());
    }
  }
  const int left = std::clamp(r.left(), area.left(), area.left() + area.width() - w);
  const int top = std::clamp(r.top(), area.top(), area.top() + area.height() - h);
  return QRect(left, top, w, h);
}

}  // namespace

QRect PhotoCrop::FitPicture(QSize natural) {
  const int w = natural.width(), h = natural.height();
  if (w <= 0 || h <= 0) return {};
  int dw, dh;
  if (w > h) {
    dw = std::min(w, kWorkSize);
    dh = Round(double(dw) * h / w);
  } else {
    dh = std::min(h, kWorkSize);
    dw = Round(double(dh) * w / h);
  }
  dw = std::max(dw, 1);
  dh = std::max(dh, 1);
  return QRect((kWorkSize - dw) / 2 + kWorkOrigin, (kWorkSize - dh) / 2 + kWorkOrigin, dw, dh);
}

void PhotoCrop::SetPicture(QSize naturalTwips, QSize pixels) {
  natural_ = naturalTwips;
  pixels_ = pixels;
  display_ = FitPicture(naturalTwips);
  InitPhoto();
}

void PhotoCrop::InitPhoto() {
  start_ = end_ = moveOffset_ = QPoint();
  drawing_ = moving_ = completed_ = false;
}

QRect PhotoCrop::Frame() const {
  if (!drawing_ && !completed_) return {};
  return QRect(QPoint(std::min(start_.x(), end_.x()), std::min(start_.y(), end_.y())),
               QSize(std::abs(end_.x() - start_.x()), std::abs(end_.y() - start_.y())));
}

void PhotoCrop::BeginFrame(QPoint p) {
  if (!HasPicture()) return;
  InitPhoto();
  const QPoint inside(std::clamp(p.x(), display_.left(), display_.left() + display_.width()),
                      std::clamp(p.y(), display_.top(), display_.top() + display_.height()));
  start_ = end_ = inside;
  drawing_ = true;
}

void PhotoCrop::DragFrame(QPoint p) {
  if (!drawing_) return;
  end_.setX(std::clamp(p.x(), display_.left(), display_.left() + display_.width()));
  end_.setY(std::clamp(p.y(), display_.top(), display_.top() + display_.height()));
}

void PhotoCrop::EndFrame(bool equalSides) {
  if (!drawing_) return;
  drawing_ = false;
  completed_ = true;
  int w = std::abs(end_.x() - start_.x());
  int h = std::abs(end_.y() - start_.y());
  if (w == 0 || h == 0) {
    // A click, or a line: no frame to speak of.
    w = h = 0;
  } else if (double(w) / h > kMaxProportion) {
    w = Round(kMaxProportion * h);
  } else if (double(w) / h < kMinProportion) {
    h = Round(kMaxProportion * w);
  }
  if (equalSides) w = h = std::max(w, h);
  // The end corner moves, in the direction of the drag.
  const QPoint end(start_.x() + Sign(start_.x(), end_.x()) * w, start_.y() + Sign(start_.y(), end_.y()) * h);
  QRect r(QPoint(std::min(start_.x(), end.x()), std::min(start_.y(), end.y())), QSize(w, h));
  // Equal sides can make the frame larger than the drag: keep it on the picture.
  r = KeepInside(r, display_, equalSides);
  start_ = r.topLeft();
  end_ = r.topLeft() + QPoint(r.width(), r.height());
}

bool PhotoCrop::BeginMove(QPoint p) {
  if (!completed_ || drawing_) return false;
  moving_ = true;
  moveOffset_ = p - start_;
  return true;
}

void PhotoCrop::DragMove(QPoint p) {
  if (!moving_) return;
  const QSize size(end_.x() - start_.x(), end_.y() - start_.y());
  const QRect moved = KeepInside(QRect(p - moveOffset_, size), display_, false);
  start_ = moved.topLeft();
  end_ = start_ + QPoint(size.width(), size.height());
}

void PhotoCrop::EndMove() { moving_ = false; }

PhotoCrop::Output PhotoCrop::Render() const {
  Output out;
  const QRect f = Frame();
  if (!HasPicture() || f.width() <= 0 || f.height() <= 0 || pixels_.isEmpty()) return out;
  const double toSrcX = double(pixels_.width()) / display_.width();
  const double toSrcY = double(pixels_.height()) / display_.height();
  // A sliver of a frame against the right or bottom edge can round to the first pixel past the
  // picture: keep at least the last one.
  const int sx = std::clamp(Round((f.left() - display_.left()) * toSrcX), 0, pixels_.width() - 1);
  const int sy = std::clamp(Round((f.top() - display_.top()) * toSrcY), 0, pixels_.height() - 1);
  const int sw = std::max(1, Round(f.width() * toSrcX));
  const int sh = std::max(1, Round(f.height() * toSrcY));
  out.source = QRect(sx, sy, std::min(sw, pixels_.width() - sx), std::min(sh, pixels_.height() - sy));

  // As high as the region's natural height, at most kMaxOutputHeight: never enlarged.
  const double naturalHeight = double(f.height()) * natural_.height() / display_.height();
  const double outHeight = std::min(naturalHeight, double(kMaxOutputHeight));
  const double outWidth = outHeight * f.width() / f.height();
  out.twips = QSize(std::max(1, Round(outWidth)), std::max(1, Round(outHeight)));
  out.pixels =
      QSize(std::max(1, Round(outWidth / kTwipsPerPixel)), std::max(1, Round(outHeight / kTwipsPerPixel)));

  // The preview fits the panel both ways, so a wide frame does not spill out of it.
  const double scale = std::min({1.0, kPreviewSize / outHeight, kPreviewSize / outWidth});
  const int pw = std::max(1, Round(outWidth * scale));
  const int ph = std::max(1, Round(outHeight * scale));
  out.preview = QRect(kPreviewLeft + (kPreviewSize - pw) / 2, kPreviewTop + (kPreviewSize - ph) / 2, pw, ph);

  const double ratio = naturalHeight / outHeight;
  out.zoomPercent = ratio * ratio * 100.0;
  out.zoomText =
      QStringLiteral("缩放比例：") + QString::number(out.zoomPercent, 'f', 1) + QStringLiteral("%");
  out.valid = true;
  return out;
}

}  // namespace notes
