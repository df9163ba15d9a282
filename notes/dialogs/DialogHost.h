#pragma once
// The one seam through which notes asks the user anything. Production code calls Host(); the
// production host shows real windows; a test installs a scripted host that answers in order and
// records what was asked.

#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <optional>

#include "notes/dialogs/Progress.h"

class QDialog;
class QWidget;

namespace notes {

// A message box request. textId is the text number the prompt came from (0 for a free text),
// arg its "%1" argument.
struct MessageRequest {
  int textId = 0;
  QString prompt;
  int style = 0;
  QString arg;
  QString title;
};

struct FileRequest {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  QString title;
  QString filter;       // old-style filter text: "description|*.ext|description|*.a;*.b"
  int filterIndex = 1;  // 1-based, as the old dialogs count
  QString defaultExt;   // without the dot
  QString initialDir;
  QString fileName;          // proposed name
  int flags = 0;             // the old flag word: 0x2 ask before overwriting, 0x1000 file must exist
  QWidget* owner = nullptr;  // nullptr: the active window
};

// The old flag bits the file dialogs honour.
constexpr int kOfnOverwritePrompt = 0x2;
constexpr int kOfnHideReadOnly = 0x4;
constexpr int kOfnPathMustExist = 0x800;
constexpr int kOfnFileMustExist = 0x1000;

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Returns the result code: 1 OK, 2 Cancel, 6 Yes, 7 No.
  virtual int message(const MessageRequest& request) = 0;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<QString> file(const FileRequest& request) = 0;
  virtual std::optional<QColor> color(const QColor& initial) = 0;
  virtual std::optional<QFont> font(const QFont& initial) = 0;
  // Every custom modal dialog (password, input box, duplicate choice, ...) is shown through
  // here; the dialog's objectName says which one it is. Returns the exec() result.
  virtual int exec(QDialog& dialog) = 0;
  // The progress of one long piece of work (see Progress.h); the production window by default.
  virtual std::unique_ptr<Progress> progress(const ProgressRequest& request) { return MakeProgressWindow(request); }
};

// The host in use: the production host unless a test installed another.
DialogHost& Host();
// Installs host (nullptr restores the production host); returns the previous one.
DialogHost* SetHost(DialogHost* host);

}  // namespace notes
