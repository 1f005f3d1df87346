#pragma once
// The small pictures of the panels' buttons, drawn by us in the palette's
// text colour: the nine directions, the line caps, the line types and the
// paragraph formats. A picture index outside a list gives an empty icon.
#include <QIcon>

class QAbstractButton;

enum class TPictureList {
    // 0 right, 1 down-right, 2 down, 3 down-left, 4 left, 5 up-left, 6 up,
    // 7 up-right (n x 45 degrees clockwise from pointing right), 8 radial.
    Direction,
    // 0 to 4 the start caps none, circle, square, diamond, arrow; 5 to 9 the
    // same at the end of the line.
    Cap,
    // 0 straight, 1 curved, 2 bent line, 3 bent curve, 4 S-curve, 5 zigzag.
    LineType,
    // 0 to 2 align left, centre, right; 3 to 5 top, middle, bottom; 6
    // bullets; 7 numbers.
    Paragraph,
};

// The picture, drawn at any size whenever it is shown, in the text colour
// of the application's palette at that moment (its disabled text colour
// for a disabled button): it follows a change of look.
QIcon PanelPicture(TPictureList list, int index);
// Gives the button the picture and remembers its index ("ImageIndex").
void SetButtonPicture(QAbstractButton* button, TPictureList list, int index);
// The index last given by SetButtonPicture (-1 when none).
int ButtonPictureIndex(const QAbstractButton* button);
