// The working copy: every write is checked and reported, and a restore can
// ask whether the copy is still the one this dialog took.
#include "dialog/WorkingCopy.h"

#include "app/HostState.h"
#include "dialog/TextFormat.h"
#include "dialogs/NetPropertiesIds.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

namespace dialog {

// An empty path counts as not owned, which keeps the functions below from touching a file without
// a name.
bool OwnsWorkingCopy() {
    const auto& host = app::HostState();
    return !host.LockedByOther && !host.WorkingCopyPath.empty();
}

bool RenewWorkingCopy() {
    auto& host = app::HostState();
    // Having no copy to write is not a failure, so the caller may go on.
    if (!OwnsWorkingCopy()) {
        return true;
    }
    // Forgotten before the file is overwritten: if the copying fails, IsWorkingCopyCurrent answers
    // false for whatever is left on disk.
    host.WorkingCopyStamp.reset();
    if (auto st = platform::CopyFileReplace(host.ZuzOroriDbPath, host.WorkingCopyPath); !st) {
        platform::MessageBox(
            FormatText(platform::LoadString(ids::IDS_WORKING_COPY_NOT_WRITTEN), {st.error}));
        return false;
    }
    host.WorkingCopyStamp = platform::GetFileStamp(host.WorkingCopyPath);
    host.DatabaseStampAtCopy = platform::GetFileStamp(host.ZuzOroriDbPath);
    return true;
}

void AdoptWorkingCopy() {
    auto& host = app::HostState();
    host.WorkingCopyStamp.reset();
    host.DatabaseStampAtCopy = platform::GetFileStamp(host.ZuzOroriDbPath);
    // Whole contents are compared because no stamp of the earlier dialog is relied on. When they
    // differ the copy stays untrusted, although the database's own stamp is already remembered.
    if (OwnsWorkingCopy() && platform::SameContents(host.ZuzOroriDbPath, host.WorkingCopyPath)) {
        host.WorkingCopyStamp = platform::GetFileStamp(host.WorkingCopyPath);
    }
}

bool IsDatabaseUnchangedSinceCopy() {
    const auto& host = app::HostState();
    // Without a remembered stamp the answer is false, so an unknown state never passes for an
    // unchanged database.
    return host.DatabaseStampAtCopy &&
           platform::GetFileStamp(host.ZuzOroriDbPath) == host.DatabaseStampAtCopy;
}

bool IsWorkingCopyCurrent() {
    const auto& host = app::HostState();
    return OwnsWorkingCopy() && host.WorkingCopyStamp &&
           platform::GetFileStamp(host.WorkingCopyPath) == host.WorkingCopyStamp;
}

void DeleteWorkingCopy() {
    auto& host = app::HostState();
    if (OwnsWorkingCopy() && platform::FileExists(host.WorkingCopyPath)) {
        platform::DeleteFile(host.WorkingCopyPath);
    }
    // Cleared even when the file belongs to another editor and stays on disk; both checks above
    // then answer false.
    host.WorkingCopyStamp.reset();
    host.DatabaseStampAtCopy.reset();
}

} // namespace dialog
