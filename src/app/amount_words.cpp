#include "app/amount_words.h"

#include <array>

namespace zavira::app {

namespace {

constexpr std::array<const char*, 10> kUnits = {"zero",  "una",  "doua",  "trei", "patru",
                                                "cinci", "sase", "sapte", "opt",  "noua"};

QString unit(QChar digit) {
    return QString::fromLatin1(kUnits[digit.digitValue()]);
}

// Three digits spelled, or the empty text for "000".
QString groupInWords(const QString& group) {
    const QChar h = group[0];
    const QChar t = group[1];
    const QChar u = group[2];
    QString words;
    if (h == u'1')
        words += QStringLiteral("unasuta");
    else if (h != u'0')
        words += unit(h) + QStringLiteral("sute");

    const int n = t.digitValue() * 10 + u.digitValue();
    if (n >= 1 && n <= 9)
        words += unit(u);
    else if (n == 10)
        words += QStringLiteral("zece");
    else if (n == 11)
        words += QStringLiteral("unsprezece");
    else if (n == 12)
        words += QStringLiteral("doisprezece");
    else if (n >= 13 && n <= 19)
        words += unit(u) + QStringLiteral("sprezece");
    else if (n >= 20) {
        words += unit(t) + QStringLiteral("zeci");
        if (u != u'0') words += QStringLiteral("si") + unit(u);
    }
    return words;
}

// The scale word of the group numbered from the right (1 = units); none from the fifth group on.
QString scaleWord(qsizetype groupFromRight) {
    switch (groupFromRight) {
        case 2:
            return QStringLiteral("mii");
        case 3:
            return QStringLiteral("milioane");
        case 4:
            return QStringLiteral("miliarde");
        default:
            return {};
    }
}

QString numberInWords(QString digits) {
    while (digits.size() % 3 != 0)
        digits.prepend(u'0');
    const qsizetype groups = digits.size() / 3;
    QString result;
    for (qsizetype i = 0; i < groups; ++i) {
        const QString words = groupInWords(digits.mid(i * 3, 3));
        if (!words.isEmpty()) result += words + scaleWord(groups - i);
    }
    if (result.isEmpty()) result = QStringLiteral("zero");

    // Only the very end takes the masculine form: "...una" -> "...unu", "...doua" -> "...doi".
    if (result.endsWith(QLatin1String("una"))) {
        result.back() = u'u';
    } else if (result.size() > 3 && result.endsWith(QLatin1String("doua"))) {
        result.chop(2);
        result += u'i';
    }
    return result;
}

}  // namespace

QString amountInWords(const QString& amount) {
    QString text = amount;
    text.remove(u',');
    if (text.isEmpty()) text = QStringLiteral("0");
    if (text.startsWith(u'.')) text.prepend(u'0');
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    // Callers pass non-negative amounts; anything else has no words (rather than a wild read).
    for (const QChar c : whole)
        if (c < u'0' || c > u'9') return {};
    return numberInWords(whole);
}

}  // namespace zavira::app
