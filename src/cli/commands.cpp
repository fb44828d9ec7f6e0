#include "cli/command.h"

namespace zavira::cli {

// Every command of zavira-cli, in the order the usage lists them.
std::vector<std::unique_ptr<Command>> allCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    return commands;
}

}  // namespace zavira::cli
