#pragma once

#include "app/session.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zavira::app {

class TForm5;

// The main window: a strip along the top of the screen, as wide as the screen, with the login
// panel and, once a user is logged in, the row of main buttons with the menus "Liste si
// Formulare" and "Utilitare". Every other window is opened from here.
//
// Entries: each MainEntry is a button or menu entry whose object name is entryName(entry). What an
// entry opens is connected once, at start-up, with connectEntry(); an entry with nothing connected
// is shown disabled, as are the entries that the current role may not use. "Contul meu" is the
// window's own (TForm5).
//
// Keys: Esc and F12 close the program (through the closing backup), F1 clicks "Incasari" and F2
// "Liste si Formulare" while the buttons are shown; Enter in "Numele" moves to "Parola", Enter in
// "Parola" clicks "START".
//
// Other children for tests: "PanouLogin", "Numele", "Parola", "START", "PanouButoane",
// "ListeSiFormulare", "Utilitare", "Iesire", the menus "MeniuListe" and "MeniuUtilitare",
// "StatusText", "Data".
class TForm3 : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    // Runs the import of last year's data from the previous edition's data folder, after asking
    // for its choices; false when those were cancelled.
    using LastYearImport = std::function<bool(const std::filesystem::path& previousDataFolder)>;

    static constexpr int kFieldLength = 32;

    // The window's messages and balloons go to the prompter given, or else to the program's
    // message box and balloon over this window.
    explicit TForm3(Session& session, Prompter* prompter = nullptr, QWidget* parent = nullptr);
    ~TForm3() override;

    // What the entry opens from now on; the entry is enabled for the roles that may use it.
    void connectEntry(MainEntry entry, Action action);
    bool isConnected(MainEntry entry) const;

    // The automatic backup offered at closing writes the archive through this; without it nothing
    // is offered.
    void setWriteBackup(WriteBackup writeBackup);

    // The import offered at the first login on an empty register (see
    // Session::lastYearDataFolder); without it nothing is offered.
    void setLastYearImport(LastYearImport import);

    Session& session() { return session_; }
    TForm5& accountWindow() { return *account_; }
    QMenu* listsMenu() const { return listsMenu_; }
    QMenu* utilitiesMenu() const { return utilitiesMenu_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct EntryControls {
        QPushButton* button = nullptr;
        QAction* action = nullptr;
    };

    Prompter& prompter();
    void buildLoginPanel(QWidget* panel);
    void buildButtonPanel(QWidget* panel);
    QPushButton* addButton(QWidget* panel, const QString& caption, const QString& name,
                           const QString& hint);
    void buildMenus();
    void popUpBelow(QMenu* menu, QPushButton* button);
    void dockToScreenTop();

    void start();
    void logOut();
    void showLoggedIn(bool loggedIn);
    bool offerLastYearImport();
    void runEntry(MainEntry entry);
    void refreshEntries();
    void endProgram();
    void clickIfShown(QPushButton* button);

    Session& session_;
    Prompter* prompter_;
    std::unique_ptr<Prompter> ownPrompter_;
    WriteBackup writeBackup_;
    LastYearImport lastYearImport_;
    std::map<MainEntry, Action> actions_;
    std::map<MainEntry, EntryControls> controls_;
    bool ending_ = false;

    QWidget* loginPanel_ = nullptr;
    QWidget* buttonPanel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* incasari_ = nullptr;
    QPushButton* lists_ = nullptr;
    QPushButton* utilities_ = nullptr;
    QMenu* listsMenu_ = nullptr;
    QMenu* utilitiesMenu_ = nullptr;
    QLabel* date_ = nullptr;
    TForm5* account_ = nullptr;
};

}  // namespace zavira::app
