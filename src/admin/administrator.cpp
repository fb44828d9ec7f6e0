/*
 * Saves the administrator's users and then the settings while a progress window is shown, moving
 * the bar to 6 after the first store and to 10 after the second.
 */
#include "admin/administrator.h"

#include "admin/settings.h"
#include "admin/users.h"
#include "app/prompter.h"

namespace zavira::admin {

namespace {

// Shows the progress window on construction and hides it in the destructor, so it is hidden on a
// normal return and on a throw alike; copying is deleted so each show is matched by exactly one
// hide.
class ShownProgress {
public:
    explicit ShownProgress(app::Prompter& prompter) : prompter_(prompter) {
        prompter_.showProgress();
    }
    ~ShownProgress() { prompter_.hideProgress(); }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

private:
    app::Prompter& prompter_;
};

}  // namespace

void saveAdministratorChanges(UsersList& users, const Settings& settings, sql::Database& db,
                              data::SettingsFile& file, app::Prompter& prompter) {
    ShownProgress shown(prompter);
    app::Progress& progress = prompter.progress();
    progress.setText(QStringLiteral("Salvare Constante"));
    progress.setRange(10);
    users.save();
    progress.setPosition(6);
    settings.save(db, file);
    progress.setPosition(10);
}

}  // namespace zavira::admin
