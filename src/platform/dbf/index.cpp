/*
 * Turns field bytes and query values into 64-bit equality keys and keeps them in HashIndex.
 * HashIndex is a sorted vector of (key, record) entries with a small ordered tail for later
 * additions. keyOfField and keyOfValue are built to agree, so a value looked up through keyOfValue
 * reaches the records whose stored bytes compare equal. lookup gathers candidates from both parts,
 * and add folds the tail in once it grows past 4096 entries.
 */
#include "platform/dbf/index.h"

#include "platform/dbf/codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace zavira::dbf {

namespace {

uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

uint64_t textKey(std::string_view bytes) {
    // Each byte is folded into the running hash, and the result is mixed once at the end; empty
    // text still gets a fixed key.
    uint64_t h = 0xCBF29CE484222325ULL ^ 'T';
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ULL;
    return mix(h);
}

uint64_t integerKey(int64_t v) {
    return mix(static_cast<uint64_t>(v) ^ 0x1234567ULL);
}

uint64_t numberKey(const Number& n) {
    if (n.isInteger) return integerKey(n.integer);
    double d = n.real;
    if (d == 0) return integerKey(0);
    // Whole-valued reals hash as integers, so 5 stored as an integer and 5.0 stored as a real get
    // one key, and -0.0 takes the zero branch above. The bound keeps the cast within int64_t.
    if (std::floor(d) == d && std::fabs(d) < 9.2e18) return integerKey(static_cast<int64_t>(d));
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return mix(bits ^ 0xABCDEF12ULL);
}

}  // namespace

std::optional<uint64_t> keyOfField(const Field& field, const char* bytes) {
    switch (field.type) {
        case 'C': return textKey(trimmedField(bytes, field.length));
        case 'N':
        case 'F': {
            auto n = parseNumber(std::string_view(bytes, field.length));
            // Blank or unparseable numbers, and dates that isoDateOf rejects below, have no key.
            if (!n) return std::nullopt;
            return numberKey(*n);
        }
        case 'D': {
            auto iso = isoDateOf(std::string_view(bytes, 8));
            if (!iso) return std::nullopt;
            return textKey(*iso);
        }
        case 'L': {
            Value v = decodeField(field, bytes, CodePage::Cp1250);
            if (isNull(v)) return std::nullopt;
            return integerKey(std::get<int64_t>(v));
        }
        default: return textKey("");
    }
}

std::optional<uint64_t> keyOfValue(const Field& field, const Value& value, CodePage cp) {
    switch (field.sqlType()) {
        case SqlType::Text: {
            auto* s = std::get_if<std::string>(&value);
            if (!s) return std::nullopt;
            // A value for a C column is first converted from UTF-8 into the table's code page, so
            // its bytes match the stored bytes hashed by keyOfField.
            if (field.type == 'C') return textKey(fromUtf8(*s, cp));
            return textKey(*s);
        }
        case SqlType::Integer:
        case SqlType::Real: {
            if (auto* i = std::get_if<int64_t>(&value)) return integerKey(*i);
            if (auto* d = std::get_if<double>(&value)) return numberKey(Number{false, 0, *d});
            if (auto* s = std::get_if<std::string>(&value)) {
                auto n = parseNumber(*s);
                // Strings with leading blanks, and empty strings, are rejected, so " 5" is not
                // compared through the index.
                if (!n || s->find_first_not_of(" ") != 0) return std::nullopt;
                return numberKey(*n);
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void HashIndex::build(std::vector<Entry> entries) {
    sorted_ = std::move(entries);
    // Merged input is already ordered, so the sort is skipped.
    if (!std::is_sorted(sorted_.begin(), sorted_.end())) std::sort(sorted_.begin(), sorted_.end());
    tail_.clear();
    distinct_ = 0;
    for (size_t i = 0; i < sorted_.size(); ++i)
        if (i == 0 || sorted_[i].key != sorted_[i - 1].key) ++distinct_;
}

void HashIndex::add(uint64_t key, uint32_t record) {
    Entry e{key, record};
    // Inserting at the upper bound keeps the tail ordered, which the equal_range in lookup needs.
    tail_.insert(std::upper_bound(tail_.begin(), tail_.end(), e), e);
    if (tail_.size() > 4096) mergeTail();
}

void HashIndex::mergeTail() {
    std::vector<Entry> all;
    all.reserve(sorted_.size() + tail_.size());
    std::merge(sorted_.begin(), sorted_.end(), tail_.begin(), tail_.end(), std::back_inserter(all));
    build(std::move(all));
}

void HashIndex::lookup(uint64_t key, uint32_t recordCount, std::vector<uint32_t>& out) {
    const size_t start = out.size();
    auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    // Entries of one key are ordered by record, so the matches from the sorted part come out
    // ascending. Only tail matches make the appended range need re-sorting, and unique then
    // removes a record listed in both parts.
    auto range = std::equal_range(sorted_.begin(), sorted_.end(), Entry{key, 0}, byKey);
    for (auto it = range.first; it != range.second; ++it)
        if (it->record < recordCount) out.push_back(it->record);
    auto tail = std::equal_range(tail_.begin(), tail_.end(), Entry{key, 0}, byKey);
    if (tail.first == tail.second) return;
    for (auto it = tail.first; it != tail.second; ++it)
        if (it->record < recordCount) out.push_back(it->record);
    std::sort(out.begin() + static_cast<long>(start), out.end());
    out.erase(std::unique(out.begin() + static_cast<long>(start), out.end()), out.end());
}

double HashIndex::rowsPerKey() const {
    if (distinct_ == 0) return 1;
    // distinct_ counts only the keys of the sorted part; for example, 1000 entries over 250 keys
    // give 4. An empty index gives 1.
    return static_cast<double>(sorted_.size() + tail_.size()) / static_cast<double>(distinct_);
}

}  // namespace zavira::dbf
