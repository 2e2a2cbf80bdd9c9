/*
 * Supplies the fixed menu of reports as category titles, each with an ordered list of report
 * names. The names carry no link to the code that computes them: generate_report_data looks a name
 * up as plain text in its registry. The two sides therefore agree by spelling alone, and the
 * financial names here repeat the type strings of the REPORTS table in financial_reports.cpp.
 */
#include "core/reports/report_data.h"

namespace bunkhold::reports {

// The list is built on the first call and shared by later ones, so the returned reference stays
// valid until the program shuts down.
const std::vector<ReportCategory>& report_catalogue() {
    // Renaming an entry here without its registry twin makes the lookup miss, and the page then
    // gets a title with no headers or rows.
    static const std::vector<ReportCategory> categories = {
        {"Financial Reports",
         {"Revenue Summary Report", "Expense Detailed Report", "Profit & Loss Statement",
          "Accounts Receivable Report", "Payment Collection Report", "Security Deposit Report",
          "Monthly Revenue Trend", "Payment Method Analysis", "Discount Impact Report",
          "Outstanding Aging Report", "Daily Cash Flow Report", "Invoice Register Report",
          "Additional Charges Billing Report", "Monthly Fee Generation Report"}},
        {"Occupancy Reports",
         {"Room Occupancy Summary", "Bed Utilization Report", "Vacancy Analysis Report",
          "Occupancy Trend Analysis", "Room Type Performance", "Check-in/Check-out Report",
          "Average Stay Duration Report", "Room Turnover Report", "Monthly Occupancy Heatmap",
          "Current Occupancy Snapshot", "Long-Staying Residents Report"}},
        {"Student Reports",
         {"Student Directory Report", "Student Payment History", "Student Allocation Report",
          "Active Students List", "Graduating Students Report", "Student Demographics Report",
          "College-wise Distribution", "Gender Distribution Report", "New Admissions Report",
          "Inactive / Departed Students Report", "Student Document Verification Report",
          "Year-wise Student Distribution"}},
        {"Operational Reports",
         {"Meal Plan Distribution", "Booking Activity Report", "Cancelled Bookings Report",
          "Expense Trend Analysis", "Activity Audit Log Report", "Quick Booking Token Report",
          "Booking Conversion Report", "Charge Types Catalog Report"}},
        {"Analytics & Trends",
         {"Top Defaulters Report", "Revenue vs Expense Comparison", "Year-over-Year Growth Report",
          "Peak Booking Period Analysis", "Revenue per Room Type", "Occupancy Forecast (3-Month)",
          "Average Revenue per Student (ARPU)", "Meal Plan Revenue Contribution"}},
    };
    return categories;
}

}  // namespace bunkhold::reports
