#pragma once
// The flex/bison parser of the project-file grammar, kept for comparison.
#include "project/SetupTree.h"

#include <string_view>

// Parses `text` into the empty tree `file`: 0, or -2 with `errorLine` set.
int generated_setup_parse(std::string_view text, project::_SetupFile* file, int& errorLine);
