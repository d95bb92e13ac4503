#pragma once
// How the front end looks: the font of each language, the scale from the
// dialog library's pixels to the screen's, and the icons.
#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

#include "platform/Resources.h"
#include "suite/dialoglib/WinTypes.h"

namespace qtfrontend {

// The dialog library turns dialog units into pixels with the base units of
// the template font (6 x 13 at 8 points). The font we draw with has base
// units of its own; the scale maps the library's pixels onto ours so that a
// control is as many of our font's average characters wide as its template
// asks for.
struct CScale {
    double x = 1.0;
    double y = 1.0;

    QRect ToScreen(const CRect& r) const;
    CRect FromScreen(const QRect& r) const;
    int ToScreenX(int v) const;
    int ToScreenY(int v) const;
    int FromScreenX(int v) const;
    int FromScreenY(int v) const;
};

// The font dialogs are drawn with in a language: the desktop's sans serif for
// English, a CJK font (Noto Sans CJK JP) for Japanese, at the point size the
// templates give (8 and 9).
QFont DialogFont(platform::Language language);
// The scale for that font.
CScale ScaleFor(const QFont& font, int templatePoints);
// The template point size of a language's dialogs.
int TemplatePoints(platform::Language language);

// Gives the widget the largest font, from its parent's down to a few points
// smaller, in which the text fits the room (on one line, or wrapped at the
// room's width). Texts sized for the template font may run wider in ours;
// this keeps them whole instead of clipped. True when it fits.
bool FitFont(QWidget& widget, const QString& text, const QSize& room, bool wrap);

// An icon resource by ID (our own SVGs); a null icon when there is none.
QIcon IconById(UINT iconId);
bool HasIcon(UINT iconId);

} // namespace qtfrontend
