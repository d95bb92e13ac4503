/*
 * Keeps a process-wide nesting count for the wait cursor, which shows while above zero.
 */
#include "suite/dialoglib/WaitCursor.h"

namespace {
int g_waitDepth = 0;
}

void CWaitCursor::BeginWaitCursor() {
    ++g_waitDepth;
}

void CWaitCursor::EndWaitCursor() {
    if (g_waitDepth > 0) {
        --g_waitDepth;
    }
}

bool CWaitCursor::IsWaitCursorShown() {
    return g_waitDepth > 0;
}
