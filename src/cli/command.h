#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zavira::cli {

// What a command runs against: the program folder (data in home/Data) and its output streams.
struct Context {
    std::filesystem::path home;
    std::ostream& out;
    std::ostream& err;

    std::filesystem::path dataFolder() const { return home / "Data"; }
};

// One command of zavira-cli. run() returns the process exit code; errors go to ctx.err.
class Command {
public:
    virtual ~Command() = default;
    virtual std::string name() const = 0;
    virtual std::string usage() const = 0;
    virtual int run(const std::vector<std::string>& args, Context& ctx) = 0;
};

// Thrown by argument parsing: the message is printed with the command's usage.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::unique_ptr<Command>> allCommands();

// The whole command line: zavira-cli --home DIR <command> [arguments...]
int runCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

}  // namespace zavira::cli
