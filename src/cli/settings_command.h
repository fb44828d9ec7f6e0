#pragma once

#include "cli/command.h"

namespace zavira::cli {

// settings: every setting of the data folder (Ini.dbf and the section SERVER of Zavira.set) as
// CSV "group,key,value", one line per setting in catalogue order.
// settings set GROUP KEY VALUE: changes one through the settings object and stores that one,
// then
// prints its line as above; an unknown setting or a value it cannot take is refused (exit 1).
class SettingsCommand : public Command {
public:
    std::string name() const override { return "settings"; }
    std::string usage() const override { return "settings [set GROUP KEY VALUE]"; }
    int run(const std::vector<std::string>& args, Context& ctx) override;
};

}  // namespace zavira::cli
