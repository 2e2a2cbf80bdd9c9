#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

#include "support/seed.h"

namespace bunkhold::test {

// Students placed on the beds of one room, for tests of extra charges.
class ChargeGround {
public:
    explicit ChargeGround(SQLite::Database& db, int beds = 8);

    // A student on the next free bed; returns the allocation id.
    Id stay(const std::string& full_name = "Test Student", const std::string& cycle = "Monthly",
            const std::string& status = "Active");
    Id assign(Id allocation_id, Id charge_type_id, double amount,
              const std::string& start_date = "2025-01-01",
              const std::optional<std::string>& end_date = std::nullopt, int is_active = 1);

    const Ground& ground() const { return ground_; }

private:
    SQLite::Database& db_;
    Ground ground_;
    int next_bed_ = 0;
};

}  // namespace bunkhold::test
