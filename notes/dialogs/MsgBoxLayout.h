#pragma once
// Geometry of the program's message box, in twips (15 to a pixel at the usual resolution),
// computed from the style code and the size of the prompt; no widget is involved, so every case
// can be checked without showing a window.

#include <QRect>
#include <vector>

namespace notes {

constexpr int kTwipsPerPixel = 15;

struct MsgBoxButton {
  int captionId = 0;  // text number of the caption: 11001 OK, 11002 Cancel, 11119 Yes, 11120 No
  QRect rect;         // client coordinates, twips
  int result = 1;     // code returned when it is pressed
};

struct MsgBoxGeometry {
  int buttonSet = 0;     // 0 OK, 1 OK + Cancel, 3 Yes + No + Cancel, 4 Yes + No
  int icon = 0;          // 0 none, 1 error, 2 question, 3 warning, 4 information
  int iconResource = 0;  // the old icon resource number: icon + 2 (3 .. 6), 0 without icon
  QRect image;           // where the icon goes (32 x 32 pixels)
  QRect label;
  bool wrap = false;  // the prompt is wider than one line of the label
  int clientWidth = 0;
  int clientHeight = 0;
  int defaultButton = 0;
  std::vector<MsgBoxButton> buttons;
};

constexpr int kMsgButtonWidth = 1000;
constexpr int kMsgButtonHeight = 375;
constexpr int kMsgIconSize = 480;

// textWidth: width of the prompt on one line; lineHeight: height of one line (for a prompt with
// line breaks, the height of all its lines); both in twips.
MsgBoxGeometry LayOutMessageBox(int style, int textWidth, int lineHeight);

// The code the button with index buttonIndex returns under style.
int MessageBoxResult(int style, int buttonIndex);

}  // namespace notes
