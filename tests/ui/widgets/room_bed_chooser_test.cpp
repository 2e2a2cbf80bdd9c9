/*
 * Drives one chooser per bed view with listings supplied through callbacks, then checks what it
 * asked for and what it holds as chosen. Loading the room types leads to the rooms callback,
 * picking a room row leads to the beds callback, and a click or choose_bed sets the bed. The steps
 * build on one another, so their order matters.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "store/db.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "ui/widgets/room_bed_chooser.h"

using namespace bunkhold;
using namespace bunkhold::test;
using Chooser = ui::RoomBedChooser;

namespace {

class RoomBedChooserTest : public AppTest {};

// A form's own listing of beds is drawn in the view it asks for; only the selectable beds can be chosen,
// one at a time, and a new room type drops the choice.
TEST_F(RoomBedChooserTest, AFormsOwnListingOffersOnlyItsSelectableBeds) {
    auto db = store::connect_db();
    const auto g = insert_ground(db, {.name = "Dorm"}, {}, 3);
    const struct {
        Chooser::BedView view;
        const char* widget_class;
    } cases[] = {{Chooser::BedView::Tiles, "QPushButton"}, {Chooser::BedView::RadioList, "QRadioButton"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widget_class);
        // Declared before the chooser, whose callbacks hold both vectors by reference, so they
        // outlive it.
        std::vector<std::int64_t> rooms_asked, beds_asked;
        Chooser::Options o;
        o.rooms_of_type = [&](std::int64_t type) {
            rooms_asked.push_back(type);
            return std::vector<Chooser::RoomEntry>{{g.room_id, "Room 101 - 3 beds", 3}};
        };
        o.beds_of_room = [&](std::int64_t room) {
            beds_asked.push_back(room);
            std::vector<Chooser::BedEntry> out;
            // The middle bed, i = 1, is the one listed as not selectable.
            for (int i = 0; i < 3; ++i)
                out.push_back({g.first_bed_id + i, QString("Bed %1").arg(i + 1), i != 1, {}});
            return out;
        };
        o.bed_view = c.view;
        o.bed_name_prefix = "bed_";
        o.beds_info = Chooser::BedsInfo::Available;
        Chooser chooser(nullptr, db, std::move(o));
        int chosen = 0;
        chooser.on_bed_chosen = [&] { ++chosen; };
        chooser.load_room_types(true);
        chooser.show();
        // One request, though the test picked no type itself: loading alone has to lead to the
        // rooms.
        EXPECT_EQ(rooms_asked, (std::vector<std::int64_t>{g.room_type_id}));
        auto* rooms = chooser.findChild<QListWidget*>("roomList");
        ASSERT_EQ(rooms->count(), 1);
        EXPECT_EQ(rooms->item(0)->text(), "Room 101 - 3 beds");
        rooms->setCurrentRow(0);
        EXPECT_EQ(beds_asked, (std::vector<std::int64_t>{g.room_id}));
        EXPECT_EQ(chooser.room_id(), std::optional<std::int64_t>(g.room_id));
        // Only two of the three listed beds can be picked, so this 3 is not a count of selectable
        // beds.
        EXPECT_EQ(chooser.findChild<QLabel*>("roomInfoBeds")->text(), "Beds: 3 available");

        // Looks the button up afresh on each call, because choosing a room type removes the
        // buttons.
        auto bed = [&](int i) {
            return chooser.findChild<QAbstractButton*>("bed_" + QString::number(g.first_bed_id + i));
        };
        ASSERT_NE(bed(2), nullptr);
        EXPECT_STREQ(bed(2)->metaObject()->className(), c.widget_class);
        EXPECT_FALSE(bed(1)->isEnabled());
        QTest::mouseClick(bed(2), Qt::LeftButton);
        EXPECT_EQ(chooser.bed_id(), std::optional<std::int64_t>(g.first_bed_id + 2));
        EXPECT_EQ(chosen, 1);
        EXPECT_FALSE(chooser.choose_bed(g.first_bed_id + 1));
        EXPECT_TRUE(chooser.choose_bed(g.first_bed_id));
        EXPECT_EQ(chooser.bed_id(), std::optional<std::int64_t>(g.first_bed_id));
        EXPECT_FALSE(bed(2)->isChecked());

        // Choosing the type whose rooms are already listed still clears bed, room and buttons.
        EXPECT_TRUE(chooser.choose_room_type(g.room_type_id));
        EXPECT_EQ(chooser.bed_id(), std::nullopt);
        EXPECT_EQ(chooser.room_id(), std::nullopt);
        EXPECT_EQ(bed(0), nullptr);
    }
}

}  // namespace
