#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QFormLayout;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zavira::app {
class Refusal;
}

namespace zavira::admin {

// Shows a refusal of the domain in a window: the "Problema !" balloon on the control named by the
// refusal's field, which gets the focus (a warning box when the window has no such control).
void showRefusal(QWidget* window, const app::Refusal& refusal);

// The small dialogs that edit one entry (a user, a locality, a classification code): a heading
// line ("Titlu"), a form of fields, a save and a cancel button and, when given, a status text
// ("StatusText"). Enter moves to the next field and, in the last field, presses the save button;
// Esc and the cancel button close the dialog without saving.
class EntryDialog : public QDialog {
    Q_OBJECT
protected:
    EntryDialog(const QString& caption, const QString& saveCaption, const QString& cancelCaption,
                const QString& statusText, QWidget* parent);

    QFormLayout* form() const { return form_; }
    QPushButton* saveButton() const { return save_; }
    // Enter in this field, the last one, presses the save button; the buttons follow it in the
    // tab order.
    void pressSaveOnEnter(QWidget* field);

    // Shows the dialog modally under the heading. The save button runs `save`: when it throws an
    // app::Refusal the balloon shows on its field and the dialog stays open, otherwise the dialog
    // closes. True when it closed through the save button.
    bool runModal(const QString& heading, std::function<void()> save);
    // The same with the entry that `checked` returns: nothing when the dialog was cancelled.
    template <typename Entry>
    std::optional<Entry> runModal(const QString& heading, const std::function<Entry()>& checked) {
        std::optional<Entry> result;
        if (!runModal(heading, std::function<void()>([&] { result = checked(); })))
            return std::nullopt;
        return result;
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memoreaza();

    QLabel* heading_;
    QFormLayout* form_;
    QPushButton* save_;
    QPushButton* cancel_;
    QWidget* lastField_ = nullptr;
    std::function<void()> onSave_;
};

// Grids of the administration windows: whole rows selected, one at a time, nothing edited in
// place. Each row carries a key (a name or an identifier) by which it is found again.
void setUpGrid(QTableWidget* grid, const QStringList& headings);
// Fills the grid and makes the row of `select` the current one; without it (an invalid key), the
// first row, or none when the grid is empty.
void fillGrid(QTableWidget* grid, const std::vector<QStringList>& rows,
              const std::vector<QVariant>& keys, const QVariant& select);
// Makes the row with that key the current one (none when the key is not there).
void selectGridRow(QTableWidget* grid, const QVariant& key);
// The key of the current row; an invalid QVariant when there is none.
QVariant currentGridKey(const QTableWidget* grid);
// The key of the current row as an identifier; none when there is no current row.
std::optional<int64_t> currentGridId(const QTableWidget* grid);

}  // namespace zavira::admin
