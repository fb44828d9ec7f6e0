// Fuzz target for the dBase reader: any bytes, as a table file, give either a table whose every
// record and field can be read and indexed, or a DbfError; never a crash, a hang or a huge
// allocation.
#include "platform/dbf/codec.h"
#include "platform/dbf/file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input lives in memory: an anonymous file, opened by its /proc path like any table.
    static const int fd = ::memfd_create("zavira-fuzz.dbf", 0);
    static const std::filesystem::path file = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ::ftruncate(fd, 0) != 0) return 0;
    if (size && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    try {
        zavira::dbf::DbfFile table(file, "Fuzz", false);
        const uint32_t n = std::min<uint32_t>(table.recordCount(), 100000);
        std::string chunk;
        table.readRecords(0, n, chunk);
        for (uint32_t r = 0; r < n; ++r) {
            const char* rec = table.record(r);
            if (!rec) break;
            for (size_t f = 0; f < table.fields().size(); ++f) (void)table.value(rec, static_cast<int>(f));
        }
        for (size_t f = 0; f < table.fields().size(); ++f) (void)table.index(static_cast<int>(f)).rowsPerKey();
    } catch (const zavira::dbf::DbfError&) {
    }
    return 0;
}
