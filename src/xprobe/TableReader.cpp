#include "xprobe/TableReader.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace xprobe {
namespace {

struct ReaderContext {
    CRecordPool* pool = nullptr;
    int lineSize = 256;
    char* basePath = nullptr;
    int* errorCounter = nullptr;
    std::ostream* report = nullptr;
};

// The table being read.
struct TableState {
    bool reading = false;
    std::string tableName;
    std::string fileName;
    int line = 0;
    int field = 0;
    int errors = 0;
    DizTable* table = nullptr;
    std::vector<std::string> columns;
    // The file is read in blocks; lines are cut from the block as a line
    // buffer of the line size would take them, without copying.
    std::FILE* file = nullptr;
    std::vector<char> block;
    std::size_t blockStart = 0; // the unread part of the block
    std::size_t blockEnd = 0;
    bool endOfFile = false;
    // The current line's fields are taken as the row handler reads them:
    // the unread rest of the line, and whether a field is left in it.
    const char* fieldStart = nullptr;
    const char* lineEnd = nullptr;
    bool fieldsLeft = false;
    bool previousFilledBuffer = false;
};

constexpr std::size_t kBlockBytes = 256 * 1024;

ReaderContext g_context;
TableState g_state;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(n > 0 ? std::size_t(n) : 0, '\0');
    if (n > 0) {
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    }
    va_end(args);
    return out;
}

// A report: five spaces, the message, a line feed.
void Report(const std::string& message) {
    if (g_context.report) {
        *g_context.report << "     " << message << '\n';
    }
}

void ReportError(const std::string& message) {
    Report(message);
    ++g_state.errors;
}

// A numbered error line for the row being read.
void RowError(const std::string& message) {
    if (g_context.report) {
        *g_context.report << Format("     Line<%5d> File<%s> Table<%s>  ERROR:  ", g_state.line,
                                    g_state.fileName.c_str(), g_state.tableName.c_str())
                          << message << '\n';
    }
    ++g_state.errors;
}

void AddErrorsToCounter() {
    if (g_context.errorCounter) {
        *g_context.errorCounter += g_state.errors;
    }
}

const char* ColumnName() {
    int k = g_state.field;
    return k >= 1 && std::size_t(k) <= g_state.columns.size() ? g_state.columns[k - 1].c_str() : "";
}

bool IsTrimmed(unsigned char c) {
    return c <= 0x20 || c == 0x7f;
}

// Makes `line` the current line: fields are separated by tabs, and the first
// line feed ends the last field.
void StartLine(std::string_view line) {
    const char* start = line.data();
    const char* end = start + line.size();
    // A line read whole ends in its line feed; only pieces of other text
    // need a search.
    if (!line.empty() && line.back() == '\n') {
        --end;
    } else if (const void* feed = std::memchr(start, '\n', line.size())) {
        end = static_cast<const char*>(feed);
    }
    g_state.fieldStart = start;
    g_state.lineEnd = end;
    g_state.fieldsLeft = true;
}

// Moves past the field that ends at `end` (a tab or the line's end).
void EndField(const char* end) {
    if (end == g_state.lineEnd) {
        g_state.fieldsLeft = false;
    } else {
        g_state.fieldStart = end + 1;
    }
}

// Moves to the next field and gives its text, trimmed; false when the line
// has no more.
bool NextField(std::string_view* field) {
    ++g_state.field;
    if (!g_state.fieldsLeft) {
        return false;
    }
    const char* b = g_state.fieldStart;
    const char* tab = b;
    while (tab < g_state.lineEnd && *tab != '\t') {
        ++tab;
    }
    const char* e = tab;
    while (b < e && IsTrimmed(static_cast<unsigned char>(*b))) {
        ++b;
    }
    while (e > b && IsTrimmed(static_cast<unsigned char>(e[-1]))) {
        --e;
    }
    *field = std::string_view(b, std::size_t(e - b));
    EndField(tab);
    return true;
}

// Moves to the next field and gives the decimal value of its leading digits
// (after the trimmed characters), 0 for none, held at INT32_MAX rather than
// overflowing; false when the line has no more fields. The field is read
// once, digits and all.
bool NextFieldInteger(std::int32_t* value) {
    ++g_state.field;
    if (!g_state.fieldsLeft) {
        return false;
    }
    const char* p = g_state.fieldStart;
    const char* end = g_state.lineEnd;
    while (p < end && *p != '\t' && IsTrimmed(static_cast<unsigned char>(*p))) {
        ++p;
    }
    std::uint64_t v = 0;
    for (; p < end; ++p) {
        unsigned digit = unsigned(static_cast<unsigned char>(*p)) - '0';
        if (digit > 9) {
            break;
        }
        v = v * 10 + digit;
        if (v > std::uint64_t(INT32_MAX)) {
            v = INT32_MAX;
            break;
        }
    }
    while (p < end && *p != '\t') {
        ++p;
    }
    *value = std::int32_t(v);
    EndField(p);
    return true;
}

[[gnu::noinline, gnu::cold]] void ReportMissing(const char* kind) {
    RowError(Format("Missing %s %s value.", ColumnName(), kind));
}

bool NextInteger(std::int32_t* value) {
    if (!NextFieldInteger(value)) {
        ReportMissing("integer");
        return false;
    }
    return true;
}

// The next piece of the file as a line buffer of the line size takes it: up
// to and including a line feed, at most line size - 1 characters. False at
// the end of the file.
bool NextPiece(std::string_view& piece) {
    std::size_t most = std::size_t(g_context.lineSize - 1);
    for (;;) {
        const char* p = g_state.block.data() + g_state.blockStart;
        std::size_t available = g_state.blockEnd - g_state.blockStart;
        std::size_t look = std::min(available, most);
        std::size_t n = 0;
        if (const void* feed = std::memchr(p, '\n', look)) {
            n = std::size_t(static_cast<const char*>(feed) - p) + 1;
        } else if (available >= most || (g_state.endOfFile && available > 0)) {
            n = look;
        } else if (g_state.endOfFile) {
            return false;
        } else {
            std::memmove(g_state.block.data(), p, available);
            g_state.blockStart = 0;
            g_state.blockEnd = available;
            std::size_t got = std::fread(g_state.block.data() + available, 1,
                                         g_state.block.size() - available, g_state.file);
            g_state.blockEnd += got;
            g_state.endOfFile = got == 0;
            continue;
        }
        piece = std::string_view(p, n);
        g_state.blockStart += n;
        return true;
    }
}

// Reads one line (at most line size - 1 characters). A line that filled the
// buffer leaves its rest, read next as a line of its own; when that rest is
// only the line feed it is no line. Like a text read into a buffer, the line
// ends at a zero byte.
bool ReadLine(std::string_view& line) {
    std::size_t size = std::size_t(g_context.lineSize);
    for (;;) {
        if (!NextPiece(line)) {
            return false;
        }
        if (const void* zero = std::memchr(line.data(), '\0', line.size())) {
            line = line.substr(0, std::size_t(static_cast<const char*>(zero) - line.data()));
        }
        bool skip = line == "\n" && g_state.previousFilledBuffer;
        g_state.previousFilledBuffer =
            !line.empty() && line.back() != '\n' && line.size() == size - 1;
        if (!skip) {
            return true;
        }
    }
}

DizTable* NewTable(const char* name) {
    CRecordPool* pool = g_context.pool;
    auto* table = static_cast<DizTable*>(_m_new_r_rec(pool, sizeof(DizTable)));
    if (!table) {
        return nullptr;
    }
    table->name = pool->CopyString(name, std::strlen(name));
    table->slots =
        static_cast<void**>(_m_new_r_rec(pool, sizeof(void*) * std::size_t(kInitialTableSlots)));
    if (!table->name || !table->slots) {
        _m_old_rec(pool, table->slots, sizeof(void*) * std::size_t(kInitialTableSlots));
        _m_old_rec(pool, table, sizeof(DizTable));
        return nullptr;
    }
    table->highestIndex = 0;
    table->capacity = kInitialTableSlots;
    table->allocated = std::size_t(kInitialTableSlots);
    return table;
}

void DiscardTable(DizTable** table) {
    if (table && *table) {
        FreeTable(*table);
        *table = nullptr;
    }
}

// Makes room for `index`: the table's capacity becomes index + 256. The slot
// array itself grows at least twofold, so that a long run of rising indexes
// costs a few moves rather than one per 256 rows.
bool GrowTable(DizTable* table, std::int32_t index) {
    std::int64_t wanted = std::int64_t(index) + kInitialTableSlots;
    if (wanted > INT32_MAX) {
        return false;
    }
    if (std::size_t(wanted) > table->allocated) {
        CRecordPool* pool = g_context.pool;
        std::size_t count = std::max<std::size_t>(std::size_t(wanted), table->allocated * 2);
        std::size_t bytes = sizeof(void*) * table->allocated;
        auto* slots =
            static_cast<void**>(pool->ResizeRecord(table->slots, bytes, sizeof(void*) * count));
        if (!slots) {
            count = std::size_t(wanted);
            slots =
                static_cast<void**>(pool->ResizeRecord(table->slots, bytes, sizeof(void*) * count));
        }
        if (!slots) {
            return false;
        }
        table->slots = slots;
        table->allocated = count;
    }
    table->capacity = std::int32_t(wanted);
    return true;
}

// The error lines of a reference that names no filled slot; kept out of the
// way of the rows that are fine.
[[gnu::noinline, gnu::cold]] bool ReportBadReference(const DizTable* referenced,
                                                     std::int32_t value) {
    const char* name = referenced && referenced->name ? referenced->name : "";
    std::int32_t highest = referenced ? referenced->highestIndex : 0;
    if (value >= 1 && value <= highest) {
        RowError(Format("No data at index %d in table %s.", value, name));
    }
    RowError(Format("Invalid %s of %d in %s.", ColumnName(), value, name));
    return false;
}

inline bool CheckReference(const DizTable* referenced, std::int32_t value, bool optional) {
    if (optional && value == 0) {
        return true;
    }
    if (referenced && value >= 1 && value <= referenced->highestIndex && referenced->slots[value]) {
        return true;
    }
    return ReportBadReference(referenced, value);
}

} // namespace

int TableReaderInit(CRecordPool* pool, int lineSize, const char* basePath, int* errorCounter,
                    std::ostream* report) {
    g_context = ReaderContext{};
    g_context.pool = pool;
    g_context.lineSize = std::max(lineSize, 2);
    g_context.errorCounter = errorCounter;
    g_context.report = report;
    if (!pool || !basePath) {
        return 0;
    }
    g_context.basePath = pool->CopyString(basePath, std::strlen(basePath));
    return g_context.basePath ? 1 : 0;
}

namespace {
// Only a regular file is a table: a link to /dev/zero or a FIFO would never
// end (or never start). O_NONBLOCK keeps the open of a FIFO from waiting for
// a writer; the check then refuses it.
std::FILE* OpenRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "r");
    if (!file) {
        ::close(fd);
    }
    return file;
}
} // namespace

int ReadTable(const char* tableName, const char* extension, DizTable** table,
              const RowHandler& handler) {
    std::string fileName =
        Format("%s.%s", g_context.basePath ? g_context.basePath : "", extension ? extension : "");
    std::FILE* file = OpenRegularFile(platform::NativePath(fileName));
    int result = ReadTableFromStream(tableName, extension, file, table, handler);
    if (file) {
        std::fclose(file);
    }
    return result;
}

int ReadTableFromStream(const char* tableName, const char* extension, std::FILE* file,
                        DizTable** table, const RowHandler& handler) {
    g_state.errors = 0;
    g_state.tableName = tableName ? tableName : "";
    g_state.fileName =
        Format("%s.%s", g_context.basePath ? g_context.basePath : "", extension ? extension : "");
    g_state.columns.clear();
    g_state.line = 0;
    g_state.field = 0;
    g_state.table = nullptr;

    // Errors always reach the caller's counter, so that a table that could
    // not be read never passes for one that was.
    if (table) {
        *table = NewTable(g_state.tableName.c_str());
        if (!*table) {
            ReportError(Format("ERROR:  Unable to allocate memory for table %s.",
                               g_state.tableName.c_str()));
            AddErrorsToCounter();
            return 0;
        }
        g_state.table = *table;
    }
    if (!file) {
        ReportError(Format("ERROR:  Unable to open %s for reading of table %s.",
                           g_state.fileName.c_str(), g_state.tableName.c_str()));
        DiscardTable(table);
        AddErrorsToCounter();
        return 0;
    }

    // Larger than a line, so that a refill always makes room for the next one.
    std::size_t blockBytes = std::max(kBlockBytes, std::size_t(g_context.lineSize));
    if (g_state.block.size() < blockBytes) {
        g_state.block.resize(blockBytes);
    }
    g_state.file = file;
    g_state.blockStart = g_state.blockEnd = 0;
    g_state.endOfFile = false;
    g_state.previousFilledBuffer = false;
    g_state.line = 1;
    std::string_view line;
    if (!ReadLine(line)) {
        ReportError(Format("ERROR:  %s is an empty file.", g_state.fileName.c_str()));
        DiscardTable(table);
        AddErrorsToCounter();
        return 0;
    }
    StartLine(line);
    for (std::string_view column; NextField(&column);) {
        if (g_state.columns.size() < std::size_t(kMaxColumnNames)) {
            g_state.columns.emplace_back(column);
        }
    }
    g_state.field = 0;
    Report("");
    Report(Format("Creating table %s from file %s.", g_state.tableName.c_str(),
                  g_state.fileName.c_str()));

    g_state.reading = true;
    while (ReadLine(line)) {
        ++g_state.line;
        g_state.field = 0;
        StartLine(line);
        if (!handler || handler() == 0) {
            g_state.reading = false;
            Report(Format("Discontinuing reading of %s for table %s.", g_state.fileName.c_str(),
                          g_state.tableName.c_str()));
            DiscardTable(table);
            AddErrorsToCounter();
            return 0;
        }
    }
    g_state.reading = false;
    AddErrorsToCounter();
    return 1;
}

int ReadIndex(std::int32_t* value, void*** slot) {
    if (slot) {
        *slot = nullptr;
    }
    if (!g_state.reading) {
        return 0;
    }
    std::int32_t index = 0;
    if (!NextInteger(&index)) {
        return 0;
    }
    if (value) {
        *value = index;
    }
    if (index < 1) {
        RowError(Format("Invalid %s of %d.", ColumnName(), index));
        return 0;
    }
    DizTable* table = g_state.table;
    if (!table) {
        return 1;
    }
    if (index <= table->highestIndex && table->slots[index]) {
        RowError(Format("%s of %d is not unique.", ColumnName(), index));
        return 0;
    }
    if (index >= table->capacity && !GrowTable(table, index)) {
        ReportError(
            Format("ERROR:  Unable to reallocate memory for table %s.", g_state.tableName.c_str()));
        return 0;
    }
    table->highestIndex = std::max(table->highestIndex, index);
    if (slot) {
        *slot = &table->slots[index];
    }
    return 1;
}

int ReadRef(const DizTable* referenced, std::int32_t* value) {
    std::int32_t v = 0;
    if (!g_state.reading || !NextInteger(&v)) {
        return 0;
    }
    if (value) {
        *value = v;
    }
    return CheckReference(referenced, v, false) ? 1 : 0;
}

int ReadOptionalRef(const DizTable* referenced, std::int32_t* value) {
    std::int32_t v = 0;
    if (!g_state.reading || !NextInteger(&v)) {
        return 0;
    }
    if (value) {
        *value = v;
    }
    return CheckReference(referenced, v, true) ? 1 : 0;
}

int ReadInt(std::int32_t* value) {
    std::int32_t v = 0;
    if (!g_state.reading || !NextInteger(&v)) {
        return 0;
    }
    if (value) {
        *value = v;
    }
    return 1;
}

int ReadString(char** text) {
    if (!g_state.reading) {
        return 0;
    }
    std::string_view field;
    if (!NextField(&field)) {
        ReportMissing("string");
        return 0;
    }
    char* copy = g_context.pool ? g_context.pool->CopyString(field.data(), field.size()) : nullptr;
    if (!copy) {
        ReportError(
            Format("ERROR:  Unable to allocate memory for table %s.", g_state.tableName.c_str()));
        return 0;
    }
    if (text) {
        *text = copy;
    }
    return 1;
}

int FindRow(const DizTable* table, std::int32_t index, void** record) {
    if (!table || index < 1 || index > table->highestIndex || !table->slots[index]) {
        return 0;
    }
    if (record) {
        *record = table->slots[index];
    }
    return 1;
}

void FreeTable(DizTable* table) {
    if (!table) {
        return;
    }
    CRecordPool* pool = g_context.pool;
    _m_old_rec(pool, table->slots, sizeof(void*) * table->allocated);
    _m_old_rec(pool, table, sizeof(DizTable));
}

int CurrentLineNumber() {
    return g_state.line;
}

} // namespace xprobe
