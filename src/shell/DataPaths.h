#pragma once
// Where the program's data lies: "<executable folder>/../share/pictova"
// (help, gallery document, translations). The build tree has the same layout.
#include <QString>

QString DataFolder();
// Tests point the data folder elsewhere; an empty text restores the default.
void SetDataFolder(const QString& folder);
