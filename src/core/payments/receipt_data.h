#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bunkhold::payments {

struct ReceiptHostel {
    std::string name = "BUNKHOLD";
    std::string phone, email, city, address, postal_code, area;
};

struct ReceiptChargeItem {
    std::string name;
    std::string billing_type;
    double amount_per_unit = 0;
    double units_used = 0;
    double amount = 0;
};

// Everything a payment receipt shows, read from the stored rows.
struct ReceiptData {
    ReceiptHostel hostel;
    long long payment_id = 0;
    std::string invoice_number;
    std::string created_date;
    double total_amount = 0;
    std::optional<double> discount_percentage;
    double amount_with_discount = 0;
    std::string payment_method;
    std::string bill_month;
    std::string status;
    std::string payment_type;
    std::string student_name;
    std::string room_number;
    std::string bed_number;
    std::vector<ReceiptChargeItem> items;  // ordered by charge type name
};

// Reads a payment with its allocation, student, room and bed (all must exist), the hostel record and the
// charge bills it settled, through a read-only direct connection. Nothing when the payment is not found.
std::optional<ReceiptData> load_receipt_data(long long payment_id);

// "Electricity: 40 x Rs 12.50" for a per-unit item; the name alone otherwise.
std::string charge_item_description(const ReceiptChargeItem& item, const std::string& symbol);

// A discount as a real number with at least one decimal: 10.0, 12.5.
std::string discount_text(std::optional<double> percentage);

}  // namespace bunkhold::payments
