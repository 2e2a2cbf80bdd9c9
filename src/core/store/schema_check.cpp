/*
 * Builds the expected schema in a private in-memory database and describes, in sentences for a
 * person to read, where a given database departs from it. schema_differences first walks
 * sqlite_master to report unknown objects and note which wanted tables are present. For those,
 * read_table reduces the table in each database to a TableShape and compare_table sets the two
 * side by side. Both sides pass through the same reading code, so their descriptions can be
 * compared as plain strings. Table, column and index names are looked up in lower case, and the
 * given database is only read.
 */
#include "store/schema_check.h"

#include <map>
#include <set>
#include <tuple>

#include "store/schema.h"
#include "util/text.h"

namespace bunkhold::store {

namespace {

struct Column {
    std::string declaration;  // "INTEGER NOT NULL DEFAULT 0"
};

// Column names are held twice: columns serves lookups, while column_names keeps the stored
// spelling and order for the messages. constraints is a multiset because its entries have no name
// here and two may read the same.
struct TableShape {
    std::string kind;  // "" for an ordinary rowid table, else "WITHOUT ROWID" / "STRICT" / "virtual"
    std::map<std::string, Column> columns;       // by lower-case name
    std::vector<std::string> column_names;       // as stored, in order
    std::map<std::string, std::string> foreign;  // description -> from column (lower case)
    std::map<std::string, std::string> indexes;  // CREATE INDEX ones: lower-case name -> description
    std::multiset<std::string> constraints;      // UNIQUE and PRIMARY KEY indexes, by description
};

std::string text(const SQLite::Column& c) {
    return c.isNull() ? std::string() : c.getString();
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Expects the row order of read_table's column query: 1 type, 2 notnull, 3 default, 4 pk, 5
// hidden. The type is upper-cased so that integer and INTEGER agree, while the default keeps its
// own text, where case can matter. The values integer, 1, 0, 0, 0 give "INTEGER NOT NULL DEFAULT
// 0".
std::string declaration(SQLite::Statement& row) {
    std::string d = upper(util::trim(text(row.getColumn(1))));
    if (row.getColumn(2).getInt() != 0) d += " NOT NULL";
    if (!row.getColumn(3).isNull()) d += " DEFAULT " + text(row.getColumn(3));
    // pk is the column's place in the key, counted from 1, so members of a composite key are
    // marked too; their order shows in the PRIMARY KEY entry of constraints.
    if (row.getColumn(4).getInt() != 0) d += " PRIMARY KEY";
    if (row.getColumn(5).getInt() != 0) d += " (hidden or generated)";
    // Without a declared type the text begins with the space of the first addition, which this
    // trim removes.
    return util::trim(d);
}

// key = 1 leaves out the columns SQLite appends to an index to find the row. Ascending order and
// BINARY collation are defaults and stay unwritten, so a descending NOCASE column a reads "a DESC
// COLLATE NOCASE".
std::string index_columns(SQLite::Database& db, const std::string& index) {
    SQLite::Statement q(
        db, "SELECT name, \"desc\", coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno");
    q.bind(1, index);
    std::vector<std::string> parts;
    while (q.executeStep()) {
        std::string part = q.getColumn(0).isNull() ? "(expression)" : text(q.getColumn(0));
        if (q.getColumn(1).getInt() != 0) part += " DESC";
        if (util::to_lower(text(q.getColumn(2))) != "binary") part += " COLLATE " + text(q.getColumn(2));
        parts.push_back(part);
    }
    return util::join(parts, ", ");
}

TableShape read_table(SQLite::Database& db, const std::string& table) {
    TableShape t;
    {
        SQLite::Statement q(db, "SELECT type, wr, strict FROM pragma_table_list(?)");
        q.bind(1, table);
        if (q.executeStep()) {
            // The first test that matches names the kind; an ordinary rowid table matches none of
            // them and keeps the initial value.
            if (text(q.getColumn(0)) != "table")
                t.kind = text(q.getColumn(0));
            else if (q.getColumn(1).getInt() != 0)
                t.kind = "WITHOUT ROWID";
            else if (q.getColumn(2).getInt() != 0)
                t.kind = "STRICT";
        }
    }
    {
        // table_xinfo, unlike table_info, also returns hidden and generated columns, so these take
        // part in the comparison.
        SQLite::Statement q(
            db,
            "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?) "
            "ORDER BY cid");
        q.bind(1, table);
        while (q.executeStep()) {
            const std::string name = text(q.getColumn(0));
            t.column_names.push_back(name);
            t.columns[util::to_lower(name)] = {declaration(q)};
        }
    }
    {
        SQLite::Statement q(db,
                            "SELECT \"from\", \"table\", \"to\", on_update, on_delete, match, seq "
                            "FROM pragma_foreign_key_list(?)");
        q.bind(1, table);
        while (q.executeStep()) {
            const std::string from = text(q.getColumn(0));
            // Actions and match types left at their defaults are not written. A cascading key
            // reads "a → b(id) ON DELETE CASCADE"; in a key of two columns the second has seq 1
            // and ends in "(part 2)".
            std::string d =
                from + " → " + util::to_lower(text(q.getColumn(1))) + "(" + text(q.getColumn(2)) + ")";
            if (text(q.getColumn(3)) != "NO ACTION") d += " ON UPDATE " + text(q.getColumn(3));
            if (text(q.getColumn(4)) != "NO ACTION") d += " ON DELETE " + text(q.getColumn(4));
            if (text(q.getColumn(5)) != "NONE") d += " MATCH " + text(q.getColumn(5));
            if (q.getColumn(6).getInt() != 0)
                d += " (part " + std::to_string(q.getColumn(6).getInt() + 1) + ")";
            t.foreign[d] = util::to_lower(from);
        }
    }
    {
        SQLite::Statement q(db, "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?)");
        q.bind(1, table);
        // The rows are copied and q is reset before index_columns runs a statement of its own for
        // each index.
        std::vector<std::tuple<std::string, bool, std::string, bool>> found;
        while (q.executeStep())
            found.emplace_back(text(q.getColumn(0)), q.getColumn(1).getInt() != 0, text(q.getColumn(2)),
                               q.getColumn(3).getInt() != 0);
        q.reset();
        for (const auto& [name, unique, origin, partial] : found) {
            std::string d = std::string(unique ? "UNIQUE " : "") + "(" + index_columns(db, name) + ")";
            if (partial) d += " WHERE …";
            // Origin c marks a CREATE INDEX, whose name comes from the schema and can be matched.
            // The others back a UNIQUE or PRIMARY KEY and carry names SQLite numbers itself, so
            // only their description counts.
            if (origin == "c")
                t.indexes[util::to_lower(name)] = d;
            else
                t.constraints.insert((origin == "pk" ? "PRIMARY KEY " : "") + d);
        }
    }
    return t;
}

// SQLite makes these itself for AUTOINCREMENT and ANALYZE, so their presence says nothing about
// the schema code and both sides skip them.
bool is_internal_table(const std::string& lower_name) {
    return lower_name == "sqlite_sequence" || lower_name == "sqlite_stat1" || lower_name == "sqlite_stat2" ||
           lower_name == "sqlite_stat3" || lower_name == "sqlite_stat4";
}

std::map<std::string, std::string> expected_tables(SQLite::Database& db) {
    std::map<std::string, std::string> out;  // lower-case name -> name
    SQLite::Statement q(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (q.executeStep()) {
        const std::string name = text(q.getColumn(0));
        if (!is_internal_table(util::to_lower(name))) out[util::to_lower(name)] = name;
    }
    return out;
}

// want is the reference shape and have the one from the file. No difference ends the comparison,
// so one table can add several sentences to out.
void compare_table(const std::string& name, const TableShape& want, const TableShape& have,
                   std::vector<std::string>& out) {
    if (have.kind != want.kind)
        out.push_back("the table '" + name + "' is " +
                      (have.kind.empty() ? std::string("an ordinary table") : "a " + have.kind + " table") +
                      ", which this program does not make");
    for (const std::string& column : want.column_names) {
        const std::string key = util::to_lower(column);
        auto it = have.columns.find(key);
        // A column start-up will append is passed over silently; either way there is no
        // declaration left to compare.
        if (it == have.columns.end()) {
            if (!is_added_column(name, column))
                out.push_back("the table '" + name + "' has no column '" + column + "'");
            continue;
        }
        const std::string& expected = want.columns.at(key).declaration;
        if (it->second.declaration != expected)
            out.push_back("the column '" + name + "." + column + "' is declared " + it->second.declaration +
                          " instead of " + expected);
    }
    for (const std::string& column : have.column_names)
        if (!want.columns.count(util::to_lower(column)))
            out.push_back("the table '" + name + "' has a column '" + column +
                          "' that this program does not make");

    // Keys are matched by their full description, so one that differs just in its ON DELETE gives
    // two sentences: a key the program does not make here, and a lacking one below.
    for (const auto& [fk, from] : have.foreign)
        if (!want.foreign.count(fk))
            out.push_back("the table '" + name + "' has a foreign key this program does not make (" + fk +
                          ")");
    // When the column itself is absent its foreign key is not reported too, since the column loop
    // has already dealt with it.
    for (const auto& [fk, from] : want.foreign)
        if (!have.foreign.count(fk) && have.columns.count(from))
            out.push_back("the table '" + name + "' lacks the foreign key " + fk);

    // Walks the file's indexes only, so a wanted index that the file lacks passes without a
    // sentence.
    for (const auto& [index, description] : have.indexes) {
        auto it = want.indexes.find(index);
        if (it == want.indexes.end())
            out.push_back("the table '" + name + "' has an index ('" + index +
                          "') that this program does not make");
        else if (it->second != description)
            out.push_back("the index '" + index + "' on the table '" + name + "' is " + description +
                          " instead of " + it->second);
    }
    if (have.constraints != want.constraints) {
        std::vector<std::string> extra, missing;
        for (const auto& c : have.constraints)
            if (!want.constraints.count(c)) extra.push_back(c);
        for (const auto& c : want.constraints)
            if (!have.constraints.count(c)) missing.push_back(c);
        if (!extra.empty())
            out.push_back("the table '" + name + "' has a key this program does not make (" +
                          util::join(extra, "; ") + ")");
        if (!missing.empty())
            out.push_back("the table '" + name + "' lacks the key " + util::join(missing, "; "));
    }
}

}  // namespace

std::vector<std::string> schema_differences(SQLite::Database& db) {
    // An in-memory database belongs to this connection alone and vanishes with it, so building the
    // reference touches no file.
    SQLite::Database reference(":memory:", SQLite::OPEN_READWRITE);
    create_schema(reference);
    ensure_app_settings(reference);
    const auto wanted = expected_tables(reference);

    std::vector<std::string> out;
    std::set<std::string> present;
    {
        // Index rows match no branch below; they are compared along with their table in
        // compare_table.
        SQLite::Statement q(db, "SELECT type, name, tbl_name FROM sqlite_master ORDER BY rowid");
        while (q.executeStep()) {
            const std::string type = text(q.getColumn(0)), name = text(q.getColumn(1));
            const std::string lower = util::to_lower(name);
            if (type == "trigger")
                out.push_back("it holds a trigger ('" + name + "' on the table '" + text(q.getColumn(2)) +
                              "'), which this program never makes");
            else if (type == "view")
                out.push_back("it holds a view ('" + name + "'), which this program never makes");
            else if (type == "table" && !is_internal_table(lower)) {
                if (wanted.count(lower))
                    present.insert(lower);
                else
                    out.push_back("it holds a table ('" + name + "') that this program does not make");
            }
        }
    }
    // name is the reference's spelling and reads both databases, as SQLite ignores case in table
    // names. A missing table that is not a core one is skipped, because start-up will make it.
    for (const auto& [lower, name] : wanted) {
        if (!present.count(lower)) {
            if (is_core_table(name)) out.push_back("the table '" + name + "' is missing");
            continue;
        }
        compare_table(name, read_table(reference, name), read_table(db, name), out);
    }
    return out;
}

}  // namespace bunkhold::store
