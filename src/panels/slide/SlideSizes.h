#pragma once
// The arithmetic of the slide panel's size controls: which aspect button a
// size presses, the locked ratio in thousandths, the height an aspect
// button asks for, the other side under a locked ratio, and the menu of
// common sizes with the size written into each caption after a tab.
#include <QString>
#include <vector>

// Aspect buttons by their tags: 169 (16:9), 43 (4:3), 32 (3:2), 0 (any ratio).
enum TAspectTag { AspectCustom = 0, Aspect32 = 32, Aspect43 = 43, Aspect169 = 169 };

// The button a size presses: the ratio in hundredths (halves to even)
// compared exactly with 178, 133 and 150; any other ratio, and a side of 0 or
// less (a canvas read from a file may have one), presses Custom.
TAspectTag AspectTagOf(double width, double height);
// The ratio the lock keeps, round(width / height x 1000); 0 (no ratio) for a
// side of 0 or less.
int LockedRatioOf(double width, double height);
// The height an aspect button gives a width; Custom keeps height.
int HeightForAspect(int tag, int width, int height);
// Under a locked ratio in thousandths: the height for a typed width and the
// width for a typed height. A ratio of 0 or less keeps the other side.
int LockedHeight(int width, int ratio, int height);
int LockedWidth(int height, int ratio, int width);

struct TCommonSize {
    const char* caption; // a resource string name
    int width;
    int height;
};
struct TCommonSizeGroup {
    const char* caption; // a resource string name
    const char* icon;    // the group's icon, drawn by SlideIcons
    std::vector<TCommonSize> sizes;
};
// The six groups of the common sizes menu, in menu order.
const std::vector<TCommonSizeGroup>& CommonSizeGroups();

// "caption<tab>W x H".
QString SizeCaption(const QString& caption, int width, int height);
// The size after the caption's last tab, split at the first "x", each side
// trimmed and read as a whole number (0 when it is not one). False, with
// both 0, when there is no tab.
bool ParseSizeCaption(const QString& caption, int& width, int& height);
