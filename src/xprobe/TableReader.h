#pragma once
// Reader of the generic schematic database's table files: tab-separated text,
// a header line of column names, one row per line. Each row goes to a row
// handler, which takes its fields with the typed readers below; every problem
// becomes a numbered line in the report stream and one count of the caller's
// error counter. The reader context and the table being read are process-wide,
// so only one table is read at a time.
#include "xprobe/RecordPool.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>

namespace xprobe {

// One table: slot i holds the record of index i (slot 0 is never filled).
struct DizTable {
    char* name;
    std::int32_t highestIndex; // 0 when empty
    std::int32_t capacity;     // slots in use by the table's rules
    void** slots;
    std::size_t allocated; // slots actually allocated (at least capacity)
};

constexpr std::int32_t kInitialTableSlots = 256;
constexpr int kMaxColumnNames = 255;

// Row handler: reads the current line's fields; 1 to go on, 0 to stop.
using RowHandler = std::function<int()>;

// 0 when the base path cannot be copied into the pool, else 1.
int TableReaderInit(CRecordPool* pool, int lineSize, const char* basePath, int* errorCounter,
                    std::ostream* report);

// Reads the file "<base path>.<extension>". 1 on success, 0 on failure. With a
// non-null `table` a DizTable is built into *table (cleared when discarded).
int ReadTable(const char* tableName, const char* extension, DizTable** table,
              const RowHandler& handler);
// The same over an open stream that stands for that file (the reader does
// not close it); the file name is still formed for the reports.
int ReadTableFromStream(const char* tableName, const char* extension, std::FILE* file,
                        DizTable** table, const RowHandler& handler);

// Field readers for row handlers. Each moves to the next field; on failure it
// writes an error line and returns 0.
int ReadIndex(std::int32_t* value, void*** slot);
int ReadRef(const DizTable* referenced, std::int32_t* value);
int ReadOptionalRef(const DizTable* referenced, std::int32_t* value);
int ReadInt(std::int32_t* value);
int ReadString(char** text);

// 1 and the record when 1 <= index <= highest index and the slot is filled.
int FindRow(const DizTable* table, std::int32_t index, void** record);
// Gives the slot array and the table record back to the pool.
void FreeTable(DizTable* table);

// The line number of the row being read (1 for the header).
int CurrentLineNumber();

} // namespace xprobe
