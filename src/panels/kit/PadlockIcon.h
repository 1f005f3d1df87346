#pragma once
// The padlock of the panels' ratio locks, drawn by us: open when unchecked,
// closed when checked.
#include <QIcon>

QIcon PadlockIcon();
