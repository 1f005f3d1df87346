/*
 * Draws the small pictures of the panels' buttons as vectors and attaches them to the buttons.
 * PanelPicture checks the index against ListSize and returns an icon that calls DrawPicture when
 * painted; that sets the pen and chooses the routine for the list. The routines work in a 16 x 16
 * square and take their colour from the pen, so the pen must be set first. SetButtonPicture also
 * stores the index on the button, where ButtonPictureIndex reads it back.
 */
#include "panels/kit/PanelPictures.h"
#include "panels/kit/LookIcon.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr const char* kImageIndexProperty = "ImageIndex";

// An arrow from the centre of a 16 x 16 square, turned clockwise by Angle
// degrees from pointing right.
void DrawArrow(QPainter& p, double angle)
{
    p.save();
    p.translate(8, 8);
    p.rotate(angle);
    // The shaft ends at 4.5, inside the head that spans 2 to 6.5, so its round end does not show
    // beside the tip.
    p.drawLine(QPointF(-5.5, 0), QPointF(4.5, 0));
    QPainterPath head;
    head.moveTo(6.5, 0);
    head.lineTo(2, -3.5);
    head.lineTo(2, 3.5);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
    p.restore();
}

void DrawRadial(QPainter& p)
{
    for (int i = 0; i < 8; ++i) {
        // Each ray starts from the saved state; without it the shifts to the centre would add up.
        // The rays begin 3 units out, clear of the circle of radius 1.5.
        p.save();
        p.translate(8, 8);
        p.rotate(i * 45.0);
        p.drawLine(QPointF(3, 0), QPointF(6.5, 0));
        p.restore();
    }
    p.drawEllipse(QPointF(8, 8), 1.5, 1.5);
}

// The cap of a horizontal line at X, pointing away from the line towards Dir
// (-1 left, 1 right).
void DrawCap(QPainter& p, int cap, double x, int dir)
{
    const QColor c = p.pen().color();
    switch (cap) {
    case 1: {
        QPainterPath e;
        e.addEllipse(QPointF(x, 8), 3, 3);
        p.fillPath(e, c);
        break;
    }
    case 2:
        p.fillRect(QRectF(x - 3, 5, 6, 6), c);
        break;
    case 3: {
        QPainterPath d;
        d.moveTo(x - 3.5, 8);
        d.lineTo(x, 4.5);
        d.lineTo(x + 3.5, 8);
        d.lineTo(x, 11.5);
        d.closeSubpath();
        p.fillPath(d, c);
        break;
    }
    case 4: {
        QPainterPath a;
        // At x = 11 with dir 1 the tip lies at 13 and the base at 7; at x = 5 with dir -1 the tip
        // lies at 3 and the base at 9.
        a.moveTo(x + dir * 2, 8);
        a.lineTo(x - dir * 4, 4);
        a.lineTo(x - dir * 4, 12);
        a.closeSubpath();
        p.fillPath(a, c);
        break;
    }
    // Cap 0 ends up here and leaves the line's end plain.
    default:
        break;
    }
}

void DrawLineType(QPainter& p, int index)
{
    QPainterPath path;
    // The six shapes all run from the lower left (2, 13) to the upper right (14, 3) and differ in
    // the route between. Another index returns before anything is drawn.
    path.moveTo(2, 13);
    switch (index) {
    case 0:
        path.lineTo(14, 3);
        break;
    case 1:
        path.quadTo(3, 3, 14, 3);
        break;
    case 2:
        path.lineTo(2, 3);
        path.lineTo(14, 3);
        break;
    case 3:
        path.lineTo(2, 7);
        path.quadTo(2, 3, 6, 3);
        path.lineTo(14, 3);
        break;
    case 4:
        path.cubicTo(10, 13, 6, 3, 14, 3);
        break;
    case 5:
        path.lineTo(5, 6);
        path.lineTo(8, 11);
        path.lineTo(11, 4);
        path.lineTo(14, 3);
        break;
    default:
        return;
    }
    p.drawPath(path);
}

void DrawParagraph(QPainter& p, int index)
{
    const QColor c = p.pen().color();
    auto bar = [&](double x, double y, double w) { p.fillRect(QRectF(x, y, w, 1.5), c); };
    switch (index) {
    case 0:
    case 1:
    case 2: {
        const double widths[4] = {12, 8, 12, 6};
        for (int i = 0; i < 4; ++i) {
            const double w = widths[i];
            // Bars are aligned left at 2, centred on 8 or aligned right at 14, so one of width 8
            // starts at 2, 4 or 6.
            const double x = index == 0 ? 2 : index == 1 ? 8 - w / 2 : 14 - w;
            bar(x, 3 + i * 3.2, w);
        }
        break;
    }
    case 3:
    case 4:
    case 5: {
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        // The pair of bars moves down inside the frame: tops at 4 and 7, at 6.5 and 9.5, or at 9
        // and 12.
        const double top = index == 3 ? 4 : index == 4 ? 6.5 : 9;
        bar(4, top, 8);
        bar(4, top + 3, 8);
        break;
    }
    case 6:
    case 7:
        for (int i = 0; i < 3; ++i) {
            // Rows lie at 3, 7.5 and 12. The dot is centred 0.75 lower, the middle of a bar 1.5
            // high.
            const double y = 3 + i * 4.5;
            if (index == 6) {
                QPainterPath dot;
                dot.addEllipse(QPointF(3, y + 0.75), 1.3, 1.3);
                p.fillPath(dot, c);
            } else {
                QFont f = p.font();
                f.setPixelSize(5);
                p.setFont(f);
                p.drawText(QRectF(0, y - 2, 5, 5), Qt::AlignCenter, QString::number(i + 1));
            }
            bar(6, y, 8);
        }
        break;
    default:
        break;
    }
}

// These counts must agree with the cases the drawing routines handle: PanelPicture refuses any
// index at or above them, so a newly drawn picture stays out of reach until its count grows.
int ListSize(TPictureList list)
{
    switch (list) {
    case TPictureList::Direction:
        return 9;
    case TPictureList::Cap:
        return 10;
    case TPictureList::LineType:
        return 6;
    case TPictureList::Paragraph:
        return 8;
    }
    return 0;
}

// Draws picture Index of List into a 16 x 16 square in Ink.
void DrawPicture(QPainter& p, TPictureList list, int index, const QColor& ink)
{
    QPen pen(ink, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    switch (list) {
    case TPictureList::Direction:
        // Indexes 0 to 7 turn the arrow by 45 degrees each, so 2 points down and 4 points left; 8
        // is the radial picture.
        if (index == 8)
            DrawRadial(p);
        else
            DrawArrow(p, index * 45.0);
        break;
    case TPictureList::Cap: {
        // Two groups of five shapes share the list: 0 to 4 sit at the left end, 5 to 9 at the
        // right. Index 7 gives cap 2, the square, at the right end.
        const bool end = index >= 5;
        const int cap = index % 5;
        p.drawLine(QPointF(end ? 1 : 5, 8), QPointF(end ? 11 : 15, 8));
        DrawCap(p, cap, end ? 11 : 5, end ? 1 : -1);
        break;
    }
    case TPictureList::LineType:
        DrawLineType(p, index);
        break;
    case TPictureList::Paragraph:
        DrawParagraph(p, index);
        break;
    }
}

} // namespace

QIcon PanelPicture(TPictureList list, int index)
{
    if (index < 0 || index >= ListSize(list))
        return QIcon();
    // List and index are captured by value, because the icon draws long after this call has
    // returned.
    return LookIcon(16, [list, index](QPainter& p, const QColor& ink, QIcon::State) {
        DrawPicture(p, list, index, ink);
    });
}

void SetButtonPicture(QAbstractButton* button, TPictureList list, int index)
{
    if (!button)
        return;
    // An index outside the list clears the icon but is still stored, so ButtonPictureIndex answers
    // it unchanged.
    button->setIcon(PanelPicture(list, index));
    button->setProperty(kImageIndexProperty, index);
}

int ButtonPictureIndex(const QAbstractButton* button)
{
    if (!button)
        return -1;
    const QVariant v = button->property(kImageIndexProperty);
    // Without the check, a button that never got a picture would answer 0, which is a valid index.
    return v.isValid() ? v.toInt() : -1;
}
