#pragma once
// What went wrong, in words for the user: the line below a message in the windows and after the
// file name in notes-cli, so both say the same.

#include <QString>

#include "notes/store/engine/EngineError.h"

namespace notes {

// The interface language's text for the causes the program has words for (disk full, no
// permission, no such file or folder, not a database or not a file of this format, wrong
// password, damaged, a file that ends early, ...), told by the engine's codes and numbers and
// by the system's and the readers' own details; that detail as it came where none fits.
QString ErrorDetail(const EngineError& error);
// The same for a detail that carries no engine number (the packer's, a file's).
QString ErrorDetail(const QString& detail);

}  // namespace notes
