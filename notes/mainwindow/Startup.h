#pragma once

#include <QString>
#include <QStringList>

namespace notes {

// Program entry of notes: the start-up sequence, then the event loop.
int RunNotes(int argc, char** argv);

// The whole text after the program name, taken as one path: the arguments joined by blanks, so
// an unquoted path with blanks (as the desktop's file association passes it) stays whole.
QString CommandLineText(const QStringList& arguments);

// Start-up steps 2 and 4: the program folder and the built-in field layout.
void InitProgramFolder(const QString& executableDir);
void InitDefaultLayout();

// Loads the Qt translation of the interface language (see QtTextsLocale), replacing the one
// loaded before; at start-up and when the options change the language.
void InstallQtTexts();

}  // namespace notes
