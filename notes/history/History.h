#pragma once
// Undo and redo of every change to a book's records, value lists and field layout. Triggers on
// tables txl and Dict copy each row as it was before a change into a scratch database beside
// the working copy, so a step of any size
// costs disk, not memory, and undoes in about the time it took. The scratch database is
// attached to the book's connection under its own random key and is never packed into the
// data file: saving keeps the history, closing the book ends it.
//
// The scratch database and the triggers are made just before the first change to the book
// (see Database::watchChanges): a book opened, read and closed costs the history nothing.
//
// A batch statement is logged as a whole instead (RunLoggedUpdate): one statement copies the
// old values of the fields it changes, and the row trigger stands aside while it runs.
//
// A step is everything logged between two seals. Wrap an operation as one named step with
//   UndoStep step(db, StepName{11805, QString::number(n)});
// (nested steps join the outermost); changes made outside any step join the next seal.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "notes/store/engine/Database.h"

namespace notes {

// What a step is called in the interface: a text number and its one argument, put together
// only when shown, so the name follows the interface language.
struct StepName {
  int text = 0;
  QString arg;
  QString display() const;
  bool isEmpty() const { return text == 0; }
};

// Step names of the kinds of change the program makes.
namespace steps {
StepName Store(const QString& listText);   // a stored change of one record
StepName Add(const QString& listText);     // a new record
StepName Delete(int count);
StepName BatchModify(int count);
StepName Import(int count);
StepName ValueList();                      // a value-list rewrite of the records
StepName Layout();                         // a change of the field names, defaults and kinds
StepName Change();                         // any other change
}  // namespace steps

struct UndoOutcome {
  EngineError error;
  bool done = false;      // false: nothing to undo (redo), or it failed
  StepName name;          // the step undone or redone
  std::vector<int> ids;   // F00 of the records it touched (at most the first two)
  bool dictChanged = false;  // it changed the value lists or the field layout too
};

class History {
 public:
  History() = default;
  ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Starts an empty history for the open book db. Its scratch database in the temporary folder
  // and the triggers on txl are made just before the first change. Any earlier history is
  // dropped.
  EngineError attach(Database& db);
  // Ends the history and deletes its scratch database (before the book is closed).
  void detach();
  bool isAttached() const { return db_ != nullptr; }
  // The scratch database, once a change has made it (empty before, or when it could not be
  // made: then nothing can be undone).
  const QString& scratchFile() const { return file_; }
  // After the connection was reopened (a new password rewrites the working copy): binds the
  // same scratch database and triggers again, keeping every step.
  EngineError reattach();

  // Nested operations: only the outermost begin names the step; the last end seals it.
  void begin(const StepName& name);
  void rename(const StepName& name);  // the name of the open step (e.g. once a count is known)
  EngineError end();
  // Turns whatever was changed since the last seal into a step called name (if nothing was,
  // nothing happens). A new step clears what could be redone.
  EngineError seal(const StepName& name);

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  StepName undoName() const { return undo_.empty() ? StepName{} : undo_.back().name; }
  StepName redoName() const { return redo_.empty() ? StepName{} : redo_.back().name; }
  int undoDepth() const { return int(undo_.size()); }
  int redoDepth() const { return int(redo_.size()); }

  UndoOutcome undo();
  UndoOutcome redo();

  // The history recording db's changes, or null.
  static History* of(const Database* db);

  // See RunLoggedUpdate.
  EngineError runUpdate(const QString& update, const std::vector<int>& fields, const QString& whereClause,
                        int* changedRows);

 private:
  struct Step {
    qint64 id;
    StepName name;
  };
  EngineError start();
  EngineError bind();
  void unbind();
  EngineError logInverse(qint64 step, qint64 inverse, int op, qint64 mask);
  EngineError setOpen(qint64 id);
  bool hasRows(qint64 step);
  UndoOutcome replay(std::vector<Step>& from, std::vector<Step>& to);
  EngineError dropSteps(std::vector<Step>& steps);
  EngineError dropStep(qint64 step);
  EngineError replayDict(qint64 step, bool& any);
  EngineError touched(qint64 step, std::vector<int>& ids);
  EngineError replayWhole(qint64 step, qint64 inverse, bool& done);
  EngineError replayRows(qint64 step);

  Database* db_ = nullptr;
  QString file_;
  QByteArray key_;
  QStringList cols_;  // the columns of txl but F00, as "[name]"
  qint64 open_ = 1;  // the step changes are being logged under
  qint64 next_ = 2;
  int depth_ = 0;
  StepName pending_;
  std::vector<Step> undo_, redo_;
};

// Runs update, one UPDATE of table txl that changes only fields (field numbers: 1 for F01) of
// the records whereClause (" WHERE ...", or empty for all) selects, and logs it as a whole: the
// old values of just those fields are copied into the history by one statement before it, in
// the same transaction, instead of row by row. Without a history on db it simply runs.
EngineError RunLoggedUpdate(Database& db, const QString& update, const std::vector<int>& fields,
                            const QString& whereClause, int* changedRows = nullptr);

// One named step around an operation on db; does nothing when db has no history.
class UndoStep {
 public:
  UndoStep(Database& db, const StepName& name);
  ~UndoStep();
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;
  void rename(const StepName& name);

 private:
  History* history_;
};

}  // namespace notes
