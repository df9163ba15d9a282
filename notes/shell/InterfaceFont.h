#pragma once
// The interface font: one font shared by every window of notes, chosen from the settings or the
// user's locale so that the interface shows in a face that holds its script.

#include <QFont>
#include <QString>

namespace notes {

// The one font object (created on first use).
QFont& InterfaceFont();

// Face name and character set are in/out: when the face is not installed the locale's default
// is chosen and returned in both.
void SetInterfaceFont(QString& name, int& charset);
void DefaultInterfaceFont(QString& name, int& charset);
bool FontInstalled(QString& name);
int LocaleCharset();
int FontSizeFor(int charset);

}  // namespace notes
