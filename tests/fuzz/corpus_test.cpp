// Runs the fuzz target over its seed corpus and over every prefix of each seed, in the normal
// build, so that the reader's refusals of truncated files are exercised on every test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(DbfFuzzCorpus, EverySeedAndEveryPrefixIsReadOrRefused) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZAVIRA_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        for (size_t n = 0; n <= bytes.size(); ++n)
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), n);
        // Flipped bytes in the header.
        for (size_t i = 0; i < std::min<size_t>(bytes.size(), 64); ++i) {
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(~damaged[i]);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size());
        }
        ++seeds;
    }
    EXPECT_GE(seeds, 5);
}
