/*
 * Parses the leading --home and --help options, finds the command named next, and runs it with a
 * Context built on --home and the two streams. Exit codes: 2 for usage problems, 1 for any other
 * exception, otherwise the command's own result.
 */
#include "cli/command.h"

#include <cstdlib>
#include <exception>

namespace zavira::cli {

namespace {

void printUsage(std::ostream& os, const std::vector<std::unique_ptr<Command>>& commands) {
    os << "usage: zavira-cli --home DIR <command> [arguments]\n\ncommands:\n";
    for (const auto& c : commands) os << "  " << c->usage() << "\n";
}

}  // namespace

int runCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    auto commands = allCommands();
    std::filesystem::path home;
    size_t i = 0;
    // The loop stops at the first argument that is neither option. "--home" with nothing after it
    // is therefore taken as the command name and reported as unknown.
    for (; i < argv.size(); ++i) {
        if (argv[i] == "--home" && i + 1 < argv.size()) {
            home = argv[++i];
        } else if (argv[i] == "--help" || argv[i] == "-h") {
            printUsage(out, commands);
            return 0;
        } else {
            break;
        }
    }
    if (i >= argv.size()) {
        printUsage(err, commands);
        return 2;
    }
    if (home.empty()) {
        err << "zavira-cli: --home DIR is required\n";
        return 2;
    }
    const std::string& name = argv[i];
    for (auto& command : commands) {
        if (command->name() != name) continue;
        Context ctx{home, out, err};
        std::vector<std::string> args(argv.begin() + static_cast<long>(i) + 1, argv.end());
        try {
            return command->run(args, ctx);
        } catch (const UsageError& e) {
            err << "zavira-cli " << name << ": " << e.what() << "\nusage: zavira-cli --home DIR "
                << command->usage() << "\n";
            return 2;
        } catch (const std::exception& e) {
            err << "zavira-cli " << name << ": " << e.what() << "\n";
            return 1;
        }
    }
    err << "zavira-cli: unknown command '" << name << "'\n";
    printUsage(err, commands);
    return 2;
}

}  // namespace zavira::cli
