/*
 * Stores photo assets, their resource files, key-value metadata and two journals of unfinished
 * file work in one SQLite database. Opening applies the connection settings, creates the tables
 * and checks the schema version before an index is handed out. Reads and writes go through a cache
 * of prepared statements keyed by SQL text, and small helpers turn rows into records and records
 * into bindings, relying on matching column order. Writes spanning several statements are atomic
 * only inside a Transaction, which rolls back unless committed. The connection has no mutex of its
 * own, so callers must not use one index from two threads at once. SQLite failures surface as
 * IndexError.
 */
#include "Platform/Photos/Index.hpp"

#include <sqlite3.h>

#include <map>
#include <variant>

namespace photos {

namespace {

// Kept as text in the meta table and compared on open. The schema is created with IF NOT EXISTS,
// which leaves existing tables as they are, so a changed column needs a new number here.
constexpr int schemaVersion = 1;

// AUTOINCREMENT keeps the library_order of a deleted asset from being handed out again. UNIQUE on
// import_source still admits many NULLs, so assets without a source don't collide. The pending
// tables have no foreign key, so their rows outlive the asset they mention.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS assets (
    library_order INTEGER PRIMARY KEY AUTOINCREMENT,
    local_identifier TEXT NOT NULL UNIQUE,
    media_type INTEGER NOT NULL,
    media_subtypes INTEGER NOT NULL,
    creation_date REAL,
    modification_date REAL,
    pixel_width INTEGER NOT NULL,
    pixel_height INTEGER NOT NULL,
    duration REAL NOT NULL,
    favorite INTEGER NOT NULL,
    hidden INTEGER NOT NULL,
    burst_identifier TEXT,
    represents_burst INTEGER NOT NULL,
    latitude REAL,
    longitude REAL,
    cloud_only INTEGER NOT NULL,
    content_identifier TEXT,
    import_source TEXT UNIQUE,
    trashed_date REAL
);
CREATE TABLE IF NOT EXISTS resources (
    asset INTEGER NOT NULL REFERENCES assets(library_order) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    type INTEGER NOT NULL,
    original_filename TEXT NOT NULL,
    path TEXT NOT NULL,
    file_size INTEGER,
    size_unreadable INTEGER NOT NULL,
    uniform_type TEXT NOT NULL,
    PRIMARY KEY (asset, position)
);
CREATE TABLE IF NOT EXISTS pending_moves (
    asset INTEGER NOT NULL,
    position INTEGER NOT NULL,
    from_path TEXT NOT NULL,
    to_path TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS pending_placements (path TEXT NOT NULL);
)sql";

using Binding = std::variant<std::nullptr_t, int64_t, double, std::string>;

// An empty optional becomes SQL NULL rather than 0 or an empty string, so optionalTextAt and its
// siblings can restore the difference.
template <class T>
Binding bindOptional(const std::optional<T>& value) {
    if (!value) return nullptr;
    return *value;
}
// Dates are stored as REAL seconds from the reference date, the same number optionalDateAt passes
// back to the Date constructor.
Binding bindDate(const std::optional<foundation::Date>& date) {
    if (!date) return nullptr;
    return date->timeIntervalSinceReferenceDate();
}

}  // namespace

// Owns the connection and its statements. Const methods of Index can still prepare and step
// through it, because constness doesn't pass through the impl_ pointer.
struct Index::Impl {
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*> statements;

    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones. Finalizing null, which a failed prepare leaves in the map, does nothing.
    ~Impl() {
        for (auto& [text, statement] : statements) sqlite3_finalize(statement);
        if (db) sqlite3_close(db);
    }

    // Appends the connection's latest error text, so it must be called before another SQLite call
    // replaces that text.
    [[noreturn]] void fail(const std::string& what) const {
        throw IndexError(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
    }

    // Runs one or more statements without parameters, stopping at the first that fails; any rows
    // are discarded. The message is copied and freed before the throw because SQLite allocated it.
    void execute(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            throw IndexError(std::string("index statement failed: ") + text);
        }
    }

    // A cached prepared statement with its parameters bound, ready to step.
    sqlite3_stmt* prepare(const std::string& sql, const std::vector<Binding>& bindings) {
        // A reference into the map, so the new statement is stored as it is prepared. After a
        // failure the entry stays null and the next call tries again.
        sqlite3_stmt*& statement = statements[sql];
        if (!statement && sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) fail("prepare");
        // A cached statement may still hold its last position and values, for example when a row
        // callback threw midway. Resetting comes first because binding to a statement in mid-run
        // fails.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (size_t i = 0; i < bindings.size(); ++i) {
            // SQLite numbers parameters from 1, so bindings[0] goes to the first question mark.
            int at = static_cast<int>(i + 1);
            int rc = std::visit(
                [&](const auto& v) -> int {
                    using T = std::decay_t<decltype(v)>;
                    // SQLITE_TRANSIENT makes SQLite copy the text. The statement outlives the
                    // bindings vector, so a borrowed pointer would dangle.
                    if constexpr (std::is_same_v<T, std::nullptr_t>) return sqlite3_bind_null(statement, at);
                    else if constexpr (std::is_same_v<T, int64_t>) return sqlite3_bind_int64(statement, at, v);
                    else if constexpr (std::is_same_v<T, double>) return sqlite3_bind_double(statement, at, v);
                    else return sqlite3_bind_text(statement, at, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                },
                bindings[i]);
            if (rc != SQLITE_OK) fail("bind");
        }
        return statement;
    }

    // For statements whose rows don't matter: it steps once. The result code is kept before the
    // reset, which ends the statement so that it holds no lock while it waits in the cache.
    void run(const std::string& sql, const std::vector<Binding>& bindings = {}) {
        sqlite3_stmt* statement = prepare(sql, bindings);
        int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail("step");
    }

    // Calls `row` for each result row; column values must be copied out there, as the next step
    // invalidates them. The callback must not run the same SQL text again, since both would share
    // one cached statement and the inner call would rewind the outer.
    template <class Row>
    void query(const std::string& sql, const std::vector<Binding>& bindings, Row&& row) {
        sqlite3_stmt* statement = prepare(sql, bindings);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE) fail("query");
    }
};

namespace {

// The text is fetched before its byte count so that the count refers to the UTF-8 form. Using the
// count keeps embedded zero bytes; NULL reads as an empty string.
std::string textAt(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}
std::optional<std::string> optionalTextAt(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_NULL) return std::nullopt;
    return textAt(s, column);
}
// The type is tested first because sqlite3_column_double gives 0.0 for NULL, which would pass for
// a real value.
std::optional<double> optionalDoubleAt(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(s, column);
}
std::optional<foundation::Date> optionalDateAt(sqlite3_stmt* s, int column) {
    auto seconds = optionalDoubleAt(s, column);
    if (!seconds) return std::nullopt;
    return foundation::Date(*seconds);
}

// assetAt reads these by position, 0 to 18, so a column added or moved here must be changed there
// too.
constexpr const char* assetColumns =
    "library_order, local_identifier, media_type, media_subtypes, creation_date, modification_date, pixel_width, "
    "pixel_height, duration, favorite, hidden, burst_identifier, represents_burst, latitude, longitude, cloud_only, "
    "content_identifier, import_source, trashed_date";

// resourceAt reads these as offsets from its `first` argument: loadAssets puts the asset column
// ahead and passes 1, while asset() passes 0.
constexpr const char* resourceColumns = "type, original_filename, path, file_size, size_unreadable, uniform_type";

// A resource row whose columns start at `first`.
ResourceRecord resourceAt(sqlite3_stmt* s, int first) {
    ResourceRecord r;
    r.type = static_cast<AssetResourceType>(sqlite3_column_int64(s, first));
    r.originalFilename = textAt(s, first + 1);
    r.path = textAt(s, first + 2);
    if (sqlite3_column_type(s, first + 3) != SQLITE_NULL) r.fileSize = sqlite3_column_int64(s, first + 3);
    r.sizeUnreadable = sqlite3_column_int64(s, first + 4) != 0;
    r.uniformTypeIdentifier = textAt(s, first + 5);
    return r;
}

// Reads a row selected with assetColumns; resources are left empty for the caller to fill. A
// location is set only when both coordinates are present.
StoredAsset assetAt(sqlite3_stmt* s) {
    StoredAsset a;
    a.libraryOrder = sqlite3_column_int64(s, 0);
    AssetRecord& r = a.record;
    r.localIdentifier = textAt(s, 1);
    r.mediaType = static_cast<AssetMediaType>(sqlite3_column_int64(s, 2));
    r.mediaSubtypes = sqlite3_column_int64(s, 3);
    r.creationDate = optionalDateAt(s, 4);
    r.modificationDate = optionalDateAt(s, 5);
    r.pixelWidth = sqlite3_column_int64(s, 6);
    r.pixelHeight = sqlite3_column_int64(s, 7);
    r.duration = sqlite3_column_double(s, 8);
    r.favorite = sqlite3_column_int64(s, 9) != 0;
    r.hidden = sqlite3_column_int64(s, 10) != 0;
    r.burstIdentifier = optionalTextAt(s, 11);
    r.representsBurst = sqlite3_column_int64(s, 12) != 0;
    auto latitude = optionalDoubleAt(s, 13);
    auto longitude = optionalDoubleAt(s, 14);
    if (latitude && longitude) r.location = Location{*latitude, *longitude};
    r.cloudOnly = sqlite3_column_int64(s, 15) != 0;
    a.contentIdentifier = optionalTextAt(s, 16);
    a.importSource = optionalTextAt(s, 17);
    a.trashedDate = optionalDateAt(s, 18);
    return a;
}

// Fourteen values in the order shared by the INSERT and the UPDATE: insertAsset puts the
// identifier before them and three more after, 18 in all, while updateRecord adds the identifier
// last, as the fifteenth. Flags are widened to 0 or 1, and a missing location binds two NULLs.
std::vector<Binding> recordBindings(const AssetRecord& r) {
    return {static_cast<int64_t>(r.mediaType),
            r.mediaSubtypes,
            bindDate(r.creationDate),
            bindDate(r.modificationDate),
            r.pixelWidth,
            r.pixelHeight,
            r.duration,
            int64_t{r.favorite},
            int64_t{r.hidden},
            bindOptional(r.burstIdentifier),
            int64_t{r.representsBurst},
            r.location ? Binding(r.location->latitude) : Binding(nullptr),
            r.location ? Binding(r.location->longitude) : Binding(nullptr),
            int64_t{r.cloudOnly}};
}

}  // namespace

Index::Index(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, since unique_ptr needs the full type to delete it.
Index::~Index() = default;

// Creates the file if it doesn't exist. On any failure the unique_ptr closes the handle; SQLite
// usually supplies one even when opening fails, which is where the error text comes from.
std::unique_ptr<Index> Index::open(const std::filesystem::path& file) {
    auto impl = std::make_unique<Impl>();
    if (sqlite3_open_v2(file.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        impl->fail("cannot open " + file.string());
    sqlite3_busy_timeout(impl->db, 5000);
    // The journal mode persists in the file, but foreign_keys and synchronous belong to the
    // connection and must be set on each open. Without foreign_keys, deleting an asset would leave
    // its resources behind.
    impl->execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    impl->execute(schema);
    std::unique_ptr<Index> index(new Index(std::move(impl)));
    auto version = index->meta("schemaVersion");
    // A database without the key, such as a new one, is stamped with the current version. Any
    // other value is refused, whether older or newer: a stored "2" throws while the constant is 1.
    if (!version) {
        index->setMeta("schemaVersion", std::to_string(schemaVersion));
    } else if (*version != std::to_string(schemaVersion)) {
        throw IndexError("index schema version " + *version + " is not supported");
    }
    return index;
}

// quick_check answers with the single row "ok" when it finds nothing wrong, otherwise with one row
// per problem. The first problem goes into the exception.
void Index::verify() const {
    std::vector<std::string> problems;
    impl_->query("PRAGMA quick_check", {}, [&](sqlite3_stmt* s) { problems.push_back(textAt(s, 0)); });
    if (problems.size() != 1 || problems.front() != "ok")
        throw IndexError("the index is damaged: " + (problems.empty() ? std::string("no answer") : problems.front()));
}

// Two queries instead of one per asset. `positions` maps library_order to vector index: orders 3
// and 7 give {3: 0, 7: 1}, so a resource of asset 7 goes to assets[1]. Resources of trashed assets
// that were left out find no entry and are skipped.
std::vector<StoredAsset> Index::loadAssets(bool includeTrashed) const {
    std::vector<StoredAsset> assets;
    std::map<int64_t, size_t> positions;
    std::string sql = std::string("SELECT ") + assetColumns + " FROM assets" +
                      (includeTrashed ? "" : " WHERE trashed_date IS NULL") + " ORDER BY library_order";
    impl_->query(sql, {}, [&](sqlite3_stmt* s) {
        positions[sqlite3_column_int64(s, 0)] = assets.size();
        assets.push_back(assetAt(s));
    });
    impl_->query(std::string("SELECT asset, ") + resourceColumns + " FROM resources ORDER BY asset, position", {},
                 [&](sqlite3_stmt* s) {
                     auto found = positions.find(sqlite3_column_int64(s, 0));
                     if (found != positions.end()) assets[found->second].resources.push_back(resourceAt(s, 1));
                 });
    return assets;
}

// Paths of trashed assets are included, since the query doesn't look at trashed_date; no order is
// promised.
std::vector<std::string> Index::resourcePaths() const {
    std::vector<std::string> paths;
    impl_->query("SELECT r.path FROM resources r JOIN assets a ON a.library_order = r.asset", {},
                 [&](sqlite3_stmt* s) { paths.push_back(textAt(s, 0)); });
    return paths;
}

// Finds trashed assets as well. The resources need a second query because they are keyed by
// library_order, known only after the first.
std::optional<StoredAsset> Index::asset(const std::string& localIdentifier) const {
    std::optional<StoredAsset> result;
    impl_->query(std::string("SELECT ") + assetColumns + " FROM assets WHERE local_identifier = ?", {localIdentifier},
                 [&](sqlite3_stmt* s) { result = assetAt(s); });
    if (result)
        impl_->query(std::string("SELECT ") + resourceColumns + " FROM resources WHERE asset = ? ORDER BY position",
                     {result->libraryOrder}, [&](sqlite3_stmt* s) { result->resources.push_back(resourceAt(s, 0)); });
    return result;
}

// Trashed assets count too, so a source stays known until its asset row is removed.
bool Index::hasImportSource(const std::string& source) const {
    bool found = false;
    impl_->query("SELECT 1 FROM assets WHERE import_source = ?", {source}, [&](sqlite3_stmt*) { found = true; });
    return found;
}

bool Index::hasAsset(const std::string& localIdentifier) const {
    bool found = false;
    impl_->query("SELECT 1 FROM assets WHERE local_identifier = ?", {localIdentifier}, [&](sqlite3_stmt*) { found = true; });
    return found;
}

// IMMEDIATE takes the write lock now rather than at the first write, so contention shows up before
// any work is done. SQLite transactions don't nest: a second one on the same index throws.
Index::Transaction::Transaction(Index& index) : index_(index) { index_.impl_->execute("BEGIN IMMEDIATE"); }

// Undoes everything if commit wasn't reached or failed. Errors are dropped because a destructor
// running during unwinding must not throw.
Index::Transaction::~Transaction() {
    if (open_) {
        char* message = nullptr;
        sqlite3_exec(index_.impl_->db, "ROLLBACK", nullptr, nullptr, &message);
        sqlite3_free(message);
    }
}

void Index::Transaction::commit() {
    index_.impl_->execute("COMMIT");
    // Cleared only after COMMIT succeeds; if it throws, the destructor still rolls back.
    open_ = false;
}

// The libraryOrder in `asset` is ignored and the newly assigned one returned. Needs a surrounding
// Transaction for the asset and its resources to be stored together or not at all. A duplicate
// identifier or import source throws.
int64_t Index::insertAsset(const StoredAsset& asset) {
    std::vector<Binding> bindings{asset.record.localIdentifier};
    for (auto& b : recordBindings(asset.record)) bindings.push_back(std::move(b));
    bindings.push_back(bindOptional(asset.contentIdentifier));
    bindings.push_back(bindOptional(asset.importSource));
    bindings.push_back(bindDate(asset.trashedDate));
    impl_->run(
        "INSERT INTO assets (local_identifier, media_type, media_subtypes, creation_date, modification_date, "
        "pixel_width, pixel_height, duration, favorite, hidden, burst_identifier, represents_burst, latitude, "
        "longitude, cloud_only, content_identifier, import_source, trashed_date) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        bindings);
    // Must be read before updateResources, whose own inserts would change the last row id.
    int64_t libraryOrder = sqlite3_last_insert_rowid(impl_->db);
    updateResources(libraryOrder, asset.resources);
    return libraryOrder;
}

// Leaves the content identifier, import source, trashed date and resources alone.
void Index::updateRecord(const AssetRecord& record) {
    std::vector<Binding> bindings = recordBindings(record);
    bindings.push_back(record.localIdentifier);
    impl_->run(
        "UPDATE assets SET media_type = ?, media_subtypes = ?, creation_date = ?, modification_date = ?, "
        "pixel_width = ?, pixel_height = ?, duration = ?, favorite = ?, hidden = ?, burst_identifier = ?, "
        "represents_burst = ?, latitude = ?, longitude = ?, cloud_only = ? WHERE local_identifier = ?",
        bindings);
    // SQLite counts matched rows even when the new values equal the old, so a count other than 1
    // means the identifier is unknown.
    if (sqlite3_changes(impl_->db) != 1) throw IndexError("no asset " + record.localIdentifier);
}

// Replaces the whole list. Old rows go first so that new positions, numbered from 0 in vector
// order, can't clash with them on the primary key. Outside a Transaction, a failure midway leaves
// a partial list.
void Index::updateResources(int64_t libraryOrder, const std::vector<ResourceRecord>& resources) {
    impl_->run("DELETE FROM resources WHERE asset = ?", {libraryOrder});
    for (size_t i = 0; i < resources.size(); ++i) {
        const ResourceRecord& r = resources[i];
        impl_->run(
            "INSERT INTO resources (asset, position, type, original_filename, path, file_size, size_unreadable, "
            "uniform_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {libraryOrder, static_cast<int64_t>(i), static_cast<int64_t>(r.type), r.originalFilename, r.path,
             bindOptional(r.fileSize), int64_t{r.sizeUnreadable}, r.uniformTypeIdentifier});
    }
}

// An empty date takes the asset out of the trash by storing NULL. An unknown libraryOrder changes
// nothing and raises no error.
void Index::setTrashed(int64_t libraryOrder, std::optional<foundation::Date> trashedDate) {
    impl_->run("UPDATE assets SET trashed_date = ? WHERE library_order = ?", {bindDate(trashedDate), libraryOrder});
}

// The resource rows go with it through ON DELETE CASCADE. Only rows are deleted, not the files at
// their paths.
void Index::removeAsset(int64_t libraryOrder) {
    impl_->run("DELETE FROM assets WHERE library_order = ?", {libraryOrder});
}

void Index::addPendingMoves(const std::vector<PendingMove>& moves) {
    for (const auto& m : moves)
        impl_->run("INSERT INTO pending_moves (asset, position, from_path, to_path) VALUES (?, ?, ?, ?)",
                   {m.libraryOrder, m.position, m.fromPath, m.toPath});
}

// rowid order returns the moves in the order they were added.
std::vector<PendingMove> Index::pendingMoves() const {
    std::vector<PendingMove> moves;
    impl_->query("SELECT asset, position, from_path, to_path FROM pending_moves ORDER BY rowid", {},
                 [&](sqlite3_stmt* s) {
                     moves.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), textAt(s, 2), textAt(s, 3)});
                 });
    return moves;
}

void Index::clearPendingMoves() { impl_->run("DELETE FROM pending_moves"); }

// Must be called outside a Transaction, because it opens its own and SQLite doesn't allow the
// synchronous setting to change inside one. With NORMAL in WAL mode the commit doesn't wait for a
// disk sync: a power cut may lose these rows but doesn't corrupt the database.
void Index::addPendingPlacements(const std::vector<std::string>& paths) {
    impl_->execute("PRAGMA synchronous=NORMAL");
    try {
        Transaction transaction(*this);
        for (const auto& path : paths) impl_->run("INSERT INTO pending_placements (path) VALUES (?)", {path});
        transaction.commit();
    } catch (...) {
        // The transaction has already been rolled back by unwinding when this runs, so the setting
        // can be changed again.
        impl_->execute("PRAGMA synchronous=FULL");
        throw;
    }
    impl_->execute("PRAGMA synchronous=FULL");
}

std::vector<std::string> Index::pendingPlacements() const {
    std::vector<std::string> paths;
    impl_->query("SELECT path FROM pending_placements ORDER BY rowid", {}, [&](sqlite3_stmt* s) { paths.push_back(textAt(s, 0)); });
    return paths;
}

void Index::clearPendingPlacements() { impl_->run("DELETE FROM pending_placements"); }

void Index::makeStandalone() {
    // Leaving WAL mode folds the log into the file and removes it.
    std::string mode;
    impl_->query("PRAGMA journal_mode=DELETE", {}, [&](sqlite3_stmt* s) { mode = textAt(s, 0); });
    if (mode != "delete") impl_->fail("cannot fold the index's log into it");
}

// A missing key gives nullopt, which differs from a key stored with an empty value.
std::optional<std::string> Index::meta(const std::string& key) const {
    std::optional<std::string> value;
    impl_->query("SELECT value FROM meta WHERE key = ?", {key}, [&](sqlite3_stmt* s) { value = textAt(s, 0); });
    return value;
}

// Inserts the key or, if it exists, overwrites its value in the same statement; `excluded` names
// the row that couldn't be inserted.
void Index::setMeta(const std::string& key, const std::string& value) {
    impl_->run("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
               {key, value});
}

void Index::removeMeta(const std::string& key) { impl_->run("DELETE FROM meta WHERE key = ?", {key}); }

}  // namespace photos
