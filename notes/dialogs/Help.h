#pragma once
// Help pages and documents opened with the desktop's own handler.

#include <QString>
#include <QUrl>

namespace notes {

// ProgramFolder + "help/" + page, or the page in the folder the language file names (its
// [System] HelpFolder, below the program folder) when that folder has it.
QString HelpPagePath(const QString& page);

// Opens HelpPagePath(page); on failure shows message 12001 with that path.
void ShowHelp(const QString& page);

// Hands a file or address to the desktop's default handler; true when it was taken.
bool OpenDocument(const QUrl& url);

}  // namespace notes
