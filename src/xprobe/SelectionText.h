#pragma once
// The schematic tool's selection text: a line naming the selected objects,
// each by a key ("net=", "inst=", ...) with its hierarchical name and
// optional arguments in parentheses. Hierarchical names use '\' as their only
// separator; they are names, not file paths.
#include <cstddef>
#include <optional>
#include <string>

namespace xprobe {

enum SelectionKind { kSymbols = 0, kWires = 1, kPins = 2, kSheets = 3, kNoKind = 99 };

struct SelectionItem {
    std::string key;
    std::string value;
    int kind = kNoKind;
    std::string hierPrefix;
    std::optional<std::string> localName;
    std::string page;
};

// Splits the text into items. Called with the text to start, then with null
// for the following items; false when no item is left. The position is kept
// in a process-wide variable (the text must outlive the splitting).
bool NextSelectionItem(const char* text, std::string* item);

SelectionItem ParseSelectionItem(const std::string& item);

// The path name of a hierarchy prefix; none when nothing is left.
std::optional<std::string> HierPath(const std::string& prefix);
// The sheet name "%s(%s)" of a prefix and page; none when the transformed
// prefix has no backslash or nothing is left.
std::optional<std::string> SheetName(const std::string& prefix, const std::string& page);

// The kernel's path transform: fills a buffer of 1024 characters. Ours
// leaves the path as it is, cut to fit the buffer.
constexpr std::size_t kTransformBufferSize = 1024;
void KernelPathTransform(const char* path, char (&buffer)[kTransformBufferSize]);

} // namespace xprobe
