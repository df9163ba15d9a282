#pragma once
// SIGTERM and SIGINT as ordinary events: the handler runs on the thread of context's event
// loop, where the program can end cleanly (close the database, keep the working copy), rather
// than being cut off in the middle of a write.

#include <functional>

class QObject;

namespace notes {

// Installs the handlers (a later call replaces the function called; an empty one, or the end of
// context, puts the default back: the signal ends the program at once).
void OnTerminationSignals(QObject* context, std::function<void()> handler);

}  // namespace notes
