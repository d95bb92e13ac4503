/*
 * Shared reading, parsing and saving for the suite's line-based text databases. ReadTextFile loads
 * a file and tells a missing one from an unreadable one; ParseTextDb then checks the header line
 * and splits the rest into keyword and value records with their line numbers. What the keywords
 * mean is left to the caller. TextDbHeader and SaveTextDb cover the way back, and IsStorableName
 * keeps out names that would not survive the line format.
 */
#include "suite/db/TextDbFile.h"

#include "platform/Files.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace suitedb {

namespace {

std::string Where(const std::string& path, int line) {
    return path + ":" + std::to_string(line) + ": ";
}

} // namespace

// A line feed would split the record, a NUL makes the parser refuse the whole file, and an empty
// value is rejected as a malformed line. Spaces are allowed, since the value runs to the end of
// the line.
bool IsStorableName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (c == '\n' || c == '\r' || c == '\0') {
            return false;
        }
    }
    return true;
}

// For kind "logicdb" and version 1 the first line is "logicdb 1", followed by the title as a "#"
// comment that the parser skips.
std::string TextDbHeader(std::string_view kind, int version, std::string_view title) {
    std::string header;
    header += kind;
    header += ' ';
    header += std::to_string(version);
    header += "\n# ";
    header += title;
    header += "\n";
    return header;
}

// Stops at the first error. The records read before it are still in out, so a caller must ignore
// out when this returns false.
bool ParseTextDb(const std::string& text, std::string_view kind, int maxVersion,
                 const std::string& path, TextDbContents& out, std::string& error) {
    out = TextDbContents{};
    std::string_view rest(text);
    // Has to go before the header test, which compares from the first byte of the line.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
        rest.remove_prefix(3); // a byte-order mark left by a Windows editor
    }
    if (rest.find('\0') != std::string_view::npos) {
        error = path + ": not a text file";
        return false;
    }
    bool haveHeader = false;
    int lineNo = 0;
    while (!rest.empty()) {
        ++lineNo;
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a line feed is still parsed. When the text ends in a line feed, rest
        // becomes empty and no extra line is counted.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The header must be the very first line; even a blank line or comment ahead of it is
        // refused.
        if (!haveHeader) {
            std::string expected = std::string(kind) + " ";
            if (line.substr(0, expected.size()) != expected) {
                error = Where(path, lineNo) + "not a " + std::string(kind) + " file";
                return false;
            }
            std::string_view number = line.substr(expected.size());
            int version = 0;
            auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), version);
            // The number must fill the rest of the line: "1" passes, while "1x", "1 " and "0" are
            // bad versions.
            if (ec != std::errc() || ptr != number.data() + number.size() || version < 1) {
                error = Where(path, lineNo) + "bad version \"" + std::string(number) + "\"";
                return false;
            }
            if (version > maxVersion) {
                error = Where(path, lineNo) + "version " + std::to_string(version) +
                        " is newer than this program reads (" + std::to_string(maxVersion) + ")";
                return false;
            }
            out.version = version;
            haveHeader = true;
            continue;
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        size_t space = line.find(' ');
        // Splits at the first space only, so "class High Speed" gives "class" and "High Speed".
        // Refused are a leading space, a line with no space, and a keyword with nothing after its
        // space.
        if (space == 0 || space == std::string_view::npos || space + 1 == line.size()) {
            error = Where(path, lineNo) + "expected \"<keyword> <value>\", found \"" +
                    std::string(line) + "\"";
            return false;
        }
        out.records.push_back(TextDbRecord{lineNo, std::string(line.substr(0, space)),
                                           std::string(line.substr(space + 1))});
    }
    if (!haveHeader) {
        error = path + ": empty file, not a " + std::string(kind) + " file";
        return false;
    }
    return true;
}

ReadResult ReadTextFile(const std::string& path, std::string& text, std::string& error) {
    const std::string native = platform::NativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) {
        // ENOTDIR means that a folder in the path is really a file, so the target can't exist and
        // counts as missing too.
        if (errno == ENOENT || errno == ENOTDIR) {
            error = path + ": no such file";
            return ReadResult::Missing;
        }
        error = path + ": " + std::strerror(errno);
        return ReadResult::Unreadable;
    }
    // Folders and devices are turned away before the read is tried.
    if (!S_ISREG(st.st_mode)) {
        error = path + ": not a regular file";
        return ReadResult::Unreadable;
    }
    if (auto status = platform::ReadFile(native, text); !status) {
        error = status.error;
        return ReadResult::Unreadable;
    }
    return ReadResult::Ok;
}

bool SaveTextDb(const char* path, const std::string& loadedFrom, const std::string& text,
                std::string_view what, std::string& error) {
    // Only a null path falls back to the loaded file; an empty string is taken as given and fails
    // below, as does a database that was never loaded.
    const std::string target = path ? path : loadedFrom;
    if (target.empty()) {
        error = std::string(what) + " has no file to save to";
        return false;
    }
    if (auto status = platform::WriteFileAtomic(target, text); !status) {
        error = status.error;
        return false;
    }
    return true;
}

} // namespace suitedb
