#pragma once
// The four message-box icons of the program (error, question, warning, information), painted
// at run time so they stay sharp at every screen scale.

#include <QPixmap>

namespace notes {

// icon: 1 error, 2 question, 3 warning, 4 information; a null pixmap for any other number.
// size in device-independent pixels; the pixmap carries devicePixelRatio.
QPixmap MessageIcon(int icon, int size = 32, qreal devicePixelRatio = 1.0);

}  // namespace notes
