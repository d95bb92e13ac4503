// Loading, refreshing and saving a project file.
#include "project/SetupTree.h"

#include <filesystem>
#include <optional>

namespace project {
namespace {

std::string CurrentFolder() {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    return ec ? std::string() : cwd;
}

// The stamp is taken before the file is read: should another program replace
// the file while we read it, the next refresh sees a newer stamp and reads again.
platform::FileStamp StampOf(const std::string& path) {
    return platform::GetFileStamp(path).value_or(platform::FileStamp{});
}

} // namespace

int setup_load(std::string_view path, _SetupFile** handle) {
    if (!handle) {
        return kSetupNoHandle;
    }
    *handle = nullptr;
    const std::string file(path);
    const platform::FileStamp stamp = StampOf(file);
    std::string text;
    std::string absolute;
    // A path that cannot be resolved would leave the tree without a file to
    // refresh from or save to; it counts as a file that cannot be opened.
    if (file.empty() || !platform::ReadFile(file, text) ||
        path_resolve(CurrentFolder(), file, absolute) != kSetupOk) {
        setup_set_error_text("Error opening file.\n");
        return kSetupCannotRead;
    }
    _SetupFile* tree = setup_new_file();
    int line = 0;
    if (setup_parse_text(text, tree, line) != kSetupOk) {
        setup_set_syntax_error(line);
        setup_delete_file(tree);
        return kSetupSyntaxError;
    }
    tree->path = std::move(absolute);
    tree->stamp = stamp;
    *handle = tree;
    return kSetupOk;
}

int setup_refresh(_SetupFile* handle) {
    if (!handle) {
        return kSetupNoHandle;
    }
    if (handle->path.empty()) {
        return kSetupOk;
    }
    const std::optional<platform::FileStamp> now = platform::GetFileStamp(handle->path);
    if (!now || *now == handle->stamp) {
        return kSetupOk;
    }
    _SetupFile* fresh = nullptr;
    if (int status = setup_load(handle->path, &fresh); status != kSetupOk) {
        return status;
    }
    for (SetupSection* mine = handle->firstSection; mine;) {
        SetupSection* next = mine->next;
        if (SetupSection* theirs = setup_find_section(fresh, mine->name)) {
            if (mine->flags & kSectionModified) {
                setup_unlink_section(fresh, theirs); // the edits made here win
                setup_free_section(theirs);
            } else {
                setup_unlink_section(handle, mine); // the file's version replaces it
                setup_free_section(mine);
            }
        }
        mine = next;
    }
    while (SetupSection* moved = fresh->firstSection) {
        setup_unlink_section(fresh, moved);
        setup_link_section(handle, moved);
    }
    handle->stamp = fresh->stamp;
    setup_delete_file(fresh);
    return kSetupOk;
}

std::string setup_write_text(const _SetupFile* file) {
    std::string out;
    for (const SetupSection* s = file->firstSection; s; s = s->next) {
        out += "SECTION ";
        out += s->name;
        out += '\n';
        for (const SetupList* l = s->firstList; l; l = l->next) {
            out += "LIST ";
            out += l->name;
            out += '\n';
            for (const std::string& v : l->values) {
                out += "VALUE \"";
                out += v;
                out += "\"\n";
            }
            out += "ENDLIST\n";
        }
        for (const SetupKey* k = s->firstKey; k; k = k->next) {
            out += "KEY ";
            out += k->name;
            out += " \"";
            out += k->value;
            out += "\"\n";
        }
        out += "ENDSECTION\n";
    }
    return out;
}

int setup_save(_SetupFile* handle) {
    if (!handle) {
        return kSetupNoHandle;
    }
    if (int status = setup_refresh(handle); status != kSetupOk) {
        return status;
    }
    if (handle->path.empty()) {
        handle->saveError = "the project file has no path";
        return kSetupFailed;
    }
    // A temporary file beside the target, renamed over it: a crash or a full
    // disk while writing leaves the previous file whole.
    if (auto written = platform::WriteFileAtomic(handle->path, setup_write_text(handle));
        !written) {
        handle->saveError = written.error;
        return kSetupFailed;
    }
    handle->saveError.clear();
    for (SetupSection* s = handle->firstSection; s; s = s->next) {
        s->flags = 0;
    }
    handle->stamp = StampOf(handle->path);
    return kSetupOk;
}

} // namespace project
