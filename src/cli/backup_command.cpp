/*
 * Runs the backup and restore commands on the data folder under --home. Each takes exactly one
 * archive path and prints either a success line on out or a reason on err with exit code 1.
 */
#include "cli/backup_command.h"

#include "admin/backup.h"
#include "data/startup.h"
#include "platform/desktop/config_store.h"

namespace zavira::cli {

namespace {

const std::string& archiveArgument(const std::vector<std::string>& args) {
    // Zero or several arguments raise UsageError, which runCli prints with the usage and exit code
    // 2.
    if (args.size() != 1) throw UsageError("expected one archive file");
    return args[0];
}

// A message box text on a terminal: one line for each of its lines.
std::string lines(const QString& text) {
    QString t = text;
    // "\r\n" is replaced first, so it becomes one newline rather than two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.toStdString() + "\n";
}

}  // namespace

int BackupCommand::run(const std::vector<std::string>& args, Context& ctx) {
    const std::filesystem::path archive = archiveArgument(args);
    // A result of 0 is reported as nothing to save, with exit code 1.
    if (admin::writeArchive(ctx.dataFolder(), archive) == 0) {
        ctx.err << "Nu exista fisiere de salvat in " << ctx.dataFolder().string() << ".\n";
        return 1;
    }
    ctx.out << "Salvare incheiata cu succes !\n";
    return 0;
}

int RestoreCommand::run(const std::vector<std::string>& args, Context& ctx) {
    const std::filesystem::path archive = archiveArgument(args);
    try {
        const desktop::ConfigStore config(QString::fromStdString(ctx.home.string()));
        // Network mode comes from the configuration in the program folder. Only BackupRefusal is
        // caught here; other exceptions reach runCli.
        const bool networkMode =
            data::configuredNetworkFolder(config, QString::fromStdString(ctx.dataFolder().string())).complete;
        admin::restoreArchive(archive, ctx.dataFolder(), networkMode);
    } catch (const admin::BackupRefusal& refusal) {
        ctx.err << lines(refusal.text());
        return 1;
    }
    ctx.out << "Restaurare incheiata cu succes !\n";
    return 0;
}

}  // namespace zavira::cli
