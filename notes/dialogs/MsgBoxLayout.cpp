#include "notes/dialogs/MsgBoxLayout.h"

#include <algorithm>
#include <cmath>

namespace notes {
namespace {

constexpr int kLineWidth = 4500;  // longest line of the label before it wraps

int buttonSetOf(int style) {
  const int set = style & 15;
  return set == 1 || set == 3 || set == 4 ? set : 0;
}

}  // namespace

int MessageBoxResult(int style, int index) {
  switch (buttonSetOf(style)) {
    case 1:
      return index == 0 ? 1 : 2;
    case 4:
      return index == 0 ? 6 : 7;
    case 3:
      return index == 0 ? 6 : index == 1 ? 7 : 2;
    default:
      return 1;
  }
}

MsgBoxGeometry LayOutMessageBox(int style, int textWidth, int lineHeight) {
  MsgBoxGeometry g;
  g.buttonSet = buttonSetOf(style);

  int labelWidth = textWidth;
  int labelHeight = lineHeight;
  if (textWidth >= kLineWidth) {
    g.wrap = true;
    labelWidth = kLineWidth;
    const int lines = textWidth / kLineWidth + 1;
    labelHeight = int(std::lround(lines * lineHeight * 1.5));
  }
  labelHeight = std::max(labelHeight, 480);
  g.clientHeight = labelHeight + 870;

  // The icon only for the plain values 16..79; a default-button index lifts the style past them.
  if (style >= 16 && style <= 79) {
    g.icon = style / 16;
    g.iconResource = g.icon + 2;
    g.image = QRect(240, 180, kMsgIconSize, kMsgIconSize);
    g.label = QRect(960, 240, labelWidth, labelHeight);
    g.clientWidth = labelWidth + 1200;
  } else {
    g.label = QRect(240, 240, labelWidth, labelHeight);
    g.clientWidth = labelWidth + 480;
  }

  struct Slot {
    int captionId;
    int offset;  // left edge relative to the middle of the client area
  };
  std::vector<Slot> places;
  int minWidth = 1360;
  switch (g.buttonSet) {
    case 1:
      minWidth = 2540;
      places = {{11001, -1090}, {11002, 90}};
      break;
    case 4:
      minWidth = 2540;
      places = {{11119, -1080}, {11120, 90}};
      break;
    case 3:
      minWidth = 3720;
      places = {{11119, -1680}, {11120, -500}, {11002, 680}};
      break;
    default:
      places = {{11001, -500}};
      break;
  }
  g.clientWidth = std::max(g.clientWidth, minWidth);
  const int c = g.clientWidth / 2;
  const int top = labelHeight + 360;
  for (size_t i = 0; i < places.size(); ++i)
    g.buttons.push_back({places[i].captionId,
                         QRect(c + places[i].offset, top, kMsgButtonWidth, kMsgButtonHeight),
                         MessageBoxResult(style, int(i))});

  // An index past the buttons shown falls back to the first rather than to none.
  const int index = style >= 0 ? style / 256 : 0;
  g.defaultButton = index < int(g.buttons.size()) ? index : 0;
  return g;
}

}  // namespace notes
