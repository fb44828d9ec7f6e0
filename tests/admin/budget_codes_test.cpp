/*
 * Tests of the budget-code list, run on a fresh data folder holding the initial codes and an empty
 * Chitante table. BudgetCodes works on the folder's database and settings file. The tests write
 * receipts straight through SQL and read them back, so the effect of changing a code's accounts
 * can be seen on receipt lines. Refusals come either as messages through the scripted prompter or
 * as exceptions that expectRefusal checks for a field name and text.
 */
#include "admin/budget_codes.h"

#include "admin/data_folder.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

using namespace zavira;
using namespace zavira::admin;

namespace {

// Accepted by checked both as written and in lower case with spaces.
const QString kValidIban = QStringLiteral("RO49AAAA1B31007593840000");

class BudgetCodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.createInitialCodes();
        folder.createTable("Chitante");
    }

    // Only group names, in the order list returns.
    std::vector<QString> groups(BudgetCodeOrder order = BudgetCodeOrder::TypeAndGroup) {
        std::vector<QString> out;
        for (const BudgetCode& c : codes.list(order))
            out.push_back(c.group);
        return out;
    }
    // Returns 0 when no group has that exact name.
    int64_t idOf(const char* group) {
        for (const BudgetCode& c : codes.list())
            if (c.group == group) return c.id;
        return 0;
    }
    // Inserts directly into Chitante; personType "F" lines follow the natural account and "J"
    // lines the legal one, as the receipt test shows.
    void receipt(int64_t id, const char* group, const char* personType, const char* code) {
        folder.db().exec("INSERT INTO Chitante (IDCHIT, GRUPA, TIPF, CODCLAS) VALUES (?, ?, ?, ?)",
                         {id, std::string(group), std::string(personType), std::string(code)});
    }
    std::vector<std::string> receiptCodes() {
        std::vector<std::string> out;
        for (const sql::Row& row :
             folder.db().query("SELECT IDCHIT, CODCLAS FROM Chitante ORDER BY IDCHIT"))
            out.push_back(std::to_string(row.integer("IDCHIT")) + " " + row.text("CODCLAS"));
        return out;
    }

    test::DataFolder folder;
    // Declared after folder, so it is constructed from the folder's database and settings file
    // once they exist.
    BudgetCodes codes{folder.db(), folder.file()};
    test::ScriptedPrompter prompter;
};

// Eleven initial groups, taxes first. Within each part the order is case-sensitive: "PSI" precedes
// "Paza" because 'S' (0x53) sorts before 'a' (0x61).
TEST_F(BudgetCodesTest, ANewInstallationListsTheTaxesFirstThenTheFeesEachByName) {
    EXPECT_EQ(groups(),
              (std::vector<QString>{"Impozit pe cladiri", "Impozit pe mijloace de transport",
                                    "Impozit pe teren extravilan", "Impozit pe teren intravilan",
                                    "Apa potabila", "Concesionari", "Iluminat", "PSI", "Paza",
                                    "Taxa pe pasune", "Vehicule lente"}));
}

TEST_F(BudgetCodesTest, AClickOnAColumnTitleSortsByThatColumnOnly) {
    // Every other code keeps empty accounts, which sort first. By legal account Y8 < Z9 puts
    // Iluminat before Paza; by natural account A1 < B2 reverses them.
    codes.modify(BudgetCode{idOf("Paza"), "", "A1", "Z9", ""});
    codes.modify(BudgetCode{idOf("Iluminat"), "", "B2", "Y8", ""});
    ASSERT_TRUE(budgetCodeOrderOf(u"CODCLJ"));
    const std::vector<QString> byLegal = groups(*budgetCodeOrderOf(u"CODCLJ"));
    EXPECT_EQ(byLegal.end()[-2], "Iluminat");
    EXPECT_EQ(byLegal.end()[-1], "Paza");
    // The lower-case column name is also accepted.
    const std::vector<QString> byNatural = groups(*budgetCodeOrderOf(u"codclf"));
    EXPECT_EQ(byNatural.end()[-2], "Paza");
    EXPECT_EQ(byNatural.end()[-1], "Iluminat");
    EXPECT_EQ(groups(*budgetCodeOrderOf(u"GRUPA")).front(), "Apa potabila");
    // Only the three columns of the grid; any other text orders nothing.
    for (QStringView column : {u"TIP", u"IDCOD", u"GRUPA DESC", u"GRUPA; DELETE FROM CODCL", u""})
        EXPECT_FALSE(budgetCodeOrderOf(column)) << column.toString().toStdString();
}

struct CheckCase {
    const char* name;
    const char* group;
    const char* natural;
    const char* legal;
    const char* field;  // empty when accepted
    const char* message;
};

// Makes gtest print the case name instead of the struct's raw bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

class CodeDialog : public BudgetCodesTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CodeDialog, ChecksTheFields) {
    const CheckCase c = GetParam();
    const BudgetCode entry{0, c.group, c.natural, c.legal, ""};
    if (QString(c.field).isEmpty())
        EXPECT_NO_THROW(codes.checked(entry));
    else
        test::expectRefusal([&] { codes.checked(entry); }, c.field, c.message);
}

// Accounts beginning with "RO", in any case and with spaces, are checked as IBANs: one changed
// digit or a 23-character one is refused, while one without the prefix passes unchecked. Blank
// fields count as missing. Names are compared ignoring case and repeated spaces, so "impozit pe
// cladiri" duplicates an existing tax.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeDialog,
    ::testing::Values(
        CheckCase{"ValidIban", "Taxa salubritate", "RO49AAAA1B31007593840000",
                  "RO49AAAA1B31007593840000", "", ""},
        CheckCase{"IbanWithSpacesInSmallLetters", "Taxa salubritate",
                  "ro49 aaaa 1b31 0075 9384 0000", "RO49AAAA1B31007593840000", "", ""},
        CheckCase{"OneDigitChanged", "Taxa salubritate", "RO49AAAA1B31007593840001",
                  "RO49AAAA1B31007593840000", "ContPF", "Cont incorect!"},
        CheckCase{"LegalAccountWrong", "Taxa salubritate", "RO49AAAA1B31007593840000",
                  "RO49AAAA1B31007593840010", "ContPJ", "Cont incorect!"},
        CheckCase{"TooShortIban", "Taxa salubritate", "RO49AAAA1B3100759384000", "21A1", "ContPF",
                  "Cont incorect!"},
        CheckCase{"WithoutROUnchecked", "Taxa salubritate", "49AAAA1B31007593840001", "21.02.50",
                  "", ""},
        CheckCase{"NoName", "   ", "21A1", "21A1", "Denumirea", "Lipseste denumirea creantei!"},
        CheckCase{"NoNaturalAccount", "Taxa salubritate", "  ", "21A1", "ContPF",
                  "Lipseste contul!"},
        CheckCase{"NoLegalAccount", "Taxa salubritate", "21A1", "", "ContPJ", "Lipseste contul!"},
        CheckCase{"DuplicateInCapitals", "impozit pe  cladiri", "21A1", "21A1", "Denumirea",
                  "Exista deja creanta in lista!!"},
        CheckCase{"DuplicateFee", "PAZA", "21A1", "21A1", "Denumirea",
                  "Exista deja creanta in lista!!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BudgetCodesTest, TheDialogNormalisesItsFields) {
    // Name trimmed and inner spaces collapsed. Accounts upper-cased, with the IBAN keeping single
    // spaces between groups: "ro49 aaaa  1b31 ..." becomes "RO49 AAAA 1B31 ...".
    const BudgetCode c = codes.checked(
        BudgetCode{0, "  Taxa   salubritate ", "ro49 aaaa  1b31 0075 9384 0000", " 21a1 ", ""});
    EXPECT_EQ(c.group, "Taxa salubritate");
    EXPECT_EQ(c.naturalAccount, "RO49 AAAA 1B31 0075 9384 0000");
    EXPECT_EQ(c.legalAccount, "21A1");
}

TEST_F(BudgetCodesTest, AddedGroupsTakeTheNextIdentifierAndTypeT) {
    // After the eleven initial codes the first added one gets id 12 and type "T". After two
    // additions SERVER/IDCOD holds 14, the next id to hand out.
    const BudgetCode added = codes.add(BudgetCode{0, "Taxa salubritate", "21A1", kValidIban, ""});
    EXPECT_EQ(added, (BudgetCode{12, "Taxa salubritate", "21A1", kValidIban, "T"}));
    EXPECT_EQ(codes.find(12), added);
    EXPECT_EQ(codes.add(BudgetCode{0, "Taxa reclama", "21A2", "21A2", ""}).id, 13);
    EXPECT_EQ(folder.file().read("SERVER", "IDCOD").toStdString(), "14");
}

TEST_F(BudgetCodesTest, GroupsUpToTwelveCannotBeDeleted) {
    codes.add(BudgetCode{0, "Taxa salubritate", "21A1", "21A1", ""});  // 12
    codes.add(BudgetCode{0, "Taxa reclama", "21A2", "21A2", ""});      // 13
    ASSERT_EQ(idOf("Paza"), 9);
    // Initial id 9 and added id 12 are both refused with an error and no question, so the limit
    // goes by id, not by origin.
    for (int64_t id : {9, 12}) {
        EXPECT_FALSE(codes.remove(id, prompter));
        EXPECT_TRUE(codes.find(id)) << id;
    }
    ASSERT_EQ(prompter.messages().size(), 2);
    for (const auto& m : prompter.messages()) {
        EXPECT_EQ(m.title, "Stergere creanta");
        EXPECT_EQ(m.text, "Nu aveti voie sa stergeti aceasta creanta!");
        EXPECT_EQ(m.kind, app::MessageKind::Error);
        EXPECT_EQ(m.buttons, app::ButtonOk);
    }

    // No keeps code 13 and Yes deletes it. A zero count of unscripted questions proves nothing
    // else was asked.
    prompter.answers({app::ResultNo, app::ResultYes});
    EXPECT_FALSE(codes.remove(13, prompter));
    EXPECT_TRUE(codes.find(13));
    EXPECT_TRUE(codes.remove(13, prompter));
    EXPECT_FALSE(codes.find(13));
    ASSERT_EQ(prompter.messages().size(), 4);
    EXPECT_EQ(prompter.messages()[3].title, "Stergere creanta");
    EXPECT_EQ(prompter.messages()[3].text, "Sunteti sigur ca vreti sa stergeti creanta?!");
    EXPECT_EQ(prompter.messages()[3].kind, app::MessageKind::Warning);
    EXPECT_EQ(prompter.messages()[3].buttons, app::ButtonYes | app::ButtonNo);
    EXPECT_EQ(prompter.unscriptedQuestions(), 0);
}

TEST_F(BudgetCodesTest, NothingSelected) {
    // An empty selection and an id with no code both raise a refusal on kCodesGrid, and no message
    // reaches the prompter.
    for (std::optional<int64_t> selected : {std::optional<int64_t>(), std::optional<int64_t>(99)}) {
        test::expectRefusal([&] { codes.forModify(selected); }, kCodesGrid,
                            "Nu aveti ce modifica!");
        test::expectRefusal([&] { codes.remove(selected, prompter); }, kCodesGrid,
                            "Nu aveti ce sterge!");
    }
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(BudgetCodesTest, AChangedAccountReachesOnlyTheReceiptLinesOfItsPersonType) {
    const int64_t paza = idOf("Paza");
    codes.modify(BudgetCode{paza, "", "OLDF", "OLDJ", ""});
    receipt(1, "Paza", "F", "OLDF");
    receipt(2, "Paza", "J", "OLDJ");
    receipt(3, "Iluminat", "F", "ILF");
    receipt(4, "Paza", "F", "OLDF");

    BudgetCode edited = codes.forModify(paza);
    // forModify returns the stored code; modify keeps the stored name whatever the edit holds.
    edited.group = "Alt nume";  // the name is read-only: it stays
    edited.naturalAccount = "newf";
    const BudgetCode stored = codes.modify(edited);
    // Only the natural account changed, so receipts 1 and 4 (Paza, F) follow it. Receipt 2 (J) and
    // receipt 3 (another group) stay as they were.
    EXPECT_EQ(stored, (BudgetCode{paza, "Paza", "NEWF", "OLDJ", "T"}));
    EXPECT_EQ(receiptCodes(), (std::vector<std::string>{"1 NEWF", "2 OLDJ", "3 ILF", "4 NEWF"}));

    edited = codes.forModify(paza);
    edited.legalAccount = "NEWJ";
    codes.modify(edited);
    EXPECT_EQ(receiptCodes(), (std::vector<std::string>{"1 NEWF", "2 NEWJ", "3 ILF", "4 NEWF"}));
    // Index 8 is the ninth record, Paza with id 9, read straight from the table file by a separate
    // reader.
    EXPECT_EQ(folder.readWithDbfread("CODCL.dbf", {"IDCOD", "GRUPA", "CODCLF", "CODCLJ"})[8],
              "9|Paza|NEWF|NEWJ");
}

TEST_F(BudgetCodesTest, AFailedReceiptUpdateLeavesTheCodeAsItWas) {
    const int64_t paza = idOf("Paza");
    // A receipts table without the column the update writes.
    folder.db().dropTable("Chitante");
    // Without CODCLAS the receipt update throws, and the code keeps its empty accounts: the code
    // and its receipts change together or not at all.
    folder.db().createTable("Chitante", "IDCHIT DECIMAL(10,0), GRUPA CHAR(60), TIPF CHAR(1)");
    EXPECT_ANY_THROW(codes.modify(BudgetCode{paza, "Paza", "NEWF", "NEWJ", ""}));
    EXPECT_EQ(codes.find(paza), (BudgetCode{paza, "Paza", "", "", "T"}));
}

TEST_F(BudgetCodesTest, TheClassificationCodeFollowsThePersonType) {
    codes.modify(BudgetCode{idOf("Impozit pe cladiri"), "", "21A07", "21A08", ""});
    sql::Database& db = folder.db();
    // true selects the natural account and false the legal one; names must match exactly, and
    // unknown names give "".
    EXPECT_EQ(classificationCode(db, "Impozit pe cladiri", true), "21A07");
    EXPECT_EQ(classificationCode(db, "Impozit pe cladiri", false), "21A08");
    EXPECT_EQ(classificationCode(db, "impozit pe cladiri", true), "");  // names are exact
    EXPECT_EQ(classificationCode(db, "Amenzi", false), "");
}

}  // namespace
