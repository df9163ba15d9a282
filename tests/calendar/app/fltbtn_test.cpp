#include <gtest/gtest.h>

#include <QCursor>
#include <QSignalSpy>
#include <QTest>

#include "calendar/app/FltBtn.h"

namespace calendar {
namespace {

class FltBtnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(200, 100);
    btn = new FltBtn(&host);
    btn->setGeometry(20, 20, 60, 30);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  QPoint inside() const { return btn->rect().center(); }
  QWidget host;
  FltBtn* btn = nullptr;
};

TEST_F(FltBtnTest, LooksFollowFlatHoverPressAndRelease) {
  EXPECT_EQ(btn->CurrentLook(), FltBtn::Look::Raised);  // a new button is not flat
  btn->SetFlat(true);
  EXPECT_EQ(btn->CurrentLook(), FltBtn::Look::Hidden);

  QTest::mouseMove(btn, inside());
  EXPECT_EQ(btn->CurrentLook(), FltBtn::Look::Raised);
  EXPECT_TRUE(btn->HoverTimerActive());

  QTest::mousePress(btn, Qt::LeftButton, {}, inside());
  EXPECT_EQ(btn->CurrentLook(), FltBtn::Look::Sunken);
  QTest::mouseRelease(btn, Qt::LeftButton, {}, inside());
  EXPECT_EQ(btn->CurrentLook(), FltBtn::Look::Hidden);

  btn->SetFlat(false);
  QTest::mousePress(btn, Qt::LeftButton, {}, inside());
  QTest::mouseRelease(btn, Qt::LeftButton, {}, inside());
  EXPECT_EQ(btn->CurrentLook(), FltBtn::Look::Sunken);  // edges stay, colours as they were
  QTest::mouseMove(btn, inside() + QPoint(2, 1));       // Qt drops moves that go nowhere
  EXPECT_EQ(btn->CurrentLook(), FltBtn::Look::Raised);
}

TEST_F(FltBtnTest, FlatEdgesGoSoonAfterThePointerLeaves) {
  btn->SetFlat(true);
  QCursor::setPos(btn->mapToGlobal(inside()));
  QTest::mouseMove(btn, inside() + QPoint(1, 1));
  QTest::qWait(60);
  EXPECT_EQ(btn->CurrentLook(), FltBtn::Look::Raised);  // still over it
  QCursor::setPos(host.mapToGlobal(QPoint(180, 90)));
  QTRY_COMPARE_WITH_TIMEOUT(btn->CurrentLook(), FltBtn::Look::Hidden, 200);
  EXPECT_FALSE(btn->HoverTimerActive());
}

TEST_F(FltBtnTest, EventsAndReleaseOutside) {
  QSignalSpy down(btn, &FltBtn::MouseDown);
  QSignalSpy up(btn, &FltBtn::MouseUp);
  QSignalSpy click(btn, &FltBtn::Click);
  QTest::mousePress(btn, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
  QTest::mouseRelease(btn, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
  ASSERT_EQ(down.size(), 1);
  EXPECT_EQ(down[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
  EXPECT_EQ(down[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
  EXPECT_EQ(down[0][2].toInt(), 5);
  EXPECT_EQ(down[0][3].toInt(), 6);
  EXPECT_EQ(up.size(), 1);
  EXPECT_EQ(click.size(), 1);

  // Pressed, dragged off and released elsewhere: MouseUp with the left button, no Click.
  QTest::mousePress(btn, Qt::LeftButton, {}, inside());
  QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(150, 70));
  ASSERT_EQ(up.size(), 2);
  EXPECT_EQ(up[1][0].value<Qt::MouseButton>(), Qt::LeftButton);
  EXPECT_EQ(click.size(), 1);

  // Another button: the events, but no sunken look and no Click.
  btn->SetFlat(true);
  QTest::mousePress(btn, Qt::RightButton, {}, inside());
  EXPECT_EQ(btn->CurrentLook(), FltBtn::Look::Hidden);
  QTest::mouseRelease(btn, Qt::RightButton, {}, inside());
  EXPECT_EQ(down.size(), 3);
  EXPECT_EQ(up[2][0].value<Qt::MouseButton>(), Qt::RightButton);
  EXPECT_EQ(click.size(), 1);
}

TEST_F(FltBtnTest, CaptionCentredAndProperties) {
  EXPECT_TRUE(btn->CaptionRect().isNull());  // empty caption: nothing to centre
  EXPECT_TRUE(btn->WriteProperties().isEmpty());
  EXPECT_FALSE(btn->PropertiesChanged());

  btn->SetCaption(QStringLiteral("日期转换"));
  btn->SetToolTipText(QStringLiteral("tip"));
  btn->SetFlat(true);
  btn->SetForeColor(Qt::blue);
  EXPECT_TRUE(btn->PropertiesChanged());
  EXPECT_EQ(btn->toolTip(), QStringLiteral("tip"));
  const QRect cap = btn->CaptionRect();
  EXPECT_LE(std::abs(cap.center().x() - btn->rect().center().x()), 1);
  EXPECT_LE(std::abs(cap.center().y() - btn->rect().center().y()), 1);

  const QVariantMap bag = btn->WriteProperties();
  EXPECT_EQ(bag.value("Caption").toString(), QStringLiteral("日期转换"));
  EXPECT_EQ(bag.value("Flat").toBool(), true);
  EXPECT_EQ(bag.value("ToolTipText").toString(), QStringLiteral("tip"));
  EXPECT_EQ(bag.value("ForeColor").value<QColor>(), QColor(Qt::blue));
  EXPECT_FALSE(bag.contains("BackColor"));
  EXPECT_FALSE(bag.contains("Enabled"));

  FltBtn other(&host);
  other.ReadProperties(bag);
  EXPECT_EQ(other.Caption(), QStringLiteral("日期转换"));
  EXPECT_TRUE(other.Flat());
  EXPECT_EQ(other.ForeColor(), QColor(Qt::blue));
  EXPECT_TRUE(other.Enabled());
  EXPECT_EQ(other.CurrentLook(), FltBtn::Look::Hidden);
  EXPECT_FALSE(other.PropertiesChanged());
  other.ReadProperties({});
  EXPECT_FALSE(other.Flat());
  EXPECT_TRUE(other.Caption().isEmpty());
}

}  // namespace
}  // namespace calendar
