#pragma once
// The command set of the main window: identifiers, tool names, state masks and the bands that
// show them. Pure data and rules; CommandBar turns it into Qt actions, menus and a toolbar.

#include <QString>
#include <vector>

namespace notes {

struct CommandInfo {
  int id;
  const char* toolName;
  const char* mask;  // four digits; digit k (from the left) is 2 when shown in mode k - 1
};

// Every command, in the order of the dispatcher.
const std::vector<CommandInfo>& Commands();
const CommandInfo* FindCommand(int id);

// Bands in their order: "Tools", "MnuBand", "PopupBand1".."PopupBand6", "Files".
struct BandInfo {
  const char* name;
  std::vector<int> ids;
};
const std::vector<BandInfo>& Bands();
const BandInfo* FindBand(const QString& name);

// The drop-down band a command opens (101-105 open the menus, 307 the photo menu), or empty.
QString OpensBand(int id);

// Shown in mode (0..3) by its four-digit mask.
bool ShownInMode(const char* mask, int mode);

// A menu caption shortened for a toolbar button: every "&" and "..." removed, and when the text
// held "(" the caption is cut where "(" stood before the removals.
QString ToolbarCaption(const QString& menuText);

constexpr int kFindDuplicatesId = 507;  // Tools: find duplicates and merge them
constexpr int kRecentFileId = 901;
constexpr const char* kRecentFileMask = "2111";

}  // namespace notes
