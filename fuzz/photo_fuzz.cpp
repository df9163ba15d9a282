// Any picture file: never crash; the off-screen copy holds the picture's pixels; Resample gives
// the size asked for; the JPEG decodes to the same size. The first bytes also drive the crop
// frame, which must stay on the picture with its proportions between 0.618 and 1.618.
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "notes/photos/core/JpegLibrary.h"
#include "notes/photos/core/PhotoCrop.h"
#include "notes/photos/core/cDIBSection.h"

namespace {

#define Check(ok) CheckAt((ok), __LINE__)
void CheckAt(bool ok, int line) {
  if (!ok) {
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
  }
}

int Byte(const uint8_t* data, size_t size, size_t i) { return i < size ? data[i] : 0; }

void CheckCrop(const uint8_t* data, size_t size, QSize pixels) {
  notes::PhotoCrop crop;
  crop.SetPicture(pixels * notes::kTwipsPerPixel, pixels);
  const QRect shown = crop.Display();
  auto point = [&](size_t i) {
    return QPoint(Byte(data, size, i) * 30 - 600, Byte(data, size, i + 1) * 30 - 600);
  };
  crop.BeginFrame(point(0));
  crop.DragFrame(point(2));
  crop.EndFrame(Byte(data, size, 4) & 1);
  QRect f = crop.Frame();
  Check(f.isEmpty() || shown.contains(f));
  if (!(Byte(data, size, 4) & 1)) {
    // Each side at most 1.618 times the other, to the whole twip.
    Check(f.width() <= std::lround(1.618 * f.height()) && f.height() <= std::lround(1.618 * f.width()));
  }
  if (crop.BeginMove(point(5))) {
    crop.DragMove(point(7));
    crop.EndMove();
    Check(crop.Frame().size() == f.size());
    f = crop.Frame();
    Check(f.isEmpty() || shown.contains(f));
  }
  const notes::PhotoCrop::Output out = crop.Render();
  if (out.valid) {
    Check(QRect(QPoint(0, 0), pixels).contains(out.source));
    Check(out.twips.height() <= notes::PhotoCrop::kMaxOutputHeight);
    Check(out.preview.width() <= notes::PhotoCrop::kPreviewSize &&
          out.preview.height() <= notes::PhotoCrop::kPreviewSize);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char arg0[] = "fuzz_photo";
  static char* argv[] = {arg0, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;

  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize declared = reader.size();
  // Huge pictures only make the run slow.
  if (declared.isValid() && qint64(declared.width()) * declared.height() > 1'000'000) return 0;
  const QImage picture = reader.read();
  if (picture.isNull()) {
    CheckCrop(data, size, QSize(1 + Byte(data, size, 9) * 3, 1 + Byte(data, size, 10) * 3));
    return 0;
  }

  notes::cDIBSection dib;
  Check(dib.CreateFromPicture(picture));
  Check(dib.Width() == picture.width() && dib.Height() == picture.height());
  if (!picture.hasAlphaChannel()) {
    // Pixel by pixel: the copy carries no colour space, so whole images never compare equal.
    const QImage copy = dib.ToImage().convertToFormat(QImage::Format_RGB32);
    const QImage want = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x) Check(copy.pixel(x, y) == want.pixel(x, y));
  }

  const int h = 1 + Byte(data, size, 11) % 64, w = 1 + Byte(data, size, 12) % 64;
  const auto resampled = dib.Resample(h, w);
  Check(resampled && resampled->Width() == w && resampled->Height() == h);

  const notes::JpegResult jpeg = notes::EncodeDibAsJpeg(dib, 1 + Byte(data, size, 13) % 100);
  // JPEG has no room for sides over 65500 pixels: that is a reported failure, not a crash.
  const bool fits = picture.width() <= 65500 && picture.height() <= 65500;
  Check(jpeg.ok == fits);
  if (jpeg.ok) Check(QImage::fromData(jpeg.bytes, "JPG").size() == picture.size());

  CheckCrop(data, size, picture.size());
  return 0;
}
