/*
 * Builds and runs the administrator's dialog: a page list on the left drives a stack of scrollable
 * pages on the right, and the take-over group sits under the list. While the pages are built, the
 * setting fields are recorded in edits_ and options_, and showSettings then fills them from the
 * settings copy. Each line edit commits to that copy when editing finishes, and salveazaSiInchide
 * commits any remaining fields before saveAdministratorChanges stores the settings and the users
 * together. Users and zones are edited through the TFAddUser and TAddZonaF dialogs, and the grids
 * are reloaded after each change. Button work goes through run(), which turns an app::Refusal into
 * the refusal display on the page that holds the named field, and any other exception into an
 * error box.
 */
#include "admin/ui/tform4.h"

#include "admin/administrator.h"
#include "admin/folders.h"
#include "admin/ui/entry_dialog.h"
#include "admin/ui/folder_dialog.h"
#include "admin/ui/settings_page.h"
#include "admin/ui/taddzonaf.h"
#include "admin/ui/tcoduriclasificare.h"
#include "admin/ui/tfadduser.h"
#include "app/embedded_files.h"
#include "app/prompter.h"
#include "app/ui/key_conventions.h"
#include "app/ui/ui_prompter.h"
#include "platform/desktop/config_store.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/shell_open.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

namespace zavira::admin {

namespace {

const QString kCaption = QStringLiteral("Administrator program");
const QString kFailureTitle = QStringLiteral("Zavira");
const QString kRatesHeading = QStringLiteral("TAXE - Valori fixate");
// These setting-file keys become plain check boxes at the bottom of the general page, in this
// order. Each key must be one that Settings::find knows.
const QString kOptionKeys[] = {QStringLiteral("PREVIEWL"), QStringLiteral("BONIF50"),
                               QStringLiteral("REDUCERE_JURIDICE")};
// The page list and the take-over group below it share this width, so the two line up in one
// column.
constexpr int kListWidth = 300;

// A click on a label ticks or unticks its check box (for a caption too long for one line).
class TogglesBox : public QObject {
public:
    // The filter is parented to the label, so it is deleted together with the label. The check box
    // is not owned by it.
    TogglesBox(QLabel* label, QCheckBox* box) : QObject(label), box_(box) {
        label->installEventFilter(this);
    }

protected:
    // Only a mouse release toggles the box and is consumed; every other event, the press included,
    // reaches the label as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease) return false;
        box_->toggle();
        return true;
    }

private:
    QCheckBox* box_;
};

// The column of a page of the window's own, under its title.
QVBoxLayout* pageColumn(QWidget* page, const QString& title) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);
    auto* label = new QLabel(title, page);
    label->setObjectName(QStringLiteral("TitluPagina"));
    QFont f = label->font();
    f.setBold(true);
    // Whatever point size the font has is scaled by 1.3, e.g. 9 pt becomes 11.7 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    label->setFont(f);
    column->addWidget(label);
    return column;
}

QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // The button is not auto-default, so pressing Enter in a field of the dialog does not press
    // it.
    b->setAutoDefault(false);
    return b;
}

QToolButton* iconButton(QStyle::StandardPixmap icon, const QString& name, const QString& hint,
                        QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAutoRaise(false);
    return b;
}

QLineEdit* shownFolder(const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    // The field is read-only and takes no focus: the folder shown changes only through its
    // buttons.
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

QWidget* scrolled(QWidget* content) {
    // The area is created without a parent; the stack takes it over when addPage adds it, and
    // setWidget makes the area own the content.
    auto* area = new QScrollArea;
    area->setWidget(content);
    // Being resizable, the content stretches to the area's width and scrolls only when it is
    // taller than the area.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

}  // namespace

// Members are initialised in declaration order, which puts file_ before localities_, so Localities
// receives a settings file that is already constructed.
TForm4::TForm4(Place place, const Settings& settings, const app::CurrentUser& user,
               app::Prompter* prompter, QWidget* parent)
    : QDialog(parent),
      db_(place.db),
      dataFolder_(place.dataFolder),
      networkMode_(place.networkMode),
      config_(place.config),
      file_(place.dataFolder.toStdString()),
      settings_(settings),
      prompter_(prompter),
      localities_(place.db, file_) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(kCaption);
    setModal(true);
    // Without a prompter from the caller, the window owns a UiPrompter over itself; prompter()
    // picks whichever one is set.
    if (!prompter_) ownPrompter_ = std::make_unique<app::UiPrompter>(this);
    users_ = std::make_unique<UsersList>(db_, app::usersFilePath(dataFolder_), file_, user);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListaPagini"));
    list_->setFixedWidth(kListWidth);
    left->addWidget(list_, 1);
    // The group is built before any page, so the AUTORA check box becomes the first entry of
    // options_.
    left->addWidget(buildTakeOverGroup());
    body->addLayout(left);

    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("Pagini"));
    body->addWidget(stack_, 1);

    addPage(AdminPage::General, buildGeneralPage());
    addPage(AdminPage::Zones, buildZonesPage());
    // The heading sits between the zones page and the rate pages and, unlike the items addPage
    // makes, carries no page number in Qt::UserRole.
    auto* heading = new QListWidgetItem(kRatesHeading, list_);
    heading->setFlags(Qt::ItemIsEnabled);  // a heading: choosing it shows nothing else
    QFont headingFont = list_->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    for (AdminPage page : ratePages()) {
        // Each rate page is created without a parent, and the scroll area made by addPage takes it
        // over.
        auto* content = new RatesPage(page);
        for (const auto& [def, edit] : content->fields()) {
            // Rate fields join edits_ after the general page's fields, so commitFields checks the
            // general fields first.
            edits_.emplace_back(def, edit);
            // Init-captures copy the two pointers, because C++17 lambdas cannot capture structured
            // bindings by name.
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, def = def, edit = edit] { commitField(*def, edit); });
        }
        // A page without an explanations button returns null here, and nothing is connected for
        // it.
        if (QPushButton* explanations = content->explanations())
            connect(explanations, &QPushButton::clicked, this,
                    [this] { this->prompter().inform(kExplanationsTitle, kExplanationsText); });
        addPage(page, content);
    }
    // The row's Qt::UserRole number names the page, and the stack switches to the widget recorded
    // for that page in pages_.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        QListWidgetItem* item = list_->item(row);
        // Row -1, sent when the list has no current row, has no item and changes nothing.
        if (!item) return;
        const auto page = static_cast<AdminPage>(item->data(Qt::UserRole).toInt());
        for (const PageEntry& entry : pages_)
            if (entry.page == page) stack_->setCurrentWidget(entry.widget);
    });

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    QPushButton* save =
        button(QStringLiteral("Salveaza si inchide"), QStringLiteral("SalveazaSiInchide"), this);
    QPushButton* drop =
        button(QStringLiteral("Renunt la schimbari"), QStringLiteral("RenuntLaSchimbari"), this);
    bottom->addWidget(save);
    bottom->addWidget(drop);
    outer->addLayout(bottom);
    connect(save, &QPushButton::clicked, this, &TForm4::salveazaSiInchide);
    // Dropping only rejects: nothing is stored here and saved() stays false.
    connect(drop, &QPushButton::clicked, this, &QDialog::reject);

    // Both edit dialogs are made once and reused by every add and modify.
    userDialog_ = new TFAddUser(this);
    zoneDialog_ = new TAddZonaF(this);
    app::KeyConventions::install(this);

    // Order matters here: showSettings needs every field, combo and folder line built above, and
    // the grids must exist before they are filled.
    showSettings();
    reloadUsers(std::nullopt);
    reloadZones(std::nullopt);
    // Selecting the general row goes through currentRowChanged, which brings that page forward.
    showPage(AdminPage::General);
    resize(1180, 720);
}

TForm4::~TForm4() = default;

app::Prompter& TForm4::prompter() {
    // prompter_ is fixed in the constructor, so ownPrompter_ exists exactly when prompter_ is
    // null.
    return prompter_ ? *prompter_ : *ownPrompter_;
}

const SettingDef& TForm4::setting(SettingStore store, QStringView key) const {
    // Setting-file keys are looked up in the server section and ini-table keys in the form's
    // group; any other store, such as ConfigStore for CALESALVARI, uses an empty group.
    const QString group =
        store == SettingStore::SettingsFile
            ? kSectionServer.toString()
            : (store == SettingStore::IniTable ? kGroupForm4.toString() : QString());
    // The key must exist for that store, since the definition found is dereferenced at once.
    return *Settings::find(store, group, key);
}

void TForm4::addPage(AdminPage page, QWidget* content) {
    QWidget* widget = scrolled(content);
    // The object name carries the page's number, e.g. a page whose enum value is 3 becomes
    // "Pagina3".
    widget->setObjectName(QStringLiteral("Pagina") + QString::number(static_cast<int>(page)));
    stack_->addWidget(widget);
    pages_.push_back({page, widget});
    auto* item = new QListWidgetItem(pageCaption(page), list_);
    // This number lets showPage and the list's row handler map rows back to pages.
    item->setData(Qt::UserRole, static_cast<int>(page));
}

QLineEdit* TForm4::addSettingEdit(const SettingDef& def, QWidget* parent) {
    QLineEdit* edit = createSettingEdit(def, parent);
    // Recording the field lets showSettings fill it and commitFields commit it on save.
    edits_.emplace_back(&def, edit);
    connect(edit, &QLineEdit::editingFinished, this,
            [this, d = &def, edit] { commitField(*d, edit); });
    return edit;
}

QLineEdit* TForm4::folderRow(QGridLayout* grid, const FolderButtons& buttons) {
    // Each call appends a row below the existing ones: caption, folder, change button and delete
    // button in columns 0 to 3.
    const int row = grid->rowCount();
    QWidget* parent = grid->parentWidget();
    grid->addWidget(new QLabel(buttons.caption, parent), row, 0);
    QLineEdit* shown = shownFolder(buttons.name, parent);
    grid->addWidget(shown, row, 1);
    auto* changeButton =
        iconButton(QStyle::SP_DirOpenIcon, buttons.changeName, buttons.changeHint, parent);
    auto* deleteButton =
        iconButton(QStyle::SP_DialogDiscardButton, buttons.deleteName, buttons.deleteHint, parent);
    grid->addWidget(changeButton, row, 2);
    grid->addWidget(deleteButton, row, 3);
    connect(changeButton, &QToolButton::clicked, this, buttons.change);
    connect(deleteButton, &QToolButton::clicked, this, buttons.remove);
    return shown;
}

QVBoxLayout* TForm4::gridButtons(QWidget* parent, std::initializer_list<GridButton> buttons) {
    auto* column = new QVBoxLayout;
    for (const GridButton& b : buttons) {
        QPushButton* pushButton =
            button(QString::fromLatin1(b.caption), QString::fromLatin1(b.name), parent);
        column->addWidget(pushButton);
        connect(pushButton, &QPushButton::clicked, this, b.slot);
    }
    // The stretch keeps these buttons at the top. Widgets added to this column later land below
    // the stretch, at the bottom.
    column->addStretch(1);
    return column;
}

QWidget* TForm4::buildGeneralPage() {
    auto* page = new QWidget;
    QVBoxLayout* column = pageColumn(page, QStringLiteral("GENERAL"));

    // Office data, two to a line.
    auto* office = new QGridLayout;
    office->setHorizontalSpacing(10);
    office->setVerticalSpacing(6);
    int at = 0;
    for (const SettingDef& d : settingsCatalog()) {
        // Only the ini-table settings of the general page appear here, placed in catalog order.
        if (d.page != AdminPage::General || d.store != SettingStore::IniTable) continue;
        // Settings go two to a line: the fourth one (at 3) lands in row 1, with its label in
        // column 2 and its field in column 3.
        const int row = at / 2;
        const int col = (at % 2) * 2;
        auto* label = new QLabel(d.caption, page);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        office->addWidget(label, row, col);
        office->addWidget(addSettingEdit(d, page), row, col + 1);
        ++at;
    }
    // Only the field columns 1 and 3 stretch, so the labels keep their width.
    office->setColumnStretch(1, 1);
    office->setColumnStretch(3, 1);
    column->addLayout(office);

    // Users.
    auto* usersBox = new QGroupBox(QStringLiteral("Gestiune utilizatori"), page);
    auto* usersRow = new QHBoxLayout(usersBox);
    usersGrid_ = new QTableWidget(usersBox);
    usersGrid_->setObjectName(kUsersGrid);
    setUpGrid(usersGrid_,
              {QStringLiteral("Numele"), QStringLiteral("Rangul"), QStringLiteral("Legitim."),
               QStringLiteral("Chit.seria"), QStringLiteral("Chit.nr.")});
    usersGrid_->setColumnWidth(0, 150);
    usersGrid_->setColumnWidth(1, 140);
    usersGrid_->setColumnWidth(2, 110);
    usersGrid_->setColumnWidth(3, 80);
    usersGrid_->setMinimumHeight(180);
    usersRow->addWidget(usersGrid_, 1);
    auto* userButtons = gridButtons(
        usersBox, {{"Adaugare", "AdaugareUtilizator", &TForm4::adaugareUtilizator},
                   {"Modificare", "ModificareUtilizator", &TForm4::modificareUtilizator},
                   {"Stergere", "StergereUtilizator", &TForm4::stergereUtilizator}});
    QPushButton* codes =
        button(QStringLiteral("Coduri clasificare"), QStringLiteral("CoduriClasificare"), usersBox);
    // The codes window runs inside run(), so a refusal or failure from it is shown instead of
    // escaping the slot.
    connect(codes, &QPushButton::clicked, this,
            [this] { run([&] { TCoduriClasificare::open(db_, file_, prompter(), this); }); });
    // This button is added after the stretch from gridButtons, so it and the models button sit at
    // the bottom, under the three user buttons.
    userButtons->addWidget(codes);
    QPushButton* models =
        button(QStringLiteral("Modele de listare"), QStringLiteral("ModeleDeListare"), usersBox);
    auto* modelsMenu = new QMenu(models);
    // The model paths are fixed from the data folder when the window is built.
    const std::filesystem::path folder = dataFolder_.toStdString();
    const std::pair<const char*, std::filesystem::path> modelEntries[] = {
        {"Model Lista Plati - Registru de casa",
         app::dataFolderTemplate(folder, QStringLiteral("ListPlat"))},
        {"Model Registru de casa", app::dataFolderTemplate(folder, QStringLiteral("RegCasa"))},
        {"Model Certificat Fiscal", folder / "CFiscal2.rtf"},
    };
    const char* const modelNames[] = {"ModelListaPlati", "ModelRegistruCasa",
                                      "ModelCertificatFiscal"};
    // Three is the size of both arrays, whose entries are paired by index.
    for (int i = 0; i < 3; ++i) {
        QAction* action = modelsMenu->addAction(QString::fromLatin1(modelEntries[i].first));
        action->setObjectName(QString::fromLatin1(modelNames[i]));
        const QString path = QString::fromStdString(modelEntries[i].second.string());
        // The path is captured by value, and openModel opens it only if the file exists at the
        // time of the click.
        connect(action, &QAction::triggered, this, [path] { openModel(path); });
    }
    models->setMenu(modelsMenu);
    userButtons->addWidget(models);
    usersRow->addLayout(userButtons);
    column->addWidget(usersBox, 1);

    // Folders.
    auto* folders = new QWidget(page);
    auto* folderGrid = new QGridLayout(folders);
    folderGrid->setContentsMargins(0, 0, 0, 0);
    folderGrid->setHorizontalSpacing(8);
    folderGrid->setColumnStretch(1, 1);
    // The returned line shows the folder; it is kept so that showSettings and the change and
    // delete slots can update it.
    serverFolder_ = folderRow(
        folderGrid,
        {QStringLiteral("Cale Server :"), kServerFolderField,
         QStringLiteral("ModificareCaleServer"), QStringLiteral("Modificare cale server."),
         QStringLiteral("StergereCaleServer"), QStringLiteral("Stergere cale server. Lucru local."),
         &TForm4::modificareCaleServer, &TForm4::stergereCaleServer});
    backupFolder_ =
        folderRow(folderGrid, {QStringLiteral("Cale Salvari :"), kBackupFolderField,
                               QStringLiteral("ModificareCaleSalvari"),
                               QStringLiteral("Modificare cale salvari automate."),
                               QStringLiteral("StergereCaleSalvari"),
                               QStringLiteral("Stergere cale salvari automate."),
                               &TForm4::modificareCaleSalvari, &TForm4::stergereCaleSalvari});
    column->addWidget(folders);

    // Options.
    for (const QString& key : kOptionKeys) {
        // Each option's box is named by its key and recorded in options_; showSettings ticks it
        // and connects its toggle later.
        const SettingDef& d = setting(SettingStore::SettingsFile, key);
        auto* box = new QCheckBox(d.caption, page);
        box->setObjectName(key);
        options_.emplace_back(&d, box);
        column->addWidget(box);
    }
    return page;
}

QWidget* TForm4::buildZonesPage() {
    auto* page = new QWidget;
    QVBoxLayout* column = pageColumn(page, QStringLiteral("Stabilirea zonelor"));

    auto* box = new QGroupBox(QStringLiteral("Identificarea zonelor de impozitare"), page);
    auto* row = new QHBoxLayout(box);
    zonesGrid_ = new QTableWidget(box);
    zonesGrid_->setObjectName(kZonesGrid);
    setUpGrid(zonesGrid_,
              {QStringLiteral("Localitatea"), QStringLiteral("Zona"), QStringLiteral("Rangul")});
    zonesGrid_->setColumnWidth(0, 300);
    zonesGrid_->setColumnWidth(1, 90);
    row->addWidget(zonesGrid_, 1);
    row->addLayout(gridButtons(box, {{"Adauga", "AdaugaZona", &TForm4::adaugaZona},
                                     {"Modifica", "ModificaZona", &TForm4::modificaZona},
                                     {"Sterge", "StergeZona", &TForm4::stergeZona}}));
    column->addWidget(box, 1);

    auto* defaults = new QHBoxLayout;
    // Makes one default-value combo from an ini-table setting, named by its key and filled with
    // the setting's choices.
    const auto choice = [&](QStringView key) {
        const SettingDef& d = setting(SettingStore::IniTable, key);
        auto* combo = new QComboBox(page);
        combo->setObjectName(d.key);
        combo->addItems(d.choices);
        combo->setMinimumWidth(70);
        defaults->addWidget(new QLabel(d.caption, page));
        defaults->addWidget(combo);
        defaults->addSpacing(24);
        connect(combo, &QComboBox::currentTextChanged, this, [this, def = &d](const QString& t) {
            // Empty text is ignored: a stored value that is not among the choices makes findText
            // return -1, setCurrentIndex(-1) empties the combo, and the stored value is kept.
            if (!t.isEmpty()) settings_.setText(*def, t);
        });
        return combo;
    };
    defaultZone_ = choice(u"ComboBox2");
    defaultRank_ = choice(u"ComboBox3");
    defaults->addStretch(1);
    column->addLayout(defaults);
    return page;
}

QWidget* TForm4::buildTakeOverGroup() {
    auto* group = new QGroupBox(this);
    group->setFixedWidth(kListWidth);
    auto* grid = new QGridLayout(group);
    const SettingDef& option = setting(SettingStore::SettingsFile, u"AUTORA");
    // The caption wraps beside its box.
    auto* box = new QCheckBox(group);
    box->setObjectName(option.key);
    // The box has no text of its own, so its accessible name carries the caption shown beside it.
    box->setAccessibleName(option.caption);
    options_.emplace_back(&option, box);
    auto* caption = new QLabel(option.caption, group);
    caption->setObjectName(option.key + QStringLiteral("Text"));
    caption->setWordWrap(true);
    new TogglesBox(caption, box);
    auto* optionRow = new QHBoxLayout;
    optionRow->addWidget(box, 0, Qt::AlignTop);
    optionRow->addWidget(caption, 1);
    grid->addLayout(optionRow, 0, 0, 1, 3);

    const SettingDef& folder = setting(SettingStore::SettingsFile, u"CALEAUTORA");
    grid->addWidget(new QLabel(folder.caption, group), 1, 0, 1, 3);
    takeOverFolder_ = shownFolder(folder.key, group);
    grid->addWidget(takeOverFolder_, 2, 0, 1, 2);
    auto* choose =
        iconButton(QStyle::SP_DirOpenIcon, QStringLiteral("CaleRA"), folder.caption, group);
    connect(choose, &QToolButton::clicked, this, &TForm4::caleRA);
    grid->addWidget(choose, 2, 2);

    const SettingDef& time = setting(SettingStore::SettingsFile, u"ORAAUTORA");
    grid->addWidget(new QLabel(time.caption, group), 3, 0);
    takeOverTime_ = new QTimeEdit(group);
    takeOverTime_->setObjectName(time.key);
    // Hours are shown in 24-hour form, with minutes and seconds.
    takeOverTime_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    grid->addWidget(takeOverTime_, 3, 1);
    grid->setColumnStretch(1, 1);
    connect(takeOverTime_, &QTimeEdit::timeChanged, this,
            [this](const QTime& t) { settings_.setTakeOverTime(t); });
    return group;
}

void TForm4::showSettings() {
    // Each field shows its setting in display form, and commitField compares against that same
    // form to spot changes.
    for (const auto& [def, edit] : edits_)
        edit->setText(shownText(*def, settings_.text(*def)));
    defaultZone_->setCurrentIndex(defaultZone_->findText(settings_.defaultZone()));
    defaultRank_->setCurrentIndex(defaultRank_->findText(settings_.defaultRank()));
    for (const auto& [def, box] : options_) {
        box->setChecked(settings_.text(*def) == u"DA");
        // The toggle is connected only after the box is ticked, so setting the initial state does
        // not write back through setOption.
        connect(box, &QCheckBox::toggled, this,
                [this, key = def->key](bool on) { settings_.setOption(key, on); });
    }
    const QString server = settings_.serverFolder();
    // A blank or whitespace-only server folder shows kNoServerShown instead of an empty line.
    serverFolder_->setText(server.trimmed().isEmpty() ? kNoServerShown : server);
    backupFolder_->setText(settings_.text(setting(SettingStore::ConfigStore, u"CALESALVARI")));
    takeOverFolder_->setText(settings_.takeOverFolder());
    takeOverTime_->setTime(settings_.takeOverTime());
}

bool TForm4::commitField(const SettingDef& def, QLineEdit* field) {
    const QString typed = field->text();
    // An unchanged field writes nothing, so untouched fields cannot raise a refusal.
    if (typed == shownText(def, settings_.text(def))) return true;
    try {
        settings_.setText(def, typed);
        // For amounts, the stored text is rewritten in its display form, so the copy holds the
        // same text that the field will show.
        if (def.kind == ValueKind::Amount)
            settings_.setText(def, shownText(def, settings_.text(def)));
    } catch (const app::Refusal& refusal) {
        // On a refusal the typed text stays in the field, and the refusal is shown at it.
        refuse(refusal);
        return false;
    }
    field->setText(shownText(def, settings_.text(def)));
    return true;
}

bool TForm4::commitFields() {
    // The loop stops at the first refused field, so only one refusal shows and the later fields
    // stay uncommitted.
    for (const auto& [def, edit] : edits_)
        if (!commitField(*def, edit)) return false;
    return true;
}

void TForm4::refuse(const app::Refusal& refusal) {
    // The refusal names a field by object name. When a child has that name, the page holding it is
    // shown first; showRefusal runs either way.
    if (QWidget* control = findChild<QWidget*>(refusal.field()))
        for (const PageEntry& entry : pages_)
            if (entry.widget->isAncestorOf(control)) showPage(entry.page);
    showRefusal(this, refusal);
}

template <typename Work>
void TForm4::run(Work&& work) {
    try {
        work();
    } catch (const app::Refusal& refusal) {
        refuse(refusal);
    } catch (const std::exception& failure) {
        prompter().error(kFailureTitle, QString::fromStdString(failure.what()));
    }
}

void TForm4::showPage(AdminPage page) {
    // Selecting the row lets the row handler switch the stack; a page that is not in the list
    // changes nothing.
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->data(Qt::UserRole).toInt() == static_cast<int>(page)) {
            list_->setCurrentRow(row);
            return;
        }
}

AdminPage TForm4::currentPage() const {
    for (const PageEntry& entry : pages_)
        if (entry.widget == stack_->currentWidget()) return entry.page;
    // This is returned when the stack's current widget is not one that addPage recorded.
    return AdminPage::NoPage;
}

QWidget* TForm4::pageWidget(AdminPage page) const {
    for (const PageEntry& entry : pages_)
        if (entry.page == page) return entry.widget;
    return nullptr;
}

// Users.

void TForm4::reloadUsers(const std::optional<QString>& select) {
    // Rows and keys are built side by side: key i is the name of the user in row i.
    std::vector<QStringList> rows;
    std::vector<QVariant> keys;
    for (const UserEntry& user : users_->entries()) {
        rows.push_back(
            {user.name, app::roleName(user.role), user.identityCard, user.series, user.number});
        keys.emplace_back(user.name);
    }
    fillGrid(usersGrid_, rows, keys, select ? QVariant(*select) : QVariant());
}

std::optional<QString> TForm4::selectedUser() const {
    const QVariant key = currentGridKey(usersGrid_);
    // No current row gives an invalid key, and so nullopt.
    return key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt;
}

void TForm4::adaugareUtilizator() {
    run([&] {
        // The dialog is given checkedNew as its check; an empty result leaves the list unchanged.
        const auto fields =
            userDialog_->edit(kAddUserHeading, UserFields{}, true,
                              [&](const UserFields& f) { return users_->checkedNew(f); });
        // After adding, the grid is reloaded with the new user selected by name.
        if (fields) reloadUsers(users_->add(*fields).name);
    });
}

void TForm4::modificareUtilizator() {
    run([&] {
        const UserFields current = users_->forModify(selectedUser());
        const auto fields = userDialog_->edit(kModifyUserHeading, current, false,
                                              [](const UserFields& f) { return f; });
        if (fields) reloadUsers(users_->modify(*fields).name);
    });
}

void TForm4::stergereUtilizator() {
    run([&] {
        // Only an actual removal reloads the grid, and with no row selected.
        if (users_->remove(selectedUser(), prompter())) reloadUsers(std::nullopt);
    });
}

// Zones.

void TForm4::reloadZones(std::optional<int64_t> select) {
    std::vector<QStringList> rows;
    std::vector<QVariant> keys;
    for (const Locality& l : localities_.list()) {
        rows.push_back({l.name, l.zone, l.rank});
        // Zone rows are keyed by locality id, stored as qlonglong in the QVariant.
        keys.emplace_back(static_cast<qlonglong>(l.id));
    }
    fillGrid(zonesGrid_, rows, keys,
             select ? QVariant(static_cast<qlonglong>(*select)) : QVariant());
}

std::optional<int64_t> TForm4::selectedZone() const {
    return currentGridId(zonesGrid_);
}

void TForm4::adaugaZona() {
    run([&] {
        // A new locality starts from Localities::blank, built from the settings copy, and each
        // entry is checked by localities_.checked.
        const auto entry =
            zoneDialog_->edit(kAddZoneHeading, Localities::blank(settings_),
                              [&](const Locality& l) { return localities_.checked(l); });
        if (entry) reloadZones(localities_.add(*entry).id);
    });
}

void TForm4::modificaZona() {
    run([&] {
        const Locality current = localities_.forModify(selectedZone());
        const auto entry = zoneDialog_->edit(
            kModifyZoneHeading, current, [&](const Locality& l) { return localities_.checked(l); });
        if (entry) reloadZones(localities_.modify(*entry).id);
    });
}

void TForm4::stergeZona() {
    run([&] {
        // The removal reports both whether a row went and which id to select afterwards.
        const Localities::Removal removal = localities_.remove(selectedZone(), prompter());
        if (removal.removed) reloadZones(removal.select);
    });
}

// Folders.

void TForm4::endProgram() {
    // The flag is set before reject, so endProgramRequested() is already true when the dialog
    // returns; saved() stays false.
    endProgram_ = true;
    reject();
}

void TForm4::modificareCaleServer() {
    run([&] {
        const QString folder = FolderDialog::getExistingDirectory(this, kChooseServerTitle);
        // An empty result means the folder dialog was cancelled.
        if (folder.isEmpty()) return;
        if (!connectServer(folder, config_, prompter())) return;
        // The trailing separator is dropped from the shown path before the window closes to end
        // the program.
        serverFolder_->setText(desktop::withoutTrailingSeparator(folder));
        endProgram();
    });
}

void TForm4::stergereCaleServer() {
    run([&] {
        if (!disconnectServer(serverFolder_->text(), config_, prompter())) return;
        serverFolder_->setText(kServerDisconnectedShown);
        endProgram();
    });
}

void TForm4::modificareCaleSalvari() {
    run([&] {
        // In network mode the refusal comes before any folder dialog opens.
        if (refuseBackupFolderInNetworkMode(networkMode_, prompter())) return;
        const QString folder = FolderDialog::getExistingDirectory(this, kChooseBackupTitle);
        if (folder.isEmpty()) return;
        if (!setBackupFolder(folder, config_, prompter())) return;
        const QString shown = desktop::withoutTrailingSeparator(folder);
        // The new folder goes both to the config store, through setBackupFolder, and to the
        // settings copy, so the field and the copy agree.
        settings_.setText(setting(SettingStore::ConfigStore, u"CALESALVARI"), shown);
        backupFolder_->setText(shown);
    });
}

void TForm4::stergereCaleSalvari() {
    run([&] {
        if (!clearBackupFolder(backupFolder_->text(), config_, prompter())) return;
        // Clearing stores the no-backup text in the settings copy as well as showing it.
        settings_.setText(setting(SettingStore::ConfigStore, u"CALESALVARI"), kNoBackupShown);
        backupFolder_->setText(kNoBackupShown);
    });
}

void TForm4::caleRA() {
    run([&] {
        const QString folder = FolderDialog::getExistingDirectory(this, kChooseTakeOverTitle);
        if (folder.isEmpty()) return;
        // The chosen folder is checked and turned into its shown form before it reaches the
        // settings copy.
        const QString shown = checkedTakeOverFolder(folder, prompter());
        settings_.setText(setting(SettingStore::SettingsFile, u"CALEAUTORA"), shown);
        takeOverFolder_->setText(shown);
    });
}

void TForm4::openModel(const QString& path) {
    // A model the folder does not hold simply does not open.
    if (QFileInfo::exists(path)) desktop::openWithDesktop(path);
}

// Saving.

void TForm4::salveazaSiInchide() {
    // Fields are committed first, so an edit that was typed but not finished is stored or refused
    // before saving.
    if (!commitFields()) return;
    try {
        // The users list and the settings copy are stored together; a refusal or failure keeps the
        // window open.
        saveAdministratorChanges(*users_, settings_, db_, file_, prompter());
    } catch (const app::Refusal& refusal) {
        refuse(refusal);
        return;
    } catch (const std::exception& failure) {
        prompter().error(kFailureTitle, QString::fromStdString(failure.what()));
        return;
    }
    // saved_ is set only after a store that threw nothing.
    saved_ = true;
    accept();
}

}  // namespace zavira::admin
