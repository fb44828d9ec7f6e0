/*
 * Maps the main window's entries to their control names and decides which entries the current user
 * may open. Session holds the settings and the current user. logIn resets the user before reading
 * the users file, logOut drops the role and secrets, and entryEnabled and checkEntry both read the
 * role. At closing, offerClosingBackup probes the backup folder with folderTakesNewFiles, asks
 * through the Prompter, and names the archive with closingArchivePath.
 */
#include "app/session.h"

#include "app/text_rules.h"
#include "app/version.h"
#include "platform/desktop/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <utility>

namespace zavira::app {

namespace {

struct EntryInfo {
    MainEntry entry;
    const char* name;
};

// The rows follow the enum's order, because allMainEntries copies them in sequence. An entry
// without a row gets an empty name from entryName.
constexpr EntryInfo kEntries[] = {
    {MainEntry::Incasari, "Incasari"},
    {MainEntry::CashBook, "RegistruDeCasa"},
    {MainEntry::Households, "Gospodarii"},
    {MainEntry::Administration, "Administrare"},
    {MainEntry::Backup, "SalvareRestaurare"},
    {MainEntry::TakeOverRa2010, "RegistruAgricol2010"},
    {MainEntry::TakeOverRa2009, "RegistruAgricol2009"},
    {MainEntry::ModelNotice, "ModelInstiintare"},
    {MainEntry::ModelSummons, "ModelSomatie"},
    {MainEntry::ModelEnforcementTitle, "ModelExecutoriu"},
    {MainEntry::ModelFiscalCertificate, "ModelCertificatFiscal"},
    {MainEntry::ModelGarnishmentAddress, "ModelAdresaPoprire"},
    {MainEntry::ModelGarnishmentAnnex, "ModelAferentPoprire"},
    {MainEntry::ModelDebtConfirmation, "ModelConfirmareDebite"},
    {MainEntry::MyAccount, "ContulMeu"},
    {MainEntry::VerifyDatabase, "VerificareBaze"},
    {MainEntry::PaymentNotices, "InstiintariDePlata"},
    {MainEntry::Summons, "SomatiiDePlata"},
    {MainEntry::EnforcementTitles, "TitluriExecutorii"},
    {MainEntry::GarnishmentAddress, "AdresaPoprire"},
    {MainEntry::GarnishmentAnnex, "AferentPoprire"},
    {MainEntry::DebtConfirmations, "ConfirmareDebite"},
    {MainEntry::RollRegisterPrint, "RegistrulDeRolDirect"},
    {MainEntry::RollRegisterExcel, "RegistrulDeRolExcel"},
    {MainEntry::MatricolLand, "MatricolTerenuri"},
    {MainEntry::MatricolDwellings, "MatricolLocuinte"},
    {MainEntry::MatricolVehicles, "MatricolAuto"},
    {MainEntry::MatricolCumulated, "MatricolCumulat"},
    {MainEntry::MatricolFireGuard, "MatricolPsiPaza"},
    {MainEntry::ArrearsList, "ListaRamasite"},
    {MainEntry::AdvancePaymentsList, "ListaPlusuri"},
    {MainEntry::ToCollectDetailed, "ListaDeIncasatDetaliata"},
    {MainEntry::ToCollectSummary, "ListaDeIncasatRezumat"},
    {MainEntry::CollectionDegree, "GradulDeColectare"},
    {MainEntry::DispatchDetailed, "BorderouDetaliat"},
    {MainEntry::DispatchSummary, "CentralizatorBorderouri"},
    {MainEntry::CompensationSummary, "CentralizatorCompensari"},
    {MainEntry::VehicleList, "ListaAuto"},
    {MainEntry::TaxableBuildings, "TabelCladiri"},
    {MainEntry::LandEntriesExits, "TerenuriIntrariIesiri"},
    {MainEntry::VehiclesOver12t, "ListaAutoPeste12t"},
    {MainEntry::CancelledReceipts, "ChitanteAnulate"},
};

const QString kProbeFileName = QStringLiteral("Test.txt");

// The backup folder setting switched off: "-" or nothing.
bool backupSwitchedOff(const QString& folder) {
    const QString trimmed = folder.trimmed();
    return trimmed.isEmpty() || trimmed == u"-";
}

}  // namespace

const std::vector<MainEntry>& allMainEntries() {
    // The list is built from the table once, on the first call, and every later call returns the
    // same vector.
    static const std::vector<MainEntry> entries = [] {
        std::vector<MainEntry> list;
        for (const EntryInfo& info : kEntries)
            list.push_back(info.entry);
        return list;
    }();
    return entries;
}

QString entryName(MainEntry entry) {
    // The search is linear over the table's rows.
    for (const EntryInfo& info : kEntries)
        if (info.entry == entry) return QString::fromLatin1(info.name);
    return QString();
}

bool isAdminOnly(MainEntry entry) {
    return entry == MainEntry::TakeOverRa2010 || entry == MainEntry::TakeOverRa2009 ||
           entry == MainEntry::VerifyDatabase;
}

std::filesystem::path closingArchivePath(const std::filesystem::path& folder, const QDate& day) {
    // A day's first archive is "<day>_0.zvr"; when that exists the loop tries "_1", "_2" and so
    // on.
    const std::string stem = day.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    for (int n = 0;; ++n) {
        std::filesystem::path archive = folder / (stem + "_" + std::to_string(n) + ".zvr");
        std::error_code error;  // a folder that cannot be looked into fails at the writing
        // The error_code overload reports a failed lookup as false instead of throwing, so an
        // unreadable folder yields the "_0" name.
        if (!std::filesystem::exists(archive, error)) return archive;
    }
}

bool folderTakesNewFiles(const std::filesystem::path& folder) {
    const QDir dir(QString::fromStdString(folder.string()));
    if (!dir.exists()) return false;
    QFile probe(dir.filePath(kProbeFileName));
    // NewOnly fails when the file already exists, so an existing "Test.txt" is never truncated.
    // The result is whether the probe could be removed again.
    if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        probe.close();
        return probe.remove();
    }
    // Somebody's own "Test.txt" is not ours to overwrite or delete.
    if (!probe.exists()) return false;
    // QTemporaryFile replaces XXXXXX with unique characters and deletes its file when "other" goes
    // out of scope.
    QTemporaryFile other(dir.filePath(QStringLiteral("Test_XXXXXX.txt")));
    return other.open();
}

Session::Session(SessionSettings settings) : settings_(std::move(settings)) {}

QString Session::usersFile() const {
    return usersFilePath(QString::fromStdString(settings_.dataFolder.string()));
}

QString Session::caption() const {
    return loggedIn() ? versionTitle() + QStringLiteral("  >> ") + user_.name : versionTitle();
}

LoginResult Session::logIn(QStringView name, QStringView password) {
    // The user is cleared first, so if app::logIn throws, the session is left with nobody logged
    // in.
    user_ = CurrentUser{};
    LoginResult result = app::logIn(usersFile(), name, password, settings_.initialPassword);
    user_ = result.user;
    return result;
}

void Session::logOut() {
    // The name stays, but caption() checks loggedIn(), so it is no longer shown.
    user_.role = Role::Unknown;
    user_.password.clear();
    user_.identityCard.clear();
    user_.record = UserRecord{};
}

AccountChange Session::changeAccount(QStringView newPassword, QStringView repeatedPassword,
                                     QStringView identityCard) {
    // The user given is the one from the login, with the password typed then. The identity card is
    // normalised like other typed text.
    return app::changeAccount(usersFile(), user_, newPassword, repeatedPassword,
                              normaliseText(identityCard), settings_.initialPassword);
}

bool Session::entryEnabled(MainEntry entry) const {
    if (!loggedIn()) return false;
    return !isAdminOnly(entry) || role() == Role::Admin;
}

void Session::checkEntry(MainEntry entry) const {
    // isAdminOnly does not list Administration, so it stays enabled for every role and is refused
    // only here.
    const bool refused =
        !entryEnabled(entry) || (entry == MainEntry::Administration && role() != Role::Admin);
    if (refused) throw Refusal(entryName(entry), kNotYourBusinessText);
}

std::optional<std::filesystem::path> Session::lastYearDataFolder() const {
    // The offer applies only to ADMIN on an empty register.
    if (role() != Role::Admin || !settings_.emptyRegister) return std::nullopt;
    const QString folder = settings_.previousProgramFolder.trimmed();
    if (folder.isEmpty()) return std::nullopt;
    const QFileInfo data(QDir(folder), QStringLiteral("Data"));
    // The configured folder and its "Data" subfolder must both be directories.
    if (!QFileInfo(folder).isDir() || !data.isDir()) return std::nullopt;
    return std::filesystem::path(data.filePath().toStdString());
}

std::optional<std::filesystem::path> Session::offerClosingBackup(
    Prompter& prompter, const WriteBackup& writeBackup) const {
    // The cheap checks come first. The folder is probed before the question, so the user is never
    // asked about a folder that cannot take the archive.
    if (settings_.networkMode || !writeBackup || backupSwitchedOff(settings_.backupFolder))
        return std::nullopt;
    const std::filesystem::path folder(settings_.backupFolder.trimmed().toStdString());
    if (!folderTakesNewFiles(folder)) return std::nullopt;
    if (!prompter.confirm(kClosingBackupTitle, kClosingBackupQuestion)) return std::nullopt;
    const std::filesystem::path archive = closingArchivePath(folder, desktop::Clock::today());
    writeBackup(archive);
    // The path is returned only after writeBackup has returned normally.
    return archive;
}

}  // namespace zavira::app
