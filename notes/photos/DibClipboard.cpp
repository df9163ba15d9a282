#include "notes/photos/DibClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "notes/dialogs/MessageBox.h"
#include "notes/photos/core/cDIBSection.h"

namespace notes {

bool CopyToClipboard(const cDIBSection& image, bool bAsDIB) {
  if (bAsDIB) {
    MessageBox(QStringLiteral("I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!"),
               kOkOnly);
    return false;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QImage picture = image.ToImage();
  if (!clipboard || picture.isNull()) return false;
  clipboard->setImage(picture);
  return true;
}

}  // namespace notes
