#pragma once

#include <vector>

#include "students/student_file.h"
#include "ui/student_window/allocation_tabs.h"

class QComboBox;
class QLabel;
class QTreeWidget;

namespace bunkhold::ui {

// The student's history events with a category filter and a choice of order. Selecting the tab rebuilds
// it with the default choices and reads the events again.
//
// Object names: "historyRefreshButton", "historyFilter", "historySort", "historyList", "historyStatus".
class HistoryTab : public RebuiltTab {
    Q_OBJECT
public:
    HistoryTab(QWidget* parent, StudentDetailWindow* win);
    void _build() override;
    void _populate();

private:
    void _collect_events();
    QComboBox* filter_ = nullptr;
    QComboBox* sort_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* status_ = nullptr;
    std::vector<students::HistoryEvent> events_;
    bool read_failed_ = false;
};

}  // namespace bunkhold::ui
