#include "cli/command.h"

namespace zavira::cli {

std::unique_ptr<Command> makeSqlCommand();
std::unique_ptr<Command> makeInitCommand();

// Every command of zavira-cli, in the order the usage lists them.
std::vector<std::unique_ptr<Command>> allCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(makeSqlCommand());
    commands.push_back(makeInitCommand());
    return commands;
}

}  // namespace zavira::cli
