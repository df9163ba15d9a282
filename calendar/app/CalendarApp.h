#pragma once
// The calendar program around its window: the tray icon and its menu, the single-instance
// server, and shut-down (tray icon gone, scratch file deleted).

#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFileSystemWatcher;

class QSystemTrayIcon;

namespace calendar {

class CalendarWindow;
class InstanceServer;

// The program's own switch for the hidden start (notes starts the calendar with it).
constexpr const char* kHiddenSwitch = "--hidden";

// Menu item M(2) shows the program's About box, whose Help button opens this page (the help
// pages lie in "help/" beside the programs).
QString HelpPagePath();
QString AboutText();

// How often a calendar started before the tray looks for it.
constexpr int kTrayPollMs = 1000;

// The scratch file the calendar removes at shut-down: Calendar.tmp in the user's temporary folder.
QString ScratchFilePath();

struct CalendarOptions {
  bool startHidden = false;
  std::optional<bool> trayAvailable;  // default: ask the platform
  QString serverName;                 // default: DefaultServerName()
};

class CalendarApp : public QObject {
  Q_OBJECT
 public:
  explicit CalendarApp(CalendarOptions options, QObject* parent = nullptr);
  ~CalendarApp() override;

  // Listens for further starts, creates the window and the tray icon, and shows the window
  // unless started hidden with a tray to come back from. False when the name could not be taken
  // (the calendar runs all the same).
  bool Start();
  void Shutdown();
  // The folder whose notes settings name the language file: from Start on, a change of language
  // there (notes' options) is followed while the calendar runs. Without one none is watched.
  void FollowLanguageOf(const QString& programFolder) { programFolder_ = programFolder; }

  CalendarWindow* Window() const { return window_.get(); }
  InstanceServer* Server() const { return server_.get(); }
  QMenu* PopupMenu() { return &menu_; }
  bool TrayVisible() const;
  void ShowAbout();
  QMessageBox* AboutBox() const { return about_; }
  // What opens the help page; tests put a recorder here.
  void SetUrlOpener(std::function<bool(const QUrl&)> open) { openUrl_ = std::move(open); }

 signals:
  void Finished();

 private:
  void buildMenu();
  void checkTray();
  void watchLanguage();
  void applyLanguage();

  CalendarOptions options_;
  QString programFolder_;
  bool trayAvailable_ = false;
  bool shutDown_ = false;
  std::unique_ptr<InstanceServer> server_;
  std::unique_ptr<CalendarWindow> window_;
  // frm_Menu's menuPopup: M0 show, M1 search, M2 home page, MMarks terms and festivals on/off,
  // M3 separator, M4 exit.
  QMenu menu_;
  QSystemTrayIcon* tray_ = nullptr;
  QTimer trayPoll_;  // while the platform has no tray yet
  QFileSystemWatcher* languageWatch_ = nullptr;
  QTimer languageCheck_;  // a short pause after a change: a settings write is several events
  QPointer<QMessageBox> about_;
  std::function<bool(const QUrl&)> openUrl_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
};

}  // namespace calendar
