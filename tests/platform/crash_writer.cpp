// A child process for the crash test: one transaction over three tables. The test stops it at
// every write in turn (ZAVIRA_CRASH_AFTER_WRITES) and checks what reopening the folder finds.
#include "platform/sql/database.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    try {
        zavira::sql::Database db(argv[1]);
        zavira::sql::Transaction t(db);
        db.exec("UPDATE Datorii SET SUMA = SUMA - 1, REST = REST + 2 WHERE IDGOS % 3 = 0");
        db.exec("DELETE FROM Datorii WHERE IDGOS = 5");
        db.exec("INSERT INTO SoldCalc (IDRES, IDGOS, GRUPA, DATOR) SELECT IDDAT + 10000, IDGOS, GRUPA, SUMA "
                "FROM Datorii WHERE IDGOS < 40");
        db.exec("UPDATE SoldCalc SET DEPOZ = 7 WHERE IDRES < 50");
        db.exec("UPDATE Debit SET SUMAC = 0 WHERE IDDEB % 2 = 1");
        db.exec("INSERT INTO Debit (IDDEB, IDGOS, SUMAC) VALUES (9999, 1, 43)");
        t.commit();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
