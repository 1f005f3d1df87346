#pragma once
// The inner shapes of custom shapes: controls that only hold an outline's
// geometry (a rectangle with corner radii, an ellipse, or free path data).
// A custom shape keeps one as its outline and never parents it, so it is
// never painted by itself.
#include "platform/Control.h"
#include "platform/PathData.h"

class TShape : public TControl {
public:
    explicit TShape(TComponent* owner = nullptr) : TControl(owner) {}
    QString ClassName() const override { return QStringLiteral("TShape"); }
};

class TRectangle : public TShape {
public:
    explicit TRectangle(TComponent* owner = nullptr) : TShape(owner) {}
    QString ClassName() const override { return QStringLiteral("TRectangle"); }

    float XRadius() const { return xRadius_; }
    void SetXRadius(float v) { xRadius_ = v; }
    float YRadius() const { return yRadius_; }
    void SetYRadius(float v) { yRadius_ = v; }

private:
    float xRadius_ = 0;
    float yRadius_ = 0;
};

class TEllipse : public TShape {
public:
    explicit TEllipse(TComponent* owner = nullptr) : TShape(owner) {}
    QString ClassName() const override { return QStringLiteral("TEllipse"); }
};

class TPath : public TShape {
public:
    explicit TPath(TComponent* owner = nullptr) : TShape(owner) {}
    QString ClassName() const override { return QStringLiteral("TPath"); }

    TPathData& Data() { return data_; }
    const TPathData& Data() const { return data_; }

private:
    TPathData data_;
};
