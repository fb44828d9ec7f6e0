/*
 * Builds the shared frame of the one-entry edit dialogs and the helpers of the administration
 * grids. A subclass fills form() with its fields, marks the last one with pressSaveOnEnter and
 * calls runModal, which stores the save callback and runs exec. The save button goes through
 * memoreaza, which runs the callback and accepts, unless the callback throws an app::Refusal; then
 * the balloon shows and the dialog stays open. The grid helpers keep each row's key in the
 * Qt::UserRole data of its first cell, where selectGridRow and currentGridKey look for it.
 */
#include "admin/ui/entry_dialog.h"

#include "app/prompter.h"
#include "app/ui/key_conventions.h"
#include "app/ui/ui_prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zavira::admin {

void showRefusal(QWidget* window, const app::Refusal& refusal) {
    app::UiPrompter(window).balloon(refusal.field(), refusal.text());
}

EntryDialog::EntryDialog(const QString& caption, const QString& saveCaption,
                         const QString& cancelCaption, const QString& statusText, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    setModal(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 10);
    column->setSpacing(12);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("Titlu"));
    heading_->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading_->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.25);
    heading_->setFont(headingFont);
    column->addWidget(heading_);

    form_ = new QFormLayout;
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form_->setHorizontalSpacing(12);
    form_->setVerticalSpacing(8);
    column->addLayout(form_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    save_ = new QPushButton(saveCaption, this);
    // Object names are the captions without their '&' accelerator marks, so a caption such as
    // "&Save" gives the name "Save".
    save_->setObjectName(QString(saveCaption).remove(u'&'));
    // Neither button becomes the default on focus, so Enter is handled by the key conventions and
    // by eventFilter rather than by whichever button has the focus.
    save_->setAutoDefault(false);
    cancel_ = new QPushButton(cancelCaption, this);
    cancel_->setObjectName(QString(cancelCaption).remove(u'&'));
    cancel_->setAutoDefault(false);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    column->addLayout(buttons);
    if (!statusText.isEmpty()) {
        auto* status = new QLabel(statusText, this);
        status->setObjectName(QStringLiteral("StatusText"));
        column->addWidget(status);
    }

    connect(save_, &QPushButton::clicked, this, &EntryDialog::memoreaza);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    app::KeyConventions::install(this);
}

// Only one field is watched: a second call moves lastField_ to the new field, and the earlier
// field's filter then no longer matches in eventFilter.
void EntryDialog::pressSaveOnEnter(QWidget* field) {
    lastField_ = field;
    field->installEventFilter(this);
    setTabOrder(field, save_);
    setTabOrder(save_, cancel_);
}

bool EntryDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lastField_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true consumes this Enter, so no later handler acts on it after the save
            // has run.
            save_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool EntryDialog::runModal(const QString& heading, std::function<void()> save) {
    heading_->setText(heading);
    // The callback is replaced on every call, so each run saves through the callback given to that
    // run.
    onSave_ = std::move(save);
    return exec() == QDialog::Accepted;
}

void EntryDialog::memoreaza() {
    try {
        // Only app::Refusal is caught here: the dialog then stays open for correction, and accept
        // is reached only when the callback returned normally.
        if (onSave_) onSave_();
    } catch (const app::Refusal& refusal) {
        showRefusal(this, refusal);
        return;
    }
    accept();
}

void setUpGrid(QTableWidget* grid, const QStringList& headings) {
    grid->setColumnCount(static_cast<int>(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setAlternatingRowColors(true);
}

void fillGrid(QTableWidget* grid, const std::vector<QStringList>& rows,
              const std::vector<QVariant>& keys, const QVariant& select) {
    // clearContents keeps the columns and headings set by setUpGrid. A row with fewer texts than
    // columns leaves the rest empty, and texts beyond the column count are dropped. keys must hold
    // one entry per row.
    grid->clearContents();
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < rows[r].size() && c < grid->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            if (c == 0) item->setData(Qt::UserRole, keys[r]);
            grid->setItem(r, c, item);
        }
    // Example: with three rows and an invalid select, the first key is chosen; with no rows,
    // select itself, still invalid, is passed and no row becomes current.
    selectGridRow(grid, select.isValid() || keys.empty() ? select : keys.front());
}

void selectGridRow(QTableWidget* grid, const QVariant& key) {
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->data(Qt::UserRole) == key) {
            grid->setCurrentCell(r, 0);
            grid->selectRow(r);
            return;
        }
    grid->setCurrentCell(-1, -1);
    grid->clearSelection();
}

QVariant currentGridKey(const QTableWidget* grid) {
    const int row = grid->currentRow();
    if (row < 0 || !grid->item(row, 0)) return QVariant();
    return grid->item(row, 0)->data(Qt::UserRole);
}

std::optional<int64_t> currentGridId(const QTableWidget* grid) {
    const QVariant key = currentGridKey(grid);
    if (!key.isValid()) return std::nullopt;
    // A name key converts the way QVariant::toLongLong converts it, which gives 0 when it is not a
    // number.
    return key.toLongLong();
}

}  // namespace zavira::admin
