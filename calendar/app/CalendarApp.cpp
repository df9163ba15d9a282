#include "calendar/app/CalendarApp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QUrl>

#include "calendar/app/CalendarLanguage.h"
#include "calendar/app/CalendarSettings.h"
#include "calendar/app/CalendarText.h"
#include "calendar/app/CalendarWindow.h"
#include "calendar/app/QuitSignals.h"
#include "calendar/app/SingleInstance.h"
#include "calendar/app/Skin.h"

namespace calendar {

QString ScratchFilePath() { return QDir::temp().filePath(QStringLiteral("Calendar.tmp")); }

CalendarApp::CalendarApp(CalendarOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  if (options_.serverName.isEmpty()) options_.serverName = DefaultServerName();
  trayAvailable_ = options_.trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

CalendarApp::~CalendarApp() { Shutdown(); }

bool CalendarApp::Start() {
  server_ = std::make_unique<InstanceServer>(options_.serverName);
  // Without the name (a folder we may not write, say) the calendar still runs, just not as the
  // one later starts can find.
  const bool listening = server_->Listen();
  if (listening) RegisterExitCleanup(server_->FullServerName(), ScratchFilePath());

  window_ = std::make_unique<CalendarWindow>();
  window_->SetTrayAvailable(trayAvailable_);
  window_->SetShowMarks(LoadShowMarks());
  // The same menu on the window itself, for desktops without a tray.
  window_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(window_.get(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { menu_.popup(window_->mapToGlobal(pos)); });
  connect(server_.get(), &InstanceServer::ShowRequested, window_.get(), &CalendarWindow::ShowWindow);
  connect(window_.get(), &CalendarWindow::Unloaded, this, [this] {
    Shutdown();
    emit Finished();
  });

  buildMenu();
  tray_ = new QSystemTrayIcon(skin::AppIcon(CalText(140)), this);
  tray_->setToolTip(CalText(130));
  tray_->setContextMenu(&menu_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::DoubleClick) window_->ShowWindow();
  });
  if (trayAvailable_) {
    tray_->show();
  } else if (!options_.trayAvailable) {
    // At login the tray often starts after the calendar: look again until it is there.
    connect(&trayPoll_, &QTimer::timeout, this, &CalendarApp::checkTray);
    trayPoll_.start(kTrayPollMs);
  }

  // First place: the bottom-right corner of the desktop, beside the tray.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect free = screen->availableGeometry();
    window_->move(free.right() - window_->width() - 16, free.bottom() - window_->height() - 16);
  }
  // A hidden start without a tray would leave nothing to bring the window back with.
  if (!options_.startHidden || !trayAvailable_) window_->ShowWindow();
  watchLanguage();
  return listening;
}

namespace {
// The popup menu's entries and their texts.
constexpr std::pair<const char*, int> kMenuTexts[] = {{"M0", 129}, {"M1", 127}, {"M2", 126}, {"MMarks", 137}, {"M4", 124}};

void setMenuTexts(QMenu& menu) {
  for (QAction* a : menu.actions())
    for (const auto& [name, id] : kMenuTexts)
      if (a->objectName() == QLatin1String(name)) a->setText(CalText(id));
}
}  // namespace

void CalendarApp::buildMenu() {
  QAction* m0 = menu_.addAction(QString());
  m0->setObjectName(QStringLiteral("M0"));
  QAction* m1 = menu_.addAction(QString());
  m1->setObjectName(QStringLiteral("M1"));
  QAction* m2 = menu_.addAction(QString());
  m2->setObjectName(QStringLiteral("M2"));
  QAction* marks = menu_.addAction(QString());
  marks->setObjectName(QStringLiteral("MMarks"));
  marks->setCheckable(true);
  marks->setChecked(window_->ShowMarks());
  menu_.addSeparator()->setObjectName(QStringLiteral("M3"));
  QAction* m4 = menu_.addAction(QString());
  m4->setObjectName(QStringLiteral("M4"));
  setMenuTexts(menu_);
  menu_.setDefaultAction(m0);
  connect(m0, &QAction::triggered, window_.get(), &CalendarWindow::ShowWindow);
  connect(m1, &QAction::triggered, window_.get(), &CalendarWindow::OpenSearchPanel);
  connect(m2, &QAction::triggered, this, &CalendarApp::ShowAbout);
  connect(m4, &QAction::triggered, window_.get(), &QWidget::close);
  connect(marks, &QAction::toggled, this, [this](bool on) {
    window_->SetShowMarks(on);
    SaveShowMarks(on);
  });
}

QString HelpPagePath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/Calendar.htm"));
}

QString AboutText() {
#ifdef ORVIK_VERSION
  const QString version = QStringLiteral(ORVIK_VERSION);
#else
  const QString version;
#endif
  return CalText(138).replace(QStringLiteral("%1"), version);
}

void CalendarApp::ShowAbout() {
  if (!about_) {
    about_ = new QMessageBox(QMessageBox::Information, CalText(126), AboutText(), QMessageBox::Ok, window_.get());
    about_->setObjectName(QStringLiteral("About"));
    about_->setWindowModality(Qt::NonModal);
    QPushButton* help = about_->addButton(CalText(139), QMessageBox::HelpRole);
    help->setObjectName(QStringLiteral("cmdHelp"));
    help->setEnabled(QFileInfo::exists(HelpPagePath()));
    connect(help, &QPushButton::clicked, this, [this] { openUrl_(QUrl::fromLocalFile(HelpPagePath())); });
  }
  about_->show();
  about_->raise();
  about_->activateWindow();
}

void CalendarApp::watchLanguage() {
  if (programFolder_.isEmpty()) return;
  if (!languageWatch_) {
    languageWatch_ = new QFileSystemWatcher(this);
    languageCheck_.setSingleShot(true);
    languageCheck_.setInterval(200);
    connect(languageWatch_, &QFileSystemWatcher::fileChanged, &languageCheck_, qOverload<>(&QTimer::start));
    connect(languageWatch_, &QFileSystemWatcher::directoryChanged, &languageCheck_, qOverload<>(&QTimer::start));
    connect(&languageCheck_, &QTimer::timeout, this, [this] {
      if (shutDown_) return;
      if (UseLanguageFileOf(programFolder_)) applyLanguage();
      watchLanguage();  // a replaced file is a new one to watch
    });
  }
  const QStringList wanted = LanguageWatchPaths(programFolder_);
  const QStringList watched = languageWatch_->files() + languageWatch_->directories();
  for (const QString& p : watched)
    if (!wanted.contains(p) || !QFileInfo::exists(p)) languageWatch_->removePath(p);
  for (const QString& p : wanted)
    if (!languageWatch_->files().contains(p) && !languageWatch_->directories().contains(p)) languageWatch_->addPath(p);
}

void CalendarApp::applyLanguage() {
  setMenuTexts(menu_);
  if (tray_) {
    tray_->setIcon(skin::AppIcon(CalText(140)));
    tray_->setToolTip(CalText(130));
  }
  if (about_) {
    about_->setWindowTitle(CalText(126));
    about_->setText(AboutText());
    if (auto* help = about_->findChild<QPushButton*>(QStringLiteral("cmdHelp"))) help->setText(CalText(139));
  }
  window_->ApplyLanguage();
}

bool CalendarApp::TrayVisible() const { return tray_ && tray_->isVisible(); }

void CalendarApp::checkTray() {
  if (shutDown_ || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  trayPoll_.stop();
  trayAvailable_ = true;
  window_->SetTrayAvailable(true);
  tray_->show();
}

void CalendarApp::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  trayPoll_.stop();
  if (tray_) {
    tray_->hide();
    delete tray_;
    tray_ = nullptr;
  }
  if (server_) server_->Close();
  if (window_) window_->hide();
  QFile::remove(ScratchFilePath());
  ForgetExitCleanup();
}

}  // namespace calendar
