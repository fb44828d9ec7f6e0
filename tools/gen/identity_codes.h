#pragma once

#include <string>
#include <string_view>

namespace zavira::gen {

// The control digit of a personal numeric code: the first twelve digits weighted by
// 2 7 9 1 4 6 3 5 8 2 7 9, summed, modulo 11, with 10 written as 1.
int personalCodeControl(std::string_view firstTwelve);

// A personal numeric code: sex digit (1 man, 2 woman, born 1900-1999), birth date, county,
// serial 001..999 and the control digit.
std::string personalCode(bool male, int year, int month, int day, int county, int serial);

// A fiscal identification code: the body digits followed by their check digit (weights
// 7 5 3 2 1 7 5 3 2 over the body padded to nine digits; (sum * 10) mod 11, 10 written as 0).
std::string fiscalCode(std::string_view body);

// A Romanian bank account: "RO", the two ISO 13616 check digits, then the 20 characters given.
std::string bankAccount(std::string_view bban);

}  // namespace zavira::gen
