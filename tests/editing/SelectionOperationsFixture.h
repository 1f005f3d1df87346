#pragma once
// The slide view of KRVSelectionFixture.h with plain rectangle and ellipse
// shapes (no stroke unless asked: their outline is their rectangle) and a
// description of the document's objects for comparing states.
#include "KRVSelectionFixture.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"

#include <QStringList>
#include <functional>

class TOpsFixture : public TKRVSlideViewFixture {
public:
    TKRVShape* Rect(TControl* parent, QRectF r, float stroke = 0)
    {
        auto* s = Add<TKRVShape>(parent, r);
        s->AddShape(new TRectangle());
        s->Stroke().SetKind(stroke > 0 ? TBrushKind::Solid : TBrushKind::None);
        s->Stroke().SetThickness(stroke);
        return s;
    }
    TKRVShape* Ellipse(TControl* parent, QRectF r)
    {
        TKRVShape* s = Rect(parent, r);
        s->AddShape(new TEllipse());
        return s;
    }
    TKRVGroup* Group(std::initializer_list<TKRVObject*> objects)
    {
        Select(objects);
        sel->GroupSelection();
        return sel->Objects().empty() ? nullptr : dynamic_cast<TKRVGroup*>(sel->Objects().front());
    }
    std::vector<TKRVObject*> SlideObjects() const
    {
        std::vector<TKRVObject*> list;
        for (TFmxObject* c : slide->Children())
            if (auto* o = dynamic_cast<TKRVObject*>(c))
                list.push_back(o);
        return list;
    }
    // The map from a control's coordinates to the canvas's.
    QTransform ToCanvas(const TControl* c) const { return c->AbsoluteMatrix() * canvas()->AbsoluteMatrix().inverted(); }
    QRectF CanvasRect(const TControl* c) const { return ToCanvas(c).mapRect(c->LocalRect()); }
    // The shape's outline in canvas coordinates.
    TPathData CanvasOutline(const TKRVCustomShape* s) const
    {
        TPathData p = *s->PathDataFromShape(s->Shape(), false);
        p.ApplyMatrix(ToCanvas(s));
        return p;
    }
    // Name, class, parent, canvas rectangle, rotation and outline bounds of every
    // object, depth first in stacking order: what an exact undo gives back.
    QStringList State() const
    {
        QStringList out;
        auto number = [](double v) { return QString::number(v, 'f', 2); };
        std::function<void(const TFmxObject*, int)> walk = [&](const TFmxObject* node, int depth) {
            for (const TFmxObject* c : node->Children()) {
                const auto* o = dynamic_cast<const TKRVObject*>(c);
                if (!o)
                    continue;
                const QRectF r = CanvasRect(o);
                QString line = QString(depth * 2, QLatin1Char(' ')) + o->Name() + QLatin1Char(' ') + o->ClassName()
                    + QStringLiteral(" in ") + o->Parent()->Name() + QStringLiteral(" at ") + number(r.x())
                    + QLatin1Char(',') + number(r.y()) + QLatin1Char(' ') + number(r.width()) + QLatin1Char('x')
                    + number(r.height()) + QStringLiteral(" turned ") + number(o->RotationAngle());
                if (const auto* s = dynamic_cast<const TKRVCustomShape*>(o); s && s->Shape()) {
                    const QRectF b = s->PathDataFromShape(s->Shape(), false)->GetBounds();
                    line += QLatin1Char(' ') + s->Shape()->ClassName() + QLatin1Char(' ') + number(b.x())
                        + QLatin1Char(',') + number(b.y()) + QLatin1Char(' ') + number(b.width()) + QLatin1Char('x')
                        + number(b.height());
                }
                out << line;
                walk(o, depth + 1);
            }
        };
        walk(canvas(), 0);
        return out;
    }
};
