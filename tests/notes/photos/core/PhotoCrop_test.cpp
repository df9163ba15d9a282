#include "notes/photos/core/PhotoCrop.h"

#include <gtest/gtest.h>

namespace notes {
namespace {

// A picture of the given natural size in twips (whole pixels at 15 twips each).
PhotoCrop WithPicture(int wTwips, int hTwips) {
  PhotoCrop c;
  c.SetPicture(QSize(wTwips, hTwips), QSize(wTwips / kTwipsPerPixel, hTwips / kTwipsPerPixel));
  return c;
}

QRect Drag(PhotoCrop& c, QPoint from, QPoint to, bool equalSides = false) {
  c.BeginFrame(from);
  c.DragFrame(to);
  c.EndFrame(equalSides);
  return c.Frame();
}

TEST(PhotoCrop, FitsThePictureIntoTheWorkAreaWithoutEnlarging) {
  struct Case {
    QSize natural;
    QRect shown;
  } cases[] = {
      {{4500, 3000}, {930, 1680, 4500, 3000}},  // small: natural size, centred
      {{12000, 9000}, {80, 855, 6200, 4650}},   // wide: cut to the work width
      {{9000, 12000}, {855, 80, 4650, 6200}},   // tall: cut to the work height
      {{6200, 6200}, {80, 80, 6200, 6200}},     // exactly the work area
      {{15, 15}, {3172, 3172, 15, 15}},         // one pixel
  };
  for (const Case& c : cases) EXPECT_EQ(PhotoCrop::FitPicture(c.natural), c.shown) << c.natural.width();
  EXPECT_TRUE(PhotoCrop::FitPicture(QSize(0, 100)).isNull());
}

TEST(PhotoCrop, FrameKeepsItsProportionsInTheDragDirection) {
  PhotoCrop c = WithPicture(4500, 3000);  // shown at 930,1680 .. 5430,4680
  struct Case {
    QPoint from, to;
    bool equal;
    QRect frame;
  } cases[] = {
      {{1000, 2000}, {1100, 2020}, false, {1000, 2000, 32, 20}},    // 100 x 20: width 1.618 x 20
      {{1000, 2000}, {1060, 2090}, true, {1000, 2000, 90, 90}},     // 60 x 90, equal sides
      {{1000, 2000}, {1020, 2100}, false, {1000, 2000, 20, 32}},    // 20 x 100: height 1.618 x 20
      {{2000, 3000}, {1900, 2980}, false, {1968, 2980, 32, 20}},    // dragged up and left
      {{2000, 3000}, {2300, 3200}, false, {2000, 3000, 300, 200}},  // within the proportions
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Drag(c, k.from, k.to, k.equal), k.frame) << k.to.x() << "," << k.to.y();
    EXPECT_TRUE(c.FrameCompleted());
    EXPECT_FALSE(c.Drawing());
  }
}

TEST(PhotoCrop, FrameStaysOnThePicture) {
  PhotoCrop c = WithPicture(4500, 3000);  // 930,1680 .. 5430,4680
  // The moving corner is held at the picture's edges while dragging.
  c.BeginFrame({5000, 4000});
  c.DragFrame({9000, 9000});
  EXPECT_EQ(c.Frame(), QRect(5000, 4000, 430, 680));
  c.EndFrame(false);
  EXPECT_EQ(c.Frame(), QRect(5000, 4000, 430, 680));
  // Equal sides near the edge: the frame is pushed back onto the picture.
  EXPECT_EQ(Drag(c, {5350, 4000}, {5420, 4100}, true), QRect(5330, 4000, 100, 100));
  // ... and cut to the picture's height when larger than it.
  EXPECT_EQ(Drag(c, {1000, 1700}, {5430, 4680}, true), QRect(1000, 1680, 3000, 3000));

  // Moving keeps the size and stops at the edges.
  Drag(c, {1000, 2000}, {1300, 2200});
  ASSERT_TRUE(c.BeginMove({1100, 2100}));
  c.DragMove({1600, 2400});
  EXPECT_EQ(c.Frame(), QRect(1500, 2300, 300, 200));
  c.DragMove({100, 100});
  EXPECT_EQ(c.Frame(), QRect(930, 1680, 300, 200));
  c.DragMove({9000, 9000});
  EXPECT_EQ(c.Frame(), QRect(5130, 4480, 300, 200));
  c.EndMove();
  EXPECT_FALSE(c.Moving());

  // No move without a completed frame; a click makes no frame worth rendering.
  c.InitPhoto();
  EXPECT_FALSE(c.BeginMove({1000, 2000}));
  Drag(c, {1000, 2000}, {1000, 2000});
  EXPECT_FALSE(c.Render().valid);
}

TEST(PhotoCrop, OutputIsNeverEnlargedAndAtMost3564High) {
  // 6000 x 6000 twips is shown at natural size: a 5000-twip-high region gives 3564.
  PhotoCrop c = WithPicture(6000, 6000);
  Drag(c, {200, 200}, {5200, 5200});
  PhotoCrop::Output out = c.Render();
  ASSERT_TRUE(out.valid);
  EXPECT_EQ(out.twips, QSize(3564, 3564));
  EXPECT_EQ(out.pixels, QSize(238, 238));
  EXPECT_EQ(out.source, QRect(1, 1, 333, 333));  // the picture starts at 180
  EXPECT_EQ(out.zoomText, QStringLiteral("缩放比例：196.8%"));
  // The preview fits the panel and is centred in it.
  EXPECT_EQ(out.preview, QRect(6450, 80, 2520, 2520));

  // A small region keeps its natural size: 100.0%.
  Drag(c, {1000, 1000}, {1900, 1600});
  out = c.Render();
  EXPECT_EQ(out.twips, QSize(900, 600));
  EXPECT_EQ(out.pixels, QSize(60, 40));
  EXPECT_EQ(out.zoomText, QStringLiteral("缩放比例：100.0%"));
  EXPECT_EQ(out.preview, QRect(6450 + 810, 80 + 960, 900, 600));

  // A picture shown at 1 : 2.25 whose region is halved on output: 400.0%.
  PhotoCrop big = WithPicture(13950, 13950);
  Drag(big, {100, 100}, {3268, 3268});
  out = big.Render();
  EXPECT_EQ(out.twips.height(), 3564);
  EXPECT_EQ(out.zoomText, QStringLiteral("缩放比例：400.0%"));
  EXPECT_EQ(out.pixels.height(), 238);

  // A wide frame: the preview is cut to the panel's width, not its height.
  PhotoCrop wide = WithPicture(6000, 6000);
  Drag(wide, {200, 200}, {5200, 3290});  // 5000 x 3090: 1.618
  out = wide.Render();
  EXPECT_EQ(out.twips, QSize(5000, 3090));
  EXPECT_EQ(out.preview.width(), 2520);
  EXPECT_EQ(out.preview.left(), 6450);
  EXPECT_LT(out.preview.height(), 2520);
}

TEST(PhotoCrop, SliverAtTheEdgeStillSelectsAPixel) {
  // 10 x 10 pixels shown at natural size, 3105 .. 3255 both ways: a one-twip-wide frame against
  // the right edge lies in the last pixel column, not past it.
  PhotoCrop c = WithPicture(150, 150);
  ASSERT_EQ(c.Display(), QRect(3105, 3105, 150, 150));
  EXPECT_EQ(Drag(c, {3254, 3200}, {9000, 3300}), QRect(3254, 3200, 1, 2));
  PhotoCrop::Output out = c.Render();
  ASSERT_TRUE(out.valid);
  EXPECT_EQ(out.source, QRect(9, 6, 1, 1));
  // The same against the bottom edge.
  EXPECT_EQ(Drag(c, {3200, 3254}, {3300, 9000}), QRect(3200, 3254, 2, 1));
  out = c.Render();
  ASSERT_TRUE(out.valid);
  EXPECT_EQ(out.source, QRect(6, 9, 1, 1));
}

}  // namespace
}  // namespace notes
