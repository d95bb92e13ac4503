#pragma once
// The lexical rules of session scripts: one command a line, '#' starts a
// comment, arguments are separated by spaces, and an argument holding spaces
// or quotes is written in double quotes with the escapes \" \\ \n \t.
#include <string>
#include <string_view>
#include <vector>

namespace script {

// Splits one line into its arguments. An empty or comment-only line gives no
// arguments. False with `error` set for an unterminated quote or an unknown
// escape.
bool SplitScriptLine(std::string_view line, std::vector<std::string>& args, std::string& error);

// Quotes an argument so that SplitScriptLine reads it back unchanged; plain
// words stay as they are.
std::string QuoteScriptArgument(std::string_view text);

// Rows written as "3", "1,4,7", "2-5" or a mix ("1,3-5,9"), or "none": ascending
// and without duplicates in the result. False for anything else, or a row below 1.
bool ParseRowList(std::string_view text, std::vector<int>& rows);
// The canonical text of a row list: runs of three or more become ranges;
// "none" for no rows.
std::string FormatRowList(const std::vector<int>& rows);

} // namespace script
