#pragma once

#include "app/prompter.h"
#include "platform/desktop/config_store.h"
#include "platform/sql/database.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zavira::data {

// Where the program runs: the program folder and the private temporary folder
// (platform/desktop/paths.h gives both).
struct StartupOptions {
    QString programFolder;
    QString temporaryFolder;
    // False: the SERVER value is not looked at and the sequence works on the local data folder
    // (zavira-cli init).
    bool allowNetwork = true;
    // Loads the settings from Ini.dbf and Zavira.set into the program's settings object; runs
    // after the tables are ready, in both modes. Empty: nothing to load.
    std::function<void(sql::Database&)> loadSettings;
};

// A counter of the settings file set from its table at start-up.
struct SeededCounter {
    QString key;    // "IDDAT"
    int64_t value;  // the next number it hands out
};

struct OrphanRows {
    QString table;  // "Chitante"
    int64_t deleted;
};

// What the start-up sequence found and did.
struct StartupResult {
    // A failure before the counters are seeded (the engine's message): the program must end
    // after showing it; the main window is not shown.
    QString failure;
    // A failure while compacting the tables or seeding the counters (the engine's message):
    // it is shown, and the main window is shown all the same.
    QString lateFailure;
    bool stopped() const { return !failure.isEmpty(); }

    QString programFolder;
    QString localDataFolder;
    QString dataFolder;  // the local data folder, or the network folder
    QString temporaryFolder;
    bool networkMode = false;
    QString networkFolder;       // the SERVER value when the network folder is used
    bool emptyRegister = false;  // Gospodar.dbf has no rows (local mode only)
    QStringList localities;      // known localities; the choice lists start on the first

    QStringList createdFiles;            // file names, in the order they were written
    QStringList conversions;             // one line per schema conversion
    std::vector<OrphanRows> orphanRows;  // rows deleted per table, only tables that lost some
    std::vector<SeededCounter> seededCounters;

    // The session's connection to the data folder, kept by the program for its windows.
    std::shared_ptr<sql::Database> database;
};

// Texts of the start-up window's status line.
inline const QString kStatusLoadingData = QStringLiteral("Incarcare date");
inline const QString kStatusLoading = QStringLiteral("Incarcare ...");
// The error box of an unusable network folder.
inline const QString kServerErrorTitle = QStringLiteral("Conectare server");
QString serverErrorText(const QString& folder);

// Formats that every date and number shown or parsed uses.
inline const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
inline const QString kAmountFormatMask = QStringLiteral("0.00");

// The start-up sequence: formats, folders, the choice between the local data folder and a
// network folder, then, on the computer that holds the data (local mode), the missing tables and
// files, compaction, schema upgrades, removal of orphan rows and the counters. The start-up
// window and zavira-cli init drive it alike.
class StartupSequence {
public:
    StartupSequence(desktop::ConfigStore& config, StartupOptions options);

    // Runs the sequence once. Never throws: failures are in the result. Messages go through
    // `prompter` (the error box of an unusable network folder), the status line and the bar
    // through `progress`.
    StartupResult run(app::Prompter& prompter, app::Progress& progress);

    // The counters that name a table, in order: each is seeded from the highest value of its
    // column over the tables listed (IDANUL from the receipts and every undo table, so that a
    // number still on a receipt is never handed out again).
    struct CounterSource {
        const char* key;
        const char* column;
        std::vector<const char*> tables;
    };
    static const std::vector<CounterSource>& seededCounterSources();
    // Tables compacted at the end, with the amount the bar advances after each.
    static const std::vector<std::pair<std::string, int>>& compactedTables();

private:
    void prepareFolders(StartupResult& result);
    void chooseDataFolder(StartupResult& result, app::Prompter& prompter);
    void prepareLocalTables(sql::Database& db, StartupResult& result, app::Progress& progress);
    void recordVersion(StartupResult& result);
    void deleteOrphanRows(sql::Database& db, StartupResult& result);
    void compactAndSeed(sql::Database& db, StartupResult& result, app::Progress& progress);

    desktop::ConfigStore& config_;
    StartupOptions options_;
};

// Sets the process-wide formats: numbers with "." for decimals and "," between thousands.
// The network data folder the configuration names (SERVER) and whether it holds a complete
// database; `folder` is empty when none is named or it is the local data folder itself. A
// complete one makes the program work in network mode.
struct NetworkFolder {
    QString folder;
    bool complete = false;
};
NetworkFolder configuredNetworkFolder(const desktop::ConfigStore& config, const QString& localDataFolder);

void applyProcessFormats();

// Compacts a table: the production-index flag (byte 28) cleared, the ".mdx" file of the same name
// deleted, the records marked deleted removed. A table whose file cannot be opened is left as it
// is. Returns false when it left it.
bool compactTable(sql::Database& db, std::string_view table);

// Seeds every counter that names a table with the table's highest value + 1 (1 for an empty
// table), in the settings file of the database's folder.
std::vector<SeededCounter> seedCounters(sql::Database& db);

}  // namespace zavira::data
