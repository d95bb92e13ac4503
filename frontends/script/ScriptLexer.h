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

} // namespace script
