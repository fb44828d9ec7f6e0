#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Thin wrappers over the POSIX file calls the dBase layer uses. Every failure is a DbfError
// naming the file. Every write goes through here, so that the crash tests can stop the process
// at the k-th write (ZAVIRA_CRASH_AFTER_WRITES=k: the k-th write puts down only half of its
// bytes, then the process ends at once, as a power cut would leave it).
namespace zavira::dbf::io {

int openFile(const std::filesystem::path& path, bool write, bool create);
void closeFile(int fd);
uint64_t fileSize(int fd, const std::filesystem::path& path);
void readAt(int fd, void* buf, size_t size, uint64_t offset, const std::filesystem::path& path);
void writeAt(int fd, const void* buf, size_t size, uint64_t offset, const std::filesystem::path& path);
void truncateFile(int fd, uint64_t size, const std::filesystem::path& path);
void syncFile(int fd, const std::filesystem::path& path);
void syncFolder(const std::filesystem::path& folder);
void renameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Reads a whole (small) file; an empty string when it does not exist.
std::string readSmallFile(const std::filesystem::path& path);

}  // namespace zavira::dbf::io
