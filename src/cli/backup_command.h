#pragma once

#include "cli/command.h"


namespace zavira::cli {

// backup FILE: saves the data folder into the archive FILE (replacing it).
class BackupCommand : public Command {
public:
    std::string name() const override { return "backup"; }
    std::string usage() const override { return "backup FILE"; }
    int run(const std::vector<std::string>& args, Context& ctx) override;
};

// restore FILE: replaces the data folder's files with the archive's, without questions; refused
// in network mode (the program folder's configuration names a complete network database).
class RestoreCommand : public Command {
public:
    std::string name() const override { return "restore"; }
    std::string usage() const override { return "restore FILE"; }
    int run(const std::vector<std::string>& args, Context& ctx) override;
};

}  // namespace zavira::cli
