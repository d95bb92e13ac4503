#pragma once
// The wait cursor, shown while long work runs on the user-interface thread.
// Nests; a front end asks IsWaitCursorShown when it paints the pointer.
class CWaitCursor {
public:
    CWaitCursor() { BeginWaitCursor(); }
    ~CWaitCursor() { EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    static void BeginWaitCursor();
    // An end without a begin is ignored.
    static void EndWaitCursor();
    static bool IsWaitCursorShown();
};
