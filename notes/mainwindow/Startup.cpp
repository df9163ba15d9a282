#include "notes/mainwindow/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <QTimer>

#include "notes/mainwindow/DeferredIconStyle.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/modules/Modules.h"
#include "notes/shell/AppState.h"
#include "notes/shell/InterfaceFont.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"
#include "notes/shell/TerminationSignals.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"
#include <QSessionManager>

namespace notes {

QString CommandLineText(const QStringList& arguments) { return arguments.mid(1).join(QLatin1Char(' ')); }

void InitProgramFolder(const QString& executableDir) {
  QString folder = QDir::fromNativeSeparators(executableDir);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  App().ProgramFolder = folder;
}

namespace {

// The files of the shared libraries the process has mapped, one each.
QStringList MappedLibraries() {
  QStringList files;
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return files;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype slash = line.indexOf('/');
    if (slash < 0) continue;
    const QString file = QString::fromLocal8Bit(line.mid(slash));
    if (file.contains(QLatin1String(".so")) && !files.contains(file)) files << file;
  }
  return files;
}

// For the smoke test of the real program (ORVIK_CHECK_MODULES): what is mapped once the window
// is shown, then both modules loaded as the first Sync and Print load them, and what is mapped
// then. Ends the program with 0 when both loaded.
void CheckModules() {
  QTextStream out(stdout);
  for (const QString& file : MappedLibraries()) out << "shown: " << file << '\n';
  const QStringList failures = LoadModulesQuietly();
  for (const QString& failure : failures) out << "failed: " << failure << '\n';
  for (const QString& file : MappedLibraries()) out << "loaded: " << file << '\n';
  out.flush();
  QCoreApplication::exit(failures.isEmpty() ? 0 : 1);
}

}  // namespace

void InitDefaultLayout() {
  FieldLayout& layout = App().layout;
  // A language file with field names of its own names the fields of new books in its language.
  const QStringList names = NewBookFieldNames();
  const QStringList lengths = BuiltinText(10002).split(QLatin1Char('|'));
  const QString types = BuiltinText(10003);
  for (int i = 1; i <= kFieldCount; ++i) {
    layout.FieldNames[size_t(i)] = names.value(i);
    layout.FieldLengths[size_t(i)] = lengths.value(i).toInt();
    layout.FieldDefaults[size_t(i)].clear();
    layout.FieldTypes[size_t(i)] = i - 1 < types.size() ? types.at(i - 1) : QLatin1Char('S');
  }
  layout.FieldNames[kPhotoField] = QStringLiteral("photo");
  layout.FieldLengths[kPhotoField] = 0;
}

void InstallQtTexts() {
  // Qt's own dialogs (file dialogs, printer, buttons) speak the interface language; Qt's own
  // texts are English, so "en" needs no translation at all.
  static QTranslator qtTexts;
  QCoreApplication::removeTranslator(&qtTexts);
  const QString locale = QtTextsLocale();
  if (!locale.startsWith(QLatin1String("en"), Qt::CaseInsensitive) &&
      qtTexts.load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qtTexts);
}

int RunNotes(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(new DeferredIconStyle);
  app.setApplicationName(QStringLiteral("orvik-notes"));
  app.setOrganizationName(QStringLiteral("Orvik"));
  // Outside a desktop session Qt knows no icon theme; the freedesktop default one is installed.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setThemeName(QStringLiteral("Adwaita"));

  InterfaceFont();                                        // 1. the interface font
  InitProgramFolder(QCoreApplication::applicationDirPath());  // 2. the program folder
  LoadSettings(App());                                    // 3. settings (and the stored font)
  InitDefaultLayout();                                    // 4. the built-in field layout
  InstallQtTexts();
  // A logout or kill ends the program cleanly, keeping unsaved work for the next start. The
  // signal may come while a question is open, even before the event loop runs (the recovery
  // offer, a password): every loop is left, and any loop started after it, until the program is
  // back here; only then is the book let go, when no code is still using it.
  bool ending = false;
  QTimer leaving;
  leaving.setInterval(50);
  // exit, not quit: quit does nothing before the event loop runs.
  QObject::connect(&leaving, &QTimer::timeout, &app, [] { QCoreApplication::exit(0); });
  // Made before the window, so it runs when the window has closed (or kept) its book.
  struct ScratchFolderCleanUp {
    ~ScratchFolderCleanUp() { RemoveMadeScratchFolder(); }
  } scratchFolderCleanUp;
  MainWindow window;                                      // 5. title, window load
  OnTerminationSignals(&window, [&ending, &leaving] {
    ending = true;
    leaving.start();
    QCoreApplication::exit(0);
  });
  // The end of the desktop session asks to save as closing the window does.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager& session) {
    if (!window.QueryEndSession(session.allowsInteraction())) session.cancel();
  });
  const QString commandLine = CommandLineText(QCoreApplication::arguments());  // 6.
  const QString toOpen = commandLine.isEmpty() ? App().settings.DefaultOpenFile : commandLine;
  if (window.OfferRecovery()) {
    // The recovered book is open; the start-up file waits for another time.
  } else if (!ending && !toOpen.isEmpty()) {               // 7.
    window.OpenFile(toOpen);
  } else {
    window.SetUiMode(0);
  }
  int result = 0;
  if (!ending) {
    QFont f = window.font();                              // 8.
    f.setBold(false);
    window.setFont(f);
    window.show();
    window.ShowUpcomingAtStart();
    // For the start-up benchmark: leave as soon as the window has been shown.
    if (qEnvironmentVariableIsSet("ORVIK_EXIT_AFTER_SHOW")) QTimer::singleShot(0, &app, &QCoreApplication::quit);
    if (qEnvironmentVariableIsSet("ORVIK_CHECK_MODULES")) QTimer::singleShot(0, &app, &CheckModules);
    if (!ending) result = app.exec();
  }
  if (ending) window.EndKeepingWorkingCopy();
  return result;
}

}  // namespace notes
