#pragma once
// Loads the sync and print modules the first time they are asked for. A module is taken only
// from the program's own folder (where the executable is: the build's bin folder, the
// package's private library folder), never from the library search path or the current folder.

#include <QString>
#include <QStringList>

#include "notes/modules/Features.h"

namespace notes {

// The feature, its module loaded on first use; nullptr after the user was told why it cannot
// be had (module missing, not loadable, from another build).
SyncFeature* Sync();
PrintFeature* Print();

// Programs that link the code in instead (tests) hand it over; nullptr goes back to the module.
void ProvideSync(SyncFeature* feature);
void ProvidePrint(PrintFeature* feature);

// Where each module is looked for.
QString SyncModulePath();
QString PrintModulePath();

// For the start-up check of the real program: loads both modules without asking anything;
// empty when both loaded, otherwise one line per failure.
QStringList LoadModulesQuietly();

}  // namespace notes
