#pragma once

#include "cli/command.h"

#include <functional>

namespace zavira::cli {

// backup FILE: saves the data folder into the archive FILE (replacing it).
class BackupCommand : public Command {
public:
    std::string name() const override { return "backup"; }
    std::string usage() const override { return "backup FILE"; }
    int run(const std::vector<std::string>& args, Context& ctx) override;
};

// restore FILE: replaces the data folder's files with the archive's, without questions; refused
// in network mode, which `networkMode` tells (local mode unless given).
class RestoreCommand : public Command {
public:
    explicit RestoreCommand(std::function<bool()> networkMode = [] { return false; })
        : networkMode_(std::move(networkMode)) {}
    std::string name() const override { return "restore"; }
    std::string usage() const override { return "restore FILE"; }
    int run(const std::vector<std::string>& args, Context& ctx) override;

private:
    std::function<bool()> networkMode_;
};

}  // namespace zavira::cli
