/*
 * Tests two helpers for scratch files and folders. workingFileName picks the first usable name
 * made of a prefix, a number from 0 and an extension, clearing what is in the way. deleteFolder
 * removes a folder tree without following links. Each test builds its own layout in a fresh
 * TempDir, runs a helper and inspects the disk with std::filesystem, passing paths to the helpers
 * as QString through q.
 */
#include "app/working_files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <filesystem>
#include <fstream>

using namespace zavira::app;
namespace fs = std::filesystem;

namespace {

QString q(const fs::path& p) {
    // Converts through the native narrow string, so the QString names the same file the
    // std::filesystem checks look at.
    return QString::fromStdString(p.string());
}

void touch(const fs::path& p, const std::string& content = "x") {
    // The temporary stream is flushed and closed at the end of the statement, so the file exists
    // with its content before the next line runs.
    std::ofstream(p) << content;
}

TEST(WorkingFileName, IsTheFirstFreeName) {
    zavira::test::TempDir dir;
    EXPECT_EQ(workingFileName(q(dir.path()), "U", ".dbf"), q(dir / "U0.dbf"));
    // The chosen name is returned but no file is created, so the caller creates it.
    EXPECT_FALSE(fs::exists(dir / "U0.dbf"));  // only named, not created
}

TEST(WorkingFileName, DeletesALeftOverFileAndTakesItsName) {
    zavira::test::TempDir dir;
    touch(dir / "ImpTmp0.dbf");
    EXPECT_EQ(workingFileName(q(dir.path()), "ImpTmp", ".dbf"), q(dir / "ImpTmp0.dbf"));
    EXPECT_FALSE(fs::exists(dir / "ImpTmp0.dbf"));
}

TEST(WorkingFileName, SkipsNamesThatCannotBeDeleted) {
    zavira::test::TempDir dir;
    // A non-empty folder cannot be cleared, so U0.dbf is skipped. The plain file U1.dbf is deleted
    // and its name is taken.
    fs::create_directory(dir / "U0.dbf");  // a folder in the way is not removed
    touch(dir / "U0.dbf" / "keep");
    touch(dir / "U1.dbf");
    EXPECT_EQ(workingFileName(q(dir.path()), "U", ".dbf"), q(dir / "U1.dbf"));
    EXPECT_TRUE(fs::exists(dir / "U0.dbf" / "keep"));
}

TEST(WorkingFileName, IsEmptyWhenNoneOfTheHundredAndOneNamesCanBeUsed) {
    zavira::test::TempDir dir;
    // Occupies every candidate name, U0.dbf through U100.dbf, with a folder so none can be
    // cleared. Removing the last one then makes it the only usable name.
    for (int n = 0; n < kWorkingFileNames; ++n)
        fs::create_directory(dir / ("U" + std::to_string(n) + ".dbf"));
    EXPECT_EQ(workingFileName(q(dir.path()), "U", ".dbf"), QString());
    fs::remove(dir / "U100.dbf");
    EXPECT_EQ(workingFileName(q(dir.path()), "U", ".dbf"), q(dir / "U100.dbf"));
}

TEST(WorkingFileName, RemovesADanglingLinkInsteadOfWritingThroughIt) {
    zavira::test::TempDir dir;
    // The link points at a file that does not exist. Writing to U0.dbf would create elsewhere.dbf,
    // so the test expects the link itself to be removed.
    fs::create_symlink(dir / "elsewhere.dbf", dir / "U0.dbf");
    EXPECT_EQ(workingFileName(q(dir.path()), "U", ".dbf"), q(dir / "U0.dbf"));
    EXPECT_FALSE(fs::is_symlink(dir / "U0.dbf"));
}

TEST(DeleteFolder, DeletesTheFolderWithEverythingInIt) {
    zavira::test::TempDir dir;
    fs::create_directories(dir / "RA" / "sub" / "deeper");
    touch(dir / "RA" / "Volume.dbf");
    touch(dir / "RA" / "sub" / "deeper" / "Cap1.dbf");
    EXPECT_TRUE(deleteFolder(q(dir / "RA")));
    EXPECT_FALSE(fs::exists(dir / "RA"));
    // A folder that is already gone counts as deleted, so repeated cleanup still returns true.
    EXPECT_TRUE(deleteFolder(q(dir / "RA")));  // already gone
}

TEST(DeleteFolder, NeverFollowsLinks) {
    zavira::test::TempDir dir;
    fs::create_directories(dir / "Data");
    touch(dir / "Data" / "Gospodar.dbf");
    fs::create_directories(dir / "Tmp");
    // Tmp holds a link to Data, and DataLink is a top-level link to Data. Deleting either must
    // leave Gospodar.dbf in place.
    fs::create_directory_symlink(dir / "Data", dir / "Tmp" / "link");
    fs::create_directory_symlink(dir / "Data", dir / "DataLink");

    EXPECT_TRUE(deleteFolder(q(dir / "Tmp")));
    EXPECT_FALSE(fs::exists(dir / "Tmp"));
    EXPECT_TRUE(deleteFolder(q(dir / "DataLink")));
    EXPECT_FALSE(fs::is_symlink(dir / "DataLink"));
    EXPECT_TRUE(fs::exists(dir / "Data" / "Gospodar.dbf"));
}

TEST(DeleteFolder, RefusesAFileAndAnEmptyPath) {
    zavira::test::TempDir dir;
    touch(dir / "s.mpg");
    EXPECT_FALSE(deleteFolder(q(dir / "s.mpg")));
    EXPECT_TRUE(fs::exists(dir / "s.mpg"));

    // An empty path must not be taken as the current folder.
    const fs::path before = fs::current_path();
    // Switching into the temporary folder means that an empty or blank path wrongly resolved to
    // the current folder would hit s.mpg, which the final check would catch. The previous folder
    // is restored afterwards.
    fs::current_path(dir.path());
    EXPECT_FALSE(deleteFolder(QString()));
    EXPECT_FALSE(deleteFolder(QStringLiteral("   ")));
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(dir / "s.mpg"));
}

}  // namespace
