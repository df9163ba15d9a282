#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

namespace notes::test {
namespace {
const char* kindName(Asked::Kind k) {
  switch (k) {
    case Asked::Kind::Message:
      return "message";
    case Asked::Kind::File:
      return "file dialog";
    case Asked::Kind::Color:
      return "colour dialog";
    case Asked::Kind::Font:
      return "font dialog";
    case Asked::Kind::Dialog:
      return "dialog";
  }
  return "?";
}
}  // namespace

ScriptedHost::ScriptedHost() { previous_ = SetHost(this); }

ScriptedHost::~ScriptedHost() {
  SetHost(previous_);
  for (const Answer& a : answers_)
    ADD_FAILURE() << "scripted " << kindName(a.kind) << " answer left unused"
                  << (a.expectTextId ? " (text " + std::to_string(a.expectTextId) + ")" : std::string())
                  << (a.expectName.isEmpty() ? std::string() : " (" + a.expectName.toStdString() + ")");
  for (qint64 at : cancelAt_) ADD_FAILURE() << "scripted Cancel of a progress window at " << at << " left unused";
  for (const ProgressSeen& p : progress_)
    if (!p.ended) ADD_FAILURE() << "progress window \"" << p.title.toStdString() << "\" outlived the host";
}

ScriptedHost& ScriptedHost::answerMessage(int result, int expectTextId) {
  Answer a;
  a.kind = Asked::Kind::Message;
  a.result = result;
  a.expectTextId = expectTextId;
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedHost& ScriptedHost::answerFile(std::optional<QString> path) {
  Answer a;
  a.kind = Asked::Kind::File;
  a.path = std::move(path);
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedHost& ScriptedHost::answerColor(std::optional<QColor> color) {
  Answer a;
  a.kind = Asked::Kind::Color;
  a.color = color;
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedHost& ScriptedHost::answerFont(std::optional<QFont> font) {
  Answer a;
  a.kind = Asked::Kind::Font;
  a.font = std::move(font);
  answers_.push_back(std::move(a));
  return *this;
}

ScriptedHost& ScriptedHost::answerDialog(const QString& expectName, DialogScript script) {
  Answer a;
  a.kind = Asked::Kind::Dialog;
  a.expectName = expectName;
  a.script = std::move(script);
  answers_.push_back(std::move(a));
  return *this;
}

namespace {
template <typename T>
T* control(QDialog& d, const char* name) {
  T* w = d.findChild<T*>(QLatin1String(name));
  if (!w) ADD_FAILURE() << d.objectName().toStdString() << " has no control " << name;
  return w;
}
}  // namespace

ScriptedHost& ScriptedHost::answerPassword(std::optional<QString> password) {
  return answerDialog(QStringLiteral("frmKey"), [password](QDialog& d) {
    auto* key = control<QLineEdit>(d, "txtKey");
    auto* ok = control<QPushButton>(d, "Command1");
    auto* cancel = control<QPushButton>(d, "Command2");
    if (!key || !ok || !cancel) return int(QDialog::Rejected);
    if (password) {
      key->setText(*password);
      ok->click();
    } else {
      cancel->click();
    }
    return d.result();
  });
}

ScriptedHost& ScriptedHost::answerNewPassword(std::vector<std::pair<QString, QString>> attempts) {
  return answerDialog(QStringLiteral("ChKey"), [attempts](QDialog& d) {
    auto* p1 = control<QLineEdit>(d, "Passwd1");
    auto* p2 = control<QLineEdit>(d, "Passwd2");
    auto* ok = control<QPushButton>(d, "cmdOK");
    auto* cancel = control<QPushButton>(d, "cmdCancel");
    if (!p1 || !p2 || !ok || !cancel) return int(QDialog::Rejected);
    for (const auto& [first, second] : attempts) {
      p1->setText(first);
      p2->setText(second);
      ok->click();
      if (d.result() == QDialog::Accepted) return d.result();
    }
    cancel->click();
    return d.result();
  });
}

std::vector<int> ScriptedHost::messageIds() const {
  std::vector<int> ids;
  for (const Asked& a : asked_)
    if (a.kind == Asked::Kind::Message) ids.push_back(a.textId);
  return ids;
}

std::optional<ScriptedHost::Answer> ScriptedHost::next(Asked::Kind kind, const QString& what) {
  if (answers_.empty()) {
    ADD_FAILURE() << "unscripted " << kindName(kind) << ": " << what.toStdString();
    return std::nullopt;
  }
  Answer a = std::move(answers_.front());
  answers_.pop_front();
  if (a.kind != kind) {
    ADD_FAILURE() << "expected a " << kindName(a.kind) << ", was asked a " << kindName(kind) << ": "
                  << what.toStdString();
    return std::nullopt;
  }
  return a;
}

int ScriptedHost::message(const MessageRequest& r) {
  Asked asked;
  asked.kind = Asked::Kind::Message;
  asked.textId = r.textId;
  asked.style = r.style;
  asked.arg = r.arg;
  asked.title = r.title;
  asked.prompt = r.prompt;
  asked_.push_back(asked);
  auto a = next(Asked::Kind::Message, QStringLiteral("%1 %2").arg(r.textId).arg(r.prompt));
  if (!a) return 2;
  if (a->expectTextId != 0) {
    EXPECT_EQ(a->expectTextId, r.textId) << "message asked: " << r.prompt.toStdString();
  }
  return a->result;
}

std::optional<QString> ScriptedHost::file(const FileRequest& r) {
  Asked asked;
  asked.kind = Asked::Kind::File;
  asked.title = r.title;
  asked.fileRequest = r;
  asked_.push_back(asked);
  auto a = next(Asked::Kind::File, r.title + QLatin1Char(' ') + r.filter);
  if (!a) return std::nullopt;
  return a->path;
}

std::optional<QColor> ScriptedHost::color(const QColor& initial) {
  {
    Asked asked;
    asked.kind = Asked::Kind::Color;
    asked_.push_back(asked);
  }
  auto a = next(Asked::Kind::Color, initial.name());
  if (!a) return std::nullopt;
  return a->color;
}

std::optional<QFont> ScriptedHost::font(const QFont& initial) {
  {
    Asked asked;
    asked.kind = Asked::Kind::Font;
    asked_.push_back(asked);
  }
  auto a = next(Asked::Kind::Font, initial.family());
  if (!a) return std::nullopt;
  return a->font;
}

int ScriptedHost::exec(QDialog& dialog) {
  Asked asked;
  asked.kind = Asked::Kind::Dialog;
  asked.dialogName = dialog.objectName();
  asked_.push_back(asked);
  auto a = next(Asked::Kind::Dialog, dialog.objectName());
  if (!a) return QDialog::Rejected;
  if (!a->expectName.isEmpty()) {
    EXPECT_EQ(a->expectName.toStdString(), dialog.objectName().toStdString());
  }
  return a->script ? a->script(dialog) : QDialog::Rejected;
}

namespace {
// Records what the work reports; presses Cancel where the script says.
class ScriptedProgress final : public Progress {
 public:
  ScriptedProgress(ProgressSeen& seen, std::optional<qint64> cancelAt) : seen_(seen), cancelAt_(cancelAt) {}
  ~ScriptedProgress() override { seen_.ended = true; }
  void setLabel(const QString& text) override { seen_.label = text; }
  bool cancelled() const override { return seen_.cancelled; }

 protected:
  bool report(qint64 done, qint64 total) override {
    ++seen_.steps;
    seen_.lastDone = done;
    seen_.lastTotal = total;
    if (cancelAt_ && done >= *cancelAt_) seen_.cancelled = true;
    return !seen_.cancelled;
  }

 private:
  ProgressSeen& seen_;
  std::optional<qint64> cancelAt_;
};
}  // namespace

ScriptedHost& ScriptedHost::cancelProgressAt(qint64 done) {
  cancelAt_.push_back(done);
  return *this;
}

std::unique_ptr<Progress> ScriptedHost::progress(const ProgressRequest& request) {
  ProgressSeen& seen = progress_.emplace_back();
  seen.title = request.title;
  seen.label = request.label;
  std::optional<qint64> at;
  if (!cancelAt_.empty()) {
    at = cancelAt_.front();
    cancelAt_.pop_front();
  }
  return std::make_unique<ScriptedProgress>(seen, at);
}

}  // namespace notes::test
