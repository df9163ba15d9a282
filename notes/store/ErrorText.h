#pragma once
// What went wrong, in words for the user: the line below a message in the windows and after the
// file name in notes-cli, so both say the same.

#include <QString>

#include "notes/store/engine/EngineError.h"

namespace notes {

// The interface language's text for the causes the program has words for (disk full, no
// permission, no such file or folder, not a database or not a file of this format, wrong
// password, damaged, a file that ends early, ...): the cause the error carries from where it
// was made, else its engine number; only a text that came from outside without one (another
// program's words) is read for it. The detail as it came where nothing fits.
QString ErrorDetail(const EngineError& error);
// The same for a result that carries its cause beside its detail (an unpack, a save).
QString ErrorDetail(ErrorCause cause, const QString& detail);
// The same for a text from outside alone (a file's or another program's message).
QString ErrorDetail(const QString& detail);

}  // namespace notes
