#include <exception>
#include <iostream>
#include <map>

#include "reports/report_data.h"
#include "reports/report_kit.h"
#include "session/currency.h"
#include "util/clock.h"

namespace bunkhold::reports {

namespace {

// Type name -> computation, gathered from the category files once.
const std::map<std::string, kit::ReportFn>& registry() {
    static const std::map<std::string, kit::ReportFn> table = [] {
        std::map<std::string, kit::ReportFn> out;
        for (auto category : {kit::financial_reports(), kit::occupancy_reports(), kit::student_reports(),
                              kit::operational_reports(), kit::analytics_reports()})
            for (const auto& entry : category) out.emplace(entry.type, entry.compute);
        return out;
    }();
    return table;
}

}  // namespace

ReportData generate_report_data(SQLite::Database& db, const std::string& rtype, const std::string& start,
                                const std::string& end, const std::string& detail_level) {
    ReportData data;
    data.title = rtype;
    data.detail_level = detail_level;
    auto found = registry().find(rtype);
    if (found == registry().end()) return data;

    const std::string now = util::now_local();
    kit::Request rq{
        db, rtype, start, end, kit::parse_level(detail_level), session::get_currency(), now.substr(0, 10),
        now};
    try {
        found->second(rq, data);
    } catch (const std::exception& e) {
        // A failed report keeps what it set before the failure but none of its rows; the page decides
        // what to show from that.
        std::cout << "[ReportsPage] Error for '" << rtype << "': " << e.what() << std::endl;
        data.rows.clear();
    }
    return data;
}

}  // namespace bunkhold::reports
