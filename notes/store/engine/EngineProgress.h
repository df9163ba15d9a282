#pragma once
// Lets long statements of one connection report that they are still running: while an
// EngineProgress lives, the engine calls keepGoing every few thousand steps of its virtual
// machine, and a false answer stops the running statement with 3426 (action cancelled). A
// statement stopped so changes nothing; an open transaction stays open for its owner to roll
// back.

#include <functional>

namespace notes {

class Database;

class EngineProgress {
 public:
  EngineProgress(Database& db, std::function<bool()> keepGoing, int steps = 4000);
  ~EngineProgress();
  EngineProgress(const EngineProgress&) = delete;
  EngineProgress& operator=(const EngineProgress&) = delete;
  // The answer was false at least once.
  bool stopped() const { return stopped_; }

 private:
  static int call(void* self);
  Database& db_;
  std::function<bool()> keepGoing_;
  bool stopped_ = false;
};

}  // namespace notes
