/*
 * Draws the picture buttons and turns pointer events into calls of their handlers.
 * CreateEditButton builds a finished button: it registers the pictures, sizes and places the
 * control, loads the picture of its kind and installs the handlers. The presence of a handler,
 * read through TakesPointer, decides whether the button reacts to the pointer. PointerEnter and
 * PointerLeave keep the flag that Paint uses for the background colour.
 */
#include "editing/ButtonImage.h"

#include "editing/ViewSelection.h"
#include "model/KRVCanvas.h"
#include "platform/Canvas.h"

// Outside any namespace: the resource initialiser is a global function.
static void InitEditingResources()
{
    // The static local runs the registration once, when the first button is created; later calls
    // pass straight through.
    static const bool done = [] {
        Q_INIT_RESOURCE(EditingResources);
        return true;
    }();
    (void)done;
}

TButtonImage::TButtonImage(TComponent* owner) : TControl(owner) {}

void TButtonImage::SetPicture(const QImage& picture)
{
    picture_ = picture;
    Repaint();
}

void TButtonImage::PointerUp(const TPointerEvent& e)
{
    // Copies: a handler may clear the button's handlers while it runs.
    if (auto up = OnMouseUp)
        up(*this, e);
    // OnClick is read after the release handler has run, so a handler that clears it also
    // suppresses the click.
    if (e.Button == Qt::LeftButton && PointInObjectLocal(float(e.Local.x()), float(e.Local.y())))
        if (auto click = OnClick)
            click();
}

void TButtonImage::PointerEnter()
{
    if (!TakesPointer())
        return;
    mouseOnButton_ = true;
    Repaint();
}

void TButtonImage::PointerLeave()
{
    // The flag is tested here, not TakesPointer, so a button whose handlers were cleared under the
    // pointer still loses its highlight.
    if (!mouseOnButton_)
        return;
    mouseOnButton_ = false;
    Repaint();
}

void TButtonImage::Paint(TCanvas& canvas)
{
    const float opacity = AbsoluteOpacity();
    canvas.Fill().SetKind(TBrushKind::Solid);
    canvas.Fill().SetColor(mouseOnButton_ ? 0xFF36669F : 0xFF000000);
    canvas.FillRect(LocalRect(), 0, 0, AllCorners, opacity);
    if (!picture_.isNull())
        canvas.DrawBitmap(picture_, QRectF(picture_.rect()), LocalRect(), opacity);
}

QString EditButtonPicture(int kind)
{
    switch (kind) {
    case ebLocked:
        return QStringLiteral(":/editing/KRVBTNEDITLOCKED.png");
    case ebEdit:
        return QStringLiteral(":/editing/KRVBTNEDIT.png");
    case ebApply:
        return QStringLiteral(":/editing/KRVBTNEDITOK.png");
    case ebCancel:
        return QStringLiteral(":/editing/KRVBTNEDITCANCEL.png");
    default:
        return QString();
    }
}

TButtonImage* CreateEditButton(const TViewSelection* selection, TControl* parent, int kind, const QString& hint,
                               std::function<void()> onClick,
                               std::function<void(TButtonImage&, const TPointerEvent&)> onMouseUp, float x, float y)
{
    InitEditingResources();
    auto* button = new TButtonImage(parent);
    button->SetParent(parent);
    const float size = selection && selection->Base() ? selection->Base()->DpiF(24) : 24;
    button->SetSize(size, size);
    button->SetPosition(QPointF(x, y));
    button->SetTag(kind);
    // This test has to come before the handlers are moved into the button below.
    if (onClick || onMouseUp)
        button->SetCursor(crHandPoint);
    button->SetHint(hint);
    button->SetShowHint(true);
    const QString picture = EditButtonPicture(kind);
    if (!picture.isEmpty())
        button->SetPicture(QImage(picture));
    // The handlers go in before SetHitTest, because TakesPointer looks at them.
    button->OnClick = std::move(onClick);
    button->OnMouseUp = std::move(onMouseUp);
    // The locked mark takes no pointer: clicks reach what lies below it.
    button->SetHitTest(button->TakesPointer());
    return button;
}
