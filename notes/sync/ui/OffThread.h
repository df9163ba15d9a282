#pragma once
// Network work off the window's thread: the work runs on a worker while this thread shows the
// progress window (it appears after half a second, with Cancel) and keeps every window painted.

#include <atomic>
#include <functional>

#include "notes/dialogs/Progress.h"

namespace notes::sync {

// Runs work on a worker thread and returns when it is done. Between the work's steps, between
// runs on this thread (questions the work waits for) and reports to the progress; when it returns
// false (the user pressed Cancel) cancel is set and the work is expected to stop soon.
void RunOffThread(const ProgressRequest& request, std::atomic_bool& cancel, const std::function<void()>& work,
                  const std::function<bool(Progress&)>& between);

}  // namespace notes::sync
