#pragma once

#include <QFrame>
#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "report_register/report_register.h"
#include "reports/report_data.h"
#include "store/db.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace bunkhold::documents {
struct ReportFileInfo;
}

namespace bunkhold::ui {

class DateField;

// The report generator: a form that picks a report type, a period, a format and a detail level, has the
// report computed, writes it as a PDF or CSV file into the reports folder and registers it; below it the
// list of every generated report, which opens or deletes a report's file. "Admin" only. Every database
// step goes through the page's connection, kept for the page's life.
class ReportsPage : public QFrame {
    Q_OBJECT
public:
    // Computes one report; the report catalogue unless a test puts in its own.
    using ReportSource = std::function<reports::ReportData(SQLite::Database& db, const std::string& rtype,
                                                           const std::string& start, const std::string& end,
                                                           const std::string& detail_level)>;

    enum class QuickRange { Today, Days7, Days30, ThisMonth, LastMonth, ThisYear };

    explicit ReportsPage(QWidget* parent, const QString& username = {},
                         std::optional<std::int64_t> user_id = std::nullopt);

    void set_report_source(ReportSource source) { source_ = std::move(source); }

    void generate_report();
    void load_reports();
    void filter_reports();
    void download_selected();
    void delete_selected();
    void open_reports_folder();
    void clear_all_fields();
    void set_quick_date(QuickRange range);
    void update_report_types();
    // Opens a file or folder with the desktop's default program; an "Open Error" box when it cannot.
    bool open_file(const QString& path);

private:
    void build();
    QWidget* build_form(QWidget* parent);
    QWidget* build_list(QWidget* parent);
    void set_status(const QString& text);
    std::string output_format() const;
    std::string detail_level() const;
    std::string shown_user() const;
    // The listed report of the first selected row, or nullopt when none is selected.
    std::optional<report_register::ReportRow> selected_report() const;
    // The report's file inside the reports folder; throws when its stored details name none there.
    std::filesystem::path file_of(const report_register::ReportRow& row) const;
    // Writes the file in the chosen format; on failure shows the writer's box and returns false.
    bool write_file(const std::filesystem::path& path, const documents::ReportFileInfo& info,
                    const reports::ReportData& data, const std::string& format);
    void log(const std::string& action, const std::string& details) const;

    QString username_;
    std::optional<std::int64_t> user_id_;
    std::filesystem::path folder_;
    store::PageConnection db_;
    ReportSource source_;
    std::vector<report_register::ReportRow> rows_;

    QComboBox* category_ = nullptr;
    QComboBox* report_type_ = nullptr;
    DateField* from_ = nullptr;
    DateField* to_ = nullptr;
    QRadioButton* pdf_ = nullptr;
    QRadioButton* csv_ = nullptr;
    QRadioButton* summary_ = nullptr;
    QRadioButton* detailed_ = nullptr;
    QRadioButton* executive_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTreeWidget* table_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace bunkhold::ui
