#pragma once
// The light and dark appearance: what the desktop prefers, and our two looks
// (Fusion with a light or dark palette and a small style sheet each).
#include "shell/Userdata.h"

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
