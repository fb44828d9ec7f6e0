/*
 * Runs the data folder's start-up sequence with no windows, then lists what it did on the output
 * stream. StreamPrompter stands in for the dialogs: every message and field balloon goes to the
 * error stream as one line, and every progress call is accepted and ignored. The sequence gets the
 * program folder from --home and runs with network use turned off. A stopped sequence throws
 * before any report line is printed. A late failure is reported only after all report lines, so
 * the work already done is still listed.
 */
#include "cli/command.h"
#include "data/startup.h"
#include "platform/desktop/config_store.h"
#include "platform/desktop/paths.h"

namespace zavira::cli {

namespace {

// Messages go to the error stream; a question gets "NU" (nobody is there to answer).
class StreamPrompter : public app::Prompter, private app::Progress {
public:
    explicit StreamPrompter(std::ostream& err) : err_(err) {}
    // Answers OK only when OK is the only button offered; any other button set, such as a yes/no
    // question, is answered No. Carriage returns in the text become spaces so that each message
    // stays on one line.
    int message(const QString& title, const QString& text, app::MessageButtons buttons,
                app::MessageKind) override {
        err_ << title.toStdString() << ": " << QString(text).replace('\r', ' ').toStdString()
             << "\n";
        return buttons == app::ButtonOk ? app::ResultOk : app::ResultNo;
    }
    void balloon(const QString& field, const QString& text) override {
        err_ << field.toStdString() << ": " << text.toStdString() << "\n";
    }
    // Progress is a private base, so callers outside the class can reach it only through this
    // method, which hands back the prompter itself.
    app::Progress& progress() override { return *this; }
    void showProgress() override {}
    void hideProgress() override {}

private:
    // Progress updates are dropped; a console run has nothing to draw them on.
    void setText(const QString&) override {}
    void setRange(int) override {}
    void setPosition(int) override {}
    void step() override {}

    std::ostream& err_;
};

// zavira-cli --home DIR init
// The start-up sequence of the program on the local data folder, without windows: creates what
// is missing, converts old tables, removes orphan rows and seeds the counters, and says what it
// did, one line each.
class InitCommand : public Command {
public:
    std::string name() const override { return "init"; }
    std::string usage() const override { return "init"; }

    int run(const std::vector<std::string>& args, Context& ctx) override {
        if (!args.empty()) throw UsageError("unexpected argument '" + args.front() + "'");
        // The path goes through UTF-16 so that non-ASCII folder names reach QString intact.
        const QString home = QString::fromStdU16String(ctx.home.u16string());
        desktop::ConfigStore config(home);
        data::StartupOptions options;
        options.programFolder = home;
        options.temporaryFolder = desktop::temporaryFolder();
        options.allowNetwork = false;
        data::StartupSequence sequence(config, options);
        StreamPrompter prompter(ctx.err);
        // The same object serves as the prompter and as its progress sink.
        const data::StartupResult result = sequence.run(prompter, prompter.progress());
        if (result.stopped()) throw std::runtime_error(result.failure.toStdString());

        // Report lines come in a fixed order: created files, conversions, deleted orphan rows per
        // table, then seeded counters with their values.
        for (const QString& file : result.createdFiles)
            ctx.out << "created " << file.toStdString() << "\n";
        for (const QString& conversion : result.conversions)
            ctx.out << "converted " << conversion.toStdString() << "\n";
        for (const data::OrphanRows& orphans : result.orphanRows)
            ctx.out << "deleted " << orphans.deleted << " orphan rows from "
                    << orphans.table.toStdString() << "\n";
        for (const data::SeededCounter& counter : result.seededCounters)
            ctx.out << "counter " << counter.key.toStdString() << " = " << counter.value << "\n";
        // A late failure does not undo the reported work, but it makes the exit code 1. Its
        // carriage returns become line breaks on the error stream.
        if (!result.lateFailure.isEmpty()) {
            ctx.err << "zavira-cli init: "
                    << QString(result.lateFailure).replace('\r', '\n').toStdString() << "\n";
            return 1;
        }
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeInitCommand() {
    return std::make_unique<InitCommand>();
}

}  // namespace zavira::cli
