#pragma once

#include "app/password_hash.h"
#include "app/users_file.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace zavira::test {

// The users of a small office, one of each role: ADMIN/859, OPERATOR/111 (OPERATOR DE ROL),
// CASIER/222 (CASIER, identity card "AB 123") and BLOCAT/333 (NECUNOSCUT). The passwords are
// hashed once per run, each hash being deliberately slow.
inline const std::vector<app::UserRecord>& officeUsers() {
    static const std::vector<app::UserRecord> users = {
        {"ADMIN", app::hashPassword(u"859"), app::Role::Admin, ""},
        {"OPERATOR", app::hashPassword(u"111"), app::Role::RollOperator, ""},
        {"CASIER", app::hashPassword(u"222"), app::Role::Cashier, "AB 123"},
        {"BLOCAT", app::hashPassword(u"333"), app::Role::Unknown, ""},
    };
    return users;
}

inline QString qPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace zavira::test
