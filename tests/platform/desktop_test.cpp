/*
 * Tests the desktop layer against real files and environment variables. It covers the INI-backed
 * configuration store and its shipped defaults, the folders derived from ZAVIRA_HOME including a
 * private temporary folder, and opening a file through an external command. ScopedEnv changes a
 * variable for one test, then restores the earlier value or removes it, so tests do not leak
 * settings into each other. The shell-open tests rely on ZAVIRA_OPEN_COMMAND pointing at a
 * recorder that writes the path it receives to the file named by ZAVIRA_OPEN_LOG.
 */
#include "admin/settings_catalog.h"
#include "platform/desktop/config_store.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/shell_open.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace zavira;
namespace fs = std::filesystem;

namespace {

// Converts through UTF-16, so paths with non-ASCII characters reach Qt unchanged.
QString qpath(const fs::path& p) {
    return QString::fromStdU16String(p.u16string());
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets an environment variable for the length of a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied into a string because the pointer getenv returns may not stay
        // valid after setenv.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // Restores the saved value, or unsets the variable when it had none. name_ points at the
    // caller's string, so that string must outlive this object.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// ---- Configuration store ----

TEST(ConfigStore, AFreshInstallationReadsTheShippedDefaults) {
    test::TempDir home;
    desktop::ConfigStore config(qpath(home.path()));
    EXPECT_EQ(config.value("SERVER"), "");
    EXPECT_EQ(config.value("CALE"), "");
    EXPECT_EQ(config.value("VER"), "");
    EXPECT_EQ(config.value("CALESALVARI"), "-");
    EXPECT_EQ(config.value("CALEANTERIOARA"), "");
    EXPECT_EQ(config.value("PAROLAINITIALA"), "859");
    // A key the store does not know reads as empty text rather than failing.
    EXPECT_EQ(config.value("NECUNOSCUT"), "");
    EXPECT_FALSE(fs::exists(home.path() / "zavira.ini"));  // reading writes nothing
}

TEST(ConfigStore, ShippedDefaultsAgreeWithTheSettingsCatalogue) {
    int checked = 0;
    for (const admin::SettingDef& def : admin::settingsCatalog()) {
        if (def.store != admin::SettingStore::ConfigStore) continue;
        EXPECT_EQ(desktop::ConfigStore::defaultValue(def.key), def.defaultText)
            << def.key.toStdString();
        ++checked;
    }
    // At least one catalogue entry must be checked, so a catalogue with no ConfigStore entries
    // cannot pass silently.
    EXPECT_GT(checked, 0);
}

TEST(ConfigStore, TheFirstValueStoredWritesTheFileWithEveryKey) {
    test::TempDir home;
    {
        desktop::ConfigStore config(qpath(home.path()));
        config.setValue("VER", "Zavira ver.1.33");
        // The comma and spaces check that such a value survives the INI file.
        config.setValue("SERVER", "/srv/primarie, etaj 1/Data");
    }
    desktop::ConfigStore reread(qpath(home.path()));
    EXPECT_EQ(reread.value("VER"), "Zavira ver.1.33");
    EXPECT_EQ(reread.value("SERVER"), "/srv/primarie, etaj 1/Data");
    EXPECT_EQ(reread.value("PAROLAINITIALA"), "859");

    // An independent reading of the INI file.
    QSettings ini(qpath(home.path() / "zavira.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("VER").toString(), "Zavira ver.1.33");
    EXPECT_EQ(ini.value("CALESALVARI").toString(), "-");
    EXPECT_EQ(ini.value("PAROLAINITIALA").toString(), "859");
    // Storing one value writes every default key as well, so the file holds exactly as many keys
    // as defaultKeys.
    EXPECT_EQ(ini.allKeys().size(), desktop::ConfigStore::defaultKeys().size());
}

TEST(ConfigStore, AValueEditedByHandIsRead) {
    test::TempDir home;
    // Written under the [General] section, which is where QSettings keeps keys that have no group.
    std::ofstream(home.path() / "zavira.ini")
        << "[General]\nPAROLAINITIALA=1234\nSERVER=/mnt/a,b\n";
    desktop::ConfigStore config(qpath(home.path()));
    EXPECT_EQ(config.value("PAROLAINITIALA"), "1234");
    EXPECT_EQ(config.value("SERVER"), "/mnt/a,b");
    EXPECT_EQ(config.value("CALESALVARI"), "-");  // missing from the file: the default
}

// ---- Folders ----

TEST(Paths, TheProgramFolderIsZaviraHomeWithoutATrailingSeparator) {
    test::TempDir home;
    // The trailing slash is added so the test can see it stripped by programFolder.
    ScopedEnv env("ZAVIRA_HOME", home.path().string() + "/");
    EXPECT_EQ(desktop::programFolder(), qpath(home.path()));
    EXPECT_EQ(desktop::localDataFolder(desktop::programFolder()), qpath(home.path() / "Data"));
}

TEST(Paths, TheTemporaryFolderIsPrivate) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "a" / "ZaviraTmp";
    // The parent folder a does not exist yet, so the call must create missing parents.
    desktop::createPrivateFolder(qpath(folder));
    ASSERT_TRUE(fs::is_directory(folder));
    // Only the owner's read, write and execute bits may be set (0700).
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    desktop::createPrivateFolder(qpath(folder));  // an existing one is fine
    EXPECT_TRUE(desktop::temporaryFolder().contains("ZaviraTmp"));
}

TEST(Paths, ALinkOrAFileInPlaceOfTheTemporaryFolderIsRefused) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "elsewhere");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "link");
    std::ofstream(dir.path() / "file") << "x";
    // A symlink to a directory and a regular file at the path are both refused, not followed or
    // replaced.
    EXPECT_THROW(desktop::createPrivateFolder(qpath(dir.path() / "link")), std::runtime_error);
    EXPECT_THROW(desktop::createPrivateFolder(qpath(dir.path() / "file")), std::runtime_error);
}

// ---- Shell open ----

TEST(ShellOpen, TheCommandGetsThePathAsOneArgumentWithoutAShell) {
    test::TempDir dir;
    const fs::path log = dir.path() / "opened.log";
    ScopedEnv logEnv("ZAVIRA_OPEN_LOG", log.string());
    ASSERT_NE(std::getenv("ZAVIRA_OPEN_COMMAND"), nullptr);  // the recorder, set for every test
    // The file name holds a semicolon, a command substitution and backquotes. Had a shell parsed
    // it, touch would have created pwned in the working directory.
    const QString path = qpath(dir.path() / "Lista plati; $(touch pwned) `id`.xlsx");
    ASSERT_TRUE(desktop::openWithDesktop(path));
    // Waits up to 200 × 50 ms = 10 s for the recorder to write, since the command may still be
    // running when openWithDesktop returns.
    for (int i = 0; i < 200 && readFile(log).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Exactly one line holding the whole path shows that it arrived as a single argument.
    EXPECT_EQ(readFile(log), path.toStdString() + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(ShellOpen, AMissingCommandIsReported) {
    // A command path that does not exist makes openWithDesktop return false.
    ScopedEnv env("ZAVIRA_OPEN_COMMAND", "/nu/exista/deschide");
    EXPECT_FALSE(desktop::openWithDesktop("/tmp/x.xlsx"));
}

}  // namespace
