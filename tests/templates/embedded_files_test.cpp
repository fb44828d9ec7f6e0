// Writing the files the program carries: a fresh copy on request, and the office's editable
// templates in the data folder only when they are missing.

#include "app/embedded_files.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace zavira::app {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The workbook as the build wrote it, before it was embedded.
std::string built(const std::string& name) {
    // ZAVIRA_TEMPLATE_DIR holds the built workbooks, named <name>.xlsx.
    return readBytes(fs::path(ZAVIRA_TEMPLATE_DIR) / (name + ".xlsx"));
}

// One case: the name passed to saveEmbeddedFile and the built workbook its output must match.
struct Saved {
    const char* asked;  // the name as a caller spells it
    const char* file;   // the template it names
};

class SaveEmbeddedFile : public testing::TestWithParam<Saved> {};

TEST_P(SaveEmbeddedFile, WritesTheBuiltWorkbookByteForByte) {
    test::TempDir dir;
    saveEmbeddedFile(GetParam().asked, dir / "copy.xlsx");
    const std::string expected = built(GetParam().file);
    // Without this, a missing built workbook and a missing copy would both read empty and compare
    // equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readBytes(dir / "copy.xlsx"), expected);
}

// The last two cases show that a name is matched regardless of letter case: "grad" gives Grad and
// "LISTPLAT" gives ListPlat.
INSTANTIATE_TEST_SUITE_P(Names, SaveEmbeddedFile,
                         testing::Values(Saved{"ListPlat", "ListPlat"}, Saved{"RegCasa", "RegCasa"},
                                         Saved{"CenRes", "CenRes"}, Saved{"TE", "TE"},
                                         Saved{"grad", "Grad"}, Saved{"LISTPLAT", "ListPlat"}));

TEST(SaveEmbeddedFileTest, ReplacesAFileAlreadyThere) {
    test::TempDir dir;
    // The old content must be replaced entirely by the built workbook.
    writeBytes(dir / "Rap0.xlsx", "an older report");
    saveEmbeddedFile("ChitRam", dir / "Rap0.xlsx");
    EXPECT_EQ(readBytes(dir / "Rap0.xlsx"), built("ChitRam"));
}

TEST(SaveEmbeddedFileTest, AnUnknownNameFailsWithItsMessageAndWritesNothing) {
    test::TempDir dir;
    // The empty name and a near-miss name are refused like any unknown one; the message quotes the
    // name as given.
    for (const char* name : {"Nimic", "", "CFISCALX"}) {
        try {
            saveEmbeddedFile(name, dir / "copy.xlsx");
            ADD_FAILURE() << "no failure for \"" << name << '"';
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Programul nu contine fisierul \"") + name + "\".");
        }
        // Checked after each name, so no failed attempt may leave a file behind.
        EXPECT_FALSE(fs::exists(dir / "copy.xlsx"));
    }
}

TEST(SaveEmbeddedFileTest, ATargetThatCannotBeWrittenFailsWithItsMessage) {
    test::TempDir dir;
    // The parent folder does not exist, so the write fails; the message carries the full target
    // path.
    const fs::path target = dir / "no such folder" / "ListPlat.xlsx";
    try {
        saveEmbeddedFile("ListPlat", target);
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Fisierul \"" + target.string() + "\" nu poate fi scris.");
    }
    EXPECT_FALSE(fs::exists(target));
}

TEST(CopyMissingTemplatesTest, AnEmptyDataFolderGetsBothEditableTemplates) {
    test::TempDir data;
    // The returned paths list what was written, ListPlat before RegCasa.
    const auto written = copyMissingTemplates(data.path());

    EXPECT_THAT(written, testing::ElementsAre(data / "ListPlat.xlsx", data / "RegCasa.xlsx"));
    EXPECT_EQ(readBytes(data / "ListPlat.xlsx"), built("ListPlat"));
    EXPECT_EQ(readBytes(data / "RegCasa.xlsx"), built("RegCasa"));
}

TEST(CopyMissingTemplatesTest, AnEditedCopyIsKeptAndOnlyTheMissingOneIsWritten) {
    test::TempDir data;
    // A file already present is kept whatever its content, and left out of the returned list.
    writeBytes(data / "ListPlat.xlsx", "the office's own layout");

    EXPECT_THAT(copyMissingTemplates(data.path()), testing::ElementsAre(data / "RegCasa.xlsx"));
    EXPECT_EQ(readBytes(data / "ListPlat.xlsx"), "the office's own layout");
    EXPECT_EQ(readBytes(data / "RegCasa.xlsx"), built("RegCasa"));

    writeBytes(data / "RegCasa.xlsx", "edited too");
    // With both files present nothing is written and the list is empty.
    EXPECT_THAT(copyMissingTemplates(data.path()), testing::IsEmpty());
    EXPECT_EQ(readBytes(data / "RegCasa.xlsx"), "edited too");
}

TEST(CopyMissingTemplatesTest, AReportTemplateIsWrittenToTheDataFolderOnlyOnce) {
    test::TempDir data;
    // dataFolderTemplate only forms the path <data>/<name>.xlsx, since the save below still finds
    // no file; saveEmbeddedFileIfMissing returns true when it wrote the file and false when one
    // was there.
    const fs::path cenRes = dataFolderTemplate(data.path(), "CenRes");
    EXPECT_EQ(cenRes, data / "CenRes.xlsx");

    EXPECT_TRUE(saveEmbeddedFileIfMissing("CenRes", cenRes));
    writeBytes(cenRes, "edited");
    EXPECT_FALSE(saveEmbeddedFileIfMissing("CenRes", cenRes));
    EXPECT_EQ(readBytes(cenRes), "edited");
}

}  // namespace
}  // namespace zavira::app
