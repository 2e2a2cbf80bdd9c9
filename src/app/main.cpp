#include <QApplication>

#include <clocale>
#include <exception>
#include <iostream>

#include "activity/log_store.h"
#include "ui/platform/dialogs.h"
#include "ui/shell/bunkhold_app.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt sets the C library's locale from the desktop; numbers are read and written the same everywhere.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Bunkhold");
    try {
        bunkhold::ui::BunkholdApp root;
        root.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        std::cerr << "Bunkhold could not start: " << e.what() << std::endl;
        bunkhold::activity::flush_remaining_logs();
        bunkhold::ui::platform::show_error(nullptr, "Bunkhold",
                                           QString("Bunkhold could not start:\n%1").arg(e.what()));
        return 1;
    }
}
