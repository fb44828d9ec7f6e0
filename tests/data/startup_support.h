#pragma once

// Shared by the start-up tests: a temporary program folder, the sequence run on it, and the data
// folder read back with python3-dbfread.

#include "data/startup.h"
#include "platform/desktop/config_store.h"
#include "support/scripted_prompter.h"
#include "support/dbf_reader.h"
#include "support/temp_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zavira::test {

inline QString qpath(const std::filesystem::path& p) {
    return QString::fromStdU16String(p.u16string());
}

// Sets the production-index flag of a table file.
inline void markProductionIndex(const std::filesystem::path& file) {
    runCommand(dbfFolderTool() + " mark " + shellQuote(file.string()));
}

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A program folder with its configuration store.
struct ProgramHome {
    TempDir dir;
    desktop::ConfigStore config{qpath(dir.path())};
    ScriptedPrompter prompter;

    std::filesystem::path data() const { return dir.path() / "Data"; }

    data::StartupResult start(bool allowNetwork = true) {
        data::StartupOptions options;
        options.programFolder = qpath(dir.path());
        options.temporaryFolder = qpath(dir.path() / "tmp" / "ZaviraTmp");
        options.allowNetwork = allowNetwork;
        data::StartupSequence sequence(config, options);
        return sequence.run(prompter, prompter.progress());
    }
};

}  // namespace zavira::test
