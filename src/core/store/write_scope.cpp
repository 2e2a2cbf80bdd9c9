#include "store/write_scope.h"

#include "util/text.h"

namespace bunkhold::store {

WriteScope::WriteScope(SQLite::Database& db, std::string name)
    : db_(db), name_(util::quote_identifier(name)) {
    db_.exec("SAVEPOINT " + name_);
}

WriteScope::~WriteScope() {
    if (done_) return;
    try {
        db_.exec("ROLLBACK TO " + name_);
        db_.exec("RELEASE " + name_);
    } catch (...) {
        // SQLite may already have rolled the whole transaction back after a hard error; nothing is left to
        // undo.
    }
}

void WriteScope::release() {
    db_.exec("RELEASE " + name_);
    done_ = true;
}

}  // namespace bunkhold::store
