#pragma once

class QLineEdit;

namespace zavira::app {

// Edit fields of the program's windows.

// Letters typed or pasted into the field become capitals; the field takes at most maxLength
// characters.
void setUpperCase(QLineEdit* field, int maxLength);

// The field shows a "*" for every character typed (passwords).
void setStarEcho(QLineEdit* field);

}  // namespace zavira::app
