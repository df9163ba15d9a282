#pragma once
// Copying an off-screen image to the clipboard. It lives beside the dialog, not in the image
// itself, because the DIB case answers through the program's message box.

namespace notes {

class cDIBSection;

// Puts a copy of image on the clipboard as a picture; true when the clipboard took it. With
// bAsDIB it only tells the user it cannot and returns false.
bool CopyToClipboard(const cDIBSection& image, bool bAsDIB = false);

}  // namespace notes
