#pragma once

#include "app/prompter.h"
#include "app/users_file.h"
#include "app/version.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace zavira::app {

// The entries of the main window that open something: its buttons and the entries of its two
// menus ("Utilitare", "Liste si Formulare"), in the order they are shown. The buttons that only
// open a menu, and "Iesire", are the window's own and not listed.
enum class MainEntry {
    // Buttons
    Incasari,        // "Incasari" (also F1): collection window
    CashBook,        // "Registru de Casa"
    Households,      // "Gospodarii -Roluri-"
    Administration,  // "Administrare": ADMIN only, the others get a balloon
    // Utilitare
    Backup,                   // "Salvare - Restaurare Baza de date"
    TakeOverRa2010,           // "Preluare date din Reg.Agricol" > "Registru Agricol 2010-2014"
    TakeOverRa2009,           // "Preluare date din Reg.Agricol" > "Registru Agricol 2009"
    ModelNotice,              // "Modele listare - Retusare" > Instiintare.rtf
    ModelSummons,             // Somatie.rtf
    ModelEnforcementTitle,    // Executoriu.rtf
    ModelFiscalCertificate,   // CFiscal2.rtf
    ModelGarnishmentAddress,  // AIP.rtf
    ModelGarnishmentAnnex,    // Aferent.rtf
    ModelDebtConfirmation,    // ConfirmareD.rtf
    MyAccount,                // "Contul meu"
    VerifyDatabase,           // "Verificare baze"
    // Liste si Formulare (also F2)
    PaymentNotices,       // "Instiintari de plata"
    Summons,              // "Somatii de plata"
    EnforcementTitles,    // "Titluri executorii"
    GarnishmentAddress,   // "Infiintare Poprire" > "Adresa de infiintare poprire"
    GarnishmentAnnex,     // "Infiintare Poprire" > "Aferent adresei de infiintare poprire"
    DebtConfirmations,    // "Confirmare de primire debite"
    RollRegisterPrint,    // "Registrul de ROL" > "Listare directa"
    RollRegisterExcel,    // "Registrul de ROL" > "Export in Excel"
    MatricolLand,         // "Registrul Matricol" > "Terenuri"
    MatricolDwellings,    // "Registrul Matricol" > "Locuinte - Anexe"
    MatricolVehicles,     // "Registrul Matricol" > "Mijloace de transport"
    MatricolCumulated,    // "Registrul Matricol" > "Cumulat"
    MatricolFireGuard,    // "Registrul Matricol" > "PSI / Paza"
    ArrearsList,          // "Lista cu Ramasite / Plusuri" > "Lista cu Ramasite"
    AdvancePaymentsList,  // "Lista cu Ramasite / Plusuri" > "Lista cu Plusuri"
    ToCollectDetailed,    // "Lista de incasat" > "Detaliata"
    ToCollectSummary,     // "Lista de incasat" > "Rezumat"
    CollectionDegree,     // "Lista de incasat" > "Gradul de colectare impozite"
    DispatchDetailed,     // "Borderouri Debite" > "Borderou detaliat"
    DispatchSummary,      // "Borderouri Debite" > "Centralizator Borderouri"
    CompensationSummary,  // "Centralizator compensari"
    VehicleList,          // "Lista Auto"
    TaxableBuildings,     // "Alte Centralizatoare" > "Tabel Cladiri impozabile"
    LandEntriesExits,     // "Alte Centralizatoare" > "Terenuri Intrari-Iesiri"
    VehiclesOver12t,      // "Alte Centralizatoare" > "Lista Auto peste 12t - C.J."
    CancelledReceipts,    // "Chitante anulate"
};

// Every entry, in the order above.
const std::vector<MainEntry>& allMainEntries();

// The object name of the entry's button or menu entry ("Incasari", "Administrare",
// "VerificareBaze", ...): the field a refusal of the entry points at.
QString entryName(MainEntry entry);

// Entries for role ADMIN only, shown disabled to the other roles: the two take-overs from the
// agricultural register and the database verification.
bool isAdminOnly(MainEntry entry);

inline const QString kNotYourBusinessText = QStringLiteral("Nu aveti treaba aici.");

// What the session needs of the running program; the start-up sequence fills it in.
struct SessionSettings {
    std::filesystem::path dataFolder;  // the data folder in use; the users file lives there
    bool networkMode = false;          // the data folder is on another computer
    // CALESALVARI: the folder of the automatic backup at closing; "-" or empty switches it off.
    QString backupFolder;
    // PAROLAINITIALA: the password of the "ADMIN" record written when the users file is missing.
    QString initialPassword;
    // The register held no taxpayer at start-up.
    bool emptyRegister = false;
    // The previous edition's program folder, as its configuration names it (may be blank).
    QString previousProgramFolder;
};

// The automatic backup at closing writes the backup archive of the data folder to this file.
using WriteBackup = std::function<void(const std::filesystem::path& archive)>;

inline const QString kClosingBackupTitle = QStringLiteral("Salvare Automata");
inline const QString kClosingBackupQuestion =
    QStringLiteral("Doriti sa facem o copie la datele de azi?");

// The automatic backup's archive: folder / "dd.MM.yyyy_n.zvr", with the smallest n from 0 for which
// no such file exists.
std::filesystem::path closingArchivePath(const std::filesystem::path& folder, const QDate& day);

// Whether a new file can be written in the folder: "Test.txt" is created there and deleted again.
// A "Test.txt" already there is left as it is; a private file of another name is tried instead.
bool folderTakesNewFiles(const std::filesystem::path& folder);

// The import of last year's data offered at the first login on an empty register.
inline const QString kLastYearImportTitle = QStringLiteral("Import date %1").arg(kFiscalYear - 1);
inline const QString kLastYearImportQuestion =
    QStringLiteral("Doriti importarea datelor din anul %1?").arg(kFiscalYear - 1);
inline const QString kLastYearImportDoneText =
    QStringLiteral("Importul s-a incheiat cu succes!\rPorniti programul din nou!");

// The current user of the running program and what the user may do.
class Session {
public:
    explicit Session(SessionSettings settings);

    const SessionSettings& settings() const { return settings_; }
    // The administrator window changed the automatic-backup folder: the closing backup uses the
    // new one.
    void setBackupFolder(const QString& folder) { settings_.backupFolder = folder; }
    const CurrentUser& user() const { return user_; }
    Role role() const { return user_.role; }
    bool loggedIn() const { return user_.role != Role::Unknown; }

    // The main window's caption: the version title, followed by "  >> " and the user's name while
    // somebody is logged in.
    QString caption() const;

    // "START": the user typed becomes the current user (see app::logIn: the first login creates
    // the users file). Role Unknown afterwards means the login failed; nothing is shown for it.
    // Throws UsersFileError when the users file cannot be read or written.
    LoginResult logIn(QStringView name, QStringView password);

    // "Iesire": nobody is logged in any more; the password typed at login is forgotten.
    void logOut();

    // "Memoreaza" of the account window (see app::changeAccount); the identity card is stored as
    // typed text is (trimmed, single spaces). The current user keeps the password and identity
    // card of the login until the next one, so a second change in the same login is NotFound.
    AccountChange changeAccount(QStringView newPassword, QStringView repeatedPassword,
                                QStringView identityCard);

    // Whether the entry is usable by the current user: nothing while nobody is logged in, the
    // entries for ADMIN only for role ADMIN, everything else for every user.
    bool entryEnabled(MainEntry entry) const;
    // Refuses (app::Refusal on the entry's control, "Nu aveti treaba aici.") an entry that the
    // current user may not open: "Administrare" for every role but ADMIN, and any entry that is
    // not enabled.
    void checkEntry(MainEntry entry) const;

    // The previous edition's data folder whose import the first login offers: only for ADMIN, on
    // an empty register, when the previous program folder is set and holds a "Data" folder.
    std::optional<std::filesystem::path> lastYearDataFolder() const;

    // Closing the program: on the computer that holds the data, with an automatic-backup folder
    // set and taking new files, and a way to write the backup, asks kClosingBackupQuestion (DA/NU,
    // titled kClosingBackupTitle); on "DA" writes the archive closingArchivePath(folder, today).
    // Returns the archive written, if any. A failure of the writing propagates.
    std::optional<std::filesystem::path> offerClosingBackup(Prompter& prompter,
                                                            const WriteBackup& writeBackup) const;

private:
    QString usersFile() const;

    SessionSettings settings_;
    CurrentUser user_;
};

}  // namespace zavira::app
