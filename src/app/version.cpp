/*
 * Derives the caption text and the fiscal year's fixed dates from kFiscalYear, so every date moves
 * together with that one constant.
 */
#include "app/version.h"

namespace zavira::app {

QString versionTitle() {
    return QStringLiteral("Zavira ver.1.33");
}

QString fiscalYearText() {
    return QString::number(kFiscalYear);
}

QDate yearStart() {
    return QDate(kFiscalYear, 1, 1);
}

QDate firstInstalmentDate() {
    return QDate(kFiscalYear, 3, 31);
}

QDate secondInstalmentDate() {
    return QDate(kFiscalYear, 9, 30);
}

QDate yearEnd() {
    return QDate(kFiscalYear, 12, 31);
}

}  // namespace zavira::app
