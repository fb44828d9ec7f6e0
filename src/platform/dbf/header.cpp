/*
 * Reads and writes the dBase file header. parseHeader decodes the 32-byte prefix and the 32-byte
 * field descriptors that follow it, checking each length against the others and against the file
 * size. buildHeader and setPrefixCountAndDate produce the same little-endian layout for writing.
 * headerBytesNeeded lets a reader fetch just the prefix first, then the full header, before
 * parsing.
 */
#include "platform/dbf/header.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

namespace zavira::dbf {

namespace {

// Multi-byte header fields are little-endian, with the low byte first.
uint16_t u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void put16(char* p, uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

void put32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool knownVersion(uint8_t v) {
    switch (v) {
        case 0x03:  // dBase III / IV without memo
        case 0x04:  // dBase IV
        case 0x05:  // dBase V
        case 0x30:  // Visual FoxPro
        case 0x31:  // Visual FoxPro, autoincrement
        case 0x32:  // Visual FoxPro, varchar
        case 0x43:  // dBase IV SQL table with memo
        case 0x63:  // dBase IV SQL system file
        case 0x83:  // dBase III with memo
        case 0x8B:  // dBase IV with memo
        case 0x8E:  // dBase IV with SQL table
        case 0xCB:  // dBase IV SQL table with memo
        case 0xE5:  // HiPer-Six with SMT memo
        case 0xF5:  // FoxPro with memo
        case 0xFB:  // FoxBASE
            return true;
        default: return false;
    }
}

size_t headerBytesNeeded(std::string_view prefix) {
    if (prefix.size() < kPrefixLength) return kPrefixLength;
    // Bytes 8 and 9 hold the header length; for example, 0x41 followed by 0x01 means 321 bytes.
    return u16(reinterpret_cast<const unsigned char*>(prefix.data()) + 8);
}

Header parseHeader(std::string_view bytes, uint64_t fileSize, const std::string& fileName) {
    // Builds the error rather than throwing it, so each check can throw it with the file name
    // attached.
    auto fail = [&](const std::string& what) -> DbfError {
        return DbfError("Corrupt table " + fileName + ": " + what);
    };
    if (fileSize < kPrefixLength || bytes.size() < kPrefixLength)
        throw fail("the file is shorter than a dBase header");
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    Header h;
    h.version = p[0];
    if (!knownVersion(h.version)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%02X", h.version);
        throw fail(std::string("unknown version byte ") + buf + " (not a dBase table)");
    }
    h.year = p[1];
    h.month = p[2];
    h.day = p[3];
    h.recordCount = u32(p + 4);
    h.headerLength = u16(p + 8);
    h.recordLength = u16(p + 10);
    h.productionIndex = p[28];
    h.languageDriver = p[29];
    // The header needs at least 33 bytes: the prefix plus the terminator byte.
    if (h.headerLength < kPrefixLength + 1) throw fail("header length " + std::to_string(h.headerLength) + " is too small");
    if (h.headerLength > fileSize) throw fail("header length " + std::to_string(h.headerLength) + " is beyond the end of the file");
    if (bytes.size() < h.headerLength) throw fail("the header is truncated");
    if (h.recordLength < 1) throw fail("record length is 0");

    // Field offsets start at 1 because byte 0 of every record is the deletion flag.
    uint32_t offset = 1;
    std::set<std::string> names;
    for (size_t pos = kPrefixLength; pos < h.headerLength; pos += 32) {
        // The 0x0D terminator ends the descriptors. A header filled to its length with descriptors
        // and no terminator is also accepted.
        if (p[pos] == 0x0D) break;
        if (pos + 32 > h.headerLength) {
            // dBase III headers end with the terminator; without it the last descriptor
            // must still be whole.
            throw fail("field descriptors run past the header length");
        }
        Field f;
        size_t n = 0;
        while (n < 11 && p[pos + n] != 0) ++n;
        for (size_t i = 0; i < n; ++i) {
            unsigned char c = p[pos + i];
            f.name += (std::isalnum(c) || c == '_') ? static_cast<char>(c) : '_';
        }
        if (f.name.empty()) throw fail("a field without a name");
        f.type = static_cast<char>(std::toupper(p[pos + 11]));
        f.length = p[pos + 16];
        f.decimals = p[pos + 17];
        // These versions store a character field length as a 16-bit value over the length and
        // decimals bytes: 0x2C and 0x01 give 300.
        if (f.type == 'C' && (h.version == 0x30 || h.version == 0x31 || h.version == 0x32 ||
                              h.version == 0xF5 || h.version == 0xFB))
            f.length = static_cast<uint16_t>(p[pos + 16] | (p[pos + 17] << 8)), f.decimals = 0;
        if (f.length == 0) throw fail("field " + f.name + " has length 0");
        // Duplicates are found without regard to case.
        if (!names.insert(upper(f.name)).second) throw fail("field " + f.name + " appears twice");
        f.offset = offset;
        offset += f.length;
        h.fields.push_back(std::move(f));
    }
    if (h.fields.empty()) throw fail("the table has no fields");
    // Example: fields of lengths 10 and 8 end at offset 19, so a record length below 19 is
    // rejected. A longer record length leaves unused bytes at the end of each record.
    if (offset > h.recordLength)
        throw fail("record length " + std::to_string(h.recordLength) + " is shorter than its fields (" +
                   std::to_string(offset) + ")");
    // Bytes beyond the last record are allowed; only a file too short for the counted records
    // fails.
    if (h.dataEnd() > fileSize)
        throw fail("the header counts " + std::to_string(h.recordCount) +
                   " records but the file holds only " +
                   std::to_string((fileSize - h.headerLength) / h.recordLength));
    return h;
}

std::string buildHeader(const Header& h) {
    // The length is one descriptor per field plus the terminator: three fields give 32 + 96 + 1 =
    // 129 bytes.
    const size_t length = kPrefixLength + 32 * h.fields.size() + 1;
    std::string out(length, '\0');
    out[0] = static_cast<char>(h.version);
    out[1] = static_cast<char>(h.year);
    out[2] = static_cast<char>(h.month);
    out[3] = static_cast<char>(h.day);
    put32(&out[4], h.recordCount);
    put16(&out[8], static_cast<uint16_t>(length));
    put16(&out[10], h.recordLength);
    out[28] = static_cast<char>(h.productionIndex);
    out[29] = static_cast<char>(h.languageDriver);
    size_t pos = kPrefixLength;
    for (const Field& f : h.fields) {
        // At most 10 name bytes are copied, so the 11-byte name slot always keeps a NUL.
        std::memcpy(&out[pos], f.name.data(), std::min<size_t>(f.name.size(), 10));
        out[pos + 11] = f.type;
        out[pos + 16] = static_cast<char>(f.length & 0xFF);
        out[pos + 17] = static_cast<char>(f.decimals);
        pos += 32;
    }
    out[pos] = 0x0D;
    return out;
}

void setPrefixCountAndDate(char* prefix, uint32_t recordCount, int year, int month, int day) {
    // The year is stored in one byte as an offset from 1900.
    prefix[1] = static_cast<char>(year - 1900);
    prefix[2] = static_cast<char>(month);
    prefix[3] = static_cast<char>(day);
    put32(prefix + 4, recordCount);
}

}  // namespace zavira::dbf
