// A child process for the concurrency test: takes numbers of one counter and writes one row per
// number, as a workstation issuing documents does.
#include "data/settings_file.h"
#include "platform/sql/database.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string folder = argv[1];
    const int worker = std::stoi(argv[2]);
    const int count = std::stoi(argv[3]);
    try {
        zavira::data::SettingsFile settings(folder);
        zavira::sql::Database db(folder);
        for (int i = 0; i < count; ++i) {
            const int64_t id = settings.takeNext("SERVER", "IDDAT").toLongLong();
            db.exec("INSERT INTO Datorii (IDDAT, IDGOS, DENUM, SUMA) VALUES (?, ?, ?, ?)",
                    {id, int64_t{worker}, "W" + std::to_string(worker) + "-" + std::to_string(i), int64_t{i}});
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
