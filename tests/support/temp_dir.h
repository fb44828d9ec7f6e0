#pragma once

#include <filesystem>
#include <string>

namespace zavira::test {

// A fresh folder under the build's test-output folder, removed when the object goes away
// (kept when ZAVIRA_KEEP_TEST_FILES is set, to look at what a test wrote).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Folder where tests leave files for people to look at (screenshots, workbooks).
std::filesystem::path outputDir();

// The Python with the Debian packages that read our files (python3-dbfread, python3-openpyxl).
std::string python();

// Quotes a word for the shell.
std::string shellQuote(const std::string& word);

// Runs a shell command and returns its standard output; fails the test on a non-zero exit.
std::string runCommand(const std::string& command, int* exitCode = nullptr);

}  // namespace zavira::test
