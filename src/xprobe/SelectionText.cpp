/*
 * Cuts a selection text into key=value items and takes each apart into kind, hierarchy prefix,
 * local name and page. NextSelectionItem keeps its place in one shared splitter, so two texts
 * cannot be split in turns. HierPath and SheetName then build names from the prefix and page that
 * ParseSelectionItem found.
 */
#include "xprobe/SelectionText.h"

#include <cstring>
#include <string_view>

namespace xprobe {
namespace {

constexpr const char* kKeys[] = {
    "design=", "inst=", "net=", "port=", "portinst=", "waveform=", "path="};

// Starts as done, so asking for a following item before any text was given yields false.
struct Splitter {
    const char* text = nullptr;
    std::size_t length = 0;
    std::size_t position = 0;
    bool done = true;
};
Splitter g_splitter;

// The earliest place at or after `from` where a key occurs (with a comma in
// front when `comma`); npos when none does.
std::size_t FindKey(std::string_view text, std::size_t from, bool comma) {
    // npos is the largest value, so a key that is absent never wins. Taking the earliest match
    // also keeps "portinst=" whole, as the "inst=" inside it lies four characters later.
    std::size_t best = std::string_view::npos;
    for (const char* key : kKeys) {
        std::string pattern = comma ? std::string(",") + key : std::string(key);
        auto at = text.find(pattern, from);
        if (at < best) {
            best = at;
        }
    }
    return best;
}

int KindOf(std::string_view key) {
    if (key == "inst") {
        return kSymbols;
    }
    if (key == "net") {
        return kWires;
    }
    if (key == "portinst") {
        return kPins;
    }
    if (key == "design") {
        return kSheets;
    }
    // The keys port, waveform and path end here too: they split the text but have no kind.
    return kNoKind;
}

// A last part up to its first "(", or, written "[...]", what the brackets hold.
std::string LocalPart(std::string_view part) {
    // Brackets protect parentheses: "[a(1)]" gives "a(1)", while "clk(page=2)" gives "clk".
    // Without a closing bracket the whole rest is taken.
    if (!part.empty() && part.front() == '[') {
        part.remove_prefix(1);
        return std::string(part.substr(0, part.find(']')));
    }
    return std::string(part.substr(0, part.find('(')));
}

// The part after the last backslash up to its first ".".
std::string_view NamePart(std::string_view text, bool skipLeadingDots) {
    // Without a backslash, npos + 1 wraps to 0 and the whole text is the part.
    auto last = text.rfind('\\');
    std::string_view part = text.substr(last + 1);
    if (skipLeadingDots) {
        while (!part.empty() && part.front() == '.') {
            part.remove_prefix(1);
        }
    }
    return part.substr(0, part.find('.'));
}

} // namespace

bool NextSelectionItem(const char* text, std::string* item) {
    if (text) {
        g_splitter = Splitter{text, std::strlen(text), 0, false};
    }
    if (g_splitter.done || !g_splitter.text) {
        return false;
    }
    std::string_view all(g_splitter.text, g_splitter.length);
    std::size_t begin = FindKey(all, g_splitter.position, false);
    if (begin == std::string_view::npos) {
        g_splitter.done = true;
        return false;
    }
    // An item ends only at a comma followed by a key, so commas among its arguments do not split
    // it. In "net=A,inst=B;" the first item ends at 5 and the next search starts at 6.
    std::size_t end = FindKey(all, begin, true);
    if (end != std::string_view::npos) {
        g_splitter.position = end + 1;
    } else {
        // The last item loses the text's final character (the tool's closing mark).
        end = all.size() - 1;
        g_splitter.done = true;
    }
    if (item) {
        item->assign(all.substr(begin, end - begin));
    }
    return true;
}

SelectionItem ParseSelectionItem(const std::string& text) {
    SelectionItem item;
    std::string_view all = text;
    auto equals = all.find('=');
    // Without an equals sign the whole text becomes the key and the value is empty.
    item.key = std::string(all.substr(0, equals));
    item.value = equals == std::string_view::npos ? std::string() : text.substr(equals + 1);
    item.kind = KindOf(item.key);
    std::string_view value = item.value;

    if (item.key == "design") {
        std::string_view prefix = value.substr(0, value.rfind('('));
        item.hierPrefix = std::string(prefix);
        auto slash = prefix.rfind('\\');
        if (slash != std::string_view::npos) {
            item.localName = std::string(prefix.substr(slash + 1));
        }
    } else if (item.key == "portinst") {
        auto last = value.rfind('\\');
        auto second = last == std::string_view::npos || last == 0 ? std::string_view::npos
                                                                  : value.rfind('\\', last - 1);
        std::string_view rest = value;
        if (second != std::string_view::npos) {
            item.hierPrefix = std::string(value.substr(0, second));
            rest = value.substr(second + 1);
        } else if (last != std::string_view::npos && last == 0) {
            rest = value.substr(1);
        }
        item.localName = LocalPart(rest);
    } else {
        auto last = value.rfind('\\');
        std::string_view part = value;
        if (last != std::string_view::npos) {
            item.hierPrefix = std::string(value.substr(0, last));
            part = value.substr(last + 1);
        }
        item.localName = LocalPart(part);
    }

    // The page is "1" without parentheses, "01" when they hold no page, and otherwise padded to
    // two digits: "page=3" gives "03", "page=12" stays "12".
    auto open = value.rfind('(');
    if (open == std::string_view::npos) {
        item.page = "1";
        return item;
    }
    std::string_view arguments = value.substr(open);
    arguments = arguments.substr(0, arguments.find(')'));
    auto page = arguments.find("page=");
    if (page == std::string_view::npos) {
        item.page = "01";
        return item;
    }
    std::string_view number = arguments.substr(page + 5);
    number = number.substr(0, number.find_first_of(",)"));
    item.page = number.size() == 1 ? "0" + std::string(number) : std::string(number);
    return item;
}

std::optional<std::string> HierPath(const std::string& prefix) {
    // A prefix without a backslash is returned unchanged, even when empty.
    if (prefix.find('\\') == std::string::npos) {
        return prefix;
    }
    std::string_view name = NamePart(prefix, true);
    if (name.empty()) {
        return std::nullopt;
    }
    std::string path(name);
    // The cut at the first dot can drop a "!" suffix, so it is put back: "lib\top.s!x" gives
    // "top!x".
    auto bang = prefix.find('!');
    if (bang != std::string::npos) {
        path += prefix.substr(bang);
    }
    return path;
}

std::optional<std::string> SheetName(const std::string& prefix, const std::string& page) {
    char transformed[kTransformBufferSize];
    KernelPathTransform(prefix.c_str(), transformed);
    std::string_view result = transformed;
    if (result.find('\\') == std::string_view::npos) {
        return std::nullopt;
    }
    // Leading dots are not skipped here, unlike in HierPath, so "lib\.top" has a path name but no
    // sheet name. "lib\top.s" with page "02" gives "top(02)".
    std::string_view name = NamePart(result, false);
    if (name.empty()) {
        return std::nullopt;
    }
    return std::string(name) + "(" + page + ")";
}

void KernelPathTransform(const char* path, char (&buffer)[kTransformBufferSize]) {
    // Stopping at 1023 characters leaves room for the closing zero; a null path gives an empty
    // string.
    std::size_t length = path ? ::strnlen(path, kTransformBufferSize - 1) : 0;
    if (length) {
        std::memcpy(buffer, path, length);
    }
    buffer[length] = '\0';
}

} // namespace xprobe
