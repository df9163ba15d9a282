#include "notes/store/engine/EngineProgress.h"

#include <sqlite3.h>

#include "notes/store/engine/Database.h"

namespace notes {

EngineProgress::EngineProgress(Database& db, std::function<bool()> keepGoing, int steps)
    : db_(db), keepGoing_(std::move(keepGoing)) {
  if (db_.handle() && keepGoing_) sqlite3_progress_handler(db_.handle(), steps, &EngineProgress::call, this);
}

EngineProgress::~EngineProgress() {
  if (db_.handle()) sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
}

int EngineProgress::call(void* self) {
  auto* p = static_cast<EngineProgress*>(self);
  if (p->stopped_ || !p->keepGoing_()) {
    p->stopped_ = true;
    return 1;
  }
  return 0;
}

}  // namespace notes
