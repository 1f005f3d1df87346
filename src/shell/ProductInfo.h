#pragma once
// The product's version and the web addresses it opens, in one place.
#include <QString>

QString ProductVersion();

inline const char* const kHomePageAddress = "https://www.mavrenlabs.com/pictova/";
inline const char* const kSlashdotAddress = "https://slashdot.org/software/p/Pictova/";
inline const char* const kAlternativeToAddress = "https://alternativeto.net/software/pictova/about/";

// Opens a web address in the default browser (the address as one argument,
// no shell involved).
void OpenWebAddress(const QString& address);
