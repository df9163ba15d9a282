#pragma once
// An off-screen 24-bit image whose pixel memory is addressed directly: rows stored bottom-up
// (row 0 of memory is the bottom line of the picture), three bytes per pixel in the order blue,
// green, red, each row padded to a multiple of four bytes. It is the hand-over format between a
// picture on screen and the JPEG encoder.

#include <QPainter>
#include <QRect>
#include <memory>
#include <vector>

class QImage;

namespace notes {

class cDIBSection {
 public:
  cDIBSection() = default;
  cDIBSection(const cDIBSection&) = delete;
  cDIBSection& operator=(const cDIBSection&) = delete;
  ~cDIBSection() { ClearUp(); }

  // Frees the old image, then makes a black lWidth x lHeight one. False (and empty) when the size
  // is not positive or the memory cannot be had.
  bool Create(int lWidth, int lHeight);
  // Makes this a 24-bit copy of picThis at its own size. False, and empty, for a null picture.
  bool CreateFromPicture(const QImage& picThis);
  void ClearUp();

  int Width() const { return width_; }
  int Height() const { return height_; }
  // (Width x 3 + 3) with the two low bits cleared.
  int BytesPerScanLine() const { return ScanLineBytes(width_); }
  static int ScanLineBytes(int width) { return (width * 3 + 3) & ~3; }
  bool IsEmpty() const { return bits_.empty(); }

  // Start of the pixel memory; nullptr when empty. Valid until the next Create or ClearUp.
  unsigned char* DIBSectionBitsPtr() { return bits_.empty() ? nullptr : bits_.data(); }
  const unsigned char* DIBSectionBitsPtr() const { return bits_.empty() ? nullptr : bits_.data(); }

  // Copies a part of src (in src's own top-down coordinates) into this image at (0, 0). A
  // negative width or height means this image's own Width or Height. The mode stands for the
  // raster operation; Source is a plain copy.
  void LoadPictureBlt(const QImage& src, int lSrcLeft = 0, int lSrcTop = 0, int lSrcWidth = -1,
                      int lSrcHeight = -1, QPainter::CompositionMode eRop = QPainter::CompositionMode_Source);
  // Draws a part of this image, unscaled, onto painter at (lDestLeft, lDestTop); negative sizes
  // as above.
  void PaintPicture(QPainter& painter, int lDestLeft = 0, int lDestTop = 0, int lDestWidth = -1,
                    int lDestHeight = -1, int lSrcLeft = 0, int lSrcTop = 0,
                    QPainter::CompositionMode eRop = QPainter::CompositionMode_Source) const;

  // A top-down copy as an ordinary picture (null when empty).
  QImage ToImage() const;

  // Fills the pixel bytes with pseudo-random values; with bGray the three bytes of a pixel share
  // one value. Padding bytes are left alone.
  void RandomiseBits(bool bGray = false);

  // Bilinear resampling to a new image. Note the order: height first. Nothing when the new image
  // cannot be made.
  std::unique_ptr<cDIBSection> Resample(int lNewHeight, int lNewWidth) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<unsigned char> bits_;
};

}  // namespace notes
