#pragma once
// Documents and views for the editing tests: a view shown offscreen with a
// canvas of one or more slides holding plain filled boxes, and a recorder of
// the selection's undo records and actions. The view of TViewFixture runs on
// the plain stand-in selection layer (TSimpleSelection), which hands its undo
// records to the recorder; views made elsewhere get the view's default layer.
#include "editing/SimpleSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "platform/Canvas.h"

#include <QApplication>
#include <QTest>
#include <memory>
#include <vector>

class TTestBox : public TKRVGraphicObject {
public:
    explicit TTestBox(TComponent* owner, TAlphaColor color = 0xFFFF0000)
        : TKRVGraphicObject(owner, QStringLiteral("TKRVShape")), color_(color)
    {
        SetSize(10, 10);
    }
    QString ClassName() const override { return QStringLiteral("TKRVShape"); }
    void DrawObject(TCanvas& c) override
    {
        c.Fill().SetKind(TBrushKind::Solid);
        c.Fill().SetColor(color_);
        c.FillRect(LocalRect(), 0, 0, 0, AbsoluteOpacity());
    }

private:
    TAlphaColor color_;
};

// Installs a selection factory for the views made while it lives and puts
// the previous one back when it goes.
class TSelectionFactoryGuard {
public:
    explicit TSelectionFactoryGuard(TfrmVIEW::TSelectionFactory factory) : saved_(TfrmVIEW::SelectionFactory())
    {
        TfrmVIEW::SelectionFactory() = std::move(factory);
    }
    ~TSelectionFactoryGuard() { TfrmVIEW::SelectionFactory() = std::move(saved_); }
    TSelectionFactoryGuard(const TSelectionFactoryGuard&) = delete;
    TSelectionFactoryGuard& operator=(const TSelectionFactoryGuard&) = delete;

private:
    TfrmVIEW::TSelectionFactory saved_;
};

// A factory making the selection layer T (TSimpleSelection or a test's subclass of it).
template <class T> TfrmVIEW::TSelectionFactory SelectionOf()
{
    return [](TKRVCanvas* c) -> TViewSelection* { return new T(c); };
}

struct TUndoRecord {
    TUndoStepType Kind;
    size_t Count;
    bool Before;
    bool RepeatLast;
};

// A view of a canvas with one slide, shown at zoom 1 in whole-canvas mode
// or, after EnterSlide, in slide mode. Its selection layer comes from
// factory: a TSimpleSelection or a subclass of it.
class TViewFixture {
public:
    explicit TViewFixture(int viewWidth = 800, int viewHeight = 600, bool bars = false,
                          TfrmVIEW::TSelectionFactory factory = SelectionOf<TSimpleSelection>())
    {
        {
            TSelectionFactoryGuard guard(std::move(factory));
            view = std::make_unique<TfrmVIEW>(1000, 800, 96);
        }
        view->SetSlippyCanvas(!bars);
        view->resize(viewWidth + (bars ? 18 : 0), viewHeight + (bars ? 18 : 0));
        view->CNV()->SetSnapOptions(5);
        view->CNV()->SetSnapGridSize(20);
        slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1000, 800);
        selection()->OnWriteUndo = [this](TUndoStepType k, const std::vector<TKRVObject*>& o, bool b, bool r) {
            undo.push_back({k, o.size(), b, r});
        };
        QObject::connect(view.get(), &TfrmVIEW::selectionAction,
                         [this](int action, QPoint data) { actions.push_back({action, data}); });
        view->show();
        view->SetCanvas(1, 0, QPointF(400, 300), 0);
    }

    TSimpleSelection* selection() const { return dynamic_cast<TSimpleSelection*>(view->Selector()); }

    TTestBox* AddBox(TControl* parent, QRectF r, TAlphaColor color = 0xFFFF0000)
    {
        auto* b = new TTestBox(view->CNV(), color);
        b->SetParent(parent);
        b->SetBoundsRect(r);
        return b;
    }

    void EnterSlide()
    {
        view->SetFrameIndex(0);
    }

    // Where a canvas point shows in the view's area.
    QPoint At(QPointF canvasPoint) const
    {
        const QPointF p = view->CNV()->LocalToAbsolute(canvasPoint);
        return QPoint(qRound(p.x()), qRound(p.y()));
    }
    QWidget* area() const { return view->ViewArea(); }

    int BeforeRecords(TUndoStepType kind, bool merged) const
    {
        int n = 0;
        for (const TUndoRecord& r : undo)
            n += (r.Kind == kind && r.Before && r.RepeatLast == merged) ? 1 : 0;
        return n;
    }
    int Actions(int code) const
    {
        int n = 0;
        for (const auto& a : actions)
            n += a.first == code ? 1 : 0;
        return n;
    }

    std::unique_ptr<TfrmVIEW> view;
    TKRVFrame* slide = nullptr;
    std::vector<TUndoRecord> undo;
    std::vector<std::pair<int, QPoint>> actions;
};

// Collects the view's messages instead of showing a box.
class TMessageCatcher {
public:
    TMessageCatcher()
    {
        saved_ = ViewMessageFunction();
        ViewMessageFunction() = [this](QWidget*, const QString& text) { messages.push_back(text); };
    }
    ~TMessageCatcher() { ViewMessageFunction() = saved_; }
    std::vector<QString> messages;

private:
    TViewMessageFunction saved_;
};
