#pragma once
// The user-visible texts of the program: one table, looked up by name
// ("crFrameTitle"), each text passed through Qt's translation.
#include <QString>

// The translated text of a resource string; an unknown name answers the name
// itself, so a missing entry shows up instead of vanishing.
QString ResStr(const char* name);
// True when the table has the name.
bool HasResStr(const char* name);
