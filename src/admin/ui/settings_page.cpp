/*
 * Builds a rate page of the administrator window from the settings catalogue. settingsOf picks the
 * page's amount settings kept in Ini.dbf, in catalogue order or in the order a PageLayout gives.
 * blocksOf cuts them into runs of one layout kind. The RatesPage constructor lays out each run as
 * a zone-by-rank grid, a caption-by-column grid or plain labelled rows, and records each created
 * edit with its setting in fields_. shownAmount and createSettingEdit fix how a stored rate text
 * is shown and what an edit accepts.
 */
#include "admin/ui/settings_page.h"

#include "admin/settings.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace zavira::admin {

namespace {

// Field widths are fixed in pixels; the wider one is used for amounts with more than two decimals.
constexpr int kAmountWidth = 92;
constexpr int kFineAmountWidth = 104;  // four decimals
// Digits before the point that an amount field takes.
constexpr int kAmountDigits = 10;

// A section of a page's rows: a line before the row of `firstKey`, with a caption at the left and
// the heading of the value column above the fields.
struct Section {
    const char* firstKey;
    const char* caption;
    const char* valueHeading;
};

struct PageLayout {
    AdminPage page;
    const char* heading;             // under the page's title, or nullptr
    std::vector<const char*> order;  // the rows' keys in the order shown, when not the catalogue's
    std::vector<Section> sections;
};

// Only these four pages have a layout; every other page shows its settings in catalogue order,
// with no heading or sections. On the vehicles page the order puts AUTO23 down to AUTO18 before
// AUTO1.
const std::vector<PageLayout>& pageLayouts() {
    static const std::vector<PageLayout> layouts = {
        {AdminPage::LandOutside, "Nivel impozit pe zone  - lei / ha", {}, {}},
        {AdminPage::Vehicles,
         nullptr,
         {"AUTO23", "AUTO22", "AUTO21", "AUTO20", "AUTO19", "AUTO18", "AUTO1",  "AUTO2",
          "AUTO3",  "AUTO4",  "AUTO5",  "AUTO6",  "AUTO7",  "AUTO8",  "AUTO9",  "AUTO10",
          "AUTO11", "AUTO12", "AUTO13", "AUTO14", "AUTO15", "AUTO16", "AUTO17", "NumericEdit3"},
         {{"AUTO23", "", "Valoare impozit\ncalculat - lei"},
          {"AUTO11", "", "Impozit lei/200cmc"},
          {"AUTO14", "Remorci, semiremorci, rulote", "impozit - lei"},
          {"NumericEdit3", "", ""}}},
        {AdminPage::Pasture, nullptr, {}, {{"PAS1", "", "Taxa / cap animal"}}},
        {AdminPage::Boats, nullptr, {}, {{"APA1", "", "Impozit - lei"}}},
    };
    return layouts;
}

// A linear search that gives nullptr for a page with no entry in pageLayouts().
const PageLayout* layoutOf(AdminPage page) {
    for (const PageLayout& l : pageLayouts())
        if (l.page == page) return &l;
    return nullptr;
}

// The page's title: its list entry without the leading dash, with a capital.
QString pageTitle(AdminPage page) {
    // Example: the entry "   - cladiri" trims to "- cladiri", loses the dash to become "cladiri",
    // and is then capitalised to "Cladiri".
    QString t = pageCaption(page).trimmed();
    if (t.startsWith(u'-')) t = t.mid(1).trimmed();
    if (!t.isEmpty()) t[0] = t[0].toUpper();
    return t;
}

bool suspensionColumns(AdminPage page) {
    return page == AdminPage::Goods12t || page == AdminPage::Combinations12t;
}

QString columnHeading(AdminPage page, const QString& column) {
    // On the 12-tonne pages, column "A" is the pneumatic suspension column and any other column is
    // the other systems. Elsewhere the column is a zone letter, so "B" gives "Zona B".
    if (suspensionColumns(page))
        return column == u"A" ? QStringLiteral("Suspensie pneumatica")
                              : QStringLiteral("Alte sisteme de suspensie");
    return QStringLiteral("Zona ") + column;
}

// The material group's text as the asset pages offer it ("Cod material constructie").
QString materialText(int materialGroup) {
    // Any group other than 1 shows as the second material class.
    return QStringLiteral("Cod material constructie: ") +
           (materialGroup == 1 ? QStringLiteral("1 SAU 2") : QStringLiteral("3,4 SAU 5"));
}

QLabel* headingLabel(const QString& text, QWidget* parent, bool bold = true) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QLabel* columnLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Only the page's Amount settings of Ini.dbf are kept, so text, choice and other-store settings
// get no field here.
std::vector<const SettingDef*> settingsOf(AdminPage page) {
    std::vector<const SettingDef*> out;
    for (const SettingDef& d : settingsCatalog())
        if (d.page == page && d.store == SettingStore::IniTable && d.kind == ValueKind::Amount)
            out.push_back(&d);
    const PageLayout* layout = layoutOf(page);
    if (!layout || layout->order.empty()) return out;
    std::vector<const SettingDef*> ordered;
    // Each key the layout names pulls in its settings in the layout's order; a key the page lacks
    // adds nothing.
    for (const char* key : layout->order)
        for (const SettingDef* d : out)
            if (d->key == QLatin1String(key)) ordered.push_back(d);
    // Anything the order does not name follows in catalogue order.
    for (const SettingDef* d : out)
        if (std::find(ordered.begin(), ordered.end(), d) == ordered.end()) ordered.push_back(d);
    return ordered;
}

enum class BlockKind { ZoneRankGrid, ColumnGrid, Rows };

// A rank makes a zone-rank grid even when a column is also set; a column alone makes a column
// grid.
BlockKind kindOf(const SettingDef* d) {
    if (!d->rank.isEmpty()) return BlockKind::ZoneRankGrid;
    if (!d->column.isEmpty()) return BlockKind::ColumnGrid;
    return BlockKind::Rows;
}

// Consecutive settings of one kind (a zone-rank grid also of one material group).
std::vector<std::vector<const SettingDef*>> blocksOf(const std::vector<const SettingDef*>& defs) {
    std::vector<std::vector<const SettingDef*>> blocks;
    for (const SettingDef* d : defs) {
        // A new block starts whenever the kind or the material group changes. The grids of
        // material groups 1 and 2 therefore become two blocks, and a run broken by another kind
        // starts over as a new block.
        const bool same = !blocks.empty() && kindOf(blocks.back().front()) == kindOf(d) &&
                          blocks.back().front()->materialGroup == d->materialGroup;
        if (!same) blocks.emplace_back();
        blocks.back().push_back(d);
    }
    return blocks;
}

// Values that occur in the settings, each once, in order of first occurrence.
template <typename Of>
QStringList distinct(const std::vector<const SettingDef*>& defs, Of of) {
    QStringList out;
    for (const SettingDef* d : defs)
        if (!out.contains(of(d))) out << of(d);
    return out;
}

}  // namespace

QString shownAmount(const QString& stored, int decimals) {
    // The stored text is read with four decimals and then rounded to the requested count; at four
    // decimals the divisor stays 1 and the units are kept as they are.
    const int64_t units = rateValue(stored).units();  // four decimals
    int64_t divisor = 1;
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    // Division truncates toward zero, so q and r carry the sign of units; the rounding below works
    // on the magnitude of r and steps q away from zero.
    int64_t q = units / divisor;
    const int64_t r = units % divisor;
    // Half to even, on the magnitude.
    const int64_t twice = 2 * std::llabs(r);
    // Example: "0.0015" at three decimals gives units 15, divisor 10, q 1 and r 5. Twice r equals
    // the divisor and q is odd, so q becomes 2 and the text is "0.002". "-0.0015" gives q -1 and r
    // -5 and ends at "-0.002".
    if (twice > divisor || (twice == divisor && (q % 2 != 0))) q += units < 0 ? -1 : 1;
    const bool negative = q < 0;
    int64_t magnitude = std::llabs(q);
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Example: "12.5" at two decimals is units 125000 and q 1250, which shows as "12" + "." +
    // "50".
    QString text = QString::number(magnitude / scale);
    if (decimals > 0)
        text +=
            QStringLiteral(".") + QString::number(magnitude % scale).rightJustified(decimals, u'0');
    // The sign is added separately because magnitude / scale is 0 for values between -1 and 0, and
    // the sign would otherwise be lost.
    return negative ? QStringLiteral("-") + text : text;
}

QString shownText(const SettingDef& setting, const QString& stored) {
    // Only amounts are reformatted; every other kind shows its stored text unchanged.
    return setting.kind == ValueKind::Amount ? shownAmount(stored, setting.decimals) : stored;
}

QLineEdit* createSettingEdit(const SettingDef& setting, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // The edit is named after the setting's key, so a field can be found by the key it stores.
    edit->setObjectName(setting.key);
    switch (setting.kind) {
        case ValueKind::Amount: {
            // Only digits are admitted: up to kAmountDigits of them before the point and up to
            // `decimals` after it, with the point only when decimals are allowed. A sign is not
            // accepted.
            const QString pattern = setting.decimals > 0
                                        ? QStringLiteral("\\d{0,%1}(\\.\\d{0,%2})?")
                                              .arg(kAmountDigits)
                                              .arg(setting.decimals)
                                        : QStringLiteral("\\d{0,%1}").arg(kAmountDigits);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            edit->setFixedWidth(setting.decimals > 2 ? kFineAmountWidth : kAmountWidth);
            break;
        }
        case ValueKind::Integer:
            // Integers admit only digits, at most maxLength of them, which both the pattern and
            // the edit's length limit enforce.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d{0,%1}").arg(setting.maxLength)), edit));
            edit->setMaxLength(setting.maxLength);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        default:
            // Text, choice, yes/no, time and folder settings get plain edits capped at maxLength,
            // or at the width of Ini.VALOARE (40) when no maxLength is set.
            edit->setMaxLength(setting.maxLength > 0 ? setting.maxLength : kIniValueWidth);
            break;
    }
    return edit;
}

// These are the pages that show rates, in list order; the general, zones and take-over pages are
// not among them.
const std::vector<AdminPage>& ratePages() {
    static const std::vector<AdminPage> pages = {
        AdminPage::LandOutside, AdminPage::Buildings, AdminPage::Annexes,
        AdminPage::LandInside,  AdminPage::Vehicles,  AdminPage::Pasture,
        AdminPage::OtherFees,   AdminPage::Goods12t,  AdminPage::Combinations12t,
        AdminPage::Boats,
    };
    return pages;
}

// Only these four pages get the Explicatii button in their top row.
bool hasExplanations(AdminPage page) {
    return page == AdminPage::LandOutside || page == AdminPage::Buildings ||
           page == AdminPage::Annexes || page == AdminPage::LandInside;
}

RatesPage::RatesPage(AdminPage page, QWidget* parent) : QWidget(parent), page_(page) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    // TitluPagina names the title label, which is drawn bold at 1.3 times the base size.
    auto* title = headingLabel(pageTitle(page), this);
    title->setObjectName(QStringLiteral("TitluPagina"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    top->addWidget(title, 1);
    if (hasExplanations(page)) {
        explanations_ = new QPushButton(QStringLiteral("Explicatii"), this);
        explanations_->setObjectName(QStringLiteral("Explicatii"));
        explanations_->setAutoDefault(false);
        top->addWidget(explanations_, 0, Qt::AlignTop);
    }
    column->addLayout(top);
    const PageLayout* layout = layoutOf(page);
    // The layout's heading, when it has one, sits under the title in normal weight.
    if (layout && layout->heading) column->addWidget(headingLabel(layout->heading, this, false));

    // Each created edit is placed centred in its cell and recorded with its setting in fields_, in
    // the order the page creates the edits.
    const auto addField = [&](const SettingDef* d, QGridLayout* grid, int row, int col) {
        QLineEdit* edit = createSettingEdit(*d, this);
        grid->addWidget(edit, row, col, Qt::AlignCenter);
        fields_.emplace_back(d, edit);
    };

    QString lastGridCaption;
    // lastGridCaption carries over from block to block, so consecutive zone-rank grids with the
    // same caption, such as those of material groups 1 and 2, show that caption only once.
    for (const auto& block : blocksOf(settingsOf(page))) {
        const SettingDef* first = block.front();
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(5);
        switch (kindOf(first)) {
            case BlockKind::ZoneRankGrid: {
                if (first->caption != lastGridCaption)
                    column->addWidget(headingLabel(first->caption, this));
                lastGridCaption = first->caption;
                column->addWidget(headingLabel(materialText(first->materialGroup), this, false));
                // Zones become rows and ranks become columns, each in order of first appearance. A
                // cell is found by indexOf plus one, because row 0 and column 0 hold the labels.
                const QStringList zones = distinct(block, [](auto* d) { return d->column; });
                const QStringList ranks = distinct(block, [](auto* d) { return d->rank; });
                grid->addWidget(columnLabel(QStringLiteral("Zona / Rangul"), this), 0, 0);
                for (int r = 0; r < ranks.size(); ++r)
                    grid->addWidget(columnLabel(ranks[r], this), 0, r + 1);
                for (int z = 0; z < zones.size(); ++z)
                    grid->addWidget(columnLabel(zones[z], this), z + 1, 0);
                for (const SettingDef* d : block)
                    addField(d, grid, zones.indexOf(d->column) + 1, ranks.indexOf(d->rank) + 1);
                // A stretch column after the last rank keeps the fields packed to the left.
                grid->setColumnStretch(ranks.size() + 1, 1);
                break;
            }
            case BlockKind::ColumnGrid: {
                // Each distinct caption is a row and each distinct column is a grid column.
                // Example: on a 12-tonne page, a caption with columns A and B gives one row
                // holding a pneumatic field and an other-suspension field.
                const QStringList rows = distinct(block, [](auto* d) { return d->caption; });
                const QStringList columns = distinct(block, [](auto* d) { return d->column; });
                for (int c = 0; c < columns.size(); ++c)
                    grid->addWidget(columnLabel(columnHeading(page, columns[c]), this), 0, c + 1);
                for (int r = 0; r < rows.size(); ++r)
                    grid->addWidget(new QLabel(rows[r].trimmed(), this), r + 1, 0);
                for (const SettingDef* d : block)
                    addField(d, grid, rows.indexOf(d->caption) + 1, columns.indexOf(d->column) + 1);
                grid->setColumnStretch(columns.size() + 1, 1);
                break;
            }
            case BlockKind::Rows: {
                int row = 0;
                for (const SettingDef* d : block) {
                    // A row starts a section when its key is the firstKey of a section in the page
                    // layout; when several sections match, the last one in the list wins.
                    const Section* section = nullptr;
                    if (layout)
                        for (const Section& s : layout->sections)
                            if (d->key == QLatin1String(s.firstKey)) section = &s;
                    if (section) {
                        // A section that is not at the top is separated from the rows above by an
                        // empty row at least 8 pixels high.
                        if (row > 0) grid->setRowMinimumHeight(row++, 8);
                        // A section whose caption and value heading are both empty, such as the
                        // one at NumericEdit3, adds only the gap.
                        if (*section->caption || *section->valueHeading) {
                            grid->addWidget(headingLabel(section->caption, this), row, 0,
                                            Qt::AlignBottom);
                            grid->addWidget(columnLabel(section->valueHeading, this), row, 1);
                            ++row;
                        }
                    }
                    grid->addWidget(new QLabel(d->caption.trimmed(), this), row, 0);
                    addField(d, grid, row++, 1);
                }
                // Column 2 stretches, which keeps the labels and fields at the left.
                grid->setColumnStretch(2, 1);
                break;
            }
        }
        column->addLayout(grid);
    }
    // The final stretch keeps all the blocks at the top of the page.
    column->addStretch(1);
}

}  // namespace zavira::admin
