#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "notes/dialogs/Progress.h"
#include "notes/shell/Language.h"
#include "tests/support/ScriptedHost.h"

namespace notes {
namespace {

QDialog* progressWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmProgress") && w->isVisible()) return qobject_cast<QDialog*>(w);
  return nullptr;
}

// Steps through total rows of a few milliseconds each, as long as step() says to go on.
int work(Progress& p, int total, int msPerRow, const std::function<void(int)>& atRow = {}) {
  int row = 0;
  for (; row < total; ++row) {
    if (!p.step(row, total)) break;
    if (atRow) atRow(row);
    QThread::msleep(msPerRow);
  }
  return row;
}

TEST(ProgressWindow, ShortWorkShowsNothing) {
  auto p = MakeProgressWindow(ProgressRequest{QStringLiteral("成批修改"), {}, nullptr, 500});
  bool seen = false;
  EXPECT_EQ(work(*p, 20, 5, [&](int) { seen = seen || progressWindow(); }), 20);
  EXPECT_FALSE(seen);
  EXPECT_FALSE(p->cancelled());
}

TEST(ProgressWindow, AppearsAfterHalfASecondKeepsEventsFlowingAndCancels) {
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  QWidget owner;
  owner.show();
  ProgressRequest r;
  r.title = QStringLiteral("打印");
  r.owner = &owner;
  auto p = MakeProgressWindow(r);
  // A timer of the window's own stands for repainting: it must fire while the work runs.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  QElapsedTimer clock;
  clock.start();
  qint64 shownAfter = -1;
  const int rows = work(*p, 400, 5, [&](int row) {
    QDialog* w = progressWindow();
    if (!w || shownAfter >= 0) return;
    shownAfter = clock.elapsed();
    EXPECT_EQ(w->windowTitle(), "打印");
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "正在处理，请稍候...");
    auto* bar = w->findChild<QProgressBar*>("ProgressBar1");
    EXPECT_NEAR(bar->value(), row * 1000 / 400, 20);
    auto* cancel = w->findChild<QPushButton*>("cmdCancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "取消(&C)");
    cancel->click();
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "正在取消...");
  });
  EXPECT_GE(shownAfter, 450);
  EXPECT_LT(rows, 400);  // the work stopped at the step after Cancel
  EXPECT_TRUE(p->cancelled());
  EXPECT_FALSE(p->step(rows, 400));
  EXPECT_GT(ticks, 10);
  p.reset();
  EXPECT_EQ(progressWindow(), nullptr);
}

TEST(ProgressWindow, EscapeAndCloseMeanCancelAndAnUnknownTotalShowsABusyBar) {
  ProgressRequest r;
  r.title = QStringLiteral("修复");
  r.delayMs = 0;
  auto p = MakeProgressWindow(r);
  ASSERT_TRUE(p->step(0, 0));
  QDialog* w = progressWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->findChild<QProgressBar*>("ProgressBar1")->maximum(), 0);
  w->close();
  EXPECT_TRUE(w->isVisible());  // it stays until the work has stopped
  EXPECT_TRUE(p->cancelled());
  EXPECT_FALSE(p->tick());
}

TEST(ProgressWindow, StepsAsideWhileTheWorkAsksAQuestion) {
  // Started from a modal window of its own (batch modify from the search window, say); that one
  // stays up all along and does not keep it away.
  QDialog owner;
  owner.setWindowModality(Qt::ApplicationModal);
  owner.show();
  ProgressRequest r;
  r.title = QStringLiteral("导入");
  r.owner = &owner;
  r.delayMs = 0;
  auto p = MakeProgressWindow(r);
  ASSERT_TRUE(p->step(1, 10));
  ASSERT_NE(progressWindow(), nullptr);
  {
    QDialog question(&owner);
    int seenWhileAsked = -1;
    QTimer::singleShot(0, &question, [&] {
      seenWhileAsked = progressWindow() != nullptr;
      question.accept();
    });
    question.exec();
    EXPECT_EQ(seenWhileAsked, 0);
  }
  QThread::msleep(40);
  ASSERT_TRUE(p->step(2, 10));
  QDialog* w = progressWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), w);
}

TEST(ScriptedProgress, RecordsStepsAndPressesCancelWhereScripted) {
  test::ScriptedHost host;
  host.cancelProgressAt(30);
  {
    auto p = StartProgress(QStringLiteral("导出"));
    EXPECT_EQ(work(*p, 100, 0), 30);
    auto q = StartProgress(QStringLiteral("导入"));
    q->setLabel(QStringLiteral("a.csv"));
    EXPECT_EQ(work(*q, 100, 0), 100);
    EXPECT_TRUE(q->tick());
  }
  ASSERT_EQ(host.progressSeen().size(), 2u);
  const test::ProgressSeen& a = host.progressSeen()[0];
  EXPECT_EQ(a.title, "导出");
  EXPECT_TRUE(a.cancelled);
  EXPECT_EQ(a.lastDone, 30);
  EXPECT_TRUE(a.ended);
  const test::ProgressSeen& b = host.progressSeen()[1];
  EXPECT_FALSE(b.cancelled);
  EXPECT_EQ(b.label, "a.csv");
  EXPECT_EQ(b.steps, 101);
  EXPECT_EQ(b.lastDone, 99);
  EXPECT_EQ(b.lastTotal, 100);
}

}  // namespace
}  // namespace notes
