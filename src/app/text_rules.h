#pragma once

#include <QString>
#include <QStringView>

namespace zavira::app {

// The text without leading and trailing blanks (spaces and control characters).
QStringView trimBlanks(QStringView text);

// Typed text as it is stored: leading and trailing blanks removed, then every run of spaces
// replaced by a single space.
QString normaliseText(QStringView text);

// Parenthesised conditions written one after another become one condition: the text trimmed and
// " AND " put between every ")(" pair ("(A=1)(B=2)" -> "(A=1) AND (B=2)"); blank gives "".
QString joinConditions(QStringView text);

// 1 "Impozit pe cladiri", 2 "Impozit pe teren intravilan", 3 "Impozit pe teren extravilan",
// 4 "Impozit pe mijloace de transport" (compared without regard to case), 5 anything else.
int groupNumber(QStringView group);

// Romanian bank account (IBAN): spaces, separators and case do not count; exactly 24 letters and
// digits, starting "RO" and two check digits, whose ISO 13616 remainder modulo 97 is 1.
bool isValidBankAccount(QStringView text);

// Romanian fiscal identification code: 3 to 10 digits (anything else is refused), the last one the
// check digit of the weights 7, 5, 3, 2, 1, 7, 5, 3, 2 over the code padded to ten digits.
bool isValidFiscalCode(QStringView text);

}  // namespace zavira::app
