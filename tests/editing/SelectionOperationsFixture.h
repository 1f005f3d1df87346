#pragma once
// A view on the selection layer TKRVSelection, in slide mode on one
// 1000 x 800 slide at zoom 1, with plain rectangle and ellipse shapes (no
// stroke unless asked: their outline is their rectangle) and a description
// of the document's objects for comparing states.
#include "EditingFixtures.h"
#include "editing/KRVSelection.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"

#include <QStringList>
#include <functional>

class TOpsFixture {
public:
    TOpsFixture()
    {
        {
            TSelectionFactoryGuard guard(SelectionOf<TKRVSelection>());
            view = std::make_unique<TfrmVIEW>(1000, 800, 96);
        }
        view->SetSlippyCanvas(true);
        view->resize(800, 600);
        slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1000, 800);
        view->show();
        view->SetCanvas(1, 0, QPointF(400, 300), 0);
        view->SetFrameIndex(0);
        sel = dynamic_cast<TKRVSelection*>(view->Selector());
    }
    TKRVCanvas* canvas() const { return view->CNV(); }
    TKRVShape* Rect(TControl* parent, QRectF r, float stroke = 0)
    {
        auto* s = new TKRVShape(canvas());
        s->SetParent(parent);
        s->SetBoundsRect(r);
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
    void Select(std::initializer_list<TKRVObject*> objects)
    {
        sel->ClearSelection(true);
        for (TKRVObject* o : objects)
            sel->AddOrRemoveObject(o, false);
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
    // Name, class, parent, canvas rectangle and outline bounds of every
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
                    + number(r.height());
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

    std::unique_ptr<TfrmVIEW> view;
    TKRVFrame* slide = nullptr;
    TKRVSelection* sel = nullptr;
};
