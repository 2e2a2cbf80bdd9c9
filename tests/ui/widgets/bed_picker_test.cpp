#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "store/db.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "ui/widgets/bed_picker.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

class BedPickerTest : public AppTest {};

TEST_F(BedPickerTest, OnlySelectableTilesSetTheChoice) {
    util::ScopedFixedClock clock("2026-03-04 09:00:00");
    exec_main("INSERT INTO room_type (room_type, daily_price, monthly_price) VALUES ('T', 1, 2)");
    exec_main("INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES (1, '101', 5)");
    for (int i = 1; i <= 5; ++i)
        exec_main("INSERT INTO bed (room_id, bed_number) VALUES (1, " + std::to_string(i) + ")");
    exec_main(
        "INSERT INTO quick_booking (token_number, bed_ids, status, created_date, booked_date) VALUES "
        "('T1', '2', 'Active', '2026-03-01', '2026-03-01')");

    ui::BedPicker picker;
    int selected = 0;
    picker.on_select = [&] { ++selected; };
    auto db = store::connect_db();
    std::vector<allocation::BedRow> beds;
    for (std::int64_t i = 1; i <= 5; ++i) beds.push_back({i, i, "Available"});
    picker.render_bed_buttons(db, beds, {std::nullopt, std::nullopt, "2026-03-04"});
    picker.show();

    EXPECT_NE(picker.findChild<QLabel*>("bedTile_2"), nullptr);
    auto* tile = picker.findChild<QPushButton*>("bedTile_5");
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(picker.bed_var(), std::optional<std::int64_t>(5));
    EXPECT_EQ(selected, 1);
    EXPECT_FALSE(picker.select_bed(2));
    EXPECT_TRUE(picker.select_bed(1));
    EXPECT_EQ(picker.bed_var(), std::optional<std::int64_t>(1));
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
    EXPECT_TRUE(picker.select_bed(2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* tile = picker.findChild<QPushButton*>("bedTile_2");
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isChecked());
    picker.clear_choice();
    EXPECT_EQ(picker.bed_var(), std::nullopt);
    EXPECT_FALSE(tile->isChecked());
}

}  // namespace
