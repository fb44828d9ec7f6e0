/*
 * Stores passwords as a fixed 32-character text and checks typed passwords against it. The text is
 * "zp", two cost digits, a base64url salt and a base64url PBKDF2-SHA256 digest. hashPassword draws
 * fresh salt bytes and derives the digest through digest(). passwordMatches uses parse to split
 * and validate a stored field, recomputes the digest with that salt and cost, and compares the two
 * in constant time. When parse refuses the text, passwordMatches falls back to exact equality.
 */
#include "app/password_hash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <optional>

namespace zavira::app {

namespace {

constexpr QStringView kMarker = u"zp";
constexpr int kMinCost = 10;
constexpr int kMaxCost = 24;
// Nine bytes are a multiple of three, so they encode to exactly 12 characters with no padding;
// twelve digest bytes give 16. So 2 + 2 + 12 + 16 = 32 = kPasswordHashLength.
constexpr int kSaltBytes = 9;
constexpr int kDigestBytes = 12;
constexpr int kSaltChars = 12;    // 9 bytes in base64url
constexpr int kDigestChars = 16;  // 12 bytes in base64url
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray digest(QStringView password, const QByteArray& salt, int cost) {
    // The iteration count doubles per cost step: 1 << 17 is 131072. For the parsed range 10 to 24
    // the count stays within int.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              1 << cost, kDigestBytes);
}

std::optional<QByteArray> decode(QStringView text, int bytes) {
    const auto result = QByteArray::fromBase64Encoding(
        text.toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    // Any character outside the base64url alphabet aborts the decoding, and the length check
    // refuses text that decodes to a different number of bytes.
    if (!result || result.decoded.size() != bytes) return std::nullopt;
    return result.decoded;
}

struct ParsedHash {
    int cost;
    QByteArray salt;
    QByteArray digest;
};

std::optional<ParsedHash> parse(QStringView stored) {
    if (stored.size() != kPasswordHashLength || !stored.startsWith(kMarker)) return std::nullopt;
    const QStringView costText = stored.mid(2, 2);
    // Each character is checked to be a digit before toInt, so a sign cannot pass as part of the
    // cost.
    if (!costText[0].isDigit() || !costText[1].isDigit()) return std::nullopt;
    const int cost = costText.toInt();
    if (cost < kMinCost || cost > kMaxCost) return std::nullopt;
    // Non-ASCII characters are refused before decode converts the text with toLatin1.
    for (QChar c : stored.mid(4))
        if (c.unicode() > 0x7f) return std::nullopt;
    const auto salt = decode(stored.mid(4, kSaltChars), kSaltBytes);
    const auto sum = decode(stored.mid(4 + kSaltChars, kDigestChars), kDigestBytes);
    if (!salt || !sum) return std::nullopt;
    return ParsedHash{cost, *salt, *sum};
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    // The XORs of all bytes are ORed together, so the loop runs over every byte wherever the first
    // difference lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

QString hashPassword(QStringView password, int cost) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    // The cost is padded to two digits, so 9 gives "09" and 17 gives "17".
    return kMarker.toString() + QStringLiteral("%1").arg(cost, 2, 10, QChar(u'0')) +
           QString::fromLatin1(salt.toBase64(kBase64)) +
           QString::fromLatin1(digest(password, salt, cost).toBase64(kBase64));
}

bool isPasswordHash(QStringView stored) {
    return parse(stored).has_value();
}

bool passwordMatches(QStringView stored, QStringView typed) {
    const auto hash = parse(stored);
    // Text that is not in the hashed form is compared exactly, length included.
    if (!hash) return stored == typed;
    return equalInConstantTime(digest(typed, hash->salt, hash->cost), hash->digest);
}

}  // namespace zavira::app
