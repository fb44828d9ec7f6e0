#pragma once

#include "platform/dbf/codepage.h"
#include "platform/dbf/field.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zavira::dbf {

// Equality keys. A field's bytes and a looked-up value give the same key when SQL would call
// them equal (numbers by value, text by its bytes without trailing blanks, dates by their
// YYYY-MM-DD form). Keys are 64-bit hashes: a lookup returns a superset of the matching records
// and the caller checks each record (SQL re-checks the condition), so a collision costs a record
// read, never a wrong answer.
std::optional<uint64_t> keyOfField(const Field& field, const char* bytes);
// Nothing when the value cannot be compared through the index (text against a number column
// that does not read as a number, a number against a text column): the caller scans instead.
std::optional<uint64_t> keyOfValue(const Field& field, const Value& value, CodePage cp);

// An equality index on one column: sorted (key, record) pairs plus a short unsorted tail of
// records added since it was built. Entries are never removed: a record whose key changed or
// that was deleted stays listed under its old key and is filtered out by the caller's check.
class HashIndex {
public:
    struct Entry {
        uint64_t key;
        uint32_t record;
        bool operator<(const Entry& o) const { return key < o.key || (key == o.key && record < o.record); }
    };

    void build(std::vector<Entry> entries);
    void add(uint64_t key, uint32_t record);
    // Appends the records listed under `key`, ascending, below `recordCount`.
    void lookup(uint64_t key, uint32_t recordCount, std::vector<uint32_t>& out);
    // Estimated records per key.
    double rowsPerKey() const;

private:
    void mergeTail();

    std::vector<Entry> sorted_;
    std::vector<Entry> tail_;
    uint64_t distinct_ = 0;
};

}  // namespace zavira::dbf
