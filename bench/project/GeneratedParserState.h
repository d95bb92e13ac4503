#pragma once
// State shared by the generated scanner and parser (process-wide, as yacc has it).
#include "project/SetupTree.h"

#include <cstddef>
#include <string_view>

struct GeneratedParserState {
    project::_SetupFile* file = nullptr;
    project::SetupSection* section = nullptr;
    project::SetupList* list = nullptr;
    int line = 1;
};
extern GeneratedParserState generated_state;

void generated_scan_begin(const char* text, size_t size);
void generated_scan_end();
