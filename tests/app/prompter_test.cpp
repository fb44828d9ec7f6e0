/*
 * Tests the convenience calls of the Prompter interface through ScriptedPrompter, a double that
 * records each message box, balloon and progress update and answers questions from a queue. The
 * tests pin down the kind and buttons of each call and how confirm maps answers to true or false.
 * Others check how the double falls back to a default answer and counts unscripted questions, and
 * what its log and progress records keep.
 */
#include "app/prompter.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace zavira::app {
namespace {

using test::ScriptedPrompter;

// The inform, warn and error calls show an OK button only; confirm shows Yes and No.
TEST(Prompter, ConvenienceCallsUseTheKindAndButtonsOfTheirBox) {
    ScriptedPrompter prompter;
    prompter.inform("T1", "info");
    prompter.warn("T2", "warning");
    prompter.error("T3", "error");
    prompter.confirm("T4", "question");

    const auto& shown = prompter.messages();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].kind, MessageKind::Information);
    EXPECT_EQ(shown[1].kind, MessageKind::Warning);
    EXPECT_EQ(shown[2].kind, MessageKind::Error);
    EXPECT_EQ(shown[3].kind, MessageKind::Confirmation);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown[i].buttons, MessageButtons(ButtonOk));
    EXPECT_EQ(shown[3].buttons, MessageButtons(ButtonYes | ButtonNo));
    EXPECT_EQ(shown[3].title, "T4");
    EXPECT_EQ(shown[3].text, "question");
}

// Only ResultYes makes confirm true, while Cancel and even Ok count as no. All four scripted
// answers are used up.
TEST(Prompter, ConfirmIsTrueOnlyForYes) {
    ScriptedPrompter prompter;
    prompter.answers({ResultYes, ResultNo, ResultCancel, ResultOk});
    EXPECT_TRUE(prompter.confirm("T", "a"));
    EXPECT_FALSE(prompter.confirm("T", "b"));
    EXPECT_FALSE(prompter.confirm("T", "c"));  // Esc counts as "NU"
    EXPECT_FALSE(prompter.confirm("T", "d"));
    EXPECT_EQ(prompter.pendingAnswers(), 0);
}

// Once the script is empty, questions get ResultCancel until setDefaultAnswer changes the default.
// A box with only OK is not counted as an unscripted question.
TEST(ScriptedPrompter, AnswersInOrderThenByDefaultAndCountsUnscriptedQuestions) {
    ScriptedPrompter prompter;
    prompter.answer(ResultNo);
    EXPECT_EQ(prompter.message("A", "first", ButtonYes | ButtonNo, MessageKind::Warning), ResultNo);
    EXPECT_EQ(prompter.message("B", "second", ButtonYes | ButtonNo, MessageKind::Confirmation),
              ResultCancel);
    prompter.inform("C", "an OK box needs no script");
    EXPECT_EQ(prompter.unscriptedQuestions(), 1);
    EXPECT_TRUE(prompter.messages()[0].scripted);
    EXPECT_FALSE(prompter.messages()[1].scripted);

    prompter.setDefaultAnswer(ResultYes);
    EXPECT_TRUE(prompter.confirm("D", "third"));
    EXPECT_EQ(prompter.unscriptedQuestions(), 2);
}

// Each log line reads kind|title|text. A balloon writes "balloon" as its kind and its field as its
// title, and an error box writes "Eroare".
TEST(ScriptedPrompter, LogKeepsMessagesAndBalloonsInOrder) {
    ScriptedPrompter prompter;
    prompter.balloon("NUMEP", "Numele lipseste!");
    prompter.error("Salvare", "Nu se poate.");
    prompter.balloon("ROL", "ROL gresit!");

    EXPECT_EQ(prompter.log(),
              QStringList({"balloon|NUMEP|Numele lipseste!", "Eroare|Salvare|Nu se poate.",
                           "balloon|ROL|ROL gresit!"}));
    ASSERT_EQ(prompter.balloons().size(), 2);
    EXPECT_EQ(prompter.balloons()[1].field, "ROL");
    EXPECT_EQ(prompter.balloons()[1].text, "ROL gresit!");
}

// setText starts a new stage and resets the position to 0: two steps reached 2, and the new text
// brought it back to 0. The maximum stays at 3 and every text is kept.
TEST(ScriptedPrompter, ProgressRecordsTextsAndPosition) {
    ScriptedPrompter prompter;
    prompter.showProgress();
    EXPECT_TRUE(prompter.progressShown());
    Progress& progress = prompter.progress();
    progress.setText("Calcul");
    progress.setRange(3);
    progress.step();
    progress.step();
    EXPECT_EQ(prompter.progressPosition(), 2);
    progress.setText("Scriere");
    EXPECT_EQ(prompter.progressPosition(), 0);
    prompter.hideProgress();

    EXPECT_FALSE(prompter.progressShown());
    EXPECT_EQ(prompter.progressTexts(), QStringList({"Calcul", "Scriere"}));
    EXPECT_EQ(prompter.progressMaximum(), 3);
    EXPECT_EQ(prompter.progressShowCount(), 1);
}

}  // namespace
}  // namespace zavira::app
