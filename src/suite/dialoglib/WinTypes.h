#pragma once
// The small vocabulary of window types shared by the dialog library, the grid
// control and the front ends: message parameters, points, rectangles, key and
// mouse codes. Values follow the classic window-system codes so that code
// written against them (key-state masks, virtual keys, dialog results) reads
// as it always has.
#include <cstdint>

#include "platform/Desktop.h"

using UINT = unsigned int;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A window rectangle in pixels, in the client coordinates of the parent.
using CRect = platform::Rect;

struct CPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CPoint&) const = default;
};

// The ID of labels that need none; any number of children may share it.
inline constexpr UINT IDC_STATIC = 0xFFFF;

// Dialog results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Mouse key-state flags passed with clicks.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;

// Virtual-key codes used by navigation.
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_DELETE = 0x2E;

// Window messages the library itself sends. Registered messages start at
// 0xC000 (see RegisterWindowMessage).
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_HELP = 0x0053; // lParam: a HELPINFO*
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_USER = 0x0400;

// What a help request is about (WM_HELP).
inline constexpr int HELPINFO_WINDOW = 1;
inline constexpr int HELPINFO_MENUITEM = 2;
struct HELPINFO {
    UINT cbSize = 28; // the size of the record in its classic 32-bit layout
    int iContextType = HELPINFO_WINDOW;
    int iCtrlId = 0;
    std::uint64_t hItemHandle = 0; // the window's handle (HWND)
    DWORD dwContextId = 0;
    CPoint MousePos;
};

// Notification codes a control passes with its ID to its parent.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT BN_DOUBLECLICKED = 5;
inline constexpr UINT BN_SETFOCUS = 6;
inline constexpr UINT BN_KILLFOCUS = 7;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT NM_CLICK = 0xFFFE;      // -2 as UINT
inline constexpr UINT NM_DBLCLK = 0xFFFD;     // -3
inline constexpr UINT NM_RCLICK = 0xFFFB;     // -5
inline constexpr UINT NM_SETFOCUS = 0xFFF9;   // -7
inline constexpr UINT NM_KILLFOCUS = 0xFFF8;  // -8
inline constexpr UINT TCN_SELCHANGE = 0xFDD9; // -551
