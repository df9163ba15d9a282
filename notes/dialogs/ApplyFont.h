#pragma once

class QWidget;

namespace notes {

// Gives every list box, text box, combo box, label, picture box, button, check box, frame and
// option button of window the interface font; other kinds are skipped.
void ApplyInterfaceFont(QWidget* window);

}  // namespace notes
