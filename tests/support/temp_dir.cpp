/*
 * Test file helpers: the output folder, self-removing temporary folders under it, and shell
 * commands run through popen with their output captured.
 */
#include "support/temp_dir.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace zavira::test {

std::filesystem::path outputDir() {
    const char* dir = std::getenv("ZAVIRA_TEST_OUTPUT");
    // ZAVIRA_TEST_OUTPUT wins when set; otherwise zavira-test under the system temp folder is
    // used, created if missing.
    std::filesystem::path p = dir ? dir : std::filesystem::temp_directory_path() / "zavira-test";
    std::filesystem::create_directories(p);
    return p;
}

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = outputDir() / ("tmp-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        // create_directory returns false when the name already exists, so a clash retries with a
        // new random number, up to 100 times.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    if (std::getenv("ZAVIRA_KEEP_TEST_FILES")) return;
    std::error_code ec;
    // The error_code form keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ec);
}

std::string python() {
    const char* p = std::getenv("ZAVIRA_PYTHON");
    return p && *p ? p : "python3";
}

std::string shellQuote(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        // Each quote closes, escapes and reopens the quoted word: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

std::string runCommand(const std::string& command, int* exitCode) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run: " + command);
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    int status = ::pclose(pipe);
    // A command that did not exit normally reports -1; with exitCode given nothing is thrown,
    // otherwise a non-zero code throws with the output attached.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (exitCode) *exitCode = code;
    else if (code != 0) throw std::runtime_error("command failed (" + std::to_string(code) + "): " + command + "\n" + out);
    return out;
}

}  // namespace zavira::test
