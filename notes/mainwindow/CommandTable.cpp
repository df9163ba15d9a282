#include "notes/mainwindow/CommandTable.h"

namespace notes {

const std::vector<CommandInfo>& Commands() {
  static const std::vector<CommandInfo> table = {
      {101, "File", "2221"},       {102, "Edit", "1222"},        {103, "Search", "1221"},
      {104, "Tools", "2222"},      {105, "Helps", "2222"},       {201, "New", "2111"},
      {202, "Open", "2111"},       {203, "Close", "1221"},       {204, "Save", "1221"},
      {205, "SaveAs", "1221"},     {206, "GetOut", "1221"},      {207, "GetIn", "1221"},
      {208, "Print", "1221"},      {209, "Exit", "2221"},        {301, "miUndo", "1222"},
      {302, "Del", "1121"},        {303, "Add", "1221"},         {304, "CancelAdd", "1112"},
      {305, "Flash", "1222"},      {306, "AddMore", "1112"},     {307, "Photo", "1122"},        {308, "miRedo", "1222"},
      {401, "Search", "1221"},     {402, "Replace", "1221"},     {501, "Option", "2222"},
      {502, "Key", "1221"},        {503, "Cal", "2222"},         {504, "ie", "1121"},
      {505, "email", "1121"},      {508, "Sync", "1221"},        {509, "Account", "1221"},      {601, "miHContents", "2222"}, {602, "net", "2222"},
      {603, "em", "2222"},         {604, "miHAbout", "2222"},    {701, "AddPho", "1122"},
      {702, "DelPho", "1122"},     {703, "SavePho", "1122"},     {901, "RecentFiles", "2111"},
      {506, "Birthdays", "1221"},  {210, "GetOutIcs", "1221"},   {507, "FindDup", "1221"},
  };
  return table;
}

const CommandInfo* FindCommand(int id) {
  for (const CommandInfo& c : Commands())
    if (c.id == id) return &c;
  return nullptr;
}

const std::vector<BandInfo>& Bands() {
  static const std::vector<BandInfo> bands = {
      {"Tools", {201, 202, 203, 204, 208, 301, 302, 303, 304, 305, 306, 307, 401, 501, 502, 503, 504, 505, 508, 601, 604}},
      {"MnuBand", {101, 102, 103, 104, 105}},
      {"PopupBand1", {201, 202, 203, 204, 205, 206, 210, 207, 208, 209}},
      {"PopupBand2", {301, 308, 302, 303, 304, 305, 306, 307}},
      {"PopupBand3", {401, 402}},
      {"PopupBand4", {501, 502, 503, 506, 504, 505, 507, 508, 509}},
      {"PopupBand5", {601, 602, 603, 604}},
      {"PopupBand6", {701, 702, 703}},
      {"Files", {901}},
  };
  return bands;
}

const BandInfo* FindBand(const QString& name) {
  for (const BandInfo& b : Bands())
    if (name == QLatin1String(b.name)) return &b;
  return nullptr;
}

QString OpensBand(int id) {
  if (id >= 101 && id <= 105) return QStringLiteral("PopupBand%1").arg(id - 100);
  if (id == 307) return QStringLiteral("PopupBand6");
  return {};
}

bool ShownInMode(const char* mask, int mode) {
  if (mode < 0 || mode > 3 || !mask) return false;
  for (int i = 0; i <= mode; ++i)
    if (!mask[i]) return false;
  return mask[mode] == '2';
}

QString ToolbarCaption(const QString& menuText) {
  const qsizetype paren = menuText.indexOf(QLatin1Char('('));
  QString s = menuText;
  s.remove(QLatin1Char('&'));
  s.remove(QStringLiteral("..."));
  if (paren >= 0) s = s.left(paren);
  return s;
}

}  // namespace notes
