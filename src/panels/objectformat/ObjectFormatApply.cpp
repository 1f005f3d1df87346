// The object format panel's changes: the control handlers and the one apply
// step of each scope.
#include "panels/objectformat/ObjectFormatPanel.h"

#include "panels/kit/ColorButton.h"
#include "panels/kit/NumberBox.h"
#include "panels/kit/PanelPictures.h"
#include "panels/kit/PicturePopup.h"
#include "panels/objectformat/LinkValues.h"
#include "panels/themes/QuickFormatApply.h"

#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/View.h"
#include "model/KRVCustomShape.h"
#include "model/KRVLine.h"
#include "model/KRVShadowEffect.h"
#include "platform/BitmapCodec.h"
#include "platform/ResourceStrings.h"
#include "shell/Helpers.h"
#include "shell/PictureInsertion.h"
#include "shell/ProductInfo.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <cmath>
#include <optional>

namespace {

// Opaque black: the top byte is the alpha, so it differs from 0, which the code below treats as a
// colour not yet set.
constexpr TAlphaColor kBlack = 0xFF000000;

// Sizes differ by more than rounding noise.
bool Differs(float a, float b)
{
    // The tolerance is a ten-thousandth of the smaller size, but at least 0.0001: 10 and 10.0005
    // count as equal (limit 0.001), 10 and 10.01 do not.
    return std::fabs(a - b) > std::max(1e-4f, 1e-4f * std::min(std::fabs(a), std::fabs(b)));
}

} // namespace

// ----------------------------------------------------------------- handlers

void TfrmFormatObject::FillClick(QAbstractButton* button)
{
    if (UpdatingControls())
        return;
    UpdateControls();
    // Choosing the picture fill changes no object here; ApplyPictureFill sets that type once a
    // file has been decoded.
    if (button != rbFillPicture)
        ApplyToObject(button, TFormatScope::fsFill);
}

void TfrmFormatObject::OutlineClick(QAbstractButton* button)
{
    if (UpdatingControls())
        return;
    UpdateControls();
    ApplyToObject(button, TFormatScope::fsStroke);
}

void TfrmFormatObject::LinkClicked(const QObject* sender)
{
    if (UpdatingControls())
        return;
    // A link shows the pointer, no link the default cursor: the cursor box
    // follows the choice as a change of its own, before the link's; one
    // Undo takes back both.
    int cursor = -1;
    // Index 1 is the pointer and 0 the default cursor. Only these two swap: with a help or zoom
    // cursor in the box, cursor remains -1 and no group is opened.
    if (sender == rbLinkNone && cbHrefCursor->currentIndex() == 1)
        cursor = 0;
    else if ((sender == rbLinkWeb || sender == rbLinkScript) && cbHrefCursor->currentIndex() == 0)
        cursor = 1;
    // Declared outside the if so that the group stays open until the function returns and takes in
    // ApplyToObject below.
    std::optional<TUndoGroupGuard> group;
    if (cursor >= 0) {
        group.emplace(View() ? View()->UndoStack() : nullptr);
        cbHrefCursor->setCurrentIndex(cursor);
    }
    UpdateControls();
    ApplyToObject(sender, TFormatScope::fsLink);
}

void TfrmFormatObject::OpacityChanged()
{
    if (UpdatingControls())
        return;
    edOpacity->setText(QStringLiteral("%1%").arg(tbOpacity->value()));
    ApplyToObject(tbOpacity, TFormatScope::fsShadow);
}

void TfrmFormatObject::CapSizeChanged()
{
    if (UpdatingControls())
        return;
    static const char* const sizes[] = {"S", "M", "L", "XL"};
    edCapSize->setText(QLatin1String(sizes[qBound(1, tbCapSize->value(), 4) - 1]));
    ApplyToObject(tbCapSize, TFormatScope::fsStroke);
}

void TfrmFormatObject::DirectionChosen(QAbstractButton* anchor)
{
    ApplyToObject(anchor, anchor == btnFillGradientDirection ? TFormatScope::fsFill : TFormatScope::fsShadow);
}

void TfrmFormatObject::CapChosen(QAbstractButton* anchor)
{
    ApplyToObject(anchor, TFormatScope::fsStroke);
}

void TfrmFormatObject::LineStyleChosen(int tag)
{
    // ApplyStroke reads the line type from the button's tag, so the tag has to be set before the
    // apply.
    SetControlTag(btnLineStyle, tag);
    SetButtonPicture(btnLineStyle, TPictureList::LineType, tag);
    ApplyToObject(btnLineStyle, TFormatScope::fsStroke);
}

void TfrmFormatObject::ChangePicture()
{
    const TPanelContext& context = Context();
    if (!context.services || !View())
        return;
    UserPrompts& prompts = context.services->Prompts();
    QString folder;
    if (context.settings && QDir(context.settings->LastPictureFolder()).exists())
        folder = context.settings->LastPictureFolder();
    const QString fileName =
        prompts.AskOpenFile(Widget(), ResStr("crOpenImageCaption"), folder, ResStr("crFilterStandardBitmaps"));
    if (fileName.isEmpty())
        return;
    const QFileInfo info(fileName);
    if (context.settings)
        context.settings->SetLastPictureFolder(info.absolutePath());
    // The dots on both sides make the search match whole suffixes: PNG becomes .png. and is found,
    // while jp becomes .jp. and is not.
    static const QString kPictureTypes = QStringLiteral(".jpg.jpeg.jpe.png.gif.bmp.");
    const QString suffix = QLatin1Char('.') + info.suffix().toLower() + QLatin1Char('.');
    QFile file(fileName);
    QByteArray data;
    // Only a regular file of a picture type, within the size a picture may have.
    if (!info.suffix().isEmpty() && kPictureTypes.contains(suffix) && info.isFile()
        && info.size() <= MaxPictureFileSize && file.open(QIODevice::ReadOnly))
        data = file.readAll();
    // Data stays empty for a refused type or size, a file that does not open and an empty one, so
    // these end in the same message as a picture that does not decode.
    if (data.isEmpty() || !ApplyPictureFill(data, info.fileName()))
        prompts.Error(Widget(), ResStr("crOpenFailed").arg(fileName));
}

// ------------------------------------------------------------------ applying

void TfrmFormatObject::ApplyToObject(const QObject* sender, TFormatScope scope)
{
    // The common gate of the handlers: DirectionChosen, CapChosen and LineStyleChosen make no
    // check of their own and rely on it, and the apply methods below use Selection without testing
    // it.
    if (UpdatingControls() || initializing_ || !View() || !Selection())
        return;
    switch (scope) {
    case TFormatScope::fsFill:
        ApplyFill(sender);
        break;
    case TFormatScope::fsStroke:
        ApplyStroke(sender);
        break;
    case TFormatScope::fsShadow:
        ApplyShadow(sender);
        break;
    case TFormatScope::fsLink:
        ApplyLink(sender);
        break;
    case TFormatScope::fsQuick:
        // A tile as sender carries a format to apply. For another sender the step runs with an
        // empty edit, as it does for fsData, and differs from that only in its step type.
        if (const auto* tile = dynamic_cast<const TKRVQuickformat*>(sender)) {
            ApplyQuick(*tile);
            break;
        }
        [[fallthrough]];
    case TFormatScope::fsData:
        ApplyStep(sender, scope == TFormatScope::fsQuick ? uChanged : uMetaChanged,
                  Selection()->SelectedObjects(), [] {});
        break;
    }
}

void TfrmFormatObject::ApplyQuick(const TKRVQuickformat& tile)
{
    const std::array<QString, 5> presets = quickFormats_->ShadowPresets();
    const bool preferTextBlack = quickFormats_->PreferTextBlack();
    ApplyStep(&tile, uChanged, Selection()->SelectedObjects(), [&] {
        for (TKRVObject* o : Selection()->SelectedObjects()) {
            ApplyQuickFormat(tile, *o, *Selection(), preferTextBlack, presets);
            o->Changed(nullptr);
            o->Repaint();
        }
    });
}

bool TfrmFormatObject::ApplyPictureFill(const QByteArray& data, const QString& fileName)
{
    // ChangePicture comes here directly and not through ApplyToObject, so the gate is repeated,
    // this time with a result that tells the caller nothing was applied.
    if (UpdatingControls() || initializing_ || !Selection())
        return false;
    // Decoded first: a file that gives no picture changes nothing.
    QImage picture;
    if (!BitmapCodec::Decode(data, picture) || picture.width() <= 0 || picture.height() <= 0)
        return false;
    ApplyStep(nullptr, uDataChanged, Selection()->SelectedObjects(), [&] {
        for (TKRVObject* o : Selection()->SelectedObjects()) {
            auto* shape = dynamic_cast<TKRVCustomShape*>(o);
            if (!shape || !shape->CanEditFill(true))
                continue;
            // The type is switched to Bitmap before loading, so the old one is kept to go back to
            // when the bitmap stays empty or the load throws. Catching inside the loop lets the
            // remaining shapes still get the picture.
            const TFillType old = shape->FillType();
            shape->SetFillDefault(false);
            shape->SetFillType(TFillType::Bitmap);
            try {
                shape->LoadFillBitmapFromData(data, fileName);
                if (shape->Fill().Bitmap().IsEmpty())
                    shape->SetFillType(old);
            } catch (const std::exception&) {
                shape->SetFillType(old);
            }
            shape->Changed(nullptr);
            shape->Repaint();
        }
    }, {TKRVSelectionChangedScope::selChanged, true});
    return true;
}

void TfrmFormatObject::ApplyFill(const QObject* sender)
{
    const int directionTag = ControlTag(btnFillGradientDirection);
    ApplyStep(sender, uDataChanged, Selection()->SelectedObjects(), [&] {
        for (TKRVObject* o : Selection()->SelectedObjects()) {
            auto* shape = dynamic_cast<TKRVCustomShape*>(o);
            if (!shape)
                continue;
            shape->SetFillDefault(false);
            if (sender == rbNoFill) {
                shape->SetFillType(TFillType::None);
            } else if (sender == rbFillSolid) {
                shape->SetFillType(TFillType::Color);
            } else if (sender == rbFillGradient || sender == btnFillGradientDirection) {
                // Tag 8 is the centre button and has no angle. Tags 0 to 7 are steps of 45
                // degrees, so 3 gives 135, down-left; a negative tag makes the fill linear and
                // leaves the stored angle alone.
                if (directionTag == 8) {
                    shape->SetFillType(TFillType::GradientRadial);
                } else {
                    shape->SetFillType(TFillType::GradientLinear);
                    if (directionTag >= 0)
                        shape->SetFillGradientDirection(directionTag * 45);
                }
                // A second colour of 0 counts as not set and takes the first, so the gradient
                // starts out even instead of fading to nothing.
                if (shape->FillColor2() == 0)
                    shape->SetFillColor2(shape->FillColor());
            } else if (sender == btnFillColor) {
                // The first colour is stored before the test, so an unset second colour takes the
                // new value and not the previous one.
                shape->SetFillColor(btnFillColor->Color());
                if (shape->FillColor2() == 0)
                    shape->SetFillColor2(shape->FillColor());
            } else if (sender == btnFillColor2) {
                shape->SetFillColor2(btnFillColor2->Color());
            }
            shape->Changed(nullptr);
            shape->Repaint();
        }
    }, {TKRVSelectionChangedScope::selChanged, true});
}

void TfrmFormatObject::ApplyStroke(const QObject* sender)
{
    const std::optional<double> width = edOutlineWidth->Value();
    // A line's type also bends it (its middle offset is geometry, which a
    // stroke step does not hold).
    const TUndoStepType kind = sender == btnLineStyle ? uChanged : uStrokeChanged;
    ApplyStep(sender, kind, Selection()->SelectedObjects(), [&] {
        for (TKRVObject* o : Selection()->SelectedObjects()) {
            // Done for every sender: changing one property of the stroke ends the default state of
            // width and colour too.
            o->SetStrokeDefault(false);
            o->SetStrokeWidthDefault(false);
            o->SetStrokeColorDefault(false);
            TKRVOutlineBrush& stroke = o->Stroke();
            if (sender == rbNoOutline) {
                stroke.SetKind(TBrushKind::None);
                if (o->BorderWidth() != 0)
                    stroke.SetThickness(0);
            } else if (sender == rbOutlineSolid || sender == rbOutlineDash || sender == rbOutlineDot) {
                stroke.SetKind(TBrushKind::Solid);
                if (sender == rbOutlineSolid) {
                    stroke.SetDash(TStrokeDash::Solid);
                } else if (sender == rbOutlineDash) {
                    stroke.SetDash(TStrokeDash::Dash);
                    stroke.SetCap(TStrokeCap::Flat);
                } else {
                    stroke.SetDash(TStrokeDash::Dot);
                    stroke.SetCap(TStrokeCap::Round);
                }
                // Needed after No outline, which can leave a thickness of 0: the solid kind alone
                // would not bring the width back. Likewise a colour of 0 becomes opaque black.
                if (stroke.Thickness() == 0)
                    stroke.SetThickness(1);
                if (stroke.Color() == 0)
                    stroke.SetColor(kBlack);
            } else if (sender == edOutlineWidth) {
                // A width within rounding noise is not written, so 2.5 read back as 2.50001 leaves
                // the stored thickness untouched.
                if (width && Differs(stroke.Thickness(), float(*width)))
                    stroke.SetThickness(float(*width));
            } else if (sender == btnOutlineColor) {
                stroke.SetColor(btnOutlineColor->Color());
            } else if (auto* line = dynamic_cast<TKRVLine*>(o)) {
                if (sender == btnLineStyle) {
                    const int tag = ControlTag(btnLineStyle);
                    // Straight is stored as a curve whose middle offset is 0.
                    if (tag == 0) {
                        line->SetLineStyle(TKRVLine::TLineStyle::lsCurved);
                        line->SetMiddleOffset(0);
                    } else if (tag >= 1 && tag <= 5) {
                        // The style values follow the line type pictures with an offset of one:
                        // tag 3, bent curve, becomes value 2. Reordering either list breaks this.
                        line->SetLineStyle(TKRVLine::TLineStyle(tag - 1));
                        // An offset of 0 would leave the new style looking straight, so it starts
                        // at a quarter of the width, 50 for a width of 200; a line already bent
                        // keeps its offset.
                        if (line->MiddleOffset() == 0)
                            line->SetMiddleOffset(line->Width() / 4);
                    }
                } else if (sender == btnStartCap && ControlTag(btnStartCap) >= 0) {
                    line->SetStartCap(TKRVLine::TLineCap(ControlTag(btnStartCap)));
                } else if (sender == btnEndCap && ControlTag(btnEndCap) >= 0) {
                    // The tag, not the picture index, is the cap value: an end arrow has tag 4
                    // although its picture is 9. A negative tag changes nothing.
                    line->SetEndCap(TKRVLine::TLineCap(ControlTag(btnEndCap)));
                } else if (sender == tbCapSize) {
                    // Slider positions 1 to 4 become size values 0 to 3, and both ends take the
                    // same size.
                    const auto size = TKRVLine::TLineCapSize(qBound(0, tbCapSize->value() - 1, 3));
                    line->SetStartCapSize(size);
                    line->SetEndCapSize(size);
                }
            }
            o->Changed(nullptr);
            o->Repaint();
        }
    }, {TKRVSelectionChangedScope::selChanged, true});
}

void TfrmFormatObject::ApplyShadow(const QObject* sender)
{
    TKRVSelection* selection = Selection();
    // Opacity goes to the outermost selected objects only (a selected group
    // carries its members); the step records exactly those.
    const std::vector<TKRVObject*> objects =
        sender == tbOpacity ? selection->GetSelectedObjectsNoChildren() : selection->SelectedObjects();
    const int directionTag = ControlTag(btnShadowDirection);
    bool shadowTurnedOn = false;
    ApplyStep(sender, uShadowChanged, objects, [&] {
        for (TKRVObject* o : objects) {
            if (sender == tbOpacity) {
                // The slider counts in percent: 40 gives 0.4.
                o->SetOpacity(tbOpacity->value() / 100.0f);
            } else if (sender == rbNoShadow || sender == rbShadow) {
                o->SetShadow(sender == rbShadow);
                if (TKRVShadowEffect* shadow = o->ShadowEffect()) {
                    // The shadow starts out down-right in black. The object's own rotation is
                    // subtracted, so the shadow falls the same way however the object is turned: a
                    // rotation of 30 degrees stores 15.
                    shadow->SetDirection(NormalizeAngle(45 - o->RelativeRotationAngle()));
                    shadow->SetShadowColor(kBlack);
                    shadowTurnedOn = true;
                }
            } else if (TKRVShadowEffect* shadow = o->ShadowEffect()) {
                if (sender == btnShadowDirection && directionTag == 8) {
                    // The centre choice puts the shadow right behind the object: distance 0, with
                    // the direction set back to the starting 45 degrees.
                    shadow->SetDirection(NormalizeAngle(45 - o->RelativeRotationAngle()));
                    shadow->SetDistance(0);
                } else if (sender == btnShadowDirection && directionTag >= 0) {
                    shadow->SetDirection(NormalizeAngle(directionTag * 45.0f - o->RelativeRotationAngle()));
                    // At distance 0 a direction would not show, so a shadow coming from the centre
                    // choice is moved out by 3.
                    if (shadow->Distance() == 0)
                        shadow->SetDistance(3);
                } else if (sender == edShadowDistance && edShadowDistance->Value()) {
                    shadow->SetDistance(float(*edShadowDistance->Value()));
                } else if (sender == tbShadowSoftness) {
                    shadow->SetSoftness(tbShadowSoftness->value() / 10.0f);
                } else if (sender == btnShadowColor) {
                    shadow->SetShadowColor(btnShadowColor->Color());
                }
            }
            o->Changed(nullptr);
        }
        // The buttons are set once, after the loop, to match what the objects got: tag 1 is
        // down-right, 1 x 45 degrees.
        if (shadowTurnedOn) {
            SetControlTag(btnShadowDirection, 1);
            SetButtonPicture(btnShadowDirection, TPictureList::Direction, 1);
            btnShadowColor->SetColor(kBlack);
        }
    }, {TKRVSelectionChangedScope::selChanged, true});
}

void TfrmFormatObject::ApplyLink(const QObject* sender)
{
    const QString address = edHref->text();
    const QString script = edScript->text();
    ApplyStep(sender, uMetaChanged, Selection()->SelectedObjects(), [&] {
        for (TKRVObject* o : Selection()->SelectedObjects()) {
            // Only the link's own controls change the link (and end its
            // resuming of the autoplay); the hover text and the cursor are
            // written alone.
            if (sender == rbLinkNone) {
                o->SetHref(QString());
                o->SetHrefTarget(QString());
                o->SetHrefResumeAutoplay(false);
            } else if (sender == rbLinkScript || sender == edScript) {
                // The box holds the script without its prefix: next() is stored as
                // javascript:next(), which LinkKindFromHref reads back as kind 2. An empty box
                // gets a sample script.
                o->SetHref(script.isEmpty() ? QStringLiteral("javascript:alert(\"Hello world!\")")
                                            : QStringLiteral("javascript:") + script);
                o->SetHrefTarget(QString());
                o->SetHrefResumeAutoplay(false);
            } else if (sender == rbLinkWeb || sender == edHref) {
                // An empty address would read back as no link at all (kind 0), so the home page
                // stands in. The target is not touched here.
                o->SetHref(address.isEmpty() ? QLatin1String(kHomePageAddress) : address);
                o->SetHrefResumeAutoplay(false);
            } else if (sender == cbHrefTarget) {
                o->SetHrefTarget(TargetFromTargetIndex(cbHrefTarget->currentIndex()));
                o->SetHrefResumeAutoplay(false);
            } else if (sender == edHrefTitle) {
                o->SetHrefTitle(edHrefTitle->text());
            } else if (sender == cbHrefCursor && cbHrefCursor->currentIndex() >= 0) {
                // With nothing picked the index is -1, which would convert to 0 and replace a
                // cursor missing from the list by the default; the test in the condition prevents
                // this.
                o->SetHrefCursor(CursorFromCursorIndex(cbHrefCursor->currentIndex()));
            }
        }
    });
}
