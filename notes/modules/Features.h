#pragma once
// What the main window asks of the parts of the program it loads the first time they are used:
// sync (network, the desktop's secret store) and printing (the printer system). notes starts
// without mapping those libraries; the parts live in modules beside the executable (Modules.h).

#include "notes/printing/PrintJob.h"  // PrintSource: plain data, nothing of the printer system

class QWidget;

namespace notes {

class Database;
struct FieldLayout;

// Raised whenever a method below changes, so that a module left from another build is refused
// instead of called through the wrong table.
constexpr int kFeatureInterfaceVersion = 1;

class SyncFeature {
 public:
  virtual ~SyncFeature() = default;
  // The book's server account (dialog frmAccount); true when it changed.
  virtual bool editAccount(Database& db, QWidget* owner) = 0;
  // The Sync command; automatic: started by opening or saving the book. True when records or
  // the sync state changed, so the book needs saving.
  virtual bool runSync(Database& db, const FieldLayout& layout, QWidget* owner, bool automatic) = 0;
};

class PrintFeature {
 public:
  virtual ~PrintFeature() = default;
  // The Print command over what the main window shows; true when pages went to the printer.
  virtual bool printRecords(const PrintSource& source, QWidget* parent) = 0;
};

// The function each module exports under these names: the feature for this interface version,
// or nullptr when the module was built for another.
using SyncFeatureFactory = SyncFeature* (*)(int interfaceVersion);
using PrintFeatureFactory = PrintFeature* (*)(int interfaceVersion);
inline constexpr char kSyncFeatureSymbol[] = "orvik_notes_sync_feature";
inline constexpr char kPrintFeatureSymbol[] = "orvik_notes_print_feature";

}  // namespace notes
