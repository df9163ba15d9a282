#pragma once
// The calendar window: a frameless desk calendar showing one month with lunar dates, a clock,
// today's line and a fold-out date search. Logic lives in CalendarCore; this file reads the
// controls, calls the core and shows the results. Object names are those of the controls.

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "calendar/app/CalendarCore.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace calendar {

class FltBtn;

// The clock picture PR: its face, with the three hands drawn over it.
class ClockView : public QWidget {
  Q_OBJECT
 public:
  explicit ClockView(QWidget* parent = nullptr);
  void SetTime(const QTime& time);
  QPoint Centre() const { return centre_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QPixmap face_;
  QPoint centre_;
  QTime time_;
};

class CalendarWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CalendarWindow(QWidget* parent = nullptr);

  void DispDay();
  void SearchDate();

  YearMonth Displayed() const { return shown_; }
  void SetDisplayed(YearMonth ym);  // and DispDay
  const MonthPage& Page() const { return page_; }
  bool Topmost() const { return topmost_; }

  // Brings the window up (tray, menu, a further start).
  void ShowWindow();
  // Menu "日期查询/转换": the window with its search panel open.
  void OpenSearchPanel();
  // Solar terms and festivals in the day cells and the search results (menu "显示节气和节日").
  bool ShowMarks() const { return showMarks_; }
  void SetShowMarks(bool on);
  // Every text again, from the texts CalText gives now (the language file may have changed).
  void ApplyLanguage();
  // Without a tray the hide button minimises, so the window stays reachable.
  void SetTrayAvailable(bool on) { trayAvailable_ = on; }

  // The clock; replaceable so a test can move time on.
  void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
  void ClockTick();

 signals:
  void Unloaded();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void fitDateSearch();
  std::vector<std::pair<QWidget*, QRect>> converterPlaces_;  // the converter panel's built-in places
  QRect frame3Place_;
  void applyTexts();
  void navigate(YearMonth ym);
  void toggleSearchPanel();
  void toggleTopmost();
  void hideWindow();
  void onYearEnter();
  void onMonthEnter();
  void placeLabels();
  FltBtn* makeButton(const char* name, QRect twips, int tooltipId = 0);

  YearMonth shown_;
  MonthPage page_;
  bool topmost_ = false;
  bool trayAvailable_ = true;
  bool showMarks_ = true;
  int lastHour_ = -1;
  QPoint dragAnchor_;
  QPoint dragWindowPos_;
  bool dragging_ = false;
  std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
  QTimer timer_;

  QLabel* lYear_ = nullptr;
  QLabel* lMonth_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* lTime_ = nullptr;
  ClockView* pr_ = nullptr;
  QFrame* frame1_ = nullptr;
  QFrame* frame2_ = nullptr;
  QFrame* frame3_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* sd_[3] = {};
  QLineEdit* text6_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QRadioButton* option1_ = nullptr;
  QRadioButton* option2_ = nullptr;
  FltBtn* fltBtn7_ = nullptr;
  QPixmap image1_, image3_;  // the always-on-top button, on and off
};

}  // namespace calendar
