#pragma once

#include <QFrame>
#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "store/db.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;

namespace bunkhold::ui {

class ElidedLabel;

// The allocations list with its filters and search, the counts by status, and for one chosen allocation
// its student, stay, money, payment history and emergency contacts. Reads only; every load opens its own
// connection.
//
// Object names for tests: "statusFilter", "roomFilter", "searchEntry", "clearFiltersButton",
// "allocationsTree", "summaryLabel", "statusBar", "detailTabs", "paymentTree", and one label per detail
// value, named "value" followed by the label's words ("valueTotalPaid" for "Total Paid:").
class AllocationDetailPage : public QFrame {
    Q_OBJECT
public:
    explicit AllocationDetailPage(QWidget* parent, const QString& username = {});

    void load_room_list();
    void load_allocated_students();
    void clear_filters();
    void on_allocation_select();
    void load_allocation_details(std::int64_t allocation_id);
    void load_payment_history(std::int64_t allocation_id);

    std::optional<std::int64_t> current_allocation_id() const { return current_allocation_id_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setup_ui();
    QWidget* setup_filters(QWidget* parent);
    QWidget* setup_allocations_tree(QWidget* parent);
    QWidget* setup_summary(QWidget* parent);
    QWidget* setup_details_tabs(QWidget* parent);
    QWidget* detail_frame(QWidget* parent, const QString& title, const QStringList& labels, int wrap = 0);
    void set_value(const QString& label, const QString& value);
    void log(const std::string& action, const std::string& details) const;
    void share_width();

    QString username_;
    // The page's connection, opened when it is built; the page only reads through it.
    store::Connection db_;
    std::optional<std::int64_t> current_allocation_id_;

    QComboBox* status_filter_ = nullptr;
    QComboBox* room_filter_ = nullptr;
    QLineEdit* search_ = nullptr;
    QWidget* list_frame_ = nullptr;
    QWidget* details_frame_ = nullptr;
    // The widest the list has asked to be (it only grows, so that filtering does not make the page jump).
    int list_need_ = 0;
    QTreeWidget* tree_ = nullptr;
    QLabel* summary_ = nullptr;
    ElidedLabel* status_bar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* history_box_ = nullptr;
    QTreeWidget* payments_ = nullptr;
    std::map<QString, QLabel*> values_;
};

}  // namespace bunkhold::ui
