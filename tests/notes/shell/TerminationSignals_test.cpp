#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include "notes/shell/TerminationSignals.h"

namespace notes {
namespace {

// SIGTERM and SIGINT arrive as events on the event loop, where the program can end cleanly.
TEST(TerminationSignals, ArriveAsEventsOfTheLoop) {
  QObject context;
  int heard = 0;
  OnTerminationSignals(&context, [&heard] { ++heard; });
  raise(SIGTERM);
  EXPECT_EQ(heard, 0);  // never inside the signal handler itself
  QTRY_COMPARE(heard, 1);
  raise(SIGINT);
  QTRY_COMPARE(heard, 2);
  OnTerminationSignals(&context, {});
}

}  // namespace
}  // namespace notes
