/*
 * Builds the list of every command object. Most factories are defined in their commands' own
 * files, and the order here sets both the usage listing and the order in which runCli compares
 * names.
 */
#include "cli/backup_command.h"
#include "cli/command.h"
#include "cli/settings_command.h"

namespace zavira::cli {

std::unique_ptr<Command> makeSqlCommand();
std::unique_ptr<Command> makeInitCommand();
std::unique_ptr<Command> makeBalanceCommand();
std::unique_ptr<Command> makeDocBalanceCommand();
std::unique_ptr<Command> makeDistributeCommand();

// Every command of zavira-cli, in the order the usage lists them.
std::vector<std::unique_ptr<Command>> allCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(makeSqlCommand());
    commands.push_back(makeInitCommand());
    commands.push_back(makeBalanceCommand());
    commands.push_back(makeDocBalanceCommand());
    commands.push_back(makeDistributeCommand());
    commands.push_back(std::make_unique<SettingsCommand>());
    commands.push_back(std::make_unique<BackupCommand>());
    commands.push_back(std::make_unique<RestoreCommand>());
    return commands;
}

}  // namespace zavira::cli
