#pragma once
// Building blocks of the setup tree, shared by the parser, the refresh and the
// writer (and by the comparison parser of the benchmarks).
#include "project/SetupFile.h"

#include <string>
#include <string_view>

namespace project {

// An empty tree: no sections, empty path, auto-refresh on, 337 empty buckets.
_SetupFile* setup_new_file();
// Frees every section, every index entry and the handle itself.
void setup_delete_file(_SetupFile* file);

// Appends a new section to the end of the chain and indexes it at once.
SetupSection* setup_append_section(_SetupFile* file, std::string_view name);
// Puts an existing, unlinked section at the end of the chain and into the index.
void setup_link_section(_SetupFile* file, SetupSection* section);
// Takes a section out of the chain and out of the index (the index entry only
// when it names this very section); the section itself is left to the caller.
void setup_unlink_section(_SetupFile* file, SetupSection* section);
void setup_free_section(SetupSection* section);

SetupKey* setup_append_key(SetupSection* section, std::string_view name, std::string_view value);
SetupList* setup_append_list(SetupSection* section, std::string_view name);
void setup_append_value(SetupList* list, std::string_view value);

// The written form of the whole tree.
std::string setup_write_text(const _SetupFile* file);

// Parses `text` into `file` (which must be empty). 0, or -2 with `errorLine`
// set to the line the syntax error is reported at.
int setup_parse_text(std::string_view text, _SetupFile* file, int& errorLine);

// Records the process-wide error text.
void setup_set_error_text(const char* text);
void setup_set_syntax_error(int line);

} // namespace project
