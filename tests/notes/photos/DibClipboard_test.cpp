#include "notes/photos/DibClipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "notes/photos/core/cDIBSection.h"
#include "tests/support/ScriptedHost.h"

namespace notes {
namespace {

TEST(DibClipboard, CopiesAsAPictureAndRefusesTheDibCase) {
  QImage pic(3, 2, QImage::Format_RGB32);
  pic.fill(qRgb(10, 200, 30));
  pic.setPixel(0, 0, qRgb(250, 0, 0));
  cDIBSection dib;
  ASSERT_TRUE(dib.CreateFromPicture(pic));
  ASSERT_TRUE(CopyToClipboard(dib));
  const QImage back = QGuiApplication::clipboard()->image();
  ASSERT_EQ(back.size(), pic.size());
  EXPECT_EQ(back.pixel(0, 0), qRgb(250, 0, 0));
  EXPECT_EQ(back.pixel(2, 1), qRgb(10, 200, 30));

  test::ScriptedHost host;
  host.answerMessage(1);
  EXPECT_FALSE(CopyToClipboard(dib, true));
  ASSERT_EQ(host.asked().size(), 1u);
  EXPECT_EQ(host.asked()[0].prompt,
            QStringLiteral("I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!"));

  cDIBSection empty;
  EXPECT_FALSE(CopyToClipboard(empty));
}

}  // namespace
}  // namespace notes
