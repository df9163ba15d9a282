#pragma once
// The upcoming-birthdays window (Tools menu, and at start-up when the options ask for it): the
// records whose birthday, solar or lunar, falls in the next days, with the day it falls on, its
// weekday, the days left and the age reached. A double-click shows the record in the main
// window. Not modal: it stays beside the main window while the user works.

#include <QDialog>
#include <vector>

#include "notes/birthdays/core/Upcoming.h"

class QLabel;
class QTreeWidget;

namespace notes {

class UpcomingWindow final : public QDialog {
  Q_OBJECT
 public:
  UpcomingWindow(const std::vector<UpcomingBirthday>& list, int days, QWidget* parent = nullptr);

  QTreeWidget* List() const { return list_; }

 signals:
  // The record (F00) the user double-clicked.
  void ShowRecordRequested(int id);

 private:
  QTreeWidget* list_ = nullptr;
  QLabel* caption_ = nullptr;
};

// The texts of one row: date, weekday, days left, list text, birthday as stored, age.
QStringList UpcomingRowTexts(const UpcomingBirthday& b);

}  // namespace notes
