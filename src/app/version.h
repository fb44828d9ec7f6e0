#pragma once

#include <QDate>
#include <QString>

namespace zavira::app {

// "Zavira ver.1.33": the main window's caption, the start-up labels and the stored VER value.
QString versionTitle();

// The one fiscal year the program keeps; the dates below derive from it.
constexpr int kFiscalYear = 2012;
QString fiscalYearText();      // "2012"
QDate yearStart();             // 1 January
QDate firstInstalmentDate();   // 31 March: first instalment, end of the early-payment reduction
QDate secondInstalmentDate();  // 30 September
QDate yearEnd();               // 31 December

}  // namespace zavira::app
