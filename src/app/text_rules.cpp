/*
 * Helpers for typed text: trimming and space normalisation, joining parenthesised conditions,
 * numbering tax groups, and check-digit tests for Romanian bank accounts and fiscal codes. The
 * checks work on the text alone and keep no state.
 */
#include "app/text_rules.h"

namespace zavira::app {

QStringView trimBlanks(QStringView text) {
    qsizetype from = 0, to = text.size();
    // Any code unit up to the space counts as a blank, so tabs, CR and NUL are trimmed too.
    while (from < to && text[from].unicode() <= u' ')
        ++from;
    while (to > from && text[to - 1].unicode() <= u' ')
        --to;
    return text.mid(from, to - from);
}

QString normaliseText(QStringView text) {
    QString out;
    const QStringView trimmed = trimBlanks(text);
    out.reserve(trimmed.size());
    for (QChar c : trimmed)
        if (c != u' ' || !out.endsWith(u' ')) out.append(c);
    return out;
}

QString joinConditions(QStringView text) {
    return trimBlanks(text).toString().replace(QStringLiteral(")("), QStringLiteral(") AND ("));
}

int groupNumber(QStringView group) {
    static const QString kGroups[] = {
        QStringLiteral("Impozit pe cladiri"),
        QStringLiteral("Impozit pe teren intravilan"),
        QStringLiteral("Impozit pe teren extravilan"),
        QStringLiteral("Impozit pe mijloace de transport"),
    };
    for (int i = 0; i < 4; ++i)
        if (group.compare(kGroups[i], Qt::CaseInsensitive) == 0) return i + 1;
    return 5;
}

bool isValidBankAccount(QStringView text) {
    QString s;
    for (QChar c : text) {
        const QChar u = c.toUpper();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')) s.append(u);
    }
    if (s.size() != 24 || !s.startsWith(QStringLiteral("RO")) || !s[2].isDigit() || !s[3].isDigit())
        return false;
    // Country code and check digits move to the end; letters count as 10 ... 35.
    const QString rearranged = s.mid(4) + s.left(4);
    int remainder = 0;
    for (QChar c : rearranged) {
        // Letters take the values 10 to 35 and so stand for two decimal digits, hence the factor
        // 100. Reducing modulo 97 at each step keeps the remainder below 97, so the int never
        // grows large.
        const int value = c <= u'9' ? c.unicode() - u'0' : c.unicode() - u'A' + 10;
        remainder = (remainder * (value < 10 ? 10 : 100) + value) % 97;
    }
    return remainder == 1;
}

bool isValidFiscalCode(QStringView text) {
    if (text.size() < 3 || text.size() > 10) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    // Shorter codes are padded with leading zeros: "123" becomes "0000000123", and its last digit
    // is the check digit.
    const QString code = text.toString().rightJustified(10, u'0');
    static const int kWeights[9] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (code[i].unicode() - u'0') * kWeights[i];
    // A result of 10 from sum * 10 % 11 becomes a check digit of 0.
    return (sum * 10) % 11 % 10 == code[9].unicode() - u'0';
}

}  // namespace zavira::app
