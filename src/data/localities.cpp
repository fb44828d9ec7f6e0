/*
 * Fills choice lists with the distinct non-blank values of a column and builds the list of known
 * localities from the register and the zone table. It can also replace the localities file in the
 * data folder with such a list. The names of tables and columns go into the SQL text as they are,
 * so distinctValues checks them against the database first.
 */
#include "data/localities.h"

#include "platform/dbf/codepage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace zavira::data {

namespace {

QString qpath(const std::filesystem::path& p) {
    // The UTF-16 form keeps non-ASCII folder names intact on every platform.
    return QString::fromStdU16String(p.u16string());
}

}  // namespace

QStringList distinctValues(sql::Database& db, std::string_view table, std::string_view column,
                           std::string_view condition, const sql::Params& params) {
    // Table and column names cannot be bound as parameters, so this check runs before they are
    // spliced into the statement; an unknown column throws instead of running the query.
    if (!db.hasColumn(table, column)) {
        throw sql::SqlError("Table " + std::string(table) + " has no column " +
                            std::string(column));
    }
    std::string statement =
        "SELECT DISTINCT " + std::string(column) + " FROM " + std::string(table);
    if (!QString::fromUtf8(condition.data(), qsizetype(condition.size())).trimmed().isEmpty())
        statement += " WHERE " + std::string(condition);
    statement += " ORDER BY " + std::string(column);
    QStringList values;
    sql::Statement st = db.prepare(statement);
    st.bindAll(params);
    while (st.step()) {
        const QString value = st.qtext(0);
        // Blanks are removed after the query, so a blank value never appears; the values that are
        // kept are not trimmed.
        if (!value.trimmed().isEmpty()) values << value;
    }
    return values;
}

QStringList knownLocalities(sql::Database& db) {
    QStringList list = distinctValues(db, "Gospodar", "SATUL");
    for (const QString& locality : distinctValues(db, "DefZone", "LOCALIT"))
        if (!list.contains(locality)) list << locality;
    return list;
}

void writeLocalitiesFile(const std::filesystem::path& dataFolder, const QStringList& localities) {
    const QString path = QDir(qpath(dataFolder)).filePath(QString::fromLatin1(kLocalitiesFileName));
    // The old file is removed first, so an empty list leaves no file at all, and a failed removal
    // stops before anything is written.
    if (QFile::exists(path) && !QFile::remove(path)) {
        throw std::runtime_error(
            QStringLiteral("Nu pot sterge %1").arg(QDir::toNativeSeparators(path)).toStdString());
    }
    if (localities.isEmpty()) return;
    QString text;
    for (const QString& locality : localities)
        text += locality + QStringLiteral("\r\n");
    const std::string bytes = dbf::fromUtf8(text.toStdString(), dbf::CodePage::Cp1250);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial list.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit()) {
        throw std::runtime_error(
            QStringLiteral("Nu pot scrie %1").arg(QDir::toNativeSeparators(path)).toStdString());
    }
}

}  // namespace zavira::data
