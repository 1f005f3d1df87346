#pragma once
// A view shown offscreen on the selection layer TKRVSelection, in slide
// mode on one 1000 x 800 slide at zoom 1, with the actions the layer raises
// recorded, and pointer drags whose moves carry their modifiers.
#include "EditingFixtures.h"
#include "editing/KRVSelection.h"

#include <QMouseEvent>

class TKRVViewFixture {
public:
    TKRVViewFixture()
    {
        {
            TSelectionFactoryGuard guard(SelectionOf<TKRVSelection>());
            view = std::make_unique<TfrmVIEW>(1000, 800, 96);
        }
        view->SetSlippyCanvas(true);
        view->resize(800, 600);
        view->CNV()->SetSnapOptions(5);
        view->CNV()->SetSnapGridSize(20);
        slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1000, 800);
        view->show();
        view->SetCanvas(1, 0, QPointF(400, 300), 0);
        view->SetFrameIndex(0);
        sel = dynamic_cast<TKRVSelection*>(view->Selector());
        QObject::connect(view.get(), &TfrmVIEW::selectionAction,
                         [this](int action, QPoint data) { actions.push_back({action, data}); });
    }

    template <class T> T* Add(QRectF r)
    {
        auto* o = new T(view->CNV());
        o->SetParent(slide);
        o->SetBoundsRect(r);
        return o;
    }
    void Select(std::initializer_list<TKRVObject*> objects)
    {
        sel->ClearSelection(true);
        for (TKRVObject* o : objects)
            sel->AddOrRemoveObject(o, false);
    }
    QWidget* area() const { return view->ViewArea(); }
    // Where a canvas point shows in the view's area.
    QPoint At(QPointF canvasPoint) const
    {
        const QPointF p = view->CNV()->LocalToAbsolute(canvasPoint);
        return QPoint(qRound(p.x()), qRound(p.y()));
    }
    QPoint HandleAt(THandlePos pos) const
    {
        TKRVSelectionPoint* h = sel->FindHandle(pos);
        if (!h)
            return {};
        const QPointF a = h->LocalToAbsolute(QPointF(h->Width() / 2, h->Height() / 2));
        return QPoint(qRound(a.x()), qRound(a.y()));
    }
    void Press(QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(area(), button, mods, at);
    }
    void MoveTo(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), area()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::LeftButton, mods);
        QApplication::sendEvent(area(), &move);
    }
    // A move without a button held.
    void Hover(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), area()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area(), &move);
    }
    void Release(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseRelease(area(), Qt::LeftButton, mods, at);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}, int steps = 4)
    {
        Press(from, mods);
        for (int i = 1; i <= steps; ++i)
            MoveTo(from + (to - from) * i / steps, mods);
        Release(to, mods);
    }
    int Actions(int code) const
    {
        int n = 0;
        for (const auto& a : actions)
            n += a.first == code ? 1 : 0;
        return n;
    }
    QPoint LastData(int code) const
    {
        for (auto it = actions.rbegin(); it != actions.rend(); ++it)
            if (it->first == code)
                return it->second;
        return QPoint(-999, -999);
    }

    std::unique_ptr<TfrmVIEW> view;
    TKRVFrame* slide = nullptr;
    TKRVSelection* sel = nullptr;
    std::vector<std::pair<int, QPoint>> actions;
};
