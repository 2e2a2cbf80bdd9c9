#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace bunkhold::payments {

// The receipt file of an invoice number: "{invoice number}.pdf" in the receipts folder. Only numbers the
// system makes may name a file, so a number with any character outside letters, digits and "-" (or an empty
// one) throws bunkhold::Error instead of becoming a path.
std::filesystem::path receipt_file(const std::string& invoice_number);

// Records a drawn receipt as the payment's one `payment_receipts` row: the path of an existing row is
// replaced, else the row is added. Atomic on the caller's connection.
void record_receipt(SQLite::Database& db, std::int64_t payment_id, const std::string& path);

}  // namespace bunkhold::payments
