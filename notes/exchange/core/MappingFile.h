#pragma once
// A mapping file names, for a source whose header is not recognised, which column fills which
// field (docs/notes-cli.md). One line per field:
//
//   # comment
//   3 = Full Name          field by number (1..22, 23 the photo)
//   手机号码 = Mobile       field by its name in the book (inner ideographic blanks optional)
//   photo = Picture
//
// Column names are matched without regard to case.

#include <QString>
#include <QStringList>

#include "notes/exchange/core/ImportCore.h"

namespace notes {

// Fills mapping from text for a source with these columns; false with the reason (and its
// line number) when a line names no field or no column of the source.
bool ParseMappingFile(const QString& text, const FieldLayout& layout, const QStringList& columns,
                      FieldMapping& mapping, QString& error);

}  // namespace notes
