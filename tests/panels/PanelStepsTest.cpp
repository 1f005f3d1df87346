// Every control of the side panels, driven as a user drives it: one change
// is one undo step, one Undo gives back the document's bytes from before
// the change and one Redo its bytes after it. And the Undo and Redo keys
// take back and bring back a panel field's own typing, then reach the
// document, while the caret is in the field.
#include "../shell/ShellTestSupport.h"
#include "CanvasBytes.h"
#include "animation/AnimationTestSupport.h"
#include "kit/PanelFixture.h"

#include "panels/PanelServices.h"
#include "panels/animation/AnimationPanel.h"
#include "panels/kit/ColorButton.h"
#include "panels/kit/NumberBox.h"
#include "panels/kit/PanelSections.h"
#include "panels/kit/PicturePopup.h"
#include "panels/objectformat/ObjectFormatPanel.h"
#include "panels/objectformat/TextFormatControls.h"
#include "panels/slide/SlideFormatPanel.h"

#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "model/KRVCanvas.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVText.h"
#include "shell/Userdata.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Types into a field as a user does and ends with Return.
void TypeInto(QLineEdit* edit, const char* text)
{
    edit->setFocus();
    // With everything selected, the first key replaces the old value. Over a 2, typing 7 gives 7,
    // not 27 or 72.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
    // Return ends the edit, so a field that applies its value only when editing is finished
    // applies it here, before the caller looks at the document.
    QTest::keyClick(edit, Qt::Key_Return);
}
// The keys go to the line edit inside the box, since that is the widget that holds the caret.
void TypeInto(TNumberBox* box, const char* text) { TypeInto(box->Edit(), text); }

// A number box of the window's object panel (the picture panel has boxes
// of the same names).
TNumberBox* ObjectPanelBox(TfrmMAIN& w, const char* name)
{
    // The search starts at the object panel and not at the window, so a box of the same name
    // elsewhere cannot be found first. It gives null when the panel or the box is missing, and
    // callers check for that.
    QWidget* panel = w.findChild<QWidget*>(QStringLiteral("frmFormatObject"));
    return panel ? panel->findChild<TNumberBox*>(QLatin1String(name)) : nullptr;
}

// Opens the panel section that holds a control as a user does, by a click
// on its header (the header "lbName" above the body "pnlName").
void OpenSectionOf(QWidget* control)
{
    // Walks up from the control and looks at every enclosing body, so a section nested in another
    // one gets both headers opened. The walk ends at the top-level widget, which has no parent to
    // hold a header.
    for (QWidget* body = control; body && body->parentWidget(); body = body->parentWidget()) {
        if (!body->objectName().startsWith(QLatin1String("pnl")))
            continue;
        // Dropping the three letters "pnl" leaves the shared part of the name, so a body "pnlFill"
        // leads to a header "lbFill".
        const QString header = QStringLiteral("lb") + body->objectName().mid(3);
        // The header is a sibling of the body, so only direct children of the body's parent are
        // searched. A header of the same name deeper down does not count.
        auto* label = body->parentWidget()->findChild<TSectionHeader*>(header, Qt::FindDirectChildrenOnly);
        // Only a collapsed header is clicked, so a section that is already open is left alone. A
        // body without a matching header is passed over and the walk goes on.
        if (label && !label->Expanded())
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(10, label->height() / 2));
    }
}

// Finds a field of the slide panel by name and gives null when the panel or the field is missing.
// It returns a plain QWidget because the callers look for both line edits and a plain text edit.
QWidget* SlidePanelField(TfrmMAIN& w, const char* name)
{
    QWidget* panel = w.findChild<QWidget*>(QStringLiteral("frmFormatFrame"));
    return panel ? panel->findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

// Builds one panel at a time on a canvas from the base fixture and supplies the objects it is
// shown with. Object(), Frame() and Ani() each make a new panel and keep it here, so the reference
// they return is good until the same method is called again or the fixture goes away.
struct TStepsFixture : TPanelViewFixture {
    TUserdata settings;
    TPanelContext context;
    std::unique_ptr<TfrmFormatObject> object;
    std::unique_ptr<TfrmFormatFrame> frame;
    std::unique_ptr<TfrmFormatAni> ani;

    TStepsFixture()
    {
        settings.SetCanvasLockAspectRatio(false);
        // The context keeps only a pointer to the settings. They are declared ahead of the context
        // and the panels, so they are destroyed after them.
        context.settings = &settings;
        // Set before a case takes its first bytes, so the value is the same on both sides of every
        // comparison.
        canvas()->Config().AutosizeOnSave = false;
    }
    ~TStepsFixture()
    {
        // The panels were given the context and the view, so they are released while both still
        // exist.
        ani.reset();
        frame.reset();
        object.reset();
    }
    // The object panel on the objects, every section open.
    TfrmFormatObject& Object(std::initializer_list<TKRVObject*> objects)
    {
        object = std::make_unique<TfrmFormatObject>(context);
        object->Widget()->resize(260, 1200);
        object->Widget()->show();
        // A hidden widget does not get the focus from setFocus until it is shown, so every section
        // is opened before a case types into one of its fields.
        for (const TPanelSection* s : {&object->TextSection(), &object->FillSection(), &object->OutlineSection(),
                                       &object->ShadowSection(), &object->LinkSection()})
            s->header->SetExpanded(true);
        // The objects are selected before Init, so the panel is loaded with the selection already
        // in place.
        Select(objects);
        object->Init(view.get());
        return *object;
    }
    TfrmFormatFrame& Frame()
    {
        frame = std::make_unique<TfrmFormatFrame>(context, nullptr);
        frame->Widget()->resize(260, 900);
        frame->Widget()->show();
        // The slide panel is loaded with nothing selected, so the selection is emptied before
        // Init.
        sel->ClearSelection(true);
        frame->Init(view.get());
        return *frame;
    }
    // The animation panel with the item's row selected.
    TfrmFormatAni& Ani(TKRVAnimationItem* item)
    {
        ani = std::make_unique<TfrmFormatAni>();
        ani->resize(320, 900);
        ani->show();
        ani->Init(view.get(), false);
        const auto& rows = ani->Model()->Rows();
        // The index handed to SelectRows counts the header rows too. With a header at row 0 and
        // the item just below it, the call gets 1. If no row holds the item, nothing is selected
        // here.
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].header && rows[i].item == item)
                ani->SelectRows({int(i)});
        return *ani;
    }
    TKRVShape* Shape()
    {
        TKRVShape* s = Rect(slide, QRectF(40, 40, 160, 90), 2);
        // An opaque solid fill is the common starting point. "No fill", "gradient fill" and "fill
        // colour" each move away from it, and the "solid fill" case has to remove it first.
        s->SetFillType(TFillType::Color);
        s->SetFillColor(0xFF3366CCu);
        return s;
    }
    TKRVText* Text(bool html = true)
    {
        auto* t = Add<TKRVText>(QRectF(300, 40, 300, 80));
        t->SetIsHTML(html);
        // The text starts without bold, italic, underline or a list, in black and at size 36, so
        // that each text case has something to change. The sizes used by the cases are 18, 17 and
        // 48.
        t->SetHTML(QStringLiteral("<body><p style=\"font-family:Arial;font-size:36px;color:#000000\">Step one</p>"
                                  "</body>"));
        return t;
    }
    TKRVLine* Line()
    {
        auto* l = Add<TKRVLine>(QRectF(40, 300, 200, 60));
        return l;
    }
    TKRVAnimationItem* Animation(TAnimationKind kind)
    {
        // Each call makes its own shape and hangs one hover animation on it, so the panel has an
        // item row to select.
        TKRVShape* s = Shape();
        TKRVAnimationItem* item = AddAni(s, TAnimationScope::Hover, kind);
        // A scale starts at 1 on both values and the other kinds at 0, so that the numbers typed
        // by the cases differ from where they start. The outline and fill kinds then overwrite
        // some of these below.
        item->Value1 = kind == TAnimationKind::ScaleBy ? 1 : 0;
        item->Value2 = kind == TAnimationKind::ScaleBy ? 1 : 0;
        // The colour is stored in a signed 32-bit value. The cast keeps the bits, so 0xFF000000 is
        // held as -16777216.
        if (kind == TAnimationKind::StrokeColor)
            item->Value1 = 1, item->Value2 = 2, item->Value3 = int32_t(0xFF000000u);
        // Only Value1 and Value3 are set here. Value2 keeps the 0 it was given above.
        if (kind == TAnimationKind::FillColor)
            item->Value1 = 1, item->Value3 = int32_t(0xFF00FF00u);
        return item;
    }
};

// One row of a test table, in two stages. What prepare does itself is the starting state, and only
// the function it returns is measured as the user's change. That function refers to a panel owned
// by the fixture, so it must not be called after the fixture is gone.
struct TControlCase {
    const char* name;
    // Makes the objects and loads the panel; answers the change.
    std::function<std::function<void()>(TStepsFixture&)> prepare;
};

// Runs one case on a fixture of its own, so no undo history or object passes from one case to the
// next. A failed ASSERT leaves only this function, so the loops in the tests go on with the
// following case, and the trace adds the case's name to the message.
void CheckOneStep(const TControlCase& c)
{
    SCOPED_TRACE(c.name);
    TStepsFixture f;
    const std::function<void()> change = c.prepare(f);
    TKRVCanvas& canvas = *f.canvas();
    // The preparation must not leave an undo step. Otherwise the change would not be the only
    // step, and the check after Undo that nothing is left would fail for the wrong reason.
    ASSERT_FALSE(f.view->CanUndo());
    // Taken after the preparation and just before the change, so loading the panel does not count
    // as part of the change.
    const QByteArray before = CanvasBytes(canvas);
    change();
    const QByteArray after = CanvasBytes(canvas);
    // If the bytes were equal, the comparisons after Undo and Redo could not tell a working step
    // from an empty one, so the case stops here.
    ASSERT_NE(after, before) << "the control changed nothing";
    // One Undo takes all of it back, and nothing is left to undo.
    ASSERT_TRUE(f.view->CanUndo());
    // Undo is called exactly once. A control that wrote two steps would come back only halfway,
    // and CanUndo would still be true afterwards.
    f.view->Undo();
    EXPECT_TRUE(SameBytes(CanvasBytes(canvas), before));
    EXPECT_FALSE(f.view->CanUndo());
    // The one Redo must lead to the same bytes as the control did, and use up the whole redo
    // history.
    f.view->Redo();
    EXPECT_TRUE(SameBytes(CanvasBytes(canvas), after));
    EXPECT_FALSE(f.view->CanRedo());
}

using F = TStepsFixture;
using Change = std::function<void()>;

} // namespace

TEST(PanelSteps, ObjectPanelControls)
{
    // In each row p is bound to the panel held by the fixture, so the returned lambda can still
    // use it after prepare has returned. Rows that do more than build the panel first put the
    // object in a state the control can change.
    const TControlCase cases[] = {
        // --- fill
        {"no fill", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.rbNoFill->click(); }; }},
        {"gradient fill", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.rbFillGradient->click(); }; }},
        {"solid fill",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             // Shape() already has a solid fill, so clicking the solid button would change
             // nothing. The fill is taken away before the panel loads.
             s->SetFillType(TFillType::None);
             auto& p = f.Object({s});
             return [&p] { p.rbFillSolid->click(); };
         }},
        {"fill colour", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.btnFillColor->Pick(0xFF112233u); }; }},
        {"end colour",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             // The end colour belongs to a gradient, so the shape gets one before the panel is
             // loaded.
             s->SetFillType(TFillType::GradientLinear);
             auto& p = f.Object({s});
             return [&p] { p.btnFillColor2->Pick(0xFF445566u); };
         }},
        {"gradient direction",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             s->SetFillType(TFillType::GradientLinear);
             auto& p = f.Object({s});
             return [&p] {
                 // The fill and the shadow share this popup. Opening it with a button says which
                 // of the two the choice is for, so Open has to come before Choose.
                 p.DirectionPopup()->Open(p.btnFillGradientDirection);
                 p.DirectionPopup()->Choose(3);
             };
         }},
        // --- outline
        {"no outline", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.rbNoOutline->click(); }; }},
        {"dashed outline", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.rbOutlineDash->click(); }; }},
        {"dotted outline", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.rbOutlineDot->click(); }; }},
        {"solid outline",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             // The outline is removed first, so that the click on the solid button brings one back
             // instead of choosing what is already there.
             s->Stroke().SetKind(TBrushKind::None);
             auto& p = f.Object({s});
             return [&p] { p.rbOutlineSolid->click(); };
         }},
        {"outline width typed", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { TypeInto(p.edOutlineWidth, "7"); }; }},
        {"outline width spin",
         [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.edOutlineWidth->UpButton()->click(); }; }},
        {"outline colour", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.btnOutlineColor->Pick(0xFF990000u); }; }},
        {"line type",
         [](F& f) -> Change { auto& p = f.Object({f.Line()}); return [&p] { p.popLineStyle->actions().at(1)->trigger(); }; }},
        {"start cap",
         [](F& f) -> Change {
             auto& p = f.Object({f.Line()});
             return [&p] {
                 // The start cap and the end cap share one popup, and the button passed to Open
                 // tells them apart.
                 p.CapPopup()->Open(p.btnStartCap);
                 p.CapPopup()->Choose(2);
             };
         }},
        {"end cap",
         [](F& f) -> Change {
             auto& p = f.Object({f.Line()});
             return [&p] {
                 p.CapPopup()->Open(p.btnEndCap, 5);
                 p.CapPopup()->Choose(3);
             };
         }},
        {"cap size", [](F& f) -> Change { auto& p = f.Object({f.Line()}); return [&p] { p.tbCapSize->setValue(4); }; }},
        // --- opacity and shadow
        {"opacity",
         [](F& f) -> Change {
             auto& p = f.Object({f.Shape()});
             return [&p] {
                 // Setting the value from code does not send the pressed and released signals of a
                 // real drag, so they are sent by hand around the moves.
                 Q_EMIT p.tbOpacity->sliderPressed();
                 // The slider passes through ten values, from 95 down to 50 in fives. CheckOneStep
                 // allows one Undo, so the whole drag has to end up as a single step.
                 for (int v = 95; v >= 50; v -= 5)
                     p.tbOpacity->setValue(v);
                 Q_EMIT p.tbOpacity->sliderReleased();
             };
         }},
        {"shadow on", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.rbShadow->click(); }; }},
        {"shadow off",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             // The shadow is switched on before the panel loads, so that "no shadow" has something
             // to take away. The direction, distance, colour and softness cases need it for the
             // same reason.
             s->SetShadow(true);
             auto& p = f.Object({s});
             return [&p] { p.rbNoShadow->click(); };
         }},
        {"shadow direction",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             s->SetShadow(true);
             auto& p = f.Object({s});
             return [&p] {
                 p.DirectionPopup()->Open(p.btnShadowDirection);
                 p.DirectionPopup()->Choose(2);
             };
         }},
        {"shadow distance",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             s->SetShadow(true);
             auto& p = f.Object({s});
             return [&p] { TypeInto(p.edShadowDistance, "9"); };
         }},
        {"shadow colour",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             s->SetShadow(true);
             auto& p = f.Object({s});
             return [&p] { p.btnShadowColor->Pick(0xFF00AA00u); };
         }},
        {"shadow softness",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             s->SetShadow(true);
             auto& p = f.Object({s});
             // Unlike the opacity case, the value changes here with no press or release around it,
             // as it does by keyboard or wheel. That too must give exactly one step.
             return [&p] { p.tbShadowSoftness->setValue(8); };
         }},
        // --- link
        {"web page", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.rbLinkWeb->click(); }; }},
        {"script", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.rbLinkScript->click(); }; }},
        {"do nothing",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             // The shape starts with an address and a cursor of its own, so that choosing "do
             // nothing" has a link to act on.
             s->SetHref(QStringLiteral("https://example.org/"));
             s->SetHrefCursor(-21);
             auto& p = f.Object({s});
             return [&p] { p.rbLinkNone->click(); };
         }},
        {"web address",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             s->SetHref(QStringLiteral("https://example.org/"));
             auto& p = f.Object({s});
             return [&p] { TypeInto(p.edHref, "https://example.com/next"); };
         }},
        {"target",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             s->SetHref(QStringLiteral("https://example.org/"));
             auto& p = f.Object({s});
             // Setting the index from code sends currentIndexChanged but not activated, so the
             // change has to be picked up from the index alone.
             return [&p] { p.cbHrefTarget->setCurrentIndex(2); };
         }},
        {"script text",
         [](F& f) -> Change {
             TKRVShape* s = f.Shape();
             // A script is kept in the same link property as a web address and is marked by the
             // "javascript:" prefix. The case then types the new script without the prefix.
             s->SetHref(QStringLiteral("javascript:go()"));
             auto& p = f.Object({s});
             return [&p] { TypeInto(p.edScript, "stop()"); };
         }},
        {"mouse-over text", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { TypeInto(p.edHrefTitle, "Hint"); }; }},
        {"cursor", [](F& f) -> Change { auto& p = f.Object({f.Shape()}); return [&p] { p.cbHrefCursor->setCurrentIndex(3); }; }},
        // --- text
        {"font family",
         [](F& f) -> Change {
             auto& p = f.Object({f.Text()});
             return [&p] {
                 QComboBox* box = p.Text()->cbFormatFontname;
                 // Picks an entry other than the current one, so the font is sure to change. From
                 // index 1 it goes to 2, and from any other index it goes to 1.
                 box->setCurrentIndex(box->currentIndex() == 1 ? 2 : 1);
             };
         }},
        {"font size typed",
         [](F& f) -> Change {
             auto& p = f.Object({f.Text()});
             return [&p] {
                 QComboBox* box = p.Text()->cbFormatFontsize;
                 box->setFocus();
                 // The text is selected in the box's line edit but the keys are sent to the box,
                 // because an editable combo box hands its key presses on to its line edit.
                 box->lineEdit()->selectAll();
                 QTest::keyClicks(box, QStringLiteral("18"));
                 QTest::keyClick(box, Qt::Key_Return);
             };
         }},
        {"font size typed, not listed",
         [](F& f) -> Change {
             auto& p = f.Object({f.Text()});
             return [&p] {
                 QComboBox* box = p.Text()->cbFormatFontsize;
                 box->setFocus();
                 box->lineEdit()->selectAll();
                 // No list entry matches 17, so this covers the way from the typed text itself to
                 // the font size, while the case above types 18.
                 QTest::keyClicks(box, QStringLiteral("17"));
                 QTest::keyClick(box, Qt::Key_Return);
             };
         }},
        {"font size chosen",
         [](F& f) -> Change {
             auto& p = f.Object({f.Text()});
             return [&p] {
                 QComboBox* box = p.Text()->cbFormatFontsize;
                 // The case relies on 48 being in the list. If it were not, findText would give -1
                 // and there would be no entry to choose.
                 const int i = box->findText(QStringLiteral("48"));
                 box->setCurrentIndex(i);
                 // A choice made by the user also sends activated, which setCurrentIndex does not
                 // do. Sending it by hand means the panel may hear of the same choice twice, and
                 // that must still make only one step.
                 Q_EMIT box->activated(i);
             };
         }},
        {"bold", [](F& f) -> Change { auto& p = f.Object({f.Text()}); return [&p] { p.Text()->btnBold->click(); }; }},
        {"italic", [](F& f) -> Change { auto& p = f.Object({f.Text()}); return [&p] { p.Text()->btnItalic->click(); }; }},
        {"underline", [](F& f) -> Change { auto& p = f.Object({f.Text()}); return [&p] { p.Text()->btnUnderline->click(); }; }},
        {"text colour",
         [](F& f) -> Change { auto& p = f.Object({f.Text()}); return [&p] { p.Text()->btnFormatTextColor->Pick(0xFFCC0000u); }; }},
        {"remove text format",
         [](F& f) -> Change { auto& p = f.Object({f.Text()}); return [&p] { p.Text()->btnClearFormat->click(); }; }},
        {"centre", [](F& f) -> Change { auto& p = f.Object({f.Text()}); return [&p] { p.Text()->btnAlignCenter->click(); }; }},
        {"right", [](F& f) -> Change { auto& p = f.Object({f.Text()}); return [&p] { p.Text()->btnAlignRight->click(); }; }},
        {"bullets", [](F& f) -> Change { auto& p = f.Object({f.Text()}); return [&p] { p.Text()->btnBullets->click(); }; }},
        {"numbers", [](F& f) -> Change { auto& p = f.Object({f.Text()}); return [&p] { p.Text()->btnNumbers->click(); }; }},
        {"middle",
         [](F& f) -> Change {
             auto& p = f.Object({f.Text()});
             return [&p] { p.Text()->mnuVAlignMiddle->trigger(); };
         }},
    };
    for (const TControlCase& c : cases)
        CheckOneStep(c);
}

TEST(PanelSteps, SlidePanelControls)
{
    // The title, the description and "Autosize on save" are options of the
    // file, not undo steps.
    const TControlCase cases[] = {
        {"width typed", [](F& f) -> Change { auto& p = f.Frame(); return [&p] { TypeInto(p.WidthBox(), "1200"); }; }},
        {"height spin", [](F& f) -> Change { auto& p = f.Frame(); return [&p] { p.HeightBox()->UpButton()->click(); }; }},
        {"aspect", [](F& f) -> Change { auto& p = f.Frame(); return [&p] { p.AspectButton(169)->click(); }; }},
        {"common size",
         [](F& f) -> Change {
             auto& p = f.Frame();
             return [&p] {
                 // The entries are read only after PrepareCommonSizes, because at(0) needs the
                 // menu to have a first action.
                 p.PrepareCommonSizes();
                 p.ChooseCommonSize(p.CommonSizesMenu()->actions().at(0));
             };
         }},
        {"transparent",
         [](F& f) -> Change {
             // An opaque background is set before the panel loads, so that making it transparent
             // is a real change.
             f.canvas()->SetBackgroundColor(0xFFFFFFFFu);
             auto& p = f.Frame();
             return [&p] { p.TransparentButton()->click(); };
         }},
        {"colour fill",
         [](F& f) -> Change {
             // This is the same white with its alpha at 0, the opposite starting point to the
             // transparent case.
             f.canvas()->SetBackgroundColor(0x00FFFFFFu);
             auto& p = f.Frame();
             return [&p] { p.ColorFillButton()->click(); };
         }},
        {"background colour",
         [](F& f) -> Change {
             f.canvas()->SetBackgroundColor(0xFFFFFFFFu);
             auto& p = f.Frame();
             return [&p] { p.FillColorButton()->Pick(0xFF203040u); };
         }},
    };
    for (const TControlCase& c : cases)
        CheckOneStep(c);
}

TEST(PanelSteps, AnimationPanelControls)
{
    using K = TAnimationKind;
    const TControlCase cases[] = {
        {"duration", [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::MoveBy)); return [&p] { TypeInto(p.Duration(), "1,5"); }; }},
        {"delay", [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::MoveBy)); return [&p] { TypeInto(p.Delay(), "2"); }; }},
        {"timing",
         [](F& f) -> Change {
             auto& p = f.Ani(f.Animation(K::MoveBy));
             // Switches to the other of the first two entries, so the index changes whichever one
             // the item starts with.
             return [&p] { p.Timing()->setCurrentIndex(p.Timing()->currentIndex() == 0 ? 1 : 0); };
         }},
        {"move x",
         [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::MoveBy)); return [&p] { TypeInto(p.NumberBox(TAniField::MoveX), "40"); }; }},
        {"move y",
         [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::MoveBy)); return [&p] { TypeInto(p.NumberBox(TAniField::MoveY), "-40"); }; }},
        {"scale locked",
         [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::ScaleBy)); return [&p] { TypeInto(p.NumberBox(TAniField::ScaleX), "150"); }; }},
        {"scale y unlocked",
         [](F& f) -> Change {
             auto& p = f.Ani(f.Animation(K::ScaleBy));
             // The lock is clicked during the preparation and is therefore not part of the
             // measured change. It also must not write an undo step, since CheckOneStep asserts
             // that there is none before the change.
             p.LockRatio()->click();
             return [&p] { TypeInto(p.NumberBox(TAniField::ScaleY), "150"); };
         }},
        {"scale spin",
         [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::ScaleBy)); return [&p] { p.NumberBox(TAniField::ScaleX)->UpButton()->click(); }; }},
        {"rotate",
         [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::RotateBy)); return [&p] { TypeInto(p.NumberBox(TAniField::Rotate), "90"); }; }},
        {"opacity",
         [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::Opacity)); return [&p] { p.OpacityBar()->setValue(40); }; }},
        {"no fill", [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::FillColor)); return [&p] { p.FillRadio(0)->click(); }; }},
        {"gradient", [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::FillColor)); return [&p] { p.FillRadio(2)->click(); }; }},
        {"fill colour",
         [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::FillColor)); return [&p] { p.PickColor(TAniField::FillColor, 0xFF123456u); }; }},
        {"fill direction",
         [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::FillColor)); return [&p] { p.ChooseDirection(8); }; }},
        {"dashed outline",
         [](F& f) -> Change { auto& p = f.Ani(f.Animation(K::StrokeColor)); return [&p] { p.OutlineRadio(2)->click(); }; }},
        {"outline width",
         [](F& f) -> Change {
             auto& p = f.Ani(f.Animation(K::StrokeColor));
             return [&p] { TypeInto(p.NumberBox(TAniField::OutlineWidth), "6"); };
         }},
        {"outline colour",
         [](F& f) -> Change {
             auto& p = f.Ani(f.Animation(K::StrokeColor));
             return [&p] { p.PickColor(TAniField::OutlineColor, 0xFF654321u); };
         }},
        {"text colour",
         [](F& f) -> Change {
             auto& p = f.Ani(f.Animation(K::TextColor));
             return [&p] { p.PickColor(TAniField::TextColor, 0xFF00CC00u); };
         }},
    };
    for (const TControlCase& c : cases)
        CheckOneStep(c);
}

namespace {
// A shown window with the real panels and a new document holding one
// outlined shape, selected or not (the object panel or the slide panel).
struct TFieldKeysWindow {
    // The window comes from this fixture, and the pointers below own nothing. They are good only
    // as long as the fixture lives.
    TWindowFixture fixture;
    TfrmMAIN* w = nullptr;
    TfrmVIEW* view = nullptr;
    TKRVShape* shape = nullptr;
    explicit TFieldKeysWindow(bool shapeSelected)
    {
        // The services are installed before Shown is called, so the window comes up with the real
        // panels.
        InstallPanelServices(fixture.services);
        fixture.settings.SetCheckClipboardOnNew(false);
        w = &fixture.Shown(1100, 800);
        TKRVObject* slide = nullptr;
        view = TWindowFixture::NewEmptyDocument(*w, slide);
        // A constructor cannot use the fatal ASSERT macros, so a failed document leaves view and
        // shape null. Each test asserts view before it uses either.
        if (!view)
            return;
        shape = new TKRVShape(view->CNV());
        shape->SetParent(slide);
        shape->SetBoundsRect(QRectF(40, 40, 160, 90));
        shape->Stroke().SetKind(TBrushKind::Solid);
        // A solid outline of 2 gives the width field a value to start from. The tests type 5 and
        // 7, which both differ from it.
        shape->Stroke().SetThickness(2);
        view->Selector()->ClearSelection(true);
        if (shapeSelected)
            view->Selector()->AddOrRemoveObject(shape, false);
        // Called after the selection is settled, so the panels are brought up to date for the
        // shape or for the empty selection.
        w->UpdateControls(1);
        // This only asks for activation, which arrives later. The tests wait for it before they
        // send keys.
        w->activateWindow();
    }
    ~TFieldKeysWindow()
    {
        // This body runs before the fixture member is destroyed, so every view is already marked
        // as unchanged when the window goes away.
        for (TfrmVIEW* v : w->Views())
            v->SetAnyChanges(false);
    }
};
} // namespace

TEST(PanelSteps, UndoKeysReachTheDocumentFromAPanelField)
{
    TFieldKeysWindow f(true);
    ASSERT_TRUE(f.view);
    TfrmMAIN& w = *f.w;
    TfrmVIEW* view = f.view;
    TKRVShape* shape = f.shape;
    // Without an active window there is no focus widget, and the key helper below would have
    // nothing to send to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    TNumberBox* width = ObjectPanelBox(w, "edOutlineWidth");
    ASSERT_NE(width, nullptr);
    // A field in a closed section is hidden and cannot take the focus, so the section is opened
    // and the test waits until the field shows.
    OpenSectionOf(width);
    ASSERT_TRUE(QTest::qWaitFor([&] { return width->isVisible(); }));
    TKRVCanvas& canvas = *view->CNV();
    auto key = [&](Qt::KeyboardModifiers modifiers) {
        // The key goes to whichever widget has the focus, as it does from a keyboard, so the test
        // also notices if the focus has moved. Events are then processed before any bytes are
        // compared.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, modifiers);
        QCoreApplication::processEvents();
    };

    // A step made elsewhere; the caret then goes into the field, which has
    // nothing of its own to take back.
    const QByteArray start = CanvasBytes(canvas);
    // The two WriteUndo calls enclose the change. The one with true records the state before the
    // move and the one with false the state after it, so neither may be left out or moved across
    // SetPosition.
    view->Selector()->WriteUndo(uMove, {shape}, true, false);
    shape->SetPosition(QPointF(300, 200));
    view->Selector()->WriteUndo(uMove, {shape}, false, false);
    const QByteArray moved = CanvasBytes(canvas);
    width->Edit()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return width->Edit()->hasFocus(); }));
    key(Qt::ControlModifier);
    EXPECT_TRUE(SameBytes(CanvasBytes(canvas), start));
    // Undo changes the document under the panel, yet the caret has to stay in the field, or the
    // next key would go elsewhere.
    EXPECT_TRUE(width->Edit()->hasFocus());
    key(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(SameBytes(CanvasBytes(canvas), moved));

    // A value typed into the field: its own text first, then the document.
    width->Edit()->selectAll();
    QTest::keyClicks(width->Edit(), QStringLiteral("5"));
    // Return applies the 5 as a step of its own on top of the move, so the document has now gone
    // from start to moved to typed.
    QTest::keyClick(width->Edit(), Qt::Key_Return);
    const QByteArray typed = CanvasBytes(canvas);
    ASSERT_NE(typed, moved);
    // The first Ctrl+Z takes back the typed width and the second one the move. Two presses of Redo
    // then pass through moved and end at typed.
    key(Qt::ControlModifier);
    EXPECT_TRUE(SameBytes(CanvasBytes(canvas), moved));
    key(Qt::ControlModifier);
    EXPECT_TRUE(SameBytes(CanvasBytes(canvas), start));
    key(Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(SameBytes(CanvasBytes(canvas), typed));
}

// In a number box, a text field and a text box of the panels: after
// Ctrl+Z took back what was typed into the field, Ctrl+Shift+Z brings it
// back (the field's Redo, not the document's); with nothing of its own to
// take back or bring back, the field lets both keys reach the document.
TEST(PanelSteps, RedoInAPanelFieldBringsItsTypingBackBeforeTheDocumentsRedo)
{
    // Describes one field and how to reach and read it, so that the same key sequence runs for all
    // of them. The two flags decide which panel is shown and what the document's Redo should look
    // like after typing.
    struct TField {
        const char* name;
        bool onTheShape;    // the object panel's field (else the slide panel's)
        bool typingIsAStep; // what is typed is applied as an undo step
        std::function<QWidget*(TfrmMAIN&)> find;
        // Reading the text needs a function for each field type, as QLineEdit has text() and
        // QPlainTextEdit has toPlainText().
        std::function<QString(QWidget*)> text;
    };
    // The cast gives null for any other widget, so this may be paired only with a find that
    // returns a line edit.
    auto lineText = [](QWidget* w) { return qobject_cast<QLineEdit*>(w)->text(); };
    const TField fields[] = {
        {"outline width", true, true,
         [](TfrmMAIN& w) -> QWidget* {
             auto* box = ObjectPanelBox(w, "edOutlineWidth");
             return box ? box->Edit() : nullptr;
         },
         lineText},
        {"slide title", false, false, [](TfrmMAIN& w) { return SlidePanelField(w, "edMetaTitle"); }, lineText},
        {"slide description", false, false, [](TfrmMAIN& w) { return SlidePanelField(w, "memoMetaDescription"); },
         [](QWidget* w) { return qobject_cast<QPlainTextEdit*>(w)->toPlainText(); }},
    };
    for (const TField& field : fields) {
        // The body is part of the test itself, so a failed ASSERT for one field ends the test and
        // the remaining fields are not run.
        SCOPED_TRACE(field.name);
        // Every field gets a new window and document. The shape is selected only for the object
        // panel's field, because the slide panel is the one shown when nothing is selected.
        TFieldKeysWindow f(field.onTheShape);
        ASSERT_TRUE(f.view);
        TfrmMAIN& w = *f.w;
        TfrmVIEW* view = f.view;
        TKRVShape* shape = f.shape;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QWidget* edit = field.find(w);
        ASSERT_NE(edit, nullptr);
        OpenSectionOf(edit);
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
        TKRVCanvas& canvas = *view->CNV();
        auto key = [&](Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, modifiers);
            QCoreApplication::processEvents();
        };
        const Qt::KeyboardModifiers undo = Qt::ControlModifier, redo = Qt::ControlModifier | Qt::ShiftModifier;

        // Nothing typed yet: both keys reach the document. The step made
        // elsewhere leaves the panel as it is: it moves the selected shape,
        // or changes the slide's background while nothing is selected.
        const QByteArray start = CanvasBytes(canvas);
        TViewSelection& selection = *view->Selector();
        // The kind and the object list must describe the same change: a move names the shape,
        // while a background change has no objects and passes an empty list.
        const TUndoStepType kind = field.onTheShape ? uMove : uCanvasBackground;
        const std::vector<TKRVObject*> objects =
            field.onTheShape ? std::vector<TKRVObject*>{shape} : std::vector<TKRVObject*>{};
        selection.WriteUndo(kind, objects, true, false);
        if (field.onTheShape)
            shape->SetPosition(QPointF(300, 200));
        else
            canvas.SetBackgroundColor(0xFF336699u);
        selection.WriteUndo(kind, objects, false, false);
        const QByteArray moved = CanvasBytes(canvas);
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
        const QString before = field.text(edit);
        key(undo);
        EXPECT_TRUE(SameBytes(CanvasBytes(canvas), start));
        key(redo);
        EXPECT_TRUE(SameBytes(CanvasBytes(canvas), moved));
        // The step is undone a second time on purpose. The document now stands at start with one
        // step waiting to be redone, and the typing below is tested against that waiting step.
        key(undo);
        EXPECT_TRUE(SameBytes(CanvasBytes(canvas), start));
        EXPECT_EQ(field.text(edit), before);

        // Typed: Ctrl+Z takes the typing back, Ctrl+Shift+Z brings it back,
        // in the field and in the document alike, while the document has a
        // step of its own to redo (unless the typing wrote a step).
        QMetaObject::invokeMethod(edit, "selectAll");
        // The selection is made by slot name because both field types have a selectAll slot but no
        // common base that declares it. No Return follows, so the checks below need the typing to
        // reach the document at once.
        QTest::keyClicks(edit, QStringLiteral("7"));
        const QString typed = field.text(edit);
        const QByteArray typedBytes = CanvasBytes(canvas);
        ASSERT_NE(typed, before);
        // The typed text must already be in the document. If it were not, the byte checks after
        // Undo and Redo would say nothing about it.
        ASSERT_FALSE(SameBytes(typedBytes, start));
        // A typed width writes a new step, which drops the undone move from the redo history. A
        // title or description writes none, so the undone background change can still be redone.
        EXPECT_EQ(w.Actions()["actRedo"]->isEnabled(), !field.typingIsAStep);
        // One key has to bring back both sides: the old text in the field and the start bytes in
        // the document.
        key(undo);
        EXPECT_EQ(field.text(edit), before);
        EXPECT_TRUE(SameBytes(CanvasBytes(canvas), start));
        // For the slide fields the document has its own step waiting, and this key must not reach
        // it. If it did, the background would change and the bytes would differ from typedBytes.
        key(redo);
        EXPECT_EQ(field.text(edit), typed);
        EXPECT_TRUE(SameBytes(CanvasBytes(canvas), typedBytes));
        EXPECT_TRUE(edit->hasFocus());

        // Nothing more to redo in the field: the document's step comes back.
        if (!field.typingIsAStep) {
            // The field has no typing left to bring back, so this second press goes on to the
            // document and restores the background change. The typed text stays, which is why the
            // bytes are checked for being different and not compared with moved.
            key(redo);
            EXPECT_EQ(field.text(edit), typed);
            EXPECT_FALSE(SameBytes(CanvasBytes(canvas), typedBytes));
            // The background change was the only step waiting, so the Redo action has nothing left
            // to offer.
            EXPECT_FALSE(w.Actions()["actRedo"]->isEnabled());
        }
    }
}
