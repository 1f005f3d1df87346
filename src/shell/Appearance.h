#pragma once
// The light and dark appearance: what the desktop prefers, and our two looks
// (Fusion with a light or dark palette and a small style sheet each).
#include "shell/Userdata.h"

#include <QColor>
#include <QDBusConnection>
#include <optional>

// The desktop portal's "color-scheme" of "org.freedesktop.appearance" on
// Bus: 0 no preference, 1 prefer dark, 2 prefer light; nothing when the
// portal does not answer within TimeoutMs.
std::optional<uint32_t> ReadPortalColorScheme(const QDBusConnection& bus, int timeoutMs = 500);

// The system's appearance: the portal's preference when it states one,
// otherwise the lightness of the application palette's window colour.
TSystemThemeKind GetSystemThemeKind(const QDBusConnection& bus);
TSystemThemeKind GetSystemThemeKind();

// Applies our light or dark look to the application.
void ApplyAppearance(bool dark);

// The checkerboard a document view shows behind a transparent document on
// the look (TfrmVIEW::SetCheckeredBackground: 1 light, 2 dark).
inline int CheckerForLook(bool dark) { return dark ? 2 : 1; }

// The red of a warning in text (the name of a font that is not installed):
// pure red on the light look, a lighter red that reads on the dark one, as
// the application's palette is now.
QColor AlertTextColor();
