/*
 * Computes the check digits of personal numeric codes, fiscal codes and bank accounts;
 * personalCode builds its twelve digits and appends personalCodeControl's digit.
 */
#include "gen/identity_codes.h"

#include <cstdio>
#include <stdexcept>

namespace zavira::gen {

int personalCodeControl(std::string_view firstTwelve) {
    static const int kWeights[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (firstTwelve[static_cast<size_t>(i)] - '0') * kWeights[i];
    const int rest = sum % 11;
    return rest == 10 ? 1 : rest;
}

std::string personalCode(bool male, int year, int month, int day, int county, int serial) {
    if (year < 1900 || year > 1999) throw std::invalid_argument("birth year outside 1900-1999");
    char digits[16];
    // Twelve digits: sex, two-digit year, month, day, county and a three-digit serial.
    std::snprintf(digits, sizeof digits, "%d%02d%02d%02d%02d%03d", male ? 1 : 2, year % 100, month,
                  day, county, serial);
    std::string code(digits);
    code += static_cast<char>('0' + personalCodeControl(code));
    return code;
}

std::string fiscalCode(std::string_view body) {
    static const int kWeights[9] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    const std::string padded = std::string(9 - body.size(), '0') + std::string(body);
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (padded[static_cast<size_t>(i)] - '0') * kWeights[i];
    // (sum * 10) % 11 can be 10, and the final % 10 turns that into 0. A sum of 25 gives 250 % 11
    // = 8.
    return std::string(body) + static_cast<char>('0' + sum * 10 % 11 % 10);
}

std::string bankAccount(std::string_view bban) {
    // The check digits make the account, read with its first four characters moved to the end
    // and letters as 10..35, leave 1 modulo 97.
    const std::string moved = std::string(bban) + "RO00";
    int rest = 0;
    // Reducing after each character keeps rest below 97, so no large number is needed; a letter
    // adds two digits, hence the * 100.
    for (char c : moved) {
        if (c >= '0' && c <= '9')
            rest = (rest * 10 + (c - '0')) % 97;
        else
            rest = (rest * 100 + (c - 'A' + 10)) % 97;
    }
    char check[4];
    // The check digits are 98 minus the remainder, so a remainder of 5 gives "93".
    std::snprintf(check, sizeof check, "%02d", 98 - rest);
    return "RO" + std::string(check) + std::string(bban);
}

}  // namespace zavira::gen
