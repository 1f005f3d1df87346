#pragma once
// What the position dialog shows of a selection: per field (left, top,
// width, height, rotation) the smallest and largest value over the
// elements and the text first shown (empty when they differ), and the
// three flags. Width and height are in slide units (the element's size
// times its scale relative to its slide), as the command applies them.
#include <QString>
#include <array>
#include <vector>

class TKRVObject;

enum TPositionFieldIndex { pfLeft, pfTop, pfWidth, pfHeight, pfRotation, pfCount };

struct TPositionValues {
    int count = 0;
    QString name; // the id when exactly one element is selected
    std::array<float, pfCount> minimum{};
    std::array<float, pfCount> maximum{};
    std::array<QString, pfCount> text; // empty: mixed
    // "1", "0", or empty when mixed
    QString magnetic, displayNone, hideOffline;

    bool Mixed(int field) const { return text[size_t(field)].isEmpty(); }
    // The ratio lock applies when every element has the same size, and that
    // size is no straight line (a zero side would divide by zero).
    bool RatioLockable() const;
    // Every element unrotated: only then can "magnetic" be changed.
    bool MagneticEditable() const { return text[pfRotation] == QLatin1String("0"); }
};

TPositionValues ReadPositionValues(const std::vector<TKRVObject*>& objects);

// The number a field shows: two decimals at most, trailing zeros removed.
QString FormatPositionNumber(float value);

// A spin button on a field: its text as a number rounded (a text that is
// no number starts from the rounded minimum going down, or the maximum
// going up), one down or up; a rotation stays within 0..359.
int SpinPositionValue(const QString& text, float minimum, float maximum, bool up, bool rotation);

// The other side of a locked ratio for a typed side: typed / maximum of its
// side x maximum of the other, rounded; empty when the text is no number or
// the side's maximum is 0.
QString LockedRatioText(const QString& typed, float maximumTyped, float maximumOther);
