#pragma once
// A dialog host for tests: answers every question from a queue, in order, and records what was
// asked. A question nobody scripted, a question of another kind than the next answer, or an
// answer left unused fails the test.

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "notes/dialogs/DialogHost.h"

namespace notes::test {

struct Asked {
  enum class Kind { Message, File, Color, Font, Dialog };
  Kind kind;
  int textId = 0;           // messages
  int style = 0;            // messages
  QString arg;              // messages
  QString title;            // messages, file dialogs
  QString prompt;           // messages
  FileRequest fileRequest;  // file dialogs
  QString dialogName;       // custom dialogs: the dialog's objectName
};

// What a piece of work reported to its progress window (the stand-in the scripted host gives).
struct ProgressSeen {
  QString title;
  QString label;
  qint64 steps = 0;      // calls of step() and tick()
  qint64 lastDone = 0;
  qint64 lastTotal = 0;
  bool cancelled = false;  // the script pressed Cancel
  bool ended = false;      // the work let go of its progress
};

class ScriptedHost final : public DialogHost {
 public:
  using DialogScript = std::function<int(QDialog&)>;

  ScriptedHost();            // installs itself
  ~ScriptedHost() override;  // restores the previous host; fails on unused answers

  // Queue the answer to the next message; expectTextId (when not 0) must match the text number.
  ScriptedHost& answerMessage(int result, int expectTextId = 0);
  ScriptedHost& answerFile(std::optional<QString> path);
  ScriptedHost& answerColor(std::optional<QColor> color);
  ScriptedHost& answerFont(std::optional<QFont> font);
  // script runs with the dialog shown to it (it may fill controls) and returns the exec() result.
  ScriptedHost& answerDialog(const QString& expectName, DialogScript script);

  // The password dialogs, answered through their real controls: frmKey gets password typed into
  // txtKey and OK pressed, or Cancel pressed for nothing. ChKey gets each pair typed into
  // Passwd1 / Passwd2 with OK pressed until one is accepted (each refused pair shows message
  // 12023: script an answer for it), then Cancel when none was; no pairs: Cancel.
  ScriptedHost& answerPassword(std::optional<QString> password);
  ScriptedHost& answerNewPassword(std::vector<std::pair<QString, QString>> attempts);

  // Progress windows need no answer; each one is recorded. cancelProgressAt(n) presses Cancel
  // in the next progress window once the work has reported n steps done (0: at its first step).
  ScriptedHost& cancelProgressAt(qint64 done);
  const std::deque<ProgressSeen>& progressSeen() const { return progress_; }

  const std::vector<Asked>& asked() const { return asked_; }
  std::vector<int> messageIds() const;  // text numbers of the messages asked, in order
  bool allAnswered() const { return answers_.empty(); }

  int message(const MessageRequest& request) override;
  std::optional<QString> file(const FileRequest& request) override;
  std::optional<QColor> color(const QColor& initial) override;
  std::optional<QFont> font(const QFont& initial) override;
  int exec(QDialog& dialog) override;
  std::unique_ptr<Progress> progress(const ProgressRequest& request) override;

 private:
  struct Answer {
    Asked::Kind kind = Asked::Kind::Message;
    int result = 0;
    int expectTextId = 0;
    std::optional<QString> path;
    std::optional<QColor> color;
    std::optional<QFont> font;
    QString expectName;
    DialogScript script;
  };
  std::optional<Answer> next(Asked::Kind kind, const QString& what);

  std::deque<Answer> answers_;
  std::vector<Asked> asked_;
  std::deque<qint64> cancelAt_;
  std::deque<ProgressSeen> progress_;
  DialogHost* previous_ = nullptr;
};

}  // namespace notes::test
