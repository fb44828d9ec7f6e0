#pragma once

#include "admin/budget_codes.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QTableWidget;

namespace zavira::app {
class Prompter;
}

namespace zavira::admin {

class TCodClasificare;

// "Nomenclator Coduri clasificare bugetara": the debt groups with their two budget accounts
// ("Denumirea creantei", "Cod persoane fizice", "Cod persoane juridice"), by type and name; a
// click on a column title sorts by that column and keeps the current row. "&Adauga",
// "&Modifica" (also Enter or a double click on the grid), "&Sterge", "&Inchide" and Esc.
// Reachable from every window that offers "Coduri clasificare".
//
// Children for tests: "GridCoduri", "Adauga", "Modifica", "Sterge", "Inchide", "StatusText", and
// the code dialog "TCodClasificare".
class TCoduriClasificare : public QDialog {
    Q_OBJECT
public:
    TCoduriClasificare(sql::Database& db, data::SettingsFile& file, app::Prompter& prompter,
                       QWidget* parent = nullptr);

    // Opens the window modally over `parent`.
    static void open(sql::Database& db, data::SettingsFile& file, app::Prompter& prompter,
                     QWidget* parent);

    BudgetCodeOrder order() const { return order_; }
    std::optional<int64_t> currentId() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(std::optional<int64_t> select);
    void sortBy(int column);
    void adauga();
    void modifica();
    void sterge();
    // Runs an operation; a refusal shows its balloon, any other failure an error box.
    template <typename Operation>
    void run(Operation&& operation);

    BudgetCodes codes_;
    app::Prompter& prompter_;
    BudgetCodeOrder order_ = BudgetCodeOrder::TypeAndGroup;
    QTableWidget* grid_;
    TCodClasificare* dialog_;
};

}  // namespace zavira::admin
