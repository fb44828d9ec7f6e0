/*
 * Reads and edits the data folder's settings file as a list of text lines. Each public call loads
 * the whole file again through IniText, finds or changes lines, and for a change writes the full
 * text to a ".tmp" file beside it, syncs that file and renames it over the original. Write,
 * writeAll and takeNext hold the folder lock exclusively through ExclusiveHold from the load to
 * the save, so two writers cannot interleave. Read and peek take no lock. Counters are stored as
 * decimal text and go up by one.
 */
#include "data/settings_file.h"

#include "platform/dbf/codepage.h"
#include "platform/dbf/io.h"
#include "platform/dbf/lock.h"

#include <QStringList>

#include <stdexcept>

namespace zavira::data {

namespace {

// The file as lines; sections and keys are found without regard to case, everything else
// (comments, order, spacing of other lines) is kept as it was.
struct IniText {
    QStringList lines;

    static IniText load(const std::filesystem::path& path) {
        std::string bytes = dbf::io::readSmallFile(path);
        QString text = QString::fromStdString(dbf::toUtf8(bytes, dbf::CodePage::Cp1250));
        IniText ini;
        // The text is split on '\n' alone, and the CR of a CRLF ending is chopped afterwards, so
        // both line endings load the same. Trailing empty lines are dropped, so the single CRLF
        // that save appends does not make the file grow with each save.
        ini.lines = text.split(QLatin1Char('\n'));
        for (QString& l : ini.lines)
            if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        while (!ini.lines.isEmpty() && ini.lines.last().isEmpty()) ini.lines.removeLast();
        return ini;
    }

    static bool isSection(const QString& line, QString* name = nullptr) {
        QString t = line.trimmed();
        if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
        // The name is the text between the brackets, trimmed, so " [ Server ] " yields "Server".
        if (name) *name = t.mid(1, t.size() - 2).trimmed();
        return true;
    }

    // Index of the section line, or -1.
    int section(const QString& name) const {
        QString s;
        for (int i = 0; i < lines.size(); ++i)
            if (isSection(lines[i], &s) && s.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    // Index of the key line within the section starting at `start`, or -1.
    int key(int start, const QString& name) const {
        // The scan stops at the next section line, so a key of the same name in a later section is
        // never matched. A line with no '=', or with '=' in the first column, is skipped. Only the
        // first matching line counts.
        for (int i = start + 1; i < lines.size() && !isSection(lines[i]); ++i) {
            int eq = lines[i].indexOf(QLatin1Char('='));
            if (eq > 0 && lines[i].left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) return i;
        }
        return -1;
    }

    QString value(const QString& sec, const QString& k) const {
        int s = section(sec);
        if (s < 0) return {};
        int i = key(s, k);
        if (i < 0) return {};
        // The value is everything after the first '=', trimmed, so "a = b=c" yields "b=c".
        return lines[i].mid(lines[i].indexOf(QLatin1Char('=')) + 1).trimmed();
    }

    void set(const QString& sec, const QString& k, const QString& v) {
        int s = section(sec);
        if (s < 0) {
            // A missing section is appended at the end of the file. One blank separator line comes
            // before it unless the file is empty or already ends with a blank line.
            if (!lines.isEmpty() && !lines.last().isEmpty()) lines << QString();
            lines << QStringLiteral("[%1]").arg(sec) << QStringLiteral("%1=%2").arg(k, v);
            return;
        }
        int i = key(s, k);
        if (i >= 0) {
            // The key keeps its stored spelling, but the spacing around '=' is lost, so " Key = 1"
            // becomes "Key=2".
            lines[i] = QStringLiteral("%1=%2").arg(lines[i].left(lines[i].indexOf(QLatin1Char('='))).trimmed(), v);
            return;
        }
        // A new key goes after the section's last non-blank line, before the blank lines that
        // separate it from the next section. Example: lines "[A]", "a=1", "", "[B]". The scan
        // stops at index 3, steps back to 2, and the key is inserted at index 2.
        int end = s + 1;
        while (end < lines.size() && !isSection(lines[end])) ++end;
        while (end > s + 1 && lines[end - 1].trimmed().isEmpty()) --end;
        lines.insert(end, QStringLiteral("%1=%2").arg(k, v));
    }

    void save(const std::filesystem::path& path) const {
        // The file is always written with CRLF endings, a final CRLF and code page 1250, whatever
        // the endings were when it was read.
        QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        std::string bytes = dbf::fromUtf8(text.toStdString(), dbf::CodePage::Cp1250);
        auto temp = path;
        temp += ".tmp";
        int fd = dbf::io::openFile(temp, true, true);
        try {
            dbf::io::truncateFile(fd, 0, temp);
            dbf::io::writeAt(fd, bytes.data(), bytes.size(), 0, temp);
            dbf::io::syncFile(fd, temp);
        } catch (...) {
            dbf::io::closeFile(fd);
            throw;
        }
        dbf::io::closeFile(fd);
        dbf::io::renameFile(temp, path);
    }
};

QString counterValue(const QString& stored) {
    // A missing key and an empty value both read as empty, so a counter that was never set starts
    // at 1.
    return stored.isEmpty() ? QStringLiteral("1") : stored;
}

// Holds the data folder's lock exclusively while a value is read and written.
class ExclusiveHold {
public:
    explicit ExclusiveHold(const std::filesystem::path& folder) : lock_(dbf::FolderLock::forFolder(folder)) {
        // The lock is taken in the constructor and released in the destructor, so it is held to
        // the end of the enclosing call, even when that call throws.
        lock_->lockExclusive();
    }
    ~ExclusiveHold() { lock_->unlockExclusive(); }

private:
    std::shared_ptr<dbf::FolderLock> lock_;
};

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path dataFolder)
    : folder_(std::move(dataFolder)), path_(folder_ / kFileName) {}

QString SettingsFile::read(const QString& section, const QString& key) const {
    return IniText::load(path_).value(section, key);
}

void SettingsFile::write(const QString& section, const QString& key, const QString& value) {
    ExclusiveHold hold(folder_);
    IniText ini = IniText::load(path_);
    ini.set(section, key, value);
    ini.save(path_);
}

void SettingsFile::writeAll(const QString& section, const std::vector<std::pair<QString, QString>>& values) {
    ExclusiveHold hold(folder_);
    IniText ini = IniText::load(path_);
    for (const auto& [key, value] : values) ini.set(section, key, value);
    ini.save(path_);
}

QString SettingsFile::takeNext(const QString& section, const QString& key) {
    ExclusiveHold hold(folder_);
    IniText ini = IniText::load(path_);
    // Example: a stored "41" is returned and "42" is stored. A value that is not a number throws
    // before set and save run, so the file stays as it was.
    QString value = counterValue(ini.value(section, key));
    bool ok = false;
    qlonglong n = value.toLongLong(&ok);
    if (!ok) throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(value).toStdString());
    ini.set(section, key, QString::number(n + 1));
    ini.save(path_);
    return value;
}

QString SettingsFile::peek(const QString& section, const QString& key) const {
    // No lock is held here, so another workstation may take the number shown before it is used.
    return counterValue(read(section, key));
}

}  // namespace zavira::data
