#pragma once

#include <QString>
#include <QStringView>

namespace zavira::app {

// A password as the users file keeps it: never the password itself, but a salted, slow hash that
// fits the file's 32-character password field. Exactly 32 ASCII characters:
//
//   "zp" <cost: 2 decimal digits> <salt: 12 characters> <digest: 16 characters>
//
//   "zp"    marks PBKDF2-HMAC-SHA256. A typed password holds no lower-case letter (the password
//           fields turn letters into capitals), so the marker never starts a clear-text password
//           written by an older program.
//   cost    c, the hash runs 2^c iterations ("17": 131072); accepted from 10 to 24.
//   salt    9 random bytes, base64url without padding (RFC 4648, section 5).
//   digest  PBKDF2-HMAC-SHA256(password as UTF-8, salt, 2^c iterations, 12 bytes), base64url.
//
// Example: "zp17WmF2aXJhLTEyuenYAQTTafd_NsZJ" is "859" with the salt bytes "Zavira-12".
constexpr int kPasswordCost = 17;
constexpr int kPasswordHashLength = 32;

// The stored form of a password, with a fresh random salt.
QString hashPassword(QStringView password, int cost = kPasswordCost);

// Whether a stored password field is in the hashed form above.
bool isPasswordHash(QStringView stored);

// Whether a typed password matches a stored one: a hash is recomputed with its salt and cost; any
// other stored text is a clear-text password of an older file and must be equal, length included.
bool passwordMatches(QStringView stored, QStringView typed);

}  // namespace zavira::app
