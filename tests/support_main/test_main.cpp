#include <gtest/gtest.h>

#include <QApplication>

#include "ui/platform/layout_fonts.h"
#include "ui/widgets/theme.h"

// Every test program has a QApplication with the program's style sheet, so core, document and UI tests
// run alike and the pages look as they do in the program.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bunkhold::ui::platform::use_layout_fonts();
    app.setStyleSheet(bunkhold::ui::theme::application_style_sheet());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
