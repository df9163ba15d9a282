// Every dialog used from the keyboard alone: Tab walks its controls as they are read, row by
// row from the top and left to right within a row, and Escape closes it.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "notes/dialogs/Options.h"
#include "notes/dialogs/PasswordDialogs.h"
#include "notes/exchange/ImportDialogs.h"
#include "notes/exchange/core/ExchangeFormats.h"
#include "notes/fields/AdvSet.h"
#include "notes/fields/InputBox.h"
#include "notes/search/SearchDialog.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"

namespace notes {
namespace {

struct Stop {
  QString name;
  QRect place;  // in the dialog
};

// The controls Tab stops at, in the order it visits them from the dialog's first one.
std::vector<Stop> TabStops(QDialog& d) {
  std::vector<Stop> stops;
  for (QWidget* w = d.nextInFocusChain(); w && w != &d; w = w->nextInFocusChain()) {
    if (!w->isVisibleTo(&d) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    // The text box inside a spin box is the spin box's own stop.
    if (qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;
    stops.push_back({w->objectName(), QRect(w->mapTo(&d, QPoint(0, 0)), w->size())});
  }
  return stops;
}

// Whether b is read after a: a lower row, or the same row (tops within a few pixels) further right.
bool ReadAfter(const Stop& a, const Stop& b) {
  if (std::abs(a.place.top() - b.place.top()) <= 6) return b.place.left() > a.place.left();
  return b.place.top() > a.place.top();
}

TEST(TabOrder, FollowsTheReadingOrderAndEscapeCloses) {
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<QDialog>()>>> dialogs = {
      {"search", [] { return std::make_unique<FSearch>(); }},
      {"options", [] { return std::make_unique<FOption>(); }},
      {"field layout", [] { return std::make_unique<AdvSet>(nullptr); }},
      {"import format", [] { return std::make_unique<SelDataFormat>(ImportFormats()); }},
      {"import mapping", [] { return std::make_unique<FImport>(App().layout); }},
      {"duplicate", [] { return std::make_unique<Rep>(QStringLiteral("发现重记录：张伟")); }},
      {"password", [] { return std::make_unique<FrmKey>(); }},
      {"new password", [] { return std::make_unique<ChKey>(); }},
      {"input", [] { return std::make_unique<InputBox>(QStringLiteral("?"), QStringLiteral("!"), QString()); }},
  };
  for (const auto& [what, make] : dialogs) {
    const std::unique_ptr<QDialog> d = make();
    d->show();
    QApplication::processEvents();
    const std::vector<Stop> stops = TabStops(*d);
    ASSERT_GE(stops.size(), 2u) << what;
    for (size_t i = 1; i < stops.size(); ++i)
      EXPECT_TRUE(ReadAfter(stops[i - 1], stops[i]))
          << what << ": " << stops[i - 1].name.toStdString() << " then " << stops[i].name.toStdString();
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible()) << what;
  }
}

}  // namespace
}  // namespace notes
