#include "xprobe/TableReader.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>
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
    std::vector<char> buffer;
    std::vector<std::string_view> fields;
    bool previousFilledBuffer = false;
};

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

std::string_view Trim(std::string_view field) {
    while (!field.empty() && IsTrimmed(static_cast<unsigned char>(field.front()))) {
        field.remove_prefix(1);
    }
    while (!field.empty() && IsTrimmed(static_cast<unsigned char>(field.back()))) {
        field.remove_suffix(1);
    }
    return field;
}

// Splits a line at its tabs; the first line feed ends the last field.
void SplitLine(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    // A line read whole ends in its line feed; only pieces of other text
    // need a search.
    auto feed = !line.empty() && line.back() == '\n' ? line.size() - 1 : line.find('\n');
    if (feed != std::string_view::npos) {
        line = line.substr(0, feed);
    }
    std::size_t start = 0;
    for (;;) {
        auto tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(Trim(line.substr(start)));
            return;
        }
        fields.push_back(Trim(line.substr(start, tab - start)));
        start = tab + 1;
    }
}

// The decimal value of the leading digits, 0 for none; held at INT32_MAX
// rather than overflowing.
std::int32_t LeadingInteger(std::string_view field) {
    std::uint64_t value = 0;
    for (char c : field) {
        unsigned digit = unsigned(static_cast<unsigned char>(c)) - '0';
        if (digit > 9) {
            break;
        }
        value = value * 10 + digit;
        if (value > std::uint64_t(INT32_MAX)) {
            return INT32_MAX;
        }
    }
    return std::int32_t(value);
}

// Moves to the next field; null when the line has no more.
const std::string_view* NextField() {
    ++g_state.field;
    if (std::size_t(g_state.field) > g_state.fields.size()) {
        return nullptr;
    }
    return &g_state.fields[g_state.field - 1];
}

bool NextInteger(std::int32_t* value) {
    const std::string_view* field = NextField();
    if (!field) {
        RowError(Format("Missing %s integer value.", ColumnName()));
        return false;
    }
    *value = LeadingInteger(*field);
    return true;
}

// Reads one line (at most line size - 1 characters) into the buffer. A line
// that filled the buffer leaves its rest, read next as a line of its own;
// when that rest is only the line feed it is no line.
bool ReadLine(std::FILE* file, std::string_view& line) {
    char* buf = g_state.buffer.data();
    int size = int(g_state.buffer.size());
    for (;;) {
        if (!std::fgets(buf, size, file)) {
            return false;
        }
        line = std::string_view(buf, std::strlen(buf));
        bool skip = line == "\n" && g_state.previousFilledBuffer;
        g_state.previousFilledBuffer =
            !line.empty() && line.back() != '\n' && int(line.size()) == size - 1;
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
// costs a few copies rather than one per 256 rows.
bool GrowTable(DizTable* table, std::int32_t index) {
    std::int64_t wanted = std::int64_t(index) + kInitialTableSlots;
    if (wanted > INT32_MAX) {
        return false;
    }
    if (std::size_t(wanted) > table->allocated) {
        CRecordPool* pool = g_context.pool;
        std::size_t count = std::max<std::size_t>(std::size_t(wanted), table->allocated * 2);
        auto* slots = static_cast<void**>(_m_new_r_rec(pool, sizeof(void*) * count));
        if (!slots) {
            count = std::size_t(wanted);
            slots = static_cast<void**>(_m_new_r_rec(pool, sizeof(void*) * count));
        }
        if (!slots) {
            return false;
        }
        std::copy(table->slots, table->slots + table->allocated, slots);
        _m_old_rec(pool, table->slots, sizeof(void*) * table->allocated);
        table->slots = slots;
        table->allocated = count;
    }
    table->capacity = std::int32_t(wanted);
    return true;
}

bool CheckReference(const DizTable* referenced, std::int32_t value, bool optional) {
    if (optional && value == 0) {
        return true;
    }
    const char* name = referenced && referenced->name ? referenced->name : "";
    std::int32_t highest = referenced ? referenced->highestIndex : 0;
    if (value < 1 || value > highest) {
        RowError(Format("Invalid %s of %d in %s.", ColumnName(), value, name));
        return false;
    }
    if (!referenced->slots[value]) {
        RowError(Format("No data at index %d in table %s.", value, name));
        RowError(Format("Invalid %s of %d in %s.", ColumnName(), value, name));
        return false;
    }
    return true;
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

int ReadTable(const char* tableName, const char* extension, DizTable** table,
              const RowHandler& handler) {
    std::string fileName =
        Format("%s.%s", g_context.basePath ? g_context.basePath : "", extension ? extension : "");
    std::FILE* file = std::fopen(platform::NativePath(fileName).c_str(), "r");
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

    g_state.buffer.assign(std::size_t(g_context.lineSize), '\0');
    g_state.previousFilledBuffer = false;
    g_state.line = 1;
    std::string_view line;
    if (!ReadLine(file, line)) {
        ReportError(Format("ERROR:  %s is an empty file.", g_state.fileName.c_str()));
        DiscardTable(table);
        AddErrorsToCounter();
        return 0;
    }
    SplitLine(line, g_state.fields);
    for (std::size_t i = 0; i < g_state.fields.size() && i < std::size_t(kMaxColumnNames); ++i) {
        g_state.columns.emplace_back(g_state.fields[i]);
    }
    Report("");
    Report(Format("Creating table %s from file %s.", g_state.tableName.c_str(),
                  g_state.fileName.c_str()));

    g_state.reading = true;
    while (ReadLine(file, line)) {
        ++g_state.line;
        g_state.field = 0;
        SplitLine(line, g_state.fields);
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
    const std::string_view* field = NextField();
    if (!field) {
        RowError(Format("Missing %s string value.", ColumnName()));
        return 0;
    }
    char* copy =
        g_context.pool ? g_context.pool->CopyString(field->data(), field->size()) : nullptr;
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
