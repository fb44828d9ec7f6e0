#pragma once

#include "platform/dbf/codepage.h"
#include "platform/dbf/field.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zavira::dbf {

// The header of a dBase file: the 32-byte prefix and the field descriptors.
struct Header {
    uint8_t version = 0x03;
    uint8_t year = 0, month = 0, day = 0;  // last update, year since 1900
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;  // where the records start
    uint16_t recordLength = 0;  // deletion flag included
    uint8_t productionIndex = 0;  // offset 28
    uint8_t languageDriver = 0;   // offset 29
    std::vector<Field> fields;

    CodePage codePage() const { return codePageOfLanguageDriver(languageDriver); }
    uint64_t dataEnd() const {
        return static_cast<uint64_t>(headerLength) + static_cast<uint64_t>(recordCount) * recordLength;
    }
};

constexpr uint8_t kVersionDbase3 = 0x03;
constexpr size_t kPrefixLength = 32;
constexpr uint8_t kEndOfFile = 0x1A;

// Whether a version byte is one of the dBase III / IV / V and FoxPro layouts we read.
bool knownVersion(uint8_t version);

// Parses and checks a header against the file size. `bytes` holds at least the whole header
// (or the whole file, if shorter). Any inconsistency is a DbfError naming `fileName`.
Header parseHeader(std::string_view bytes, uint64_t fileSize, const std::string& fileName);

// How many bytes must be read to parse the header: the header length field, or 32 when the
// prefix itself is incomplete.
size_t headerBytesNeeded(std::string_view prefix);

// The bytes of a dBase III+ header for the given fields (version 0x03, code page 1250).
std::string buildHeader(const Header& header);

// Writes the count and last-update date into a 32-byte prefix.
void setPrefixCountAndDate(char* prefix, uint32_t recordCount, int year, int month, int day);

}  // namespace zavira::dbf
