/*
 * Runs the program's start-up. It sets the number format, prepares the program, temporary and
 * local data folders, and switches to the configured network folder when that folder holds all the
 * required tables. It then opens the database there. In local mode it creates missing tables,
 * compacts Datorii and runs the layout upgrades. It records the version, loads settings through
 * the supplied callback and collects the localities. In local mode it also deletes rows naming
 * unknown localities, compacts the listed tables and reseeds the ID counters. An error up to the
 * loading text goes into failure, and no database is returned. Errors from compaction and seeding
 * go into lateFailure, and the database is still returned.
 */
#include "data/startup.h"

#include "admin/budget_codes.h"
#include "admin/settings_catalog.h"
#include "admin/settings_table.h"
#include "app/embedded_files.h"
#include "app/version.h"
#include "data/localities.h"
#include "data/schema_upgrades.h"
#include "data/settings_file.h"
#include "data/table_creation.h"
#include "data/tables.h"
#include "platform/dbf/field.h"
#include "platform/dbf/schema.h"
#include "platform/desktop/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace zavira::data {

namespace {

namespace fs = std::filesystem;

fs::path fsPath(const QString& path) {
    // The path is converted through UTF-16 in both directions, so folder names outside the local
    // code page keep their characters.
    return fs::path(path.toStdU16String());
}

QString qpath(const fs::path& path) {
    return QString::fromStdU16String(path.u16string());
}

// The tables whose rows name a taxpayer by locality and roll number.
const char* const kRowsWithLocality[] = {"Chitante", "Datorii", "SoldCalc"};

// The table that gets the warm taxpayer index between the compactions.
constexpr const char* kIndexedTable = "Datorii";
// The warm-up lookup on kIndexedTable runs right after this table is compacted in compactAndSeed.
constexpr const char* kIndexAfter = "Pag8";

// A value of Ini.dbf, or its default from the catalogue when the row is missing or blank.
QString storedIniValue(sql::Database& db, QStringView group, const QString& key) {
    // FORMA holds the group and NUME the key. A blank stored value counts as missing and falls
    // back to the catalogue default, or to "" when the catalogue has no such setting.
    const auto row = db.queryOne("SELECT VALOARE FROM Ini WHERE FORMA = ? AND NUME = ? LIMIT 1",
                                 {sql::text(group.toString()), sql::text(key)});
    const QString stored = row ? row->qtext("VALOARE").trimmed() : QString();
    if (!stored.isEmpty()) return stored;
    const admin::SettingDef* def = admin::findSetting(admin::SettingStore::IniTable, group, key);
    return def ? def->defaultText : QString();
}

bool sameFolder(const QString& a, const QString& b) {
    // canonicalFilePath is empty for a path that does not exist, so a missing folder never matches
    // anything, not even itself.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void makeFolder(const QString& path) {
    std::error_code error;
    // create_directories reports no error when the folder already exists. The isDir check catches
    // a plain file of that name, and the message then says so.
    fs::create_directories(fsPath(path), error);
    if (error || !QFileInfo(path).isDir()) {
        throw std::runtime_error(
            QStringLiteral("Nu pot crea directorul %1: %2")
                .arg(QDir::toNativeSeparators(path),
                     QString::fromStdString(error ? error.message()
                                                  : "exista un fisier cu acest nume"))
                .toStdString());
    }
}

}  // namespace

QString serverErrorText(const QString& folder) {
    return QStringLiteral(
               "Baza de date %1\rNU este accesibila sau este incompleta!\r"
               "Verificati conexiunea si baza si reporniti programul!")
        .arg(QDir::toNativeSeparators(folder));
}

void applyProcessFormats() {
    // The C locale is set for the whole process, so numbers use '.' as the decimal point whatever
    // the system locale is.
    QLocale formats = QLocale::c();
    formats.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(formats);
}

const std::vector<StartupSequence::CounterSource>& StartupSequence::seededCounterSources() {
    // Each entry gives the settings key, the ID column and the tables scanned. IDANUL takes the
    // highest value across four tables, Chitante among them.
    static const std::vector<CounterSource> sources = {
        {"IDGOS", "IDGOS", {"Gospodar"}},
        {"IDDAT", "IDDAT", {"Datorii"}},
        {"IDRES", "IDRES", {"SoldCalc"}},
        {"IDDEB", "IDDEB", {"Debit"}},
        {"IDCHIT", "IDCHIT", {"Chitante"}},
        {"IDRC", "IDRC", {"RegCasa"}},
        {"IDANUL", "IDANUL", {"UndelDat", "UndelSold", "UndelDebit", "Chitante"}},
        {"IDCOD", "IDCOD", {"CODCL"}},
        {"IDCONF", "IDCONF", {"Confirm"}},
        {"IDDETA", "IDDETA", {"AutoDet"}},
    };
    return sources;
}

const std::vector<std::pair<std::string, int>>& StartupSequence::compactedTables() {
    // The numbers are progress steps added after each table. They add up to 65 for the full list.
    static const std::vector<std::pair<std::string, int>> tables = {
        {"DefZone", 2},   {"Gospodar", 5}, {"Pag1", 5},     {"Pag2", 5},
        {"Pag4", 5},      {"Pag5", 5},     {"Pag6", 5},     {"Pag7", 5},
        {"Pag8", 5},      {"SoldCalc", 5}, {"Chitante", 5}, {"UndelDat", 3},
        {"UndelSold", 2}, {"CODCL", 3},    {"ChitAnul", 2}, {"Confirm", 3},
    };
    return tables;
}

bool compactTable(sql::Database& db, std::string_view table) {
    const fs::path file = db.tableFile(table);
    // A table without a file, or one whose flag cannot be cleared, returns false before its index
    // is touched.
    if (file.empty()) return false;
    try {
        dbf::clearProductionIndexFlag(file);
    } catch (const std::exception&) {
        return false;
    }
    // The index file is matched by name without regard to case, so "datorii.dbf" finds
    // "DATORII.MDX" or "Datorii.mdx". If the folder cannot be listed, the loop runs no times and
    // the pack still happens.
    const std::string index = dbf::upper(file.stem().string() + ".mdx");
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        if (dbf::upper(entry.path().filename().string()) != index) continue;
        std::error_code removeError;
        fs::remove(entry.path(), removeError);
        if (removeError) {
            throw std::runtime_error("Cannot delete " + entry.path().string() + ": " +
                                     removeError.message());
        }
    }
    db.packTable(table);
    return true;
}

std::vector<SeededCounter> seedCounters(sql::Database& db) {
    SettingsFile settings(db.dataFolder());
    std::vector<SeededCounter> seeded;
    for (const auto& source : StartupSequence::seededCounterSources()) {
        int64_t highest = 0;
        for (const char* table : source.tables) {
            // MAX over an empty table gives NULL, which matches neither branch, so highest stays
            // as it was. A double is truncated. Example: a highest IDDEB of 117 seeds 118, and a
            // source whose tables are all empty seeds 1.
            const sql::Value v = db.scalar("SELECT MAX(" + std::string(source.column) + ") FROM " +
                                           std::string(table));
            if (const auto* n = std::get_if<int64_t>(&v)) highest = std::max(highest, *n);
            if (const auto* d = std::get_if<double>(&v))
                highest = std::max(highest, static_cast<int64_t>(*d));
        }
        seeded.push_back({QString::fromLatin1(source.key), highest + 1});
    }
    std::vector<std::pair<QString, QString>> values;
    for (const auto& counter : seeded) values.emplace_back(counter.key, QString::number(counter.value));
    // All counters are written in one locked change of the server section.
    settings.writeAll(admin::kSectionServer.toString(), values);
    return seeded;
}

StartupSequence::StartupSequence(desktop::ConfigStore& config, StartupOptions options)
    : config_(config), options_(std::move(options)) {}

StartupResult StartupSequence::run(app::Prompter& prompter, app::Progress& progress) {
    StartupResult result;
    std::shared_ptr<sql::Database> db;
    try {
        applyProcessFormats();
        prepareFolders(result);
        chooseDataFolder(result, prompter);
        // dataFolder is the network folder only when chooseDataFolder accepted it; otherwise it is
        // the local data folder.
        db = std::make_shared<sql::Database>(fsPath(result.dataFolder));
        if (!result.networkMode) prepareLocalTables(*db, result, progress);
        recordVersion(result);
        if (options_.loadSettings) options_.loadSettings(*db);
        result.localities = knownLocalities(*db);
        if (!result.networkMode) {
            writeLocalitiesFile(db->dataFolder(), result.localities);
            deleteOrphanRows(*db, result);
        }
        progress.setText(kStatusLoading);
    } catch (const std::exception& e) {
        result.failure = QString::fromStdString(e.what());
        return result;
    }
    // This runs outside the try, so its errors never discard the opened database. compactAndSeed
    // catches its own errors.
    if (!result.networkMode) compactAndSeed(*db, result, progress);
    result.database = std::move(db);
    return result;
}

void StartupSequence::prepareFolders(StartupResult& result) {
    if (options_.programFolder.isEmpty())
        throw std::runtime_error("Directorul programului nu este cunoscut");
    result.programFolder = desktop::withoutTrailingSeparator(options_.programFolder);
    result.temporaryFolder = options_.temporaryFolder;
    if (!result.temporaryFolder.isEmpty()) desktop::createPrivateFolder(result.temporaryFolder);
    result.localDataFolder = desktop::localDataFolder(result.programFolder);
    result.dataFolder = result.localDataFolder;
    makeFolder(result.localDataFolder);
}

NetworkFolder configuredNetworkFolder(const desktop::ConfigStore& config, const QString& localDataFolder) {
    NetworkFolder network;
    const QString server =
        desktop::withoutTrailingSeparator(config.value(desktop::ConfigStore::kServer).trimmed());
    // No configured server, or a server path that resolves to the local data folder, leaves the
    // result empty and keeps local mode.
    if (server.isEmpty() || sameFolder(server, localDataFolder)) return network;
    network.folder = server;
    const fs::path folder = fsPath(server);
    network.complete = QFileInfo(server).isDir();
    for (const std::string& file : requiredNetworkTables()) {
        // complete stays true only while every required table is found, and the first missing
        // table stops the search.
        if (!network.complete) break;
        network.complete = !dbf::findTableFile(folder, fs::path(file).stem().string()).empty();
    }
    return network;
}

void StartupSequence::chooseDataFolder(StartupResult& result, app::Prompter& prompter) {
    if (!options_.allowNetwork) return;
    const NetworkFolder network = configuredNetworkFolder(config_, result.localDataFolder);
    if (network.folder.isEmpty()) return;
    // An incomplete network folder is reported, and start-up then continues on the local folder.
    if (!network.complete) {
        prompter.error(kServerErrorTitle, serverErrorText(network.folder));
        return;
    }
    result.networkMode = true;
    result.networkFolder = network.folder;
    result.dataFolder = network.folder;
}

void StartupSequence::prepareLocalTables(sql::Database& db, StartupResult& result,
                                         app::Progress& progress) {
    SettingsFile settings(db.dataFolder());
    if (admin::createSettingsTableIfMissing(db)) result.createdFiles << QStringLiteral("Ini.dbf");
    if (admin::createClassificationCodesIfMissing(db, settings))
        result.createdFiles << QStringLiteral("CODCL.dbf");
    for (const fs::path& file : app::copyMissingTemplates(db.dataFolder()))
        result.createdFiles << qpath(file.filename());
    for (const TableDef& def : dataTables()) {
        // Ini and CODCL were already created above by their own functions.
        if (def.name == "Ini" || def.name == "CODCL") continue;
        if (createTableIfMissing(db, def.name))
            result.createdFiles << QString::fromStdString(def.file);
    }

    // Datorii is compacted before the upgrades run. The result is ignored, so a missing file
    // passes silently.
    compactTable(db, "Datorii");

    // The Form4 zone and rank, or their catalogue defaults, fill the annex that the upgrades add
    // to old page-2 tables.
    const QString zone = storedIniValue(db, admin::kGroupForm4, QStringLiteral("ComboBox2"));
    const QString rank = storedIniValue(db, admin::kGroupForm4, QStringLiteral("ComboBox3"));
    const UpgradeReport upgrades = runSchemaUpgrades(db, &progress, zone, rank);
    result.emptyRegister = upgrades.emptyRegister;
    result.conversions = upgrades.conversions;
}

void StartupSequence::recordVersion(StartupResult& result) {
    // Folder and version are written only when the stored version differs from this build's title.
    if (config_.value(desktop::ConfigStore::kVer) == app::versionTitle()) return;
    config_.setValue(desktop::ConfigStore::kCale, result.programFolder);
    config_.setValue(desktop::ConfigStore::kVer, app::versionTitle());
}

void StartupSequence::deleteOrphanRows(sql::Database& db, StartupResult& result) {
    sql::Transaction transaction(db);
    // The locality list goes into a temporary table so that one NOT IN query can test each table.
    // IF NOT EXISTS plus the DELETE clear any leftover table on the same connection.
    db.exec("CREATE TEMP TABLE IF NOT EXISTS known_localities (name TEXT PRIMARY KEY)");
    db.exec("DELETE FROM temp.known_localities");
    for (const QString& locality : result.localities)
        db.exec("INSERT OR IGNORE INTO temp.known_localities (name) VALUES (?)",
                {sql::text(locality)});
    for (const char* table : kRowsWithLocality) {
        const int64_t deleted =
            db.exec("DELETE FROM " + std::string(table) +
                    " WHERE SATUL <> '' AND ROL <> '' AND SATUL NOT IN (SELECT name FROM "
                    "temp.known_localities)");
        // Only tables that lost rows are listed in orphanRows.
        if (deleted > 0) result.orphanRows.push_back({QString::fromLatin1(table), deleted});
    }
    db.exec("DROP TABLE temp.known_localities");
    transaction.commit();
}

void StartupSequence::compactAndSeed(sql::Database& db, StartupResult& result,
                                     app::Progress& progress) {
    int position = 0;
    try {
        for (const auto& [table, amount] : compactedTables()) {
            // The false result of compactTable is ignored. A thrown error stops the remaining
            // compactions and progress steps, but seeding still runs.
            compactTable(db, table);
            position += amount;
            progress.setPosition(position);
            if (table == kIndexAfter) {
                // The engine builds a table's index on first use; a lookup now builds the
                // taxpayer index of the debt lines before the first window needs it.
                try {
                    // The ID value 0 only drives the lookup, and the row it finds is discarded.
                    db.scalar("SELECT IDDAT FROM " + std::string(kIndexedTable) +
                                  " WHERE IDGOS = ? LIMIT 1",
                              {int64_t{0}});
                } catch (const std::exception&) {
                    // Only a head start; the first real lookup builds it anyway.
                }
            }
        }
    } catch (const std::exception& e) {
        result.lateFailure = QString::fromStdString(e.what());
    }
    // Counters are repaired even when a compaction failed.
    try {
        result.seededCounters = seedCounters(db);
    } catch (const std::exception& e) {
        // A '\r' separates a compaction error from a seeding error in the same text.
        if (!result.lateFailure.isEmpty()) result.lateFailure += QLatin1Char('\r');
        result.lateFailure += QString::fromStdString(e.what());
    }
}

}  // namespace zavira::data
