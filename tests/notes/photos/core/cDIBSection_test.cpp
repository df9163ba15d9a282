#include "notes/photos/core/cDIBSection.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>

namespace notes {
namespace {

// (x, y) in memory order: row 0 is the bottom line of the picture.
unsigned char* Px(cDIBSection& d, int x, int y) {
  return d.DIBSectionBitsPtr() + y * d.BytesPerScanLine() + x * 3;
}
void Set(cDIBSection& d, int x, int y, int b, int g, int r) {
  unsigned char* p = Px(d, x, y);
  p[0] = static_cast<unsigned char>(b);
  p[1] = static_cast<unsigned char>(g);
  p[2] = static_cast<unsigned char>(r);
}

TEST(DibSection, StrideAndCreate) {
  struct Case {
    int width, stride;
  } cases[] = {{1, 4}, {4, 12}, {5, 16}, {2, 8}, {3, 12}};
  for (const Case& c : cases) {
    cDIBSection d;
    ASSERT_TRUE(d.Create(c.width, 3));
    EXPECT_EQ(d.BytesPerScanLine(), c.stride) << "width " << c.width;
    EXPECT_EQ(cDIBSection::ScanLineBytes(c.width), c.stride);
  }

  cDIBSection d;
  EXPECT_EQ(d.DIBSectionBitsPtr(), nullptr);
  ASSERT_TRUE(d.Create(5, 4));
  Set(d, 0, 0, 9, 9, 9);
  // A second Create frees the first image and starts black.
  ASSERT_TRUE(d.Create(2, 2));
  EXPECT_EQ(d.Width(), 2);
  EXPECT_EQ(d.Height(), 2);
  EXPECT_EQ(Px(d, 0, 0)[0], 0);
  // A failed Create leaves the object empty.
  EXPECT_FALSE(d.Create(0, 5));
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_EQ(d.Width(), 0);
  EXPECT_EQ(d.DIBSectionBitsPtr(), nullptr);
  EXPECT_FALSE(d.Create(1 << 30, 4));  // the byte count would not fit
  EXPECT_FALSE(d.CreateFromPicture(QImage()));
}

TEST(DibSection, PictureRowsAreStoredBottomUpInBgrOrder) {
  QImage pic(5, 3, QImage::Format_RGB32);
  pic.fill(Qt::black);
  pic.setPixel(0, 0, qRgb(10, 20, 30));    // top left
  pic.setPixel(4, 2, qRgb(200, 100, 50));  // bottom right
  cDIBSection d;
  ASSERT_TRUE(d.CreateFromPicture(pic));
  const unsigned char* top = Px(d, 0, 2);
  EXPECT_EQ(top[0], 30);
  EXPECT_EQ(top[1], 20);
  EXPECT_EQ(top[2], 10);
  const unsigned char* bottom = Px(d, 4, 0);
  EXPECT_EQ(bottom[0], 50);
  EXPECT_EQ(bottom[1], 100);
  EXPECT_EQ(bottom[2], 200);
  EXPECT_EQ(d.ToImage().convertToFormat(QImage::Format_RGB32), pic);
  // Painting a part out: source (3, 2) lands at the destination corner, unscaled.
  QImage target(3, 2, QImage::Format_RGB32);
  target.fill(Qt::white);
  {
    QPainter p(&target);
    d.PaintPicture(p, 1, 1, 2, 1, 3, 2);
  }
  EXPECT_EQ(target.pixel(2, 1), qRgb(200, 100, 50));
  EXPECT_EQ(target.pixel(1, 1), qRgb(0, 0, 0));
  EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));

  // Transparent parts become white.
  QImage clear(2, 1, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  ASSERT_TRUE(d.CreateFromPicture(clear));
  EXPECT_EQ(Px(d, 1, 0)[0], 255);

  // A blit of a part lands at the top left; the rest stays black.
  cDIBSection part;
  ASSERT_TRUE(part.Create(2, 2));
  part.LoadPictureBlt(pic, 3, 1);
  EXPECT_EQ(part.ToImage().pixel(1, 1), qRgb(200, 100, 50));
  EXPECT_EQ(part.ToImage().pixel(0, 0), qRgb(0, 0, 0));
}

TEST(DibSection, ResampleToTheSameSizeIsAnIdenticalCopy) {
  cDIBSection d;
  ASSERT_TRUE(d.Create(7, 5));
  d.RandomiseBits();
  auto copy = d.Resample(5, 7);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->Width(), 7);
  ASSERT_EQ(copy->Height(), 5);
  EXPECT_EQ(std::memcmp(copy->DIBSectionBitsPtr(), d.DIBSectionBitsPtr(), 5 * d.BytesPerScanLine()), 0);
  EXPECT_EQ(d.Resample(0, 3), nullptr);
}

TEST(DibSection, ResampleTwoByTwoToThreeByThree) {
  cDIBSection d;
  ASSERT_TRUE(d.Create(2, 2));
  // Blue carries the case worked out below; green and red are constant.
  Set(d, 0, 0, 0, 7, 255);
  Set(d, 1, 0, 90, 7, 255);
  Set(d, 0, 1, 30, 7, 255);
  Set(d, 1, 1, 255, 7, 255);
  auto r = d.Resample(3, 3);  // height first
  ASSERT_TRUE(r);
  // Factors 1/3: row y blends bottom and upper row by y/3, then columns by x/3, both rounded.
  const int blue[3][3] = {{0, 30, 60}, {10, 55, 100}, {20, 80, 140}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(Px(*r, x, y)[0], blue[y][x]) << x << "," << y;
      EXPECT_EQ(Px(*r, x, y)[1], 7);
      EXPECT_EQ(Px(*r, x, y)[2], 255);
    }
}

TEST(DibSection, ResampleRoundsEachBlendHalvesToEven) {
  cDIBSection d;
  ASSERT_TRUE(d.Create(2, 2));
  Set(d, 0, 0, 1, 2, 0);
  Set(d, 1, 0, 5, 3, 0);
  Set(d, 0, 1, 2, 2, 0);
  Set(d, 1, 1, 6, 3, 0);
  auto r = d.Resample(4, 4);  // factors 1/4: the middle row and column blend by one half
  ASSERT_TRUE(r);
  // Row 2 blue: left = round(1.5) = 2, right = round(5.5) = 6; columns 0..3 give 2, 3 (from
  // 0.75*2 + 0.25*6; blending unrounded values would give round(2.5) = 2), 4, 5.
  const int row2[4] = {2, 3, 4, 5};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(*r, x, 2)[0], row2[x]) << x;
  // Row 0 green: 2, 2.25, 2.5 -> 2 (even), 2.75.
  const int green0[4] = {2, 2, 2, 3};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(*r, x, 0)[1], green0[x]) << x;
}

TEST(DibSection, ResampleBlendsAtTheFactorsTrueValue) {
  cDIBSection d;
  ASSERT_TRUE(d.Create(2, 2));
  for (int x = 0; x < 2; ++x) {
    Set(d, x, 0, 192, 10, 0);
    Set(d, x, 1, 23, 11, 0);
  }
  auto r = d.Resample(6, 2);
  ASSERT_TRUE(r);
  // The factor is 1/6 in single precision, a little above a sixth: row 3 lies just past the
  // middle, so blue is 107.49999... -> 107 (computed in float it is a half and goes to 108),
  // while green, 10.50000001, rounds up to 11 instead of down to the even 10.
  for (int x = 0; x < 2; ++x) {
    EXPECT_EQ(Px(*r, x, 3)[0], 107) << x;
    EXPECT_EQ(Px(*r, x, 3)[1], 11) << x;
  }
}

TEST(DibSection, ResampleOfAOnePixelSourceRepeatsTheEdge) {
  cDIBSection d;
  ASSERT_TRUE(d.Create(1, 3));
  Set(d, 0, 0, 10, 20, 30);
  Set(d, 0, 1, 40, 50, 60);
  Set(d, 0, 2, 70, 80, 90);
  auto r = d.Resample(3, 4);
  ASSERT_TRUE(r);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(Px(*r, x, 0)[0], 10);
    // Row 2 sits at 4/3 of the source: rows 1 and 2 blended 2:1, 60 and 90 give 70.
    EXPECT_EQ(Px(*r, x, 2)[2], 70);
  }
}

}  // namespace
}  // namespace notes
