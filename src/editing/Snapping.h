#pragma once
// Snapping of dragged points to helper points (corners and end points of the
// other objects of a slide), to the slide's edges and to a grid. Pure
// functions over points; the selection shows the guide lines they report.
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <vector>

class TControl;
class TKRVCanvas;
class TKRVObject;

// Snap option bits (the canvas's SnapOptions).
enum TSnapOption : int { snapSlideEdges = 1, snapObjects = 2, snapGrid = 4 };
// Options value that asks only for whole units.
constexpr int snapWholeUnits = -1;

// The corners and end points of root and everything inside it, in canvas
// coordinates, in tree order; selected objects and what lies inside them
// contribute nothing. Unrotated objects give two corners, rotated ones four,
// lines their two end points.
std::vector<QPointF> CollectHelperPoints(TControl* root, const std::vector<TKRVObject*>& selected,
                                         const TKRVCanvas& canvas);
// The helper points of a drag of these objects: none without the option bit
// for objects; else those of the first object's slide, or of the canvas.
std::vector<QPointF> BuildHelperPoints(const std::vector<TKRVObject*>& selected, const TKRVCanvas& canvas);

struct TMoveSnapInput {
    QPointF Point;          // proposed mouse point, canvas coordinates
    QPointF MovePosStart;   // mouse point of the previous step
    QRectF Frame;           // selection frame, canvas coordinates, unrotated
    float Angle = 0;        // selection's rotation about the frame's centre
    float Zoom = 1;
    int Options = 0;
    int GridSize = 0;
    const std::vector<QPointF>* HelperPoints = nullptr;
    // The slide of the first selected object: its rectangle in canvas
    // coordinates and the map from canvas to slide coordinates. Without a
    // slide the grid uses the canvas itself.
    bool OnSlide = false;
    QRectF SlideRect;
    QTransform CanvasToSlide;
};

struct TMoveSnapResult {
    QPointF Point;
    // The frame corner (0 top-left, 1 top-right, 2 bottom-right, 3
    // bottom-left) that matched a helper point in x (vertical guide line)
    // and in y (horizontal guide line); -1 without a match.
    int VerticalCorner = -1;
    int HorizontalCorner = -1;
};

TMoveSnapResult SnapMovingSelection(const TMoveSnapInput& in);

// The handle kinds that snap during a handle drag.
enum class TSnapHandle { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, StartPoint, EndPoint,
                         PointerPoint, Other };

struct THandleSnapInput {
    TSnapHandle Handle = TSnapHandle::Other;
    QPointF Point;          // handle centre, canvas coordinates
    float Zoom = 1;
    bool SelectionRotated = false;
    int Options = 0;
    int GridSize = 0;
    const std::vector<QPointF>* HelperPoints = nullptr;
    bool OnSlide = false;
    QRectF SlideRect;       // canvas coordinates
};

struct THandleSnapResult {
    QPointF Point;          // canvas coordinates
    bool VerticalMatch = false;   // x came from HelperX
    bool HorizontalMatch = false; // y came from HelperY
    float HelperX = 0;
    float HelperY = 0;
};

// One snap step of a handle drag with Shift held: helper points (edge
// handles of an unrotated selection), then slide edges, then the grid
// (truncated toward zero), each only on an axis without a helper match.
THandleSnapResult SnapHandle(const THandleSnapInput& in);
