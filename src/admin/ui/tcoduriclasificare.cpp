/*
 * Shows the budget codes in a grid and drives adding, modifying and deleting them through one
 * reused code dialog. Each change goes through codes_, and reload then refills the grid from
 * codes_.list in the current order, selecting the row whose id it is given. Each button action
 * runs inside run, so a refusal or any exception from the check or from codes_ ends in a balloon
 * or an error box. Sorting comes from the header's click signal and Enter from the grid's event
 * filter.
 */
#include "admin/ui/tcoduriclasificare.h"

#include "admin/ui/entry_dialog.h"
#include "admin/ui/tcodclasificare.h"
#include "app/prompter.h"
#include "app/ui/key_conventions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace zavira::admin {

namespace {

// Serves as the window title, the heading label and the caption of error boxes.
const QString kTitle = QStringLiteral("Nomenclator Coduri clasificare bugetara");
// The grid's columns by field name, in order.
const char* const kColumns[] = {"GRUPA", "CODCLF", "CODCLJ"};

}  // namespace

TCoduriClasificare::TCoduriClasificare(sql::Database& db, data::SettingsFile& file,
                                       app::Prompter& prompter, QWidget* parent)
    : QDialog(parent), codes_(db, file), prompter_(prompter) {
    setObjectName(QStringLiteral("TCoduriClasificare"));
    setWindowTitle(kTitle);
    setModal(true);
    resize(760, 460);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 8);
    auto* title = new QLabel(kTitle, this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(kCodesGrid);
    setUpGrid(grid_, {QStringLiteral("Denumirea creantei"), QStringLiteral("Cod persoane fizice"),
                      QStringLiteral("Cod persoane juridice")});
    grid_->setColumnWidth(0, 320);
    grid_->setColumnWidth(1, 190);
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->installEventFilter(this);
    column->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    // Each button is named by its caption without the ampersand, so "&Adauga" gives "Adauga";
    // autoDefault is off so that none of them becomes the default button on focus.
    const auto addButton = [&](const QString& caption, void (TCoduriClasificare::*slot)()) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString(caption).remove(u'&'));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, slot);
    };
    addButton(QStringLiteral("&Adauga"), &TCoduriClasificare::adauga);
    addButton(QStringLiteral("&Modifica"), &TCoduriClasificare::modifica);
    addButton(QStringLiteral("&Sterge"), &TCoduriClasificare::sterge);
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Inchide"), this);
    close->setObjectName(QStringLiteral("Inchide"));
    close->setAutoDefault(false);
    buttons->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addLayout(buttons);
    auto* status = new QLabel(QStringLiteral("ESC - Iesire"), this);
    status->setObjectName(QStringLiteral("StatusText"));
    column->addWidget(status);

    // One code dialog, a child of this window, serves every add and every modify.
    dialog_ = new TCodClasificare(this);
    // The row and column of the double click are ignored; modifica works on the current row.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { modifica(); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TCoduriClasificare::sortBy);
    app::KeyConventions::install(this);
    reload(std::nullopt);
}

void TCoduriClasificare::open(sql::Database& db, data::SettingsFile& file, app::Prompter& prompter,
                              QWidget* parent) {
    // The window lives on the stack only for the length of exec, so it is gone when open returns.
    TCoduriClasificare window(db, file, prompter, parent);
    window.exec();
}

std::optional<int64_t> TCoduriClasificare::currentId() const {
    return currentGridId(grid_);
}

void TCoduriClasificare::reload(std::optional<int64_t> select) {
    std::vector<QStringList> rows;
    std::vector<QVariant> keys;
    for (const BudgetCode& code : codes_.list(order_)) {
        rows.push_back({code.group, code.naturalAccount, code.legalAccount});
        keys.emplace_back(static_cast<qlonglong>(code.id));
    }
    // An absent id becomes an invalid QVariant, which leaves the choice of row to fillGrid.
    fillGrid(grid_, rows, keys, select ? QVariant(static_cast<qlonglong>(*select)) : QVariant());
}

void TCoduriClasificare::sortBy(int column) {
    // The header index picks a field name in kColumns, so column 1 gives "CODCLF". An index
    // outside the three, or a name for which budgetCodeOrderOf gives nothing, leaves the order as
    // it was.
    if (column < 0 || column >= static_cast<int>(std::size(kColumns))) return;
    const std::optional<BudgetCodeOrder> order =
        budgetCodeOrderOf(QString::fromLatin1(kColumns[column]));
    if (!order) return;
    order_ = *order;
    // Passing the current id selects the same code again after the rows are reordered.
    reload(currentId());
}

template <typename Operation>
void TCoduriClasificare::run(Operation&& operation) {
    try {
        operation();
    } catch (const app::Refusal& refusal) {
        showRefusal(this, refusal);
    } catch (const std::exception& failure) {
        prompter_.error(kTitle, QString::fromStdString(failure.what()));
    }
}

void TCoduriClasificare::adauga() {
    run([&] {
        BudgetCode blank;
        const auto entry = dialog_->edit(kAddCodeHeading, blank, true,
                                         [&](const BudgetCode& e) { return codes_.checked(e); });
        // Leaving the dialog saves nothing; otherwise the grid is refilled with the added code
        // selected.
        if (entry) reload(codes_.add(*entry).id);
    });
}

void TCoduriClasificare::modifica() {
    run([&] {
        // The name is locked here. Any exception forModify throws for the current id, including
        // when there is no row, is handled by run.
        const BudgetCode row = codes_.forModify(currentId());
        const auto entry = dialog_->edit(kModifyCodeHeading, row, false,
                                         [&](const BudgetCode& e) { return codes_.checked(e); });
        if (entry) reload(codes_.modify(*entry).id);
    });
}

void TCoduriClasificare::sterge() {
    run([&] {
        const std::optional<int64_t> id = currentId();
        // When remove returns false, the grid is left as it was.
        if (!codes_.remove(id, prompter_)) return;
        reload(std::nullopt);
    });
}

bool TCoduriClasificare::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on the grid opens the current row for modifying and is consumed, so it goes no
        // further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            modifica();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zavira::admin
