#include "core/reports/report_data.h"

namespace bunkhold::reports {

ReportData generate_report_data(SQLite::Database&, const std::string& rtype, const std::string&,
                                const std::string&, const std::string& detail_level) {
    ReportData data;
    data.title = rtype;
    data.detail_level = detail_level;
    return data;
}

}  // namespace bunkhold::reports
