#include <gtest/gtest.h>

#include <QApplication>

#include "ui/platform/layout_fonts.h"
#include "ui/widgets/tooltips.h"

// Every test program has a QApplication, so core, document and UI tests run alike.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bunkhold::ui::platform::use_layout_fonts();
    bunkhold::ui::wrap_tooltips();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
