#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "students/student_list.h"

class QComboBox;
class QLineEdit;
class QTreeView;
class QVBoxLayout;

namespace bunkhold::ui {

class StudentTableModel;
class ThumbnailCache;

// The page behind the sidebar entry "Students": the students list with thumbnails, search, status filter
// and sort, and the add and edit forms shown in its place. Every role gets the same page.
class StudentManagementPage : public QWidget {
    Q_OBJECT
public:
    StudentManagementPage(QWidget* parent, const QString& username);
    ~StudentManagementPage() override;

    // Replaces whatever fills the content frame by the widget `build` makes inside it.
    void change_page(const std::function<QWidget*(QWidget* content_frame)>& build);
    // A fresh list view with every filter at its initial value, then the full load.
    void show_table_page();
    void load_students();
    void search_student();
    void open_add_student();
    void open_edit_student();
    void view_student();
    // Opens the pre-booking window for the focused student while that student is "Inactive".
    void open_pre_booking();
    void _reset_filters();
    std::vector<students::StudentRow> _apply_filter_sort(std::vector<students::StudentRow> rows) const;

    QWidget* current_page() const { return current_page_; }
    QTreeView* tree() const { return list_.tree; }

private:
    // The list view's controls; all null while a form fills the page.
    struct ListView {
        QWidget* frame = nullptr;
        QLineEdit* search_entry = nullptr;
        QComboBox* status_filter_var = nullptr;
        QComboBox* sort_field_var = nullptr;
        QComboBox* sort_order_var = nullptr;
        QLineEdit* status_sequence_var = nullptr;
        QTreeView* tree = nullptr;
        StudentTableModel* model = nullptr;
    };

    QWidget* build_list_view(QWidget* parent);
    void show_rows(std::vector<students::StudentRow> rows);
    void clear_rows();
    // The student id of the focused row, or 0.
    long long focused_student() const;

    QString username_;
    QWidget* content_frame_ = nullptr;
    QVBoxLayout* content_layout_ = nullptr;
    QPointer<QWidget> current_page_;
    ListView list_;
    std::unique_ptr<ThumbnailCache> thumbnails_;
};

}  // namespace bunkhold::ui
