#pragma once

#include "admin/localities.h"
#include "admin/settings.h"
#include "admin/users.h"
#include "app/users_file.h"
#include "data/settings_file.h"

#include <QDialog>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTableWidget;
class QTimeEdit;
class QVBoxLayout;

namespace zavira::app {
class Prompter;
class Refusal;
}  // namespace zavira::app
namespace zavira::desktop {
class ConfigStore;
}
namespace zavira::sql {
class Database;
}

namespace zavira::admin {

class TAddZonaF;
class TFAddUser;

// "Administrator program", the administrator's window (role ADMIN only; the caller checks). A list
// of pages at the left ("   - general", "   - definirea zonelor", the heading "TAXE - Valori
// fixate" and the ten pages of fixed values), the take-over group below it, the pages at the
// right, and at the bottom "Salveaza si inchide" and "Renunt la schimbari".
//
// The window edits a copy of the settings: "Salveaza si inchide" stores it together with the
// users' list (saveAdministratorChanges); "Renunt la schimbari" and Esc drop it. The localities of
// the zones page and the folders change at once, as their buttons say. Refusals show as the
// balloon on the field, which the window brings into view.
//
// Children for tests: "ListaPagini", "Pagini", a page per AdminPage (pageWidget()), every setting's
// field named by its key ("PrimariaLab", "ERED", "G1A", "ComboBox2", "PREVIEWL", "AUTORA",
// "CALEAUTORA", "ORAAUTORA", "SERVER", "CALESALVARI"), the grids "GridUtilizatori" and "GridZone",
// the buttons "AdaugareUtilizator", "ModificareUtilizator", "StergereUtilizator",
// "CoduriClasificare", "ModeleDeListare" (its menu's entries "ModelListaPlati",
// "ModelRegistruCasa", "ModelCertificatFiscal"), "ModificareCaleServer", "StergereCaleServer",
// "ModificareCaleSalvari", "StergereCaleSalvari", "CaleRA", "AdaugaZona", "ModificaZona",
// "StergeZona", "Explicatii" (on four pages), "SalveazaSiInchide", "RenuntLaSchimbari", and the
// dialogs "TFAddUser" and "TAddZonaF".
class TForm4 : public QDialog {
    Q_OBJECT
public:
    struct Place {
        sql::Database& db;
        QString dataFolder;
        bool networkMode = false;
        desktop::ConfigStore& config;
    };

    // The window over the data folder, showing the settings given and the users of the users file
    // but the current user. Messages go to the prompter given, or else to the program's message
    // box over this window.
    TForm4(Place place, const Settings& settings, const app::CurrentUser& user,
           app::Prompter* prompter = nullptr, QWidget* parent = nullptr);
    ~TForm4() override;

    // The settings as edited so far.
    const Settings& settings() const { return settings_; }
    // "Salveaza si inchide" stored everything and closed the window.
    bool saved() const { return saved_; }
    // The network folder was connected or disconnected: the program must end now and be started
    // again.
    bool endProgramRequested() const { return endProgram_; }

    void showPage(AdminPage page);
    AdminPage currentPage() const;
    QWidget* pageWidget(AdminPage page) const;

private:
    struct PageEntry {
        AdminPage page;
        QWidget* widget;  // the page in the stack
    };

    QWidget* buildGeneralPage();
    QWidget* buildZonesPage();
    QWidget* buildTakeOverGroup();
    void addPage(AdminPage page, QWidget* content);
    QLineEdit* addSettingEdit(const SettingDef& setting, QWidget* parent);
    // A folder row: its caption, the folder shown and the buttons that change and delete it.
    struct FolderButtons {
        QString caption;
        QString name;
        QString changeName;
        QString changeHint;
        QString deleteName;
        QString deleteHint;
        void (TForm4::*change)();
        void (TForm4::*remove)();
    };
    QLineEdit* folderRow(QGridLayout* grid, const FolderButtons& buttons);
    // The buttons beside a grid, one under the other.
    struct GridButton {
        const char* caption;
        const char* name;
        void (TForm4::*slot)();
    };
    QVBoxLayout* gridButtons(QWidget* parent, std::initializer_list<GridButton> buttons);

    app::Prompter& prompter();
    const SettingDef& setting(SettingStore store, QStringView key) const;
    void showSettings();
    bool commitField(const SettingDef& setting, QLineEdit* field);
    bool commitFields();
    void refuse(const app::Refusal& refusal);
    // Runs a button's work; a refusal shows its balloon, any other failure an error box.
    template <typename Work>
    void run(Work&& work);

    void reloadUsers(const std::optional<QString>& select);
    void reloadZones(std::optional<int64_t> select);
    std::optional<QString> selectedUser() const;
    std::optional<int64_t> selectedZone() const;

    void salveazaSiInchide();
    void adaugareUtilizator();
    void modificareUtilizator();
    void stergereUtilizator();
    void adaugaZona();
    void modificaZona();
    void stergeZona();
    void modificareCaleServer();
    void stergereCaleServer();
    void modificareCaleSalvari();
    void stergereCaleSalvari();
    void caleRA();
    static void openModel(const QString& path);
    void endProgram();

    sql::Database& db_;
    QString dataFolder_;
    bool networkMode_;
    desktop::ConfigStore& config_;
    data::SettingsFile file_;
    Settings settings_;
    app::Prompter* prompter_;
    std::unique_ptr<app::Prompter> ownPrompter_;
    std::unique_ptr<UsersList> users_;
    Localities localities_;
    bool saved_ = false;
    bool endProgram_ = false;

    QListWidget* list_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::vector<PageEntry> pages_;
    std::vector<std::pair<const SettingDef*, QLineEdit*>> edits_;
    QTableWidget* usersGrid_ = nullptr;
    QTableWidget* zonesGrid_ = nullptr;
    QComboBox* defaultZone_ = nullptr;
    QComboBox* defaultRank_ = nullptr;
    std::vector<std::pair<const SettingDef*, QCheckBox*>> options_;
    QLineEdit* serverFolder_ = nullptr;
    QLineEdit* backupFolder_ = nullptr;
    QLineEdit* takeOverFolder_ = nullptr;
    QTimeEdit* takeOverTime_ = nullptr;
    TFAddUser* userDialog_ = nullptr;
    TAddZonaF* zoneDialog_ = nullptr;
};

}  // namespace zavira::admin
