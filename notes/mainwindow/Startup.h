#pragma once

namespace notes {
// Program entry of notes: the start-up sequence, then the event loop.
int RunNotes(int argc, char** argv);
}
