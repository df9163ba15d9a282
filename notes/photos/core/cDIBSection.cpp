#include "notes/photos/core/cDIBSection.h"

#include <QDateTime>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace notes {

bool cDIBSection::Create(int lWidth, int lHeight) {
  ClearUp();
  if (lWidth <= 0 || lHeight <= 0) return false;
  // The stride and the byte count must fit an int: they are handed to the encoder as such.
  if (lWidth > (std::numeric_limits<int>::max() - 3) / 3) return false;
  const qint64 bytes = qint64(ScanLineBytes(lWidth)) * lHeight;
  if (bytes > std::numeric_limits<int>::max()) return false;
  try {
    bits_.assign(size_t(bytes), 0);
  } catch (const std::bad_alloc&) {
    bits_.clear();
    return false;
  }
  width_ = lWidth;
  height_ = lHeight;
  return true;
}

bool cDIBSection::CreateFromPicture(const QImage& picThis) {
  if (picThis.isNull() || !Create(picThis.width(), picThis.height())) {
    ClearUp();
    return false;
  }
  if (picThis.hasAlphaChannel()) {
    // Transparent parts become white, as on the photo panel, instead of whatever colour the
    // transparent pixels happen to carry.
    QImage flat(picThis.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, picThis);
    p.end();
    LoadPictureBlt(flat);
  } else {
    LoadPictureBlt(picThis);
  }
  return true;
}

void cDIBSection::ClearUp() {
  bits_.clear();
  bits_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
}

void cDIBSection::LoadPictureBlt(const QImage& src, int lSrcLeft, int lSrcTop, int lSrcWidth, int lSrcHeight,
                                 QPainter::CompositionMode eRop) {
  if (IsEmpty() || src.isNull()) return;
  if (lSrcWidth < 0) lSrcWidth = width_;
  if (lSrcHeight < 0) lSrcHeight = height_;
  if (eRop != QPainter::CompositionMode_Source) {
    // Other raster operations go through a painter on a top-down copy.
    QImage canvas = ToImage();
    QPainter p(&canvas);
    p.setCompositionMode(eRop);
    p.drawImage(QPoint(0, 0), src, QRect(lSrcLeft, lSrcTop, lSrcWidth, lSrcHeight));
    p.end();
    LoadPictureBlt(canvas);
    return;
  }
  // Clip to both images; parts of the source outside it leave this image unchanged.
  QRect area = QRect(lSrcLeft, lSrcTop, std::min(lSrcWidth, width_), std::min(lSrcHeight, height_))
                   .intersected(src.rect());
  if (area.isEmpty()) return;
  const int destX = area.left() - lSrcLeft;
  const int destY = area.top() - lSrcTop;
  const QImage part = src.copy(area).convertToFormat(QImage::Format_BGR888);
  const int stride = BytesPerScanLine();
  for (int y = 0; y < part.height(); ++y) {
    const int memRow = height_ - 1 - (destY + y);
    std::memcpy(bits_.data() + size_t(memRow) * stride + size_t(destX) * 3, part.constScanLine(y),
                size_t(part.width()) * 3);
  }
}

void cDIBSection::PaintPicture(QPainter& painter, int lDestLeft, int lDestTop, int lDestWidth,
                               int lDestHeight, int lSrcLeft, int lSrcTop,
                               QPainter::CompositionMode eRop) const {
  if (IsEmpty()) return;
  if (lDestWidth < 0) lDestWidth = width_;
  if (lDestHeight < 0) lDestHeight = height_;
  const QPainter::CompositionMode before = painter.compositionMode();
  painter.setCompositionMode(eRop);
  painter.drawImage(QPoint(lDestLeft, lDestTop), ToImage(),
                    QRect(lSrcLeft, lSrcTop, lDestWidth, lDestHeight));
  painter.setCompositionMode(before);
}

QImage cDIBSection::ToImage() const {
  if (IsEmpty()) return {};
  QImage out(width_, height_, QImage::Format_BGR888);
  if (out.isNull()) return {};
  const int stride = BytesPerScanLine();
  for (int y = 0; y < height_; ++y)
    std::memcpy(out.scanLine(y), bits_.data() + size_t(height_ - 1 - y) * stride, size_t(width_) * 3);
  return out;
}

void cDIBSection::RandomiseBits(bool bGray) {
  if (IsEmpty()) return;
  QRandomGenerator gen{static_cast<quint32>(QDateTime::currentMSecsSinceEpoch())};
  const int stride = BytesPerScanLine();
  for (int y = 0; y < height_; ++y) {
    unsigned char* row = bits_.data() + size_t(y) * stride;
    for (int x = 0; x < width_; ++x) {
      unsigned char* px = row + size_t(x) * 3;
      if (bGray) {
        px[0] = px[1] = px[2] = static_cast<unsigned char>(gen.bounded(256));
      } else {
        for (int c = 0; c < 3; ++c) px[c] = static_cast<unsigned char>(gen.bounded(256));
      }
    }
  }
}

namespace {

// Nearest whole number, halves to the even neighbour (the default rounding mode).
inline double RoundEven(double v) { return std::nearbyint(v); }

}  // namespace

std::unique_ptr<cDIBSection> cDIBSection::Resample(int lNewHeight, int lNewWidth) const {
  auto out = std::make_unique<cDIBSection>();
  if (!out->Create(lNewWidth, lNewHeight)) return nullptr;
  if (IsEmpty()) return out;
  if (lNewWidth == width_ && lNewHeight == height_) {
    out->bits_ = bits_;
    return out;
  }
  // Factors over the new size (not new size - 1), held in single precision: the last column and
  // row fall short of the source edge, so the right and upper neighbours exist. A source one
  // pixel wide or high repeats its edge pixel instead. Only the factors are single precision: the
  // positions and blends are worked in double, where they are exact (a float factor times a row
  // number times a byte fits the mantissa), so only a true half is rounded to even.
  const float sx = float(width_ - 1) / float(lNewWidth);
  const float sy = float(height_ - 1) / float(lNewHeight);
  const int srcStride = BytesPerScanLine();
  const int dstStride = out->BytesPerScanLine();
  for (int y = 0; y < lNewHeight; ++y) {
    const double fy = double(sy) * y;
    const int iy = std::min(int(std::floor(fy)), height_ - 1);
    const double dy = fy - iy;
    const int iy1 = std::min(iy + 1, height_ - 1);
    const unsigned char* row0 = bits_.data() + size_t(iy) * srcStride;
    const unsigned char* row1 = bits_.data() + size_t(iy1) * srcStride;
    unsigned char* dst = out->bits_.data() + size_t(y) * dstStride;
    for (int x = 0; x < lNewWidth; ++x) {
      const double fx = double(sx) * x;
      const int ix = std::min(int(std::floor(fx)), width_ - 1);
      const double dx = fx - ix;
      const int ix1 = std::min(ix + 1, width_ - 1);
      for (int c = 0; c < 3; ++c) {
        const double left = RoundEven((1.0 - dy) * row0[ix * 3 + c] + dy * row1[ix * 3 + c]);
        const double right = RoundEven((1.0 - dy) * row0[ix1 * 3 + c] + dy * row1[ix1 * 3 + c]);
        const double value = RoundEven((1.0 - dx) * left + dx * right);
        dst[x * 3 + c] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
      }
    }
  }
  return out;
}

}  // namespace notes
