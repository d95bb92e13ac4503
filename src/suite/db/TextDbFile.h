#pragma once
// The line format shared by the suite's small text databases (net classes,
// job preferences, logic database): a header line "<kind> <version>", then one
// record a line, "<keyword> <value>". Blank lines and lines starting with '#'
// are comments. The value is everything after the first space, kept exactly,
// so names may hold spaces; names can never hold a line break.
#include <string>
#include <string_view>
#include <vector>

namespace suitedb {

struct TextDbRecord {
    int line = 0; // 1-based, for messages
    std::string keyword;
    std::string value;
};

struct TextDbContents {
    int version = 0;
    std::vector<TextDbRecord> records;
};

// Parses `text` of a file whose header names `kind`. Returns false and a
// message naming `path` and the line on a file that is not of this kind, of an
// unknown version (newer than `maxVersion`) or malformed.
bool ParseTextDb(const std::string& text, std::string_view kind, int maxVersion,
                 const std::string& path, TextDbContents& out, std::string& error);

// The header line for a file of `kind` written at `version`, with its newline.
std::string TextDbHeader(std::string_view kind, int version, std::string_view title);

// A name can be stored when it is not empty and holds no line break or NUL.
bool IsStorableName(std::string_view name);

// Writes `text` atomically to `path`, or to `loadedFrom` when `path` is null.
// False with `error` set when there is no file to write to or the write
// failed (the old file is then untouched). `what` names the database in the
// message ("the net-class database").
bool SaveTextDb(const char* path, const std::string& loadedFrom, const std::string& text,
                std::string_view what, std::string& error);

// Reads a whole file; distinguishes a missing file from an unreadable one.
enum class ReadResult { Ok, Missing, Unreadable };
ReadResult ReadTextFile(const std::string& path, std::string& text, std::string& error);

} // namespace suitedb
