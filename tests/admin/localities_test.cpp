/*
 * Tests the locality list kept in table DefZone. It covers adding with defaults from settings and
 * identifiers from the SERVER/DEFZONE counter, refusals for an empty or repeated name and a
 * missing zone or rank, modifying, and deleting with a confirmation question and a choice of which
 * row to select next. Each test gets a fresh data folder with an empty DefZone table, a Localities
 * on its connection and settings file, and a scripted prompter.
 */
#include "admin/localities.h"

#include "admin/data_folder.h"
#include "admin/settings.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

using namespace zavira;
using namespace zavira::admin;

namespace {

class LocalitiesTest : public ::testing::Test {
protected:
    // localities is built as a member before SetUp runs, so its constructor runs before the table
    // exists.
    void SetUp() override { folder.createTable("DefZone"); }

    std::vector<QString> names() {
        std::vector<QString> out;
        for (const Locality& l : localities.list())
            out.push_back(l.name);
        return out;
    }
    void expectRefused(const Locality& entry, const QString& field, const QString& text) {
        // checked() is expected to throw app::Refusal naming the field and the text.
        test::expectRefusal([&] { localities.checked(entry); }, field, text);
    }

    test::DataFolder folder;
    // folder is declared before localities, so its connection and settings file exist when
    // localities is built.
    Localities localities{folder.db(), folder.file()};
    test::ScriptedPrompter prompter;
};

TEST_F(LocalitiesTest, AddingTakesTheDefaultsAndTheNextNumber) {
    Settings settings;
    settings.setIniText(u"ComboBox2", "C");
    Locality entry = Localities::blank(settings);
    // Id 0 marks an entry not yet stored; the zone comes from the ComboBox2 setting and the rank
    // defaults to "IV".
    EXPECT_EQ(entry, (Locality{0, "", "C", "IV"}));

    entry.name = "  Vama   Veche ";
    // The stored name is trimmed and its inner runs of spaces collapsed.
    const Locality first = localities.add(entry);
    EXPECT_EQ(first, (Locality{1, "Vama Veche", "C", "IV"}));
    const Locality second = localities.add(Locality{0, "Argel", "A", "0"});
    EXPECT_EQ(second.id, 2);
    // Two adds from an empty counter take 1 and 2 and leave the counter at 3.
    EXPECT_EQ(folder.file().read("SERVER", "DEFZONE").toStdString(), "3");
    // The list is sorted by name, while the file keeps the rows in the order they were added.
    EXPECT_EQ(names(), (std::vector<QString>{"Argel", "Vama Veche"}));
    EXPECT_EQ(folder.readWithDbfread("DefZone.dbf", {"ID", "LOCALIT", "ZONA", "RANG"}),
              (std::vector<std::string>{"1|Vama Veche|C|IV", "2|Argel|A|0"}));
}

TEST_F(LocalitiesTest, TheDialogRefusesAnEmptyOrRepeatedName) {
    const Locality vama = localities.add(Locality{0, "Vama", "A", "IV"});
    // A name of spaces only counts as empty.
    expectRefused(Locality{0, "   ", "A", "IV"}, kLocalityField, "Nu ati specificat localitatea!");
    expectRefused(Locality{0, " Vama ", "B", "I"}, kLocalityField,
                  "Localitatea specificat exista deja!");
    // Another row with the name, when modifying.
    const Locality argel = localities.add(Locality{0, "Argel", "A", "IV"});
    // With a non-zero id the entry is being modified, and taking another row's name is still
    // refused.
    expectRefused(Locality{argel.id, "Vama", "A", "IV"}, kLocalityField,
                  "Localitatea specificat exista deja!");
    // No zone or rank chosen (a default that is not in the lists) would store a locality
    // without rates.
    expectRefused(Locality{0, "Moldova", "", "IV"}, kZoneField, "Nu ati specificat zona!");
    // "E" is not among the zones, so it counts as no zone.
    expectRefused(Locality{0, "Moldova", "E", "IV"}, kZoneField, "Nu ati specificat zona!");
    expectRefused(Locality{0, "Moldova", "A", ""}, kRankField, "Nu ati specificat rangul!");
    EXPECT_EQ(localities.list().size(), 2u);
    EXPECT_EQ(vama.id, 1);
}

TEST_F(LocalitiesTest, ModifyingWithoutChangingTheNamePassesTheDuplicateTest) {
    const Locality vama = localities.add(Locality{0, "Vama", "A", "IV"});
    localities.add(Locality{0, "Argel", "A", "IV"});
    Locality edited = localities.forModify(vama.id);
    EXPECT_EQ(edited, vama);
    edited.zone = "D";
    edited.rank = "V";
    EXPECT_EQ(localities.modify(edited), (Locality{vama.id, "Vama", "D", "V"}));
    EXPECT_EQ(localities.find(vama.id), (Locality{vama.id, "Vama", "D", "V"}));
}

TEST_F(LocalitiesTest, NothingToModifyOrDelete) {
    // Both no selection and an identifier not in the table are refused, and no question is asked.
    for (std::optional<int64_t> selected : {std::optional<int64_t>(), std::optional<int64_t>(7)}) {
        test::expectRefusal([&] { localities.forModify(selected); }, kZonesGrid,
                            "Nu aveti ce modifica!");
        test::expectRefusal([&] { localities.remove(selected, prompter); }, kZonesGrid,
                            "Nu aveti ce sterge!");
    }
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(LocalitiesTest, DeletingAsksAndSelectsTheNextRowOrThePreviousAtTheEnd) {
    const int64_t a = localities.add(Locality{0, "Argel", "A", "IV"}).id;
    const int64_t b = localities.add(Locality{0, "Breaza", "A", "IV"}).id;
    const int64_t c = localities.add(Locality{0, "Ciprian", "A", "IV"}).id;

    prompter.answer(app::ResultNo);
    // Answering No leaves all three rows.
    EXPECT_EQ(localities.remove(b, prompter).removed, false);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].title, "Stergere localitate");
    EXPECT_EQ(prompter.messages()[0].text, "Sunteti sigur ca vreti sa stergeti localitatea?");
    EXPECT_EQ(prompter.messages()[0].buttons, app::ButtonYes | app::ButtonNo);
    EXPECT_EQ(names().size(), 3u);

    prompter.answers({app::ResultYes, app::ResultYes, app::ResultYes});
    Localities::Removal r = localities.remove(b, prompter);
    EXPECT_TRUE(r.removed);
    // Removing the middle row selects the row after it.
    EXPECT_EQ(r.select, c);  // the next one
    r = localities.remove(c, prompter);
    EXPECT_EQ(r.select, a);  // the last one went: the previous one
    r = localities.remove(a, prompter);
    EXPECT_TRUE(r.removed);
    EXPECT_EQ(r.select, std::nullopt);  // the only one went: an empty list, nothing selected
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(prompter.unscriptedQuestions(), 0);
}

}  // namespace
