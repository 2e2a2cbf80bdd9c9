#pragma once

// The built program run as its own process, for the tests of what only the real program does (signals,
// a second start). Only the ui tests know where the program is built (BUNKHOLD_APP_PATH).

#include <QProcess>
#include <QString>

#include "store/schema.h"
#include "support/db_check.h"

namespace bunkhold::test {

// A database with an account and a hostel: the program starts at the login screen.
inline void seed_login_screen() {
    store::initialize_database();
    exec_main(
        "INSERT INTO user (username, password, email, recovery_word, created_date) VALUES "
        "('admin', 'x', 'e', 'r', 'd')");
    exec_main(
        "INSERT INTO hostel (hostel_name, hostel_type, owner_name, phone_number, email, address, "
        "city) VALUES ('H', 'Boys', 'o', 'p', 'e', 'a', 'c')");
}

// The program, started on the HOME of the test; killed at the end if it still runs.
class RunningProgram {
public:
    RunningProgram() {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(BUNKHOLD_APP_PATH, {});
    }
    ~RunningProgram() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // True once the program has passed the point where start-up purges the log, after its signal handlers
    // are in place.
    bool wait_until_started() { return wait_for("[Logs] Purged"); }
    // True once the program has printed `text`.
    bool wait_for(const QString& text) {
        while (!output_.contains(text)) {
            if (!process_.waitForReadyRead(30000)) return false;
            output_ += QString::fromUtf8(process_.readAll());
        }
        return true;
    }

    QProcess& process() { return process_; }
    QString output() { return output_ += QString::fromUtf8(process_.readAll()); }

private:
    QProcess process_;
    QString output_;
};

}  // namespace bunkhold::test
