#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QTreeWidget;

namespace bunkhold::ui {

// The rooms-and-beds overview: every room with its beds grouped by status, and the totals per status.
class RoomVisualizationPage : public QFrame {
    Q_OBJECT
public:
    explicit RoomVisualizationPage(QWidget* parent, const QString& username = {});

    // Reads every room and bed again and redraws the list.
    void refresh();

private:
    QString username_;
    QLabel* summary_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};

}  // namespace bunkhold::ui
