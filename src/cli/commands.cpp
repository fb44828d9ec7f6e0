#include "cli/command.h"

namespace zavira::cli {

std::unique_ptr<Command> makeSqlCommand();

// Every command of zavira-cli, in the order the usage lists them.
std::vector<std::unique_ptr<Command>> allCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(makeSqlCommand());
    return commands;
}

}  // namespace zavira::cli
