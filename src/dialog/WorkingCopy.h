#pragma once
// The working copy beside the database ("<database>.tmp"): written at the
// opening and after every Apply, trusted by a restore only while it is the
// copy this dialog took, and left alone when another editor holds the design.
#include <string>

namespace dialog {

// Copies the database file over the working copy and remembers the copy.
// A failure is shown with its reason (10104) and the copy is no longer
// trusted; false then.
bool RenewWorkingCopy();
// Trusts the working copy found at the opening when it holds exactly the
// database file (a modal dialog's copy is the one the last dialog left).
void AdoptWorkingCopy();
// True when the working copy on disk is the one RenewWorkingCopy or
// AdoptWorkingCopy last remembered.
bool IsWorkingCopyCurrent();
// True while the database file is as it was when the working copy was taken
// or adopted, so a restore has nothing to put back.
bool IsDatabaseUnchangedSinceCopy();
// Removes the working copy of this dialog (not one of another editor's).
void DeleteWorkingCopy();
// False while another editor holds the design: its working copy is not ours.
bool OwnsWorkingCopy();

} // namespace dialog
