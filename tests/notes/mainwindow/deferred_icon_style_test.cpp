#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include "notes/mainwindow/DeferredIconStyle.h"

namespace notes {
namespace {

QImage painted(const QIcon& icon, const QSize& size, QIcon::Mode mode) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  icon.paint(&p, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode);
  return image;
}

// The extension arrows, made when first used, look as the base style's own, in either direction,
// at every size and state a bar may ask for.
TEST(DeferredIconStyle, ExtensionArrowsMatchTheBaseStyle) {
  DeferredIconStyle deferred;
  QStyle* base = deferred.baseStyle();
  for (auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
    for (auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      QStyleOption option;
      option.direction = direction;
      const QIcon ours = deferred.standardIcon(which, &option);
      const QIcon theirs = base->standardIcon(which, &option);
      EXPECT_FALSE(ours.isNull());
      EXPECT_EQ(ours.availableSizes(), theirs.availableSizes());
      for (const QSize size : {QSize(8, 8), QSize(16, 16), QSize(32, 32)})
        for (auto mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
          EXPECT_EQ(ours.actualSize(size, mode), theirs.actualSize(size, mode));
          EXPECT_EQ(ours.pixmap(size, mode).toImage(), theirs.pixmap(size, mode).toImage())
              << which << " " << direction << " " << size.width() << " " << mode;
          EXPECT_EQ(painted(ours, size, mode), painted(theirs, size, mode));
          EXPECT_EQ(ours.pixmap(size, 2.0, mode).toImage(), theirs.pixmap(size, 2.0, mode).toImage());
        }
    }
  // Every other icon is the base style's.
  EXPECT_EQ(deferred.standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage(),
            base->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage());
}

}  // namespace
}  // namespace notes
