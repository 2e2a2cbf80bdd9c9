#include <QApplication>
#include <QEvent>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "activity/log_store.h"
#include "ui/forms/login_window.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/layout_fonts.h"
#include "ui/shell/bunkhold_app.h"
#include "ui/shell/data_folder_lock.h"
#include "ui/shell/quit_signals.h"
#include "ui/widgets/tooltips.h"
#include "util/memory.h"
#include "util/paths.h"

namespace {

// With BUNKHOLD_EXIT_AT_FIRST_FRAME set, the program prints one line once the login screen has been painted
// for the first time and exits: the benchmark's measure of start-up, taken on the real program.
class FirstFrameProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && qobject_cast<bunkhold::ui::LoginWindow*>(watched)) {
            seen_ = true;
            // On the next turn of the event loop: once the painted frame has been handed to the screen.
            QTimer::singleShot(0, qApp, [] {
                std::cout << "[startup] first frame of the login screen" << std::endl;
                bunkhold::activity::flush_remaining_logs();
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

// Says in a box why the program does not start, and ends it. A signal closes the box (hiding a box ends its
// own event loop), and the program ends.
int refuse_start(bunkhold::ui::QuitSignals& quit_signals, const QString& text) {
    QObject::connect(&quit_signals, &bunkhold::ui::QuitSignals::received, qApp, [](int signal_number) {
        std::cout << "Ended by signal " << bunkhold::ui::QuitSignals::name_of(signal_number).toStdString()
                  << std::endl;
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    });
    quit_signals.listen();
    bunkhold::ui::platform::show_error(nullptr, "Bunkhold", text);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bunkhold::util::keep_large_blocks();
    QApplication app(argc, argv);
    bunkhold::ui::platform::use_layout_fonts();
    bunkhold::ui::wrap_tooltips();
    // Qt sets the C library's locale from the desktop; numbers are read and written the same everywhere.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Bunkhold");
    FirstFrameProbe probe;
    if (std::getenv("BUNKHOLD_EXIT_AT_FIRST_FRAME")) app.installEventFilter(&probe);
    // Installed before start-up, so that a signal during it is kept until the event loop runs.
    bunkhold::ui::QuitSignals quit_signals;
    // Taken before anything of the data folder is read or swept, and held until the program returns.
    bunkhold::ui::DataFolderLock data_folder;
    try {
        if (!data_folder.take()) {
            const std::string dir = bunkhold::util::app_dir().string();
            std::cerr << "Bunkhold is already running with the data folder " << dir << " (process "
                      << data_folder.holder() << "); this one ends without changing anything." << std::endl;
            return refuse_start(quit_signals,
                                QString("Bunkhold is already running with the data folder:\n%1\n\n"
                                        "Only one Bunkhold at a time can use it; this one ends "
                                        "without changing anything.")
                                    .arg(QString::fromStdString(dir)));
        }
        bunkhold::ui::BunkholdApp root;
        QObject::connect(&quit_signals, &bunkhold::ui::QuitSignals::received, &root,
                         [&root](int signal_number) {
                             root.shut_down_without_questions(
                                 "signal " + bunkhold::ui::QuitSignals::name_of(signal_number).toStdString());
                         });
        // The desktop session ending (log-out, shut-down through the session manager) asks no question
        // either; whatever else ends the event loop still writes the log and closes the databases.
#ifndef QT_NO_SESSIONMANAGER
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &root, [&root](QSessionManager&) {
            root.shut_down_without_questions("the end of the desktop session");
        });
#endif
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &root,
                         [&root] { root.shut_down_without_questions("the end of the event loop"); });
        quit_signals.listen();
        root.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        std::cerr << "Bunkhold could not start: " << e.what() << std::endl;
        bunkhold::activity::flush_remaining_logs();
        return refuse_start(quit_signals, QString("Bunkhold could not start:\n%1").arg(e.what()));
    }
}
