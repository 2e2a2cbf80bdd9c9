/*
 * Checks which beds the bed picker lets the user choose and how it keeps that choice, in a
 * database holding one room and its beds. The tests hand over the bed rows themselves, and the
 * picker combines them with the bookings in the database and the given options. A bed that can be
 * chosen is drawn as a push button and a blocked one as a label, both named "bedTile_" plus the
 * bed's id. The choice is made by a click or by select_bed(), read with bed_var() and dropped with
 * clear_choice().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "store/db.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "ui/widgets/bed_picker.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

// Adds nothing to AppTest; it only gives these tests a suite name of their own.
class BedPickerTest : public AppTest {};

TEST_F(BedPickerTest, OnlySelectableTilesSetTheChoice) {
    // The same day as the date passed in the options below, three days after the token was booked.
    util::ScopedFixedClock clock("2026-03-04 09:00:00");
    exec_main("INSERT INTO room_type (room_type, daily_price, monthly_price) VALUES ('T', 1, 2)");
    // The inserts spell out id 1 for the room type and the room, so each must be the first row of
    // its table.
    exec_main("INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES (1, '101', 5)");
    for (int i = 1; i <= 5; ++i)
        exec_main("INSERT INTO bed (room_id, bed_number) VALUES (1, " + std::to_string(i) + ")");
    // The token lists its beds as text, here only bed 2.
    exec_main(
        "INSERT INTO quick_booking (token_number, bed_ids, status, created_date, booked_date) VALUES "
        "('T1', '2', 'Active', '2026-03-01', '2026-03-01')");

    ui::BedPicker picker;
    int selected = 0;
    picker.on_select = [&] { ++selected; };
    auto db = store::connect_db();
    std::vector<allocation::BedRow> beds;
    // Bed 2 is passed as Available too, so it is the active token, not the status in the row, that
    // blocks it.
    for (std::int64_t i = 1; i <= 5; ++i) beds.push_back({i, i, "Available"});
    picker.render_bed_buttons(db, beds, {std::nullopt, std::nullopt, "2026-03-04"});
    picker.show();

    // A blocked bed is still shown, but as a label, which has nothing to click.
    EXPECT_NE(picker.findChild<QLabel*>("bedTile_2"), nullptr);
    auto* tile = picker.findChild<QPushButton*>("bedTile_5");
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(picker.bed_var(), std::optional<std::int64_t>(5));
    EXPECT_EQ(selected, 1);
    EXPECT_FALSE(picker.select_bed(2));
    EXPECT_TRUE(picker.select_bed(1));
    EXPECT_EQ(picker.bed_var(), std::optional<std::int64_t>(1));
    // Choosing bed 1 from code must also release the button of bed 5, so that the grid never shows
    // two choices.
    EXPECT_FALSE(tile->isChecked());
}

TEST_F(BedPickerTest, ARedrawnGridIsTheOneFoundAndChosen) {
    exec_main("INSERT INTO room_type (room_type, daily_price, monthly_price) VALUES ('T', 1, 2)");
    exec_main("INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES (1, '101', 2)");
    for (int i = 1; i <= 2; ++i)
        exec_main("INSERT INTO bed (room_id, bed_number) VALUES (1, " + std::to_string(i) + ")");
    ui::BedPicker picker;
    auto db = store::connect_db();
    const std::vector<allocation::BedRow> beds = {{1, 1, "Available"}, {2, 2, "Available"}};
    picker.render_bed_buttons(db, beds, {});
    picker.render_bed_buttons(db, beds, {});  // the first tiles are only deleted later
    picker.show();
    // Done before the flush on purpose: the tiles of both drawings may still exist here under the
    // same names, and the choice has to reach the new one.
    EXPECT_TRUE(picker.select_bed(2));
    // With the old tiles destroyed, the lookup can only return the new tile. Had the old one been
    // checked instead, this one would be unchecked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* tile = picker.findChild<QPushButton*>("bedTile_2");
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isChecked());
    picker.clear_choice();
    EXPECT_EQ(picker.bed_var(), std::nullopt);
    EXPECT_FALSE(tile->isChecked());
}

// In a column too narrow for four tiles, each tile stays as wide as the widest line of its text (with its
// 2-pixel border and 4-pixel side padding): the booking's own bed, the current bed and a bed a walk-in token
// holds read whole, and the column is made wider instead.
TEST_F(BedPickerTest, ATileIsAsWideAsItsText) {
    util::ScopedFixedClock clock("2026-03-04 09:00:00");
    exec_main("INSERT INTO room_type (room_type, daily_price, monthly_price) VALUES ('T', 1, 2)");
    exec_main("INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES (1, 'Dorm-401A', 4)");
    for (int i = 1; i <= 4; ++i)
        exec_main("INSERT INTO bed (room_id, bed_number) VALUES (1, " + std::to_string(i) + ")");
    exec_main(
        "INSERT INTO quick_booking (token_number, bed_ids, status, created_date, booked_date) VALUES "
        "('T1', '3', 'Active', '2026-03-01', '2026-03-01')");
    std::vector<allocation::BedRow> beds;
    for (std::int64_t i = 1; i <= 4; ++i) beds.push_back({i, i, "Available"});
    // Bed 1 is singled out by the first option in one case and bed 2 by the second option in the
    // other, so their tiles differ in text. The token holds bed 3 in both.
    const allocation::TileOptions cases[] = {{1, std::nullopt, "2026-03-04"},
                                             {std::nullopt, 2, "2026-03-04"}};
    auto db = store::connect_db();
    for (const auto& options : cases) {
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        auto* picker = new ui::BedPicker(&column);
        layout->addWidget(picker);
        picker->render_bed_buttons(db, beds, options);
        column.resize(320, 200);
        column.show();
        // The widths are only final once the layout has handled its pending events.
        QApplication::processEvents();
        for (std::int64_t id = 1; id <= 4; ++id) {
            auto* tile = picker->findChild<QWidget*>(QString("bedTile_%1").arg(id));
            ASSERT_NE(tile, nullptr);
            const auto* button = qobject_cast<QPushButton*>(tile);
            const QString text = button ? button->text() : qobject_cast<QLabel*>(tile)->text();
            SCOPED_TRACE(text.toStdString());
            // size() measures text with line breaks by its widest line. Border and padding add 2 *
            // (2 + 4) = 12 pixels, so a line of 70 pixels needs a tile of at least 82.
            EXPECT_GE(tile->width(), tile->fontMetrics().size(0, text).width() + 2 * (2 + 4));
        }
    }
}

}  // namespace
