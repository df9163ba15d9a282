#pragma once
// The program's own message box: same shape and result codes as the platform's, button
// captions from the language tables.

#include <QString>

namespace notes {

// Style codes: button set in style & 15 (0 OK, 1 OK+Cancel, 3 Yes+No+Cancel, 4 Yes+No),
// icon in style / 16 when style is 16..79 (1 error, 2 question, 3 warning, 4 information),
// default button index in style / 256. Results: 1 OK, 2 Cancel, 6 Yes, 7 No.
enum MsgStyle {
  kOkOnly = 0,
  kOkCancel = 1,
  kYesNoCancel = 3,
  kYesNo = 4,
  kIconError = 16,
  kIconQuestion = 32,
  kIconWarning = 48,
  kIconInformation = 64,
};
enum MsgResult { kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7 };

// Asks through the dialog host; an empty title becomes "Orvik Notes".
int MessageBox(const QString& prompt, int style, const QString& title = {});

// The usual call: the prompt is GetText(textId, arg).
int ShowMessage(int textId, int style, const QString& arg = {}, const QString& title = {});

}  // namespace notes
