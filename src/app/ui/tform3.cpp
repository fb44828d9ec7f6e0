/*
 * Builds and runs the main strip window. The constructor lays out the login panel and the button
 * panel side by side, builds the two pop-up menus from static tables, and records each entry's
 * button or menu action in controls_, keyed by MainEntry. connectEntry fills actions_, and
 * refreshEntries enables a control only when its entry has an action and the session allows it.
 * start logs in through the session, may offer last year's import, and swaps the login panel for
 * the buttons; logOut swaps them back. Every button and menu action goes through runEntry, and
 * closing offers a backup unless endProgram set ending_.
 */
#include "app/ui/tform3.h"

#include "app/text_rules.h"
#include "app/ui/key_conventions.h"
#include "app/ui/text_fields.h"
#include "app/ui/tform5.h"
#include "app/ui/ui_prompter.h"
#include "app/version.h"
#include "platform/desktop/clock.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <variant>
#include <vector>

namespace zavira::app {

namespace {

// Height of the strip in pixels; dockToScreenTop gives the window this height and the full
// available width.
constexpr int kStripHeight = 96;
// Title of the error boxes for login failures and for failures inside an entry.
const QString kFailureTitle = QStringLiteral("Zavira");

// A menu line: an entry, or a sub-menu of entries.
struct MenuItem {
    // Read with QString::fromLatin1 in buildMenus, so only Latin-1 characters show as written.
    const char* caption;
    // The entry the action runs; entryName of it also becomes the action's object name.
    MainEntry entry;
};
// One level deep only: buildMenus adds its items straight into a child menu, so a SubMenu cannot
// hold another SubMenu.
struct SubMenu {
    const char* caption;
    std::vector<MenuItem> items;
};
using MenuLine = std::variant<MenuItem, SubMenu>;

// Lines of the "Utilitare" menu in display order, built once on the first call and shared by every
// later call.
const std::vector<MenuLine>& utilitiesLines() {
    static const std::vector<MenuLine> lines = {
        MenuItem{"Salvare - Restaurare Baza de date", MainEntry::Backup},
        SubMenu{"Preluare date din Reg.Agricol",
                {{"Registru Agricol 2010-2014", MainEntry::TakeOverRa2010},
                 {"Registru Agricol 2009", MainEntry::TakeOverRa2009}}},
        SubMenu{"Modele listare - Retusare",
                {{"Model Instiintare de plata", MainEntry::ModelNotice},
                 {"Model Somatii de plata", MainEntry::ModelSummons},
                 {"Model Titlu executoriu", MainEntry::ModelEnforcementTitle},
                 {"Model Certificat Fiscal", MainEntry::ModelFiscalCertificate},
                 {"Model Adresa de infiintare poprire", MainEntry::ModelGarnishmentAddress},
                 {"Model Aferent Adresa de infiintare poprire", MainEntry::ModelGarnishmentAnnex},
                 {"Model Confirmarea de primire a debitelor", MainEntry::ModelDebtConfirmation}}},
        MenuItem{"Contul meu", MainEntry::MyAccount},
        MenuItem{"Verificare baze", MainEntry::VerifyDatabase},
    };
    return lines;
}

// Lines of "Liste si Formulare". buildMenus keys controls_ by entry, so if an entry appeared
// twice, the second action would replace the first in controls_ and refreshEntries would never
// change the first one's enabled state.
const std::vector<MenuLine>& listsLines() {
    static const std::vector<MenuLine> lines = {
        MenuItem{"Instiintari de plata", MainEntry::PaymentNotices},
        MenuItem{"Somatii de plata", MainEntry::Summons},
        MenuItem{"Titluri executorii", MainEntry::EnforcementTitles},
        SubMenu{"Infiintare Poprire",
                {{"Adresa de infiintare poprire", MainEntry::GarnishmentAddress},
                 {"Aferent adresei de infiintare poprire", MainEntry::GarnishmentAnnex}}},
        MenuItem{"Confirmare de primire debite", MainEntry::DebtConfirmations},
        SubMenu{"Registrul de ROL",
                {{"Listare directa", MainEntry::RollRegisterPrint},
                 {"Export in Excel", MainEntry::RollRegisterExcel}}},
        SubMenu{"Registrul Matricol",
                {{"Terenuri", MainEntry::MatricolLand},
                 {"Locuinte - Anexe", MainEntry::MatricolDwellings},
                 {"Mijloace de transport", MainEntry::MatricolVehicles},
                 {"Cumulat", MainEntry::MatricolCumulated},
                 {"PSI / Paza", MainEntry::MatricolFireGuard}}},
        SubMenu{"Lista cu Ramasite / Plusuri",
                {{"Lista cu Ramasite", MainEntry::ArrearsList},
                 {"Lista cu Plusuri", MainEntry::AdvancePaymentsList}}},
        SubMenu{"Lista de incasat",
                {{"Detaliata", MainEntry::ToCollectDetailed},
                 {"Rezumat", MainEntry::ToCollectSummary},
                 {"Gradul de colectare impozite", MainEntry::CollectionDegree}}},
        SubMenu{"Borderouri Debite",
                {{"Borderou detaliat", MainEntry::DispatchDetailed},
                 {"Centralizator Borderouri", MainEntry::DispatchSummary}}},
        MenuItem{"Centralizator compensari", MainEntry::CompensationSummary},
        MenuItem{"Lista Auto", MainEntry::VehicleList},
        SubMenu{"Alte Centralizatoare",
                {{"Tabel Cladiri impozabile", MainEntry::TaxableBuildings},
                 {"Terenuri Intrari-Iesiri", MainEntry::LandEntriesExits},
                 {"Lista Auto peste 12t - C.J.", MainEntry::VehiclesOver12t}}},
        MenuItem{"Chitante anulate", MainEntry::CancelledReceipts},
    };
    return lines;
}

// The selectors match the object names given in the constructor (TForm3, PanouLogin, PanouButoane,
// Data, StatusText), so renaming one of those drops its styling.
const QString kStyle = QStringLiteral(R"(
#TForm3 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2b4f7e, stop:1 #152a47); }
#PanouLogin QLabel { color: #e8eef7; }
QLabel#Data { color: white; }
QLabel#StatusText { color: #b9c8dc; }
#PanouButoane QPushButton, #PanouLogin QPushButton {
    color: #10233d; padding: 5px 10px; border: 1px solid #0c1a2d; border-radius: 4px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #c9d6e6);
}
#PanouButoane QPushButton:hover, #PanouLogin QPushButton:hover { background: #ffffff; }
#PanouButoane QPushButton:pressed, #PanouLogin QPushButton:pressed { background: #a9bdd6; }
#PanouButoane QPushButton:disabled { color: #7d8794; background: #9aa8b8; }
)");

}  // namespace

// Order matters: the prompter is settled before TForm5 takes prompter(), and the panels and menus
// fill controls_ before connectEntry and showLoggedIn call refreshEntries, which walks it.
TForm3::TForm3(Session& session, Prompter* prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), prompter_(prompter) {
    setObjectName(QStringLiteral("TForm3"));
    // Without this attribute a plain QWidget does not paint the gradient of the #TForm3 rule.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(kStyle);
    // With no prompter given, the window owns a UiPrompter fixed to itself, so its messages and
    // balloons use this window rather than whichever window is active.
    if (!prompter_) ownPrompter_ = std::make_unique<UiPrompter>(this);

    auto* strip = new QVBoxLayout(this);
    strip->setContentsMargins(12, 8, 16, 6);
    strip->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Stretch 1: the panel row takes the height that the bottom row leaves over.
    strip->addLayout(row, 1);

    loginPanel_ = new QWidget(this);
    loginPanel_->setObjectName(QStringLiteral("PanouLogin"));
    buildLoginPanel(loginPanel_);
    buttonPanel_ = new QWidget(this);
    buttonPanel_->setObjectName(QStringLiteral("PanouButoane"));
    buildButtonPanel(buttonPanel_);
    row->addWidget(loginPanel_);
    row->addWidget(buttonPanel_);
    // The stretch keeps both panels at the left edge.
    row->addStretch(1);

    // Below the panels: the status text at the left, today's date at the right.
    auto* bottom = new QHBoxLayout;
    strip->addLayout(bottom);
    auto* status = new QLabel(QStringLiteral("ESC - Iesire din program"), this);
    status->setObjectName(QStringLiteral("StatusText"));
    bottom->addWidget(status, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    date_ = new QLabel(this);
    date_->setObjectName(QStringLiteral("Data"));
    // Starts from the window's font, so the date keeps its family and only size and weight change.
    QFont dateFont = font();
    dateFont.setPointSize(24);
    dateFont.setBold(true);
    date_->setFont(dateFont);
    date_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bottom->addWidget(date_);

    buildMenus();
    // Parented to this window, so it is deleted with it; "Contul meu" is connected here rather
    // than by whoever connects the other entries.
    account_ = new TForm5(session_, this->prompter(), this);
    connectEntry(MainEntry::MyAccount, [this] { account_->showAccount(); });

    KeyConventions::install(this);
    // Starts logged out: login panel shown, buttons hidden, focus in "Parola".
    showLoggedIn(false);
    // Docked already here so the first show starts at the right size; showEvent docks again once
    // the frame exists.
    dockToScreenTop();
}

TForm3::~TForm3() = default;

// ownPrompter_ is always set when prompter_ is null (the constructor sees to that), so one of the
// two is always there.
Prompter& TForm3::prompter() {
    return prompter_ ? *prompter_ : *ownPrompter_;
}

void TForm3::buildLoginPanel(QWidget* panel) {
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // "ADMIN" is filled in ahead; setUpperCase caps the field at kFieldLength characters.
    name_ = new QLineEdit(QStringLiteral("ADMIN"), panel);
    name_->setObjectName(QStringLiteral("Numele"));
    setUpperCase(name_, kFieldLength);
    name_->setFixedWidth(180);
    password_ = new QLineEdit(panel);
    password_->setObjectName(QStringLiteral("Parola"));
    // The password is upper-cased too, so whatever is typed reaches logIn in capitals.
    setUpperCase(password_, kFieldLength);
    setStarEcho(password_);
    password_->setFixedWidth(140);
    // eventFilter turns Enter in this field into a click on START.
    password_->installEventFilter(this);
    start_ = new QPushButton(QStringLiteral("START"), panel);
    start_->setObjectName(QStringLiteral("START"));
    layout->addWidget(new QLabel(QStringLiteral("Numele"), panel));
    layout->addWidget(name_);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Parola"), panel));
    layout->addWidget(password_);
    layout->addSpacing(8);
    layout->addWidget(start_);
    setTabOrder(name_, password_);
    setTabOrder(password_, start_);
    connect(start_, &QPushButton::clicked, this, &TForm3::start);
}

// Needs the panel to have its layout already; buttons are appended in call order, so the order of
// calls is the order on screen.
QPushButton* TForm3::addButton(QWidget* panel, const QString& caption, const QString& name,
                               const QString& hint) {
    auto* button = new QPushButton(caption, panel);
    button->setObjectName(name);
    button->setToolTip(hint);
    panel->layout()->addWidget(button);
    return button;
}

void TForm3::buildButtonPanel(QWidget* panel) {
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Registers the button in controls_ so refreshEntries can enable it, and routes its click
    // through runEntry; the entry is captured by value because the connection outlives this call.
    const auto entryButton = [&](MainEntry entry, const QString& caption, const QString& hint) {
        QPushButton* button = addButton(panel, caption, entryName(entry), hint);
        controls_[entry].button = button;
        connect(button, &QPushButton::clicked, this, [this, entry] { runEntry(entry); });
        return button;
    };
    incasari_ = entryButton(MainEntry::Incasari, QStringLiteral("Incasari"), QString());
    entryButton(MainEntry::CashBook, QStringLiteral("Registru de Casa"),
                QStringLiteral("Registrul de casa pe conturi."));
    entryButton(MainEntry::Households, QStringLiteral("Gospodarii -Roluri-"),
                QStringLiteral("Adaugare numere de ROL."));
    // "Liste si Formulare" and "Utilitare" are not entries: they only open their menus and are
    // never in controls_, so refreshEntries never disables them.
    lists_ = addButton(panel, QStringLiteral("Liste si Formulare"),
                       QStringLiteral("ListeSiFormulare"), QStringLiteral("Diverse rapoarte."));
    entryButton(MainEntry::Administration, QStringLiteral("Administrare"),
                QStringLiteral("Administrare program."));
    utilities_ = addButton(panel, QStringLiteral("Utilitare"), QStringLiteral("Utilitare"),
                           QStringLiteral("Utilitare program."));
    // "Iesire" logs out and returns to the login panel; it does not close the program.
    QPushButton* exit = addButton(panel, QStringLiteral("Iesire"), QStringLiteral("Iesire"),
                                  QStringLiteral("Inchide programul."));
    connect(lists_, &QPushButton::clicked, this, [this] { popUpBelow(listsMenu_, lists_); });
    connect(utilities_, &QPushButton::clicked, this,
            [this] { popUpBelow(utilitiesMenu_, utilities_); });
    connect(exit, &QPushButton::clicked, this, &TForm3::logOut);
}

// Each MenuItem becomes an action recorded in controls_ and routed through runEntry, like the
// entry buttons; a SubMenu becomes a child menu holding its items.
void TForm3::buildMenus() {
    const auto fill = [this](QMenu* menu, const std::vector<MenuLine>& lines) {
        const auto addItem = [this](QMenu* to, const MenuItem& item) {
            QAction* action = to->addAction(QString::fromLatin1(item.caption));
            action->setObjectName(entryName(item.entry));
            controls_[item.entry].action = action;
            const MainEntry entry = item.entry;
            connect(action, &QAction::triggered, this, [this, entry] { runEntry(entry); });
        };
        for (const MenuLine& line : lines) {
            if (const auto* item = std::get_if<MenuItem>(&line)) {
                addItem(menu, *item);
                continue;
            }
            // std::get cannot throw here: the variant has two alternatives and MenuItem was
            // handled above.
            const auto& sub = std::get<SubMenu>(line);
            QMenu* subMenu = menu->addMenu(QString::fromLatin1(sub.caption));
            for (const MenuItem& item : sub.items)
                addItem(subMenu, item);
        }
    };
    listsMenu_ = new QMenu(this);
    listsMenu_->setObjectName(QStringLiteral("MeniuListe"));
    fill(listsMenu_, listsLines());
    utilitiesMenu_ = new QMenu(this);
    utilitiesMenu_->setObjectName(QStringLiteral("MeniuUtilitare"));
    fill(utilitiesMenu_, utilitiesLines());
}

// Opens at the button's bottom-left corner in screen coordinates: a 30-pixel-high button at global
// (400, 50) opens the menu at (400, 80).
void TForm3::popUpBelow(QMenu* menu, QPushButton* button) {
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Before the first show the frame is often not there yet, so frameWidth can be 0 and the width is
// fixed again from showEvent.
void TForm3::dockToScreenTop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window keeps its size and place.
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Width taken by the window frame: frame geometry minus client width.
    const int frameWidth = frameGeometry().width() - width();
    // resize sets the client size, so the frame is subtracted: an available width of 1920 with a
    // 16-pixel frame gives a client width of 1904 and a whole window exactly 1920 wide.
    resize(area.width() - frameWidth, kStripHeight);
    // move places the frame's top-left corner, so the whole window, frame included, starts at the
    // corner of the available area.
    move(area.topLeft());  // the frame's corner
}

// An empty action disconnects the entry; refreshEntries runs at once so its control's enabled
// state follows.
void TForm3::connectEntry(MainEntry entry, Action action) {
    if (action)
        actions_[entry] = std::move(action);
    else
        actions_.erase(entry);
    refreshEntries();
}

bool TForm3::isConnected(MainEntry entry) const {
    return actions_.count(entry) != 0;
}

void TForm3::setWriteBackup(WriteBackup writeBackup) {
    writeBackup_ = std::move(writeBackup);
}

void TForm3::setLastYearImport(LastYearImport import) {
    lastYearImport_ = std::move(import);
}

void TForm3::refreshEntries() {
    for (const auto& [entry, controls] : controls_) {
        // Both conditions are needed: an entry with no action stays disabled even for a role that
        // may use it.
        const bool enabled = isConnected(entry) && session_.entryEnabled(entry);
        if (controls.button) controls.button->setEnabled(enabled);
        if (controls.action) controls.action->setEnabled(enabled);
    }
}

// The title is read from the session again at every change of login state.
void TForm3::showLoggedIn(bool loggedIn) {
    setWindowTitle(session_.caption());
    loginPanel_->setVisible(!loggedIn);
    buttonPanel_->setVisible(loggedIn);
    refreshEntries();
    if (loggedIn)
        incasari_->setFocus(Qt::OtherFocusReason);
    else
        password_->setFocus(Qt::OtherFocusReason);
}

void TForm3::start() {
    // The name is normalised and written back before logIn, so the field shows the text that was
    // used.
    name_->setText(normaliseText(name_->text()));
    LoginResult login;
    // A login exception shows an error box and leaves the login panel as it is.
    try {
        login = session_.logIn(name_->text(), password_->text());
    } catch (const std::exception& failure) {
        prompter().error(kFailureTitle, QString::fromStdString(failure.what()));
        return;
    }
    // Checked before loggedIn(), so the first-start box also appears when the login itself failed.
    if (login.createdUsersFile)
        prompter().inform(kFirstStartTitle, firstStartText(session_.settings().initialPassword));
    // A failed login returns here with the login panel still shown.
    if (!login.loggedIn()) return;
    // When the import ran, the program is already ending, so the buttons are not shown.
    if (offerLastYearImport()) return;
    showLoggedIn(true);
}

// True when the import was done and the program ends.
bool TForm3::offerLastYearImport() {
    if (!lastYearImport_) return false;
    const std::optional<std::filesystem::path> previous = session_.lastYearDataFolder();
    // No previous data folder, or a "no" answer, lets the normal login go on.
    if (!previous || !prompter().confirm(kLastYearImportTitle, kLastYearImportQuestion))
        return false;
    // Cancelled choices also fall through to showing the buttons.
    if (!lastYearImport_(*previous)) return false;
    prompter().inform(kLastYearImportTitle, kLastYearImportDoneText);
    // endProgram sets ending_, so closeEvent skips the closing backup.
    endProgram();
    return true;
}

// The password is cleared so the next user must type one; the name is kept.
void TForm3::logOut() {
    session_.logOut();
    password_->clear();
    showLoggedIn(false);
}

// An entry with no action passes the check and does nothing. Refusal is caught first, so a refusal
// gets a balloon on its field instead of an error box.
void TForm3::runEntry(MainEntry entry) {
    try {
        session_.checkEntry(entry);
        const auto action = actions_.find(entry);
        if (action != actions_.end()) action->second();
    } catch (const Refusal& refusal) {
        prompter().balloon(refusal.field(), refusal.text());
    } catch (const std::exception& failure) {
        prompter().error(kFailureTitle, QString::fromStdString(failure.what()));
    }
}

void TForm3::clickIfShown(QPushButton* button) {
    // F1 and F2 act only while the buttons are shown and the button is enabled, so keys cannot
    // reach an entry after logout or one that is disabled.
    if (buttonPanel_->isVisible() && button->isEnabled()) button->click();
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F12:
            // Goes through close(), so closeEvent offers the closing backup as for any other
            // close.
            close();
            return;
        case Qt::Key_F1:
            clickIfShown(incasari_);
            return;
        case Qt::Key_F2:
            clickIfShown(lists_);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == password_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is consumed (true), so Enter is not handled any further by the field.
            start_->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm3::showEvent(QShowEvent* event) {
    // Set at every show, so the date is current when the window is shown again on a later day.
    date_->setText(desktop::Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
    QWidget::showEvent(event);
    // Docks after the base show, when the frame is known and frameWidth is right.
    dockToScreenTop();
}

void TForm3::endProgram() {
    ending_ = true;
    close();
}

// A failing backup is reported, but the close is accepted anyway: this method always accepts, and
// only endProgram skips the backup.
void TForm3::closeEvent(QCloseEvent* event) {
    if (!ending_) {
        try {
            session_.offerClosingBackup(prompter(), writeBackup_);
        } catch (const std::exception& failure) {
            prompter().error(kClosingBackupTitle, QString::fromStdString(failure.what()));
        }
    }
    event->accept();
}

}  // namespace zavira::app
