#pragma once

// A small office for the administration windows: a data folder under a program folder with the
// settings table, the classification codes, the zones and the receipts, four users and a
// configuration store; the ADMIN logged in.

#include "admin/data_folder.h"
#include "admin/settings.h"
#include "admin/ui/tform4.h"
#include "app/password_hash.h"
#include "app/ui/problem_balloon.h"
#include "app/users_file.h"
#include "platform/desktop/config_store.h"
#include "support/scripted_prompter.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace zavira::test {

inline QString qPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

struct Office {
    DataFolder folder{"Data"};
    desktop::ConfigStore config{qPath(folder.home())};
    ScriptedPrompter prompter;
    app::CurrentUser user;

    explicit Office(const char* login = "ADMIN", const char* password = "859") {
        folder.createIniWithDefaults();
        folder.createInitialCodes();
        folder.createTable("DefZone");
        folder.createTable("Chitante");
        // A cheap hash keeps the tests quick.
        const auto record = [](const char* name, const char* pass, app::Role role,
                               const char* card) {
            return app::UserRecord{name, app::hashPassword(QString(pass), 10), role, card};
        };
        app::writeUsers(usersFile(), {record("ADMIN", "859", app::Role::Admin, ""),
                                      record("OPERATOR", "111", app::Role::RollOperator, ""),
                                      record("CASIER", "222", app::Role::Cashier, "AB 123"),
                                      record("BLOCAT", "333", app::Role::Unknown, ""),
                                      record("SEF", "444", app::Role::Admin, "")});
        user = app::logIn(usersFile(), QString(login), QString(password), "859").user;
    }

    QString usersFile() const { return app::usersFilePath(folder.qpath()); }

    // The settings as the stores hold them now.
    admin::Settings stored() {
        return admin::Settings::load(folder.db(), folder.file(),
                                     {config.value(desktop::ConfigStore::kServer),
                                      config.value(desktop::ConfigStore::kCaleSalvari)});
    }

    std::unique_ptr<admin::TForm4> open(bool networkMode = false) {
        auto window = std::make_unique<admin::TForm4>(
            admin::TForm4::Place{folder.db(), folder.qpath(), networkMode, config}, stored(), user,
            &prompter);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        return window;
    }
};

inline void retype(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Presses a button (or triggers an action) the way a click does: only when it is enabled.
inline void press(QWidget* window, const QString& name) {
    auto* button = window->findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable("no button " + name));
    QVERIFY2(button->isEnabled(), qPrintable(name + " is disabled"));
    button->click();
}

// The balloon shown last points at the control and says the text.
inline bool balloonOn(QWidget* control, const QString& text) {
    app::ProblemBalloon* balloon = app::ProblemBalloon::current();
    if (!balloon || !balloon->isVisible() || !control) return false;
    if (balloon->text() != text) {
        qWarning() << "balloon says" << balloon->text();
        return false;
    }
    return balloon->mapToGlobal(balloon->tipPoint()) ==
           control->mapToGlobal(app::ProblemBalloon::kAnchorOffset);
}

inline void closeBalloon() {
    if (app::ProblemBalloon::current()) app::ProblemBalloon::current()->close();
}

}  // namespace zavira::test
