// Resolution of the paths written in project files: split into components,
// combine with a base, remove "." and "..", compose with backslashes.
// "${...}" references are kept as written, never substituted.
#include "project/SetupFile.h"

#include <cstdio>
#include <vector>

namespace project {
namespace {

// Root stands for the first backslash of a network path. Relative is a first word with no
// separator before it, as "a" in "a\b" or in "C:a"; Compose writes it without a leading backslash.
enum class Part { Drive, Root, Parent, Current, Normal, Relative };

struct Component {
    Part part;
    // A view into the string given to Split, which must outlive the components.
    std::string_view word;
};

struct SplitPath {
    std::vector<Component> components;
    bool rooted = false; // begins (after drive and root) with a separator or "$"
};

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool HasReference(std::string_view word) {
    return word.find("${") != std::string_view::npos;
}

// Gives "C:\a\b" as Drive C, Normal a, Normal b, and "\\srv\x" as Root, Normal srv, Normal x.
// Repeated separators yield no empty words.
SplitPath Split(std::string_view path) {
    SplitPath split;
    if (path.size() >= 2 && path[1] == ':') {
        split.components.push_back({Part::Drive, path.substr(0, 1)});
        path.remove_prefix(2);
    }
    // Separators alone are not a network path: "\\" yields no components and is merely rooted.
    const bool separatorsOnly =
        path.find_first_not_of("\\/") == std::string_view::npos && !path.empty();
    if (!separatorsOnly && path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        split.components.push_back({Part::Root, {}}); // a network path
        path.remove_prefix(1);
    }
    split.rooted = !path.empty() && (IsSeparator(path[0]) || path[0] == '$');
    bool first = true;
    while (!path.empty()) {
        size_t stop = 0;
        while (stop < path.size() && !IsSeparator(path[stop])) {
            ++stop;
        }
        std::string_view word = path.substr(0, stop);
        path.remove_prefix(stop < path.size() ? stop + 1 : stop);
        if (word.empty()) {
            continue;
        }
        Part part = word == ".." ? Part::Parent : word == "." ? Part::Current : Part::Normal;
        if (first && part == Part::Normal && !split.rooted) {
            part = Part::Relative;
        }
        first = false;
        split.components.push_back({part, word});
    }
    return split;
}

bool StartsWithDriveOrRoot(const std::vector<Component>& c) {
    return !c.empty() && (c[0].part == Part::Drive || c[0].part == Part::Root);
}

// A path with its own drive or network root stands alone. A rooted path keeps just the leading
// drive or root components of the base, so "\x" on "C:\a" gives "C:\x"; others go below the base.
std::vector<Component> Combine(std::string_view base, std::string_view path) {
    SplitPath b = Split(base);
    if (path.empty()) {
        return b.components;
    }
    SplitPath p = Split(path);
    if (StartsWithDriveOrRoot(p.components) || base.empty()) {
        return p.components;
    }
    std::vector<Component> out;
    if (!p.rooted) {
        // Relative, or beginning with "." or "..": below the base.
        out = b.components;
        for (Component c : p.components) {
            // Inside a joined path the word needs its backslash, which Compose writes for Normal
            // but not for Relative.
            if (c.part == Part::Relative) {
                c.part = Part::Normal;
            }
            out.push_back(c);
        }
        return out;
    }
    // A path led by "${...}" gets no drive from the base, which would otherwise be written in
    // front of the reference.
    const bool reference = !p.components.empty() && HasReference(p.components[0].word);
    if (StartsWithDriveOrRoot(b.components) && !reference) {
        for (const Component& c : b.components) {
            if (c.part != Part::Drive && c.part != Part::Root) {
                break;
            }
            out.push_back(c);
        }
    }
    out.insert(out.end(), p.components.begin(), p.components.end());
    return out;
}

// Only names are cancelled by "..": C, p, q, .., lib becomes C, p, lib. After a drive, a root or
// another ".." it is kept, and a "." is kept only in first place.
std::vector<Component> Normalise(const std::vector<Component>& in) {
    std::vector<Component> out;
    for (const Component& c : in) {
        if (c.part == Part::Current && !out.empty()) {
            continue;
        }
        if (c.part == Part::Parent && !out.empty()) {
            const Part before = out.back().part;
            if (before == Part::Normal || before == Part::Relative) {
                out.pop_back();
                continue;
            }
            // A lone leading "." gives way to the "..", so ".\..\a" becomes "..\a".
            if (before == Part::Current && out.size() == 1) {
                out.pop_back();
            }
        }
        out.push_back(c);
    }
    return out;
}

std::string Compose(const std::vector<Component>& c) {
    std::string out;
    for (size_t i = 0; i < c.size(); ++i) {
        const bool leading = i == 0;
        const bool only = c.size() == 1;
        switch (c[i].part) {
        case Part::Drive:
            out += c[i].word;
            // A bare "C:" would mean the current folder on that drive, so a drive alone is written
            // "C:\" instead.
            out += only ? ":\\" : ":";
            break;
        case Part::Root:
            out += '\\';
            break;
        case Part::Current:
        case Part::Parent:
            if (leading) {
                out += c[i].word;
                if (only) {
                    out += '\\';
                }
            } else {
                out += '\\';
                out += c[i].word;
            }
            break;
        case Part::Relative:
            out += c[i].word;
            break;
        case Part::Normal:
            // A leading reference gets no backslash, so "${LIB}\x" comes back unchanged.
            if (!(leading && HasReference(c[i].word))) {
                out += '\\';
            }
            out += c[i].word;
            break;
        }
    }
    return out;
}

} // namespace

// Clears out before reading the inputs, so out must not be the string behind base or path. It
// stays empty on failure.
int path_resolve(std::string_view base, std::string_view path, std::string& out) {
    out.clear();
    const std::vector<Component> combined = Combine(base, path);
    if (combined.empty()) {
        return kSetupFailed;
    }
    const std::vector<Component> normal = Normalise(combined);
    // Happens when ".." cancels everything, as in "a\.." with an empty base.
    if (normal.empty()) {
        std::fputs("Error: directory structure is incorrect.\n", stderr);
        return kSetupFailed;
    }
    std::string result = Compose(normal);
    // The suite's buffers hold 255 characters; a longer path is refused
    // rather than cut, since a cut path names another file.
    if (result.size() > kSetupMaxPath) {
        return kSetupFailed;
    }
    out = std::move(result);
    return kSetupOk;
}

int setup_resolve_relative(std::string_view path, std::string& out, _SetupFile* handle) {
    out.clear();
    if (!handle) {
        return kSetupNoHandle;
    }
    const std::string& file = handle->path;
    // The base is the folder without its separator: for "C:\a.prj" it is "C:", and "b" then
    // resolves to "C:\b". A handle path with no folder part cannot serve as a base.
    const size_t cut = file.find_last_of("\\/");
    if (cut == std::string::npos) {
        return kSetupFailed;
    }
    if (path_resolve(std::string_view(file).substr(0, cut), path, out) != kSetupOk || out.empty()) {
        out.clear();
        return kSetupFailed;
    }
    return kSetupOk;
}

} // namespace project
