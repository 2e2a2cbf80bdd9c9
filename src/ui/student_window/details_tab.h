#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

#include "ui/student_window/student_detail_window.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace bunkhold::ui {

// A section title of the student window: the title in the accent colour over a 2-pixel rule.
QWidget* student_section(QWidget* parent, const QString& title);

// A white grid of field-name and value cells, `pairs_per_row` pairs a row; an empty value shows "—".
using FieldPair = std::pair<QString, QString>;
QWidget* field_grid(QWidget* parent, const std::vector<std::vector<FieldPair>>& rows);

// "{symbol} 1234.50"
QString window_money(double amount);

// The choices of a fee or bill status filter: the statuses by their labels, then "All".
QStringList fee_status_filter_items();

// The read-only details of the student: name with badge and photo, personal information, emergency contact,
// the latest allocation and the documents, as the window's records stand when it is built.
class DetailsTab : public StudentTab {
    Q_OBJECT
public:
    DetailsTab(QWidget* parent, StudentDetailWindow* win);
};

}  // namespace bunkhold::ui
