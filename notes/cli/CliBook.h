#pragma once
// A book opened from the command line: unpacked, its password asked for when it has one
// (from standard input, or on the terminal without echo), its layout read; saved back only
// when the verb succeeded, so a failure leaves the file as it was.

#include <QString>

#include "notes/shell/AppState.h"
#include "notes/store/WorkingCopy.h"

namespace notes::cli {

// One line of standard input, or a prompt on the terminal with echo off when standard input
// is a terminal. ok is false at the end of input.
QString ReadPassword(const QString& prompt, bool& ok);

class CliBook {
 public:
  // Opens path; with createIfMissing a path that does not exist becomes a new book with the
  // built-in layout (written on save()). error says why it failed.
  bool open(const QString& path, bool createIfMissing, QString& error);
  // Packs the working copy into the data file (replacing it only when complete).
  bool save(QString& error);

  Book& book() { return book_; }
  Database& db() { return book_.db(); }
  const FieldLayout& layout() const { return layout_; }
  bool created() const { return created_; }

 private:
  Book book_;
  FieldLayout layout_;
  QString path_;
  bool created_ = false;
};

}  // namespace notes::cli
