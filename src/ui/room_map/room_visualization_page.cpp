#include "ui/room_map/room_visualization_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

#include "activity/log_store.h"
#include "catalogue/room_overview.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

namespace {
const char* const STATUSES[] = {"Available", "Booked", "Occupied", "Out of Order"};
}

RoomVisualizationPage::RoomVisualizationPage(QWidget* parent, const QString& username)
    : QFrame(parent), username_(username) {
    setObjectName("roomVisualizationPage");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(theme::STRIP));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("🏨 Rooms & Beds Overview"), this);
    title->setFont(platform::font("Arial", 18, true));
    title->setStyleSheet((QString("color: ") + theme::TITLE + ";"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    summary_ = new QLabel(this);
    summary_->setObjectName("summaryLabel");
    summary_->setFont(platform::font("Arial", 11, true));
    summary_->setAlignment(Qt::AlignCenter);
    layout->addWidget(summary_);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName("roomMapTable");
    QStringList headings{"Room", "Room Type", "Beds"};
    for (const char* s : STATUSES) headings << QString(s);
    tree_->setHeaderLabels(headings);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->header()->setStretchLastSection(false);
    for (int c = 0; c < tree_->columnCount(); ++c) tree_->setColumnWidth(c, c < 3 ? 110 : 170);
    layout->addWidget(tree_, 1);

    guarded(this, QStringLiteral("Error"), [this] { refresh(); });
}

void RoomVisualizationPage::refresh() {
    const auto rooms = catalogue::room_overview();
    tree_->clear();
    std::map<std::string, int> totals;
    std::size_t beds = 0;
    QList<QTreeWidgetItem*> items;
    for (const auto& room : rooms) {
        std::map<std::string, QStringList> by_status;
        for (const auto& b : room.beds) {
            by_status[b.status] << QString::number(b.bed_number);
            ++totals[b.status];
        }
        beds += room.beds.size();
        QStringList cells{QString::fromStdString(room.room_number), QString::fromStdString(room.room_type),
                          QString::number(room.beds.size())};
        for (const char* s : STATUSES) cells << by_status[s].join(", ");
        items << new QTreeWidgetItem(cells);
    }
    tree_->addTopLevelItems(items);

    QStringList parts{QStringLiteral("Rooms: %1").arg(rooms.size()), QStringLiteral("Beds: %1").arg(beds)};
    for (const char* s : STATUSES) parts << QStringLiteral("%1: %2").arg(s).arg(totals[s]);
    summary_->setText(parts.join("  |  "));
    activity::log_action(username_.toStdString(), "View Room Visualization",
                         "Rendered " + std::to_string(rooms.size()) + " rooms | filter=All rooms");
}

}  // namespace bunkhold::ui
