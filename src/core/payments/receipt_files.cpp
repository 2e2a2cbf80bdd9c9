/*
 * Turns an invoice number into the path of its PDF and stores the path of a drawn receipt against
 * its payment.
 */
#include "payments/receipt_files.h"

#include "store/write_scope.h"
#include "util/error.h"
#include "util/paths.h"

namespace bunkhold::payments {

namespace {
// "INV-7" passes; "../x" fails, since dots and slashes are outside the set and could lead out of
// the folder.
bool file_name_safe(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}
}  // namespace

std::filesystem::path receipt_file(const std::string& invoice_number) {
    if (!file_name_safe(invoice_number))
        throw Error("The invoice number '" + invoice_number + "' cannot name a receipt file.");
    return util::receipts_dir() / (invoice_number + ".pdf");
}

void record_receipt(SQLite::Database& db, std::int64_t payment_id, const std::string& path) {
    store::WriteScope scope(db, "record_receipt");
    SQLite::Statement update(db, "UPDATE payment_receipts SET file_path = ? WHERE payment_id = ?");
    update.bind(1, path);
    update.bind(2, payment_id);
    // No row changed means the payment has no receipt row yet, so one is added. The scope is
    // released only after both steps succeed.
    if (update.exec() == 0) {
        SQLite::Statement insert(db, "INSERT INTO payment_receipts (payment_id, file_path) VALUES (?, ?)");
        insert.bind(1, payment_id);
        insert.bind(2, path);
        insert.exec();
    }
    scope.release();
}

}  // namespace bunkhold::payments
