#pragma once
// The outlines of the gallery's shape templates as SVG path text, in a box of
// about 100 x 100 units (a shape's path is stretched to the object's box).
// Every list is in the order its items appear in the gallery.
#include <QString>
#include <vector>

struct TGalleryOutline {
    QString name; // element id, beginning with the group's key
    QString path; // SVG path data
};

// Closed outlines only: they double as crop shapes of pictures.
std::vector<TGalleryOutline> BasicOutlines();
std::vector<TGalleryOutline> PaperOutlines();
std::vector<TGalleryOutline> ArrowOutlines();

std::vector<TGalleryOutline> MiscOutlines();
std::vector<TGalleryOutline> CursorOutlines();
std::vector<TGalleryOutline> FlowchartOutlines();

// A few outlines the other templates share (callouts, markers, spotlights).
QString RoundedRectPath(double w, double h, double r);
QString EllipsePath(double cx, double cy, double rx, double ry);
QString CloudPath();
