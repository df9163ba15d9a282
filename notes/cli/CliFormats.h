#pragma once
// Format names of notes-cli's --format, and the format a file's extension stands for.

#include <QString>

namespace notes::cli {

// The format text ("Dbase III;", "Text;", "vCard", ...) of a --format name or of the path's
// extension when name is empty; empty when neither tells.
QString ImportFormatText(const QString& name, const QString& path);
QString ExportFormatText(const QString& name, const QString& path);

// The names --help lists.
QString ImportFormatNames();
QString ExportFormatNames();

}  // namespace notes::cli
