#include "notes/photos/core/JpegLibrary.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <set>

#include "notes/photos/core/cDIBSection.h"

namespace notes {
namespace {

QString Fixture(const char* name) {
  return QStringLiteral(ORVIK_TEST_FIXTURES "/photos/") + QLatin1String(name);
}

// Quadrants: red top left, green top right, blue bottom left, white bottom right. The odd width
// gives rows with a pad byte.
QImage Quadrants(int w = 61, int h = 48) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, bottom = y >= h / 2;
      img.setPixel(x, y,
                   !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                           : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 255)));
    }
  return img;
}

void ExpectQuadrants(const QImage& decoded, int w = 61, int h = 48) {
  ASSERT_EQ(decoded.width(), w);
  ASSERT_EQ(decoded.height(), h);
  struct Probe {
    int x, y;
    QRgb want;
  } probes[] = {{w / 4, h / 4, qRgb(255, 0, 0)},
                {3 * w / 4, h / 4, qRgb(0, 255, 0)},
                {w / 4, 3 * h / 4, qRgb(0, 0, 255)},
                {3 * w / 4, 3 * h / 4, qRgb(255, 255, 255)}};
  for (const Probe& p : probes) {
    const QRgb got = decoded.pixel(p.x, p.y);
    EXPECT_LE(std::abs(qRed(got) - qRed(p.want)), 12) << p.x << "," << p.y;
    EXPECT_LE(std::abs(qGreen(got) - qGreen(p.want)), 12) << p.x << "," << p.y;
    EXPECT_LE(std::abs(qBlue(got) - qBlue(p.want)), 12) << p.x << "," << p.y;
  }
}

TEST(Jpeg, KeepsColoursAndOrientation) {
  cDIBSection dib;
  ASSERT_TRUE(dib.CreateFromPicture(Quadrants()));
  ASSERT_EQ(dib.BytesPerScanLine() - dib.Width() * 3, 1);
  const JpegResult r = EncodeDibAsJpeg(dib, 94);
  ASSERT_TRUE(r.ok) << r.errorDescription.toStdString();
  EXPECT_TRUE(r.bytes.startsWith("\xFF\xD8"));
  ExpectQuadrants(QImage::fromData(r.bytes, "JPG"));

  // The same through a file, and with rows that need no padding.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("q.jpg"));
  ASSERT_TRUE(dib.CreateFromPicture(Quadrants(64, 48)));
  ASSERT_EQ(dib.BytesPerScanLine(), 64 * 3);
  ASSERT_TRUE(SaveDibAsJpeg(dib, path, 88).ok);
  ExpectQuadrants(QImage(path), 64, 48);
}

TEST(Jpeg, FailuresComeBackAs26001) {
  cDIBSection empty;
  JpegResult r = EncodeDibAsJpeg(empty, 90);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorNumber, 26001);
  EXPECT_TRUE(r.errorSource.endsWith(QStringLiteral(".mIntelJPEGLibrary")));
  EXPECT_EQ(r.errorDescription, QStringLiteral("Failed to save to JPG -1"));

  cDIBSection dib;
  ASSERT_TRUE(dib.CreateFromPicture(Quadrants()));
  QTemporaryDir dir;
  r = SaveDibAsJpeg(dib, dir.filePath(QStringLiteral("missing/folder/q.jpg")), 90);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorNumber, 26001);
  EXPECT_TRUE(r.errorDescription.startsWith(QStringLiteral("Failed to save to JPG ")));
}

TEST(Jpeg, ReplacedFileKeepsTimesAndPermissions) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("old.jpg"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old contents");
    const QDateTime modified(QDate(2001, 2, 3), QTime(4, 5, 6));
    const QDateTime accessed(QDate(2002, 3, 4), QTime(5, 6, 7));
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    ASSERT_TRUE(f.setFileTime(accessed, QFileDevice::FileAccessTime));
  }
  const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path, perms));
  const QFileInfo before(path);

  cDIBSection dib;
  ASSERT_TRUE(dib.CreateFromPicture(Quadrants()));
  ASSERT_TRUE(SaveDibAsJpeg(dib, path, 80).ok);

  const QFileInfo after(path);
  EXPECT_GT(after.size(), 100);
  EXPECT_EQ(after.fileTime(QFileDevice::FileModificationTime),
            before.fileTime(QFileDevice::FileModificationTime));
  EXPECT_EQ(after.fileTime(QFileDevice::FileAccessTime), before.fileTime(QFileDevice::FileAccessTime));
  EXPECT_EQ(after.permissions() & 0x7077, perms & 0x7077);
  ExpectQuadrants(QImage(path));
}

TEST(PhotoCompression, QualitySequenceAndLimits) {
  std::vector<int> seq;
  for (int q = NextPhotoQuality(100); q > 50; q = NextPhotoQuality(q)) seq.push_back(q);
  EXPECT_EQ(seq, (std::vector<int>{94, 88, 82, 77, 72, 67, 62, 58, 54}));
  EXPECT_EQ(PhotoLimitsFor(1).minimumQuality, 60);
  EXPECT_EQ(PhotoLimitsFor(1).sizeLimit, 12280);
  EXPECT_EQ(PhotoLimitsFor(2).minimumQuality, 90);
  EXPECT_EQ(PhotoLimitsFor(2).sizeLimit, 20480);
  EXPECT_EQ(PhotoLimitsFor(0).minimumQuality, 75);
  EXPECT_EQ(PhotoLimitsFor(0).sizeLimit, 15360);
  EXPECT_EQ(PhotoLimitsFor(-3).sizeLimit, 15360);
}

TEST(PhotoCompression, StopsAtTheRightQualityForEachSetting) {
  const QImage photo(Fixture("plasma-264x352.jpg"));
  ASSERT_FALSE(photo.isNull());
  cDIBSection dib;
  ASSERT_TRUE(dib.CreateFromPicture(photo));
  // Where each setting has to stop follows from the sizes of the single encodings.
  auto sizeAt = [&](int q) { return EncodeDibAsJpeg(dib, q).bytes.size(); };
  std::set<int> stops;
  for (int setting : {0, 1, 2, 9}) {
    const PhotoLimits lim = PhotoLimitsFor(setting);
    int want = 94, count = 1;
    while (want >= lim.minimumQuality && sizeAt(want) >= lim.sizeLimit) {
      want = NextPhotoQuality(want);
      ++count;
    }
    const JpegResult r = CompressPhoto(photo, setting);
    ASSERT_TRUE(r.ok) << setting;
    EXPECT_EQ(r.quality, want) << "setting " << setting;
    EXPECT_EQ(r.encodings, count) << "setting " << setting;
    EXPECT_EQ(r.bytes, EncodeDibAsJpeg(dib, want).bytes) << "setting " << setting;
    EXPECT_EQ(QImage::fromData(r.bytes, "JPG").size(), photo.size());
    if (setting == 2) {
      EXPECT_LE(r.encodings, 2);
    }
    stops.insert(want);
  }
  // The fixture is busy enough that the settings part ways (88, 82 and 77 here).
  EXPECT_EQ(stops.size(), 3u);
  // Setting 2 stops at 88 even though that file is still over its limit.
  EXPECT_EQ(CompressPhoto(photo, 2).quality, 88);
}

TEST(PhotoCompression, SmallPhotoNeedsOneEncodingAndNullNeedsNone) {
  const QImage small(Fixture("small-60x80.jpg"));
  ASSERT_FALSE(small.isNull());
  for (int setting : {0, 1, 2}) {
    const JpegResult r = CompressPhoto(small, setting);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.encodings, 1);
    EXPECT_EQ(r.quality, 94);
  }
  const JpegResult none = CompressPhoto(QImage(), 0);
  EXPECT_TRUE(none.ok);
  EXPECT_TRUE(none.bytes.isEmpty());
  EXPECT_EQ(none.encodings, 0);
}

}  // namespace
}  // namespace notes
