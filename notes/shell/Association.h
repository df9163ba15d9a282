#pragma once
// The data-file association: a desktop entry that opens "*.Kp3" files with notes, and the MIME
// type that names them, both in the user's own data folder (~/.local/share or $XDG_DATA_HOME).
// System folders are never touched. The templates are compiled in (":/notes/desktop/").

#include <QString>
#include <QStringList>
#include <functional>

namespace notes {

inline constexpr const char* kDesktopFileName = "orvik-notes.desktop";  // in <data>/applications
inline constexpr const char* kMimePackageName = "orvik-notes.xml";      // in <data>/mime/packages
inline constexpr const char* kDataFileMimeType = "application/x-orvik-notes";

// program as one argument of a desktop entry's Exec key: double-quoted with the characters the
// format reserves escaped. Empty when program is empty, relative, or holds a line break or another
// control character, which an Exec line cannot carry.
QString DesktopExecArgument(const QString& program);

// The desktop entry that starts program with the chosen file; empty when program is unusable.
QString DesktopEntryText(const QString& program);
// The shared-mime-info package of the data-file type.
QString MimePackageXml();

struct AssociationTarget {
  QString dataHome;  // the user's data folder; applications/ and mime/packages/ go below it
  QString program;   // the executable the desktop entry starts
  // Rebuilds a cache after a change: tool ("update-desktop-database" or "update-mime-database")
  // with the folder as its argument. Empty: RunCacheTool.
  std::function<void(const QString& tool, const QString& folder)> refresh;
};

// The target of this user and this program: QStandardPaths' generic data folder (which follows
// XDG_DATA_HOME) and the running executable.
AssociationTarget DefaultAssociationTarget();

// Runs tool on folder when the tool is installed, waiting a few seconds at most; true when it ran
// and succeeded.
bool RunCacheTool(const QString& tool, const QString& folder);

// flag not 0: writes the desktop entry and the MIME type; flag 0: removes both. A cache is rebuilt
// only when its files changed or it was never built. Returns success; the options dialog, the only
// caller, reports nothing either way.
bool SetAssociation(int flag);
bool SetAssociation(int flag, const AssociationTarget& target);

}  // namespace notes
