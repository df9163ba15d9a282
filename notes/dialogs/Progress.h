#pragma once
// Progress of long work that runs on the interface thread. The work reports its steps; a window
// with a bar and Cancel appears only once the work has taken half a second, and the window (and
// every other one) keeps repainting while the work runs. The window is modal, so nothing else
// can be started meanwhile. Tests get a scripted stand-in through the dialog host.

#include <QString>
#include <memory>

class QWidget;

namespace notes {

struct ProgressRequest {
  QString title;              // the window's caption: the operation, in the interface language
  QString label;              // the text above the bar; empty: "please wait"
  QWidget* owner = nullptr;   // nullptr: the active window
  int delayMs = 500;          // the window appears only when the work lasts longer than this
};

class Progress {
 public:
  virtual ~Progress() = default;
  // Reports done of total steps (total 0: not known, the bar only shows that work goes on).
  // Returns false once the user asked to cancel; the work then stops at its next safe point and
  // leaves everything as it was before it began, or as the operation documents. Cheap enough to
  // call for every row.
  bool step(qint64 done, qint64 total) {
    done_ = done;
    total_ = total;
    return report(done, total);
  }
  // Keeps the window alive without news of the count (e.g. from the engine's progress handler).
  bool tick() { return report(done_, total_); }
  virtual void setLabel(const QString& text) = 0;
  virtual bool cancelled() const = 0;

 protected:
  virtual bool report(qint64 done, qint64 total) = 0;

 private:
  qint64 done_ = 0;
  qint64 total_ = 0;
};

// A progress for request through the dialog host: the real window, or a test's stand-in.
std::unique_ptr<Progress> StartProgress(const ProgressRequest& request);
std::unique_ptr<Progress> StartProgress(const QString& title);

// The production window, for the production host.
std::unique_ptr<Progress> MakeProgressWindow(const ProgressRequest& request);

}  // namespace notes
