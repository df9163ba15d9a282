#include "notes/dialogs/MessageBox.h"

#include "notes/dialogs/DialogHost.h"
#include "notes/shell/Language.h"

namespace notes {

int MessageBox(const QString& prompt, int style, const QString& title) {
  MessageRequest r;
  r.prompt = prompt;
  r.style = style;
  r.title = title.isEmpty() ? QStringLiteral("Orvik Notes") : title;
  return Host().message(r);
}

int ShowMessage(int textId, int style, const QString& arg, const QString& title) {
  MessageRequest r;
  r.textId = textId;
  r.arg = arg;
  r.prompt = GetText(textId, arg);
  r.style = style;
  r.title = title.isEmpty() ? QStringLiteral("Orvik Notes") : title;
  return Host().message(r);
}

}  // namespace notes
