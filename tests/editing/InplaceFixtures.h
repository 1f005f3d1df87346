#pragma once
// A real view with the full selection layer for the in-place editor tests:
// a slide with a plain text object selected, the actions the view passes on
// recorded together with whether an editor existed when each was raised,
// and helpers that click, type and render.
#include "EditingFixtures.h"
#include "TestSupport.h"
#include "editing/KRVCustomInplaceEditor.h"
#include "editing/KRVMemoEditor.h"
#include "editing/KRVPlainTextEditor.h"
#include "editing/KRVSelection.h"
#include "model/KRVText.h"
#include "platform/KeyboardFocus.h"
#include "platform/Selection.h"
#include "platform/richtext/HtPanel.h"

#include <QPainter>
#include <functional>

struct TRecordedAction {
    int Code;
    QPoint Data;
    bool EditorExisted;
};

class TInplaceFixture {
public:
    explicit TInplaceFixture(float zoom = 1)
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
        view->SetCanvas(zoom, 0, QPointF(400, 300), 0);
        view->SetFrameIndex(0);
        sel = dynamic_cast<TKRVSelection*>(view->Selector());
        QObject::connect(view.get(), &TfrmVIEW::selectionAction, [this](int code, QPoint data) {
            actions.push_back({code, data, sel->Editor() != nullptr});
        });
        text = AddText(QRectF(250, 200, 300, 100), QStringLiteral("hello"));
    }
    ~TInplaceFixture()
    {
        view.reset();
        // Released editors go now, so that every test ends clean.
        TFmxObject::FreeReleased();
    }

    // A plain text object in one format: 20 px Liberation Sans, left aligned.
    TKRVText* AddText(const QRectF& r, const QString& plainText)
    {
        auto* t = new TKRVText(view->CNV());
        t->SetParent(slide);
        t->SetBoundsRect(r);
        t->SetIsHTML(false);
        t->SetHTML(QStringLiteral("<body><p style=\"font-family:Arial;font-size:20px;color:#000000\">%1</p></body>")
                       .arg(plainText.toHtmlEscaped()));
        return t;
    }

    void Select(TKRVObject* o)
    {
        sel->ClearSelection(true);
        sel->AddOrRemoveObject(o, false);
    }
    // Selects the text and opens its editor.
    TKRVPlainTextEditor* Open()
    {
        Select(text);
        actions.clear();
        sel->StartEdit(0, 0);
        return dynamic_cast<TKRVPlainTextEditor*>(sel->Editor());
    }
    TKRVMemoEditor* Memo() const
    {
        auto* e = dynamic_cast<TKRVPlainTextEditor*>(sel->Editor());
        return e ? e->Editor() : nullptr;
    }

    QWidget* area() const { return view->ViewArea(); }
    static QPoint Whole(QPointF p) { return QPoint(qRound(p.x()), qRound(p.y())); }
    // Where the centre of a control shows in the area.
    static QPoint CentreOf(const TControl* c) { return Whole(c->LocalToAbsolute(c->LocalRect().center())); }

    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(area(), button, mods, at);
    }
    void Type(const QString& keys)
    {
        QTest::keyClicks(view.get(), keys);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(view.get(), key, mods);
    }

    int Count(int code) const
    {
        int n = 0;
        for (const auto& a : actions)
            n += a.Code == code ? 1 : 0;
        return n;
    }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const auto& a : actions)
            codes.push_back(a.Code);
        return codes;
    }
    const TRecordedAction* Find(int code) const
    {
        for (const auto& a : actions)
            if (a.Code == code)
                return &a;
        return nullptr;
    }

    // The area as painted now, at ratio 1.
    QImage Render() const
    {
        QImage img(area()->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        view->RenderView(p);
        return img;
    }

    std::unique_ptr<TfrmVIEW> view;
    TKRVFrame* slide = nullptr;
    TKRVSelection* sel = nullptr;
    TKRVText* text = nullptr;
    std::vector<TRecordedAction> actions;
};

// Installs an editor factory of the selection for the editors opened while
// it lives and puts the previous one back when it goes.
class TEditorFactoryGuard {
public:
    explicit TEditorFactoryGuard(TKRVSelection::TEditorFactory factory) : saved_(TKRVSelection::EditorFactory())
    {
        TKRVSelection::EditorFactory() = std::move(factory);
    }
    ~TEditorFactoryGuard() { TKRVSelection::EditorFactory() = std::move(saved_); }
    TEditorFactoryGuard(const TEditorFactoryGuard&) = delete;
    TEditorFactoryGuard& operator=(const TEditorFactoryGuard&) = delete;

private:
    TKRVSelection::TEditorFactory saved_;
};
