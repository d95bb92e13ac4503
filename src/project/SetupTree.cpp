// The in-memory tree of a project file: the section chain, the 337-bucket
// section index, keys and lists, and the key operations on them.
#include "project/SetupTree.h"

#include <cstdio>

namespace project {
namespace {

// Process-wide, like the rest of the library's load state; 80 characters.
char g_errorText[80] = "";

// Reads next before the delete, since the node can't be touched afterwards. A null key is an empty
// chain and does nothing.
void FreeKeys(SetupKey* key) {
    while (key) {
        SetupKey* next = key->next;
        delete key;
        key = next;
    }
}

void FreeLists(SetupList* list) {
    while (list) {
        SetupList* next = list->next;
        delete list;
        list = next;
    }
}

// Returns a reference to the slot that holds the chain's head, not a copy, so IndexInsert and
// IndexRemove can rewrite an empty or first position through it.
SetupIndexEntry*& BucketOf(_SetupFile* file, std::uint32_t sum) {
    return file->index[sum % kSetupBuckets];
}

// Walks the links rather than the entries: when the loop ends, link addresses the null pointer at
// the tail (or the empty bucket), and the new entry is hung there. A name has one entry at most,
// so a repeated name redirects the existing entry instead of adding a second.
void IndexInsert(_SetupFile* file, SetupSection* section) {
    const std::uint32_t sum = setup_name_sum(section->name);
    SetupIndexEntry** link = &BucketOf(file, sum);
    for (; *link; link = &(*link)->next) {
        // Different names can share a sum, so the sum only spares most string comparisons and the
        // name decides.
        if ((*link)->sum == sum && (*link)->name == section->name) {
            (*link)->section = section; // a later section of that name wins
            return;
        }
    }
    *link = new SetupIndexEntry{section->name, sum, section, nullptr};
}

// Finds the bucket from the section's current name, so a section must not be renamed while it is
// linked. Entries match by address: if a later section of the same name took over the entry,
// removing the earlier one leaves the index unchanged.
void IndexRemove(_SetupFile* file, SetupSection* section) {
    SetupIndexEntry** link = &BucketOf(file, setup_name_sum(section->name));
    for (; *link; link = &(*link)->next) {
        if ((*link)->section == section) {
            SetupIndexEntry* gone = *link;
            *link = gone->next;
            delete gone;
            return;
        }
    }
}

// The setup_append functions do not set this flag; the key operations that change a tree through a
// handle do it themselves.
void MarkModified(SetupSection* section) {
    section->flags |= kSectionModified;
}

} // namespace

// The order of the characters doesn't matter: "AB" and "BA" both give 65 + 66 = 131. A lone byte
// 0xE9 counts as -23, which wraps to 4294967273 and falls into bucket 3 of 337.
std::uint32_t setup_name_sum(std::string_view name) {
    std::uint32_t sum = 0;
    for (char c : name) {
        // Each byte counts as a signed 8-bit value; the accumulator wraps.
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    }
    return sum;
}

std::size_t setup_bucket_of(std::string_view name) {
    return setup_name_sum(name) % kSetupBuckets;
}

_SetupFile* setup_new_file() {
    return new _SetupFile();
}

void setup_free_section(SetupSection* section) {
    if (!section) {
        return;
    }
    FreeKeys(section->firstKey);
    FreeLists(section->firstList);
    delete section;
}

// Sections are freed through the chain, not the index, because a section whose name was taken over
// by a later one has no entry. The entries only point at sections, so deleting them afterwards
// frees nothing twice.
void setup_delete_file(_SetupFile* file) {
    if (!file) {
        return;
    }
    for (SetupSection* s = file->firstSection; s;) {
        SetupSection* next = s->next;
        setup_free_section(s);
        s = next;
    }
    for (SetupIndexEntry*& bucket : file->index) {
        for (SetupIndexEntry* e = bucket; e;) {
            SetupIndexEntry* next = e->next;
            delete e;
            e = next;
        }
        bucket = nullptr;
    }
    delete file;
}

// Overwrites both neighbour pointers, so a section still linked elsewhere would break that chain.
// From here on the file owns the section and setup_delete_file frees it.
void setup_link_section(_SetupFile* file, SetupSection* section) {
    section->next = nullptr;
    section->prev = file->lastSection;
    if (file->lastSection) {
        file->lastSection->next = section;
    } else {
        file->firstSection = section;
    }
    file->lastSection = section;
    IndexInsert(file, section);
}

SetupSection* setup_append_section(_SetupFile* file, std::string_view name) {
    auto* section = new SetupSection();
    section->name.assign(name);
    setup_link_section(file, section);
    return section;
}

// Closes the gap on both sides: taking B out of A, B, C joins A to C, and at either end the file's
// first or last pointer moves instead. The neighbour pointers are cleared last because the repairs
// read them.
void setup_unlink_section(_SetupFile* file, SetupSection* section) {
    IndexRemove(file, section);
    if (section->prev) {
        section->prev->next = section->next;
    } else {
        file->firstSection = section->next;
    }
    if (section->next) {
        section->next->prev = section->prev;
    } else {
        file->lastSection = section->prev;
    }
    section->prev = section->next = nullptr;
}

// Does not look for an existing key of that name. setup_find_key returns the first match, so a
// second key of the same name stays in the chain but is not found by name.
SetupKey* setup_append_key(SetupSection* section, std::string_view name, std::string_view value) {
    auto* key = new SetupKey{std::string(name), std::string(value), nullptr};
    if (section->lastKey) {
        section->lastKey->next = key;
    } else {
        section->firstKey = key;
    }
    section->lastKey = key;
    return key;
}

SetupList* setup_append_list(SetupSection* section, std::string_view name) {
    auto* list = new SetupList();
    list->name.assign(name);
    if (section->lastList) {
        section->lastList->next = list;
    } else {
        section->firstList = list;
    }
    section->lastList = list;
    return list;
}

// Grows in steps of ten times: with capacity 10 and ten values held, the eleventh makes it 100.
// The vector reserves the same amount, and count must stay equal to the number of stored values.
void setup_append_value(SetupList* list, std::string_view value) {
    if (list->count + 1 > list->capacity) {
        list->capacity *= 10;
    }
    if (list->values.capacity() < list->capacity) {
        list->values.reserve(list->capacity);
    }
    list->values.emplace_back(value);
    ++list->count;
}

// Takes the same sum and bucket as IndexInsert, so it sees just the sections that were linked. A
// null file gives null.
SetupSection* setup_find_section(const _SetupFile* file, std::string_view name) {
    if (!file) {
        return nullptr;
    }
    const std::uint32_t sum = setup_name_sum(name);
    for (const SetupIndexEntry* e = file->index[sum % kSetupBuckets]; e; e = e->next) {
        if (e->sum == sum && e->name == name) {
            return e->section;
        }
    }
    return nullptr;
}

SetupKey* setup_find_key(const SetupSection* section, std::string_view name) {
    for (SetupKey* k = section ? section->firstKey : nullptr; k; k = k->next) {
        if (k->name == name) {
            return k;
        }
    }
    return nullptr;
}

SetupList* setup_find_list(const SetupSection* section, std::string_view name) {
    for (SetupList* l = section ? section->firstList : nullptr; l; l = l->next) {
        if (l->name == name) {
            return l;
        }
    }
    return nullptr;
}

namespace {
// The key of a section, or the status naming what is missing.
int FindSectionKey(_SetupFile* handle, std::string_view section, std::string_view key,
                   SetupSection*& s, SetupKey*& k) {
    // The section is checked first, so when both are absent the answer is kSetupNoSection. s stays
    // set when only the key is missing.
    s = setup_find_section(handle, section);
    if (!s) {
        return kSetupNoSection;
    }
    k = setup_find_key(s, key);
    return k ? kSetupOk : kSetupNoKey;
}
} // namespace

// Clears the caller's pointer after freeing, so a second call with the same variable returns
// kSetupNoHandle instead of freeing again.
int setup_free(_SetupFile** handle) {
    if (!handle || !*handle) {
        return kSetupNoHandle;
    }
    setup_delete_file(*handle);
    *handle = nullptr;
    return kSetupOk;
}

int setup_inq_key(std::string_view section, std::string_view key, const char** value,
                  _SetupFile* handle) {
    // Cleared before the first check, so each failing return leaves the caller with null rather
    // than an old pointer.
    if (value) {
        *value = nullptr;
    }
    if (!handle) {
        return kSetupNoHandle;
    }
    // Has to come before the lookup, so that s and k are taken from the tree as it stands after
    // the refresh.
    if (handle->autoRefresh) {
        setup_refresh(handle); // a failed refresh leaves the tree as it was
    }
    SetupSection* s = nullptr;
    SetupKey* k = nullptr;
    if (const int status = FindSectionKey(handle, section, key, s, k); status != kSetupOk) {
        return status;
    }
    // The caller gets a pointer into the key's own string, not a copy. It ends with the key and
    // can be invalidated when the value is set again.
    if (value) {
        *value = k->value.c_str();
    }
    return kSetupOk;
}

int setup_set_key(std::string_view section, std::string_view key, std::string_view value,
                  _SetupFile* handle) {
    if (!handle) {
        return kSetupNoHandle;
    }
    SetupSection* s = nullptr;
    SetupKey* k = nullptr;
    if (const int status = FindSectionKey(handle, section, key, s, k); status != kSetupOk) {
        return status;
    }
    // Changes an existing key only; a missing section or key is reported and nothing is created.
    k->value.assign(value);
    MarkModified(s);
    return kSetupOk;
}

int setup_add_section(std::string_view section, _SetupFile* handle) {
    if (!handle) {
        return kSetupNoHandle;
    }
    // Without this check the append would redirect the index entry to the new, empty section and
    // hide the keys of the old one.
    if (setup_find_section(handle, section)) {
        return kSetupExists;
    }
    MarkModified(setup_append_section(handle, section));
    return kSetupOk;
}

int setup_add_key(std::string_view key, std::string_view value, std::string_view section,
                  _SetupFile* handle) {
    if (!handle) {
        return kSetupNoHandle;
    }
    SetupSection* s = setup_find_section(handle, section);
    if (!s) {
        return kSetupNoSection;
    }
    // Refuses a duplicate because setup_append_key would accept it, and lookups would keep
    // returning the older value.
    if (setup_find_key(s, key)) {
        return kSetupExists;
    }
    setup_append_key(s, key, value);
    MarkModified(s);
    return kSetupOk;
}

int setup_set_auto_refresh(int flag, _SetupFile* handle) {
    if (!handle) {
        return kSetupNoHandle;
    }
    handle->autoRefresh = flag;
    return kSetupOk;
}

// Returns the shared buffer itself, so the text changes under the caller when the next error is
// recorded.
const char* setup_error_text() {
    return g_errorText;
}

void setup_set_error_text(const char* text) {
    // Keeps at most 79 characters plus the terminator. The "%s" format copies percent signs in the
    // text as they are.
    std::snprintf(g_errorText, sizeof g_errorText, "%s", text);
}

void setup_set_syntax_error(int line) {
    std::snprintf(g_errorText, sizeof g_errorText, "Syntax error at line number %d.\n", line);
}

} // namespace project
