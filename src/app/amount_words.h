#pragma once

#include <QString>

namespace zavira::app {

// A lei amount spelled in Romanian words, without diacritics and without spaces between the words,
// as the documents print it ("1,234.56" gives "unamiidouasutetreizecisipatru"). The amount is the
// text of a non-negative number with "," as thousands separator and "." as decimal separator; only
// the whole part is spelled, an empty text gives "zero". A whole part with anything but digits
// (a sign, letters) gives the empty text.
QString amountInWords(const QString& amount);

}  // namespace zavira::app
