/*
 * Lists or changes the settings kept in the data folder. Both modes load all settings from the
 * data folder's database and its settings file. Listing writes each held definition whose store is
 * the Ini table or the settings file. Setting one finds its definition in those two stores, lets
 * the settings object check and take the text, saves only that setting, and writes its single
 * line. Output is always CSV under the header group,key,value.
 */
#include "cli/settings_command.h"

#include "admin/settings.h"
#include "app/prompter.h"
#include "cli/output.h"
#include "data/settings_file.h"
#include "platform/sql/database.h"

#include <QString>

namespace zavira::cli {

namespace {

const std::vector<std::string> kColumns = {"group", "key", "value"};

// The settings the data folder keeps; the configuration store belongs to the program folder.
bool inDataFolder(const admin::SettingDef& d) {
    return d.store == admin::SettingStore::IniTable || d.store == admin::SettingStore::SettingsFile;
}

std::vector<sql::Value> line(const admin::Settings& settings, const admin::SettingDef& d) {
    return {d.group.toStdString(), d.key.toStdString(), settings.text(d).toStdString()};
}

// The Ini table is searched before the settings file, so a group and key found in both resolve to
// the Ini table definition.
const admin::SettingDef* findInDataFolder(const QString& group, const QString& key) {
    for (auto store : {admin::SettingStore::IniTable, admin::SettingStore::SettingsFile})
        if (const admin::SettingDef* d = admin::Settings::find(store, group, key)) return d;
    return nullptr;
}

}  // namespace

int SettingsCommand::run(const std::vector<std::string>& args, Context& ctx) {
    // "set" must be followed by exactly three words; any other first argument is a usage error.
    const bool set = !args.empty() && args[0] == "set";
    if (set && args.size() != 4) throw UsageError("set needs GROUP KEY VALUE");
    if (!set && !args.empty()) throw UsageError("unexpected argument '" + args[0] + "'");
    // A missing data folder is reported before any database is opened.
    if (!std::filesystem::is_directory(ctx.dataFolder()))
        throw std::runtime_error("there is no data folder " + ctx.dataFolder().string());

    sql::Database db(ctx.dataFolder());
    data::SettingsFile file(ctx.dataFolder());
    admin::Settings settings = admin::Settings::load(db, file);

    std::vector<std::vector<sql::Value>> rows;
    if (set) {
        const QString group = QString::fromStdString(args[1]);
        const QString key = QString::fromStdString(args[2]);
        const admin::SettingDef* d = findInDataFolder(group, key);
        // An unknown setting is reported on the error stream with exit code 1; nothing is written
        // to the output.
        if (!d) {
            ctx.err << "zavira-cli settings: Setare necunoscuta: " << args[1] << " " << args[2]
                    << "\n";
            return 1;
        }
        try {
            settings.setText(*d, QString::fromStdString(args[3]));
        } catch (const app::Refusal& refusal) {
            ctx.err << "zavira-cli settings: " << refusal.field().toStdString() << ": "
                    << refusal.text().toStdString() << "\n";
            return 1;
        }
        // Only the changed setting is saved. The printed line reads the value back through the
        // settings object, so it shows the value as the object now holds it.
        settings.saveOne(*d, db, file);
        rows.push_back(line(settings, *d));
    } else {
        for (const admin::SettingDef* d : admin::Settings::held())
            if (inDataFolder(*d)) rows.push_back(line(settings, *d));
    }
    writeCsv(ctx.out, kColumns, rows);
    return 0;
}

}  // namespace zavira::cli
