#pragma once
// Views shown offscreen on the selection layer TKRVSelection, in slide mode
// on one 1000 x 800 slide at zoom 1, with pointer drags whose moves carry
// their modifiers; TKRVViewFixture also snaps (corners and a 20-pixel grid)
// and records the actions the layer raises.
#include "EditingFixtures.h"
#include "editing/KRVSelection.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

class TKRVSlideViewFixture {
public:
    // The layer is installed through the factory unless viewDefault asks
    // for whatever layer a view makes by itself.
    explicit TKRVSlideViewFixture(bool viewDefault = false)
    {
        if (viewDefault) {
            view = std::make_unique<TfrmVIEW>(1000, 800, 96);
        } else {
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
    template <class T> T* Add(TControl* parent, QRectF r)
    {
        auto* o = new T(view->CNV());
        o->SetParent(parent);
        o->SetBoundsRect(r);
        return o;
    }
    // An object on the slide.
    template <class T> T* Add(QRectF r) { return Add<T>(slide, r); }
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
    // The centre of a handle of the selection, which must have it.
    QPoint HandleAt(THandlePos pos) const
    {
        TKRVSelectionPoint* h = sel->FindHandle(pos);
        EXPECT_NE(h, nullptr) << "handle " << int(pos);
        if (!h)
            return {};
        const QPointF a = h->LocalToAbsolute(QPointF(h->Width() / 2, h->Height() / 2));
        return QPoint(qRound(a.x()), qRound(a.y()));
    }
    void Press(QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(area(), button, mods, at);
    }
    // A move with the left button held (QTest moves carry no modifiers).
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
    void DragHandle(THandlePos pos, QPoint by, Qt::KeyboardModifiers mods = {})
    {
        const QPoint from = HandleAt(pos);
        Drag(from, from + by, mods);
    }

    std::unique_ptr<TfrmVIEW> view;
    TKRVFrame* slide = nullptr;
    TKRVSelection* sel = nullptr;
};

class TKRVViewFixture : public TKRVSlideViewFixture {
public:
    TKRVViewFixture()
    {
        view->CNV()->SetSnapOptions(5);
        view->CNV()->SetSnapGridSize(20);
        QObject::connect(view.get(), &TfrmVIEW::selectionAction,
                         [this](int action, QPoint data) { actions.push_back({action, data}); });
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

    std::vector<std::pair<int, QPoint>> actions;
};
