#pragma once
// A drag with the left button across a widget, as a user draws in a view:
// QTest's own moves carry no buttons, so the moves are sent with the left one.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

inline void DragWithLeftButton(QWidget* area, QPoint from, QPoint to, int steps = 4)
{
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPointF p = from + (to - from) * i / steps;
        QMouseEvent move(QEvent::MouseMove, p, area->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
    }
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
}
