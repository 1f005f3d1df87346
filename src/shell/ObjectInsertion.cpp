// Placement, style pick-up, names and the HTML of new objects, and the
// insertion of text boxes, curved text, tables and gallery templates.
#include "shell/ObjectInsertion.h"

#include "shell/InsertGallery.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCursor.h"
#include "model/KRVCurvedText.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTable.h"
#include "model/KRVText.h"
#include "model/KRVTextFormat.h"
#include "model/ValueHelpers.h"
#include "platform/ResourceStrings.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// Attribute sets copied from a style source.
constexpr TCopyAttributes TemplateAttributes =
    CopyOpacity | CopyStroke | CopyFill | CopyTextColor | CopyTextFormat | CopyShadow;
// Plain text takes neither stroke nor fill from its source; curved text below also takes the
// stroke and the shape, but still no fill.
constexpr TCopyAttributes TextAttributes = CopyOpacity | CopyTextColor | CopyTextFormat | CopyShadow;
constexpr TCopyAttributes CurvedTextAttributes =
    CopyOpacity | CopyStroke | CopyShape | CopyTextColor | CopyTextFormat | CopyShadow;
// Tables leave out the text attributes, so the font written into the cell HTML is not replaced by
// the style source's.
constexpr TCopyAttributes TableAttributes = CopyOpacity | CopyStroke | CopyFill | CopyShadow;

// Rounds to the nearest whole number; with the default rounding mode halves go to the even
// neighbour, so 20.5 gives 20 and 21.5 gives 22.
QPoint Rounded(const QPointF& p) { return QPoint(int(std::nearbyint(p.x())), int(std::nearbyint(p.y()))); }

void ClearStrokeDefaults(TKRVObject& obj)
{
    obj.SetStrokeDefault(false);
    obj.SetStrokeColorDefault(false);
    obj.SetStrokeWidthDefault(false);
}

// Parent, position and a scale of 1 for a new object.
void PlaceObject(TKRVObject& obj, TKRVBase* parent, QPoint at)
{
    obj.SetParent(parent);
    obj.SetPosition(QPointF(at));
    obj.SetScale(QPointF(1, 1));
}

// Whether b may lend its style to a's kind: step callouts of one form only,
// and a region that blurs, pixelates or magnifies only to one of the same
// effect (and back), so that neither loses what it is.
bool SameStyleKind(const TKRVObject* a, const TKRVObject* b)
{
    // Both casts must succeed for the step types to matter; a step callout compared with another
    // class falls through to the next test.
    const auto* sa = dynamic_cast<const TKRVStepCallout*>(a);
    const auto* sb = dynamic_cast<const TKRVStepCallout*>(b);
    if (sa && sb && sa->StepType() != sb->StepType())
        return false;
    const auto* ca = dynamic_cast<const TKRVCustomShape*>(a);
    const auto* cb = dynamic_cast<const TKRVCustomShape*>(b);
    // One side with an effect is enough to demand equal fill types, so a plain shape neither gives
    // its fill to a blurring region nor takes one from it.
    if (ca && cb && (ca->HasFillEffect() || cb->HasFillEffect()))
        return ca->FillType() == cb->FillType();
    return true;
}

// Searches the children from last to first, so the most recently added match wins. A group is
// searched inside before it is considered itself, and a hidden group is skipped with all it holds.
// The object itself is passed over, because callers have already put it under the parent. Returns
// null when nothing matches.
const TKRVObject* FindSibling(const TKRVObject* obj, const TControl* parent)
{
    const std::vector<TControl*> children = parent->Controls();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const auto* child = dynamic_cast<const TKRVObject*>(*it);
        if (!child || child == obj || !child->Visible())
            continue;
        if (dynamic_cast<const TKRVGroup*>(child))
            if (const TKRVObject* inside = FindSibling(obj, child))
                return inside;
        if (child->ClassName().compare(obj->ClassName(), Qt::CaseInsensitive) == 0 && SameStyleKind(obj, child))
            return child;
    }
    return nullptr;
}

// The result goes into double-quoted style attributes in NewTextHtml and TableHtml, where a double
// quote would end the attribute early.
QString FontStack(const TUserdata& settings) { return CssSafeFontList(GetCSSFontFamily(settings.CanvasDefFontName())); }

} // namespace

// ------------------------------------------------------------ pure parts

QPoint PlaceNewObject(TfrmVIEW& view, TKRVBase*& parent)
{
    // Picks the slide first and then a free spot on it. Without a usable slide the canvas itself
    // becomes the parent. On both paths parent is set before the return, and the position is in
    // that parent's coordinates.
    TKRVCanvas* canvas = view.CNV();
    TKRVObject* slide = nullptr;
    const int index = view.FrameIndex();
    // An index past the last frame leaves slide null and so leads to the canvas; a negative index
    // means that the selection decides, and its first container frame is taken.
    if (index >= 0) {
        if (index < int(canvas->Frames().size()))
            slide = canvas->Frames()[size_t(index)];
    } else {
        for (TKRVObject* o : view.Selector()->Objects())
            if (o->IsFrame() && o->IsContainer()) {
                slide = o;
                break;
            }
    }
    if (slide && slide->IsContainer()) {
        parent = slide;
        // Each child found exactly at the candidate pushes it 10 further right and down, in one
        // pass over the children in their order. Children at (20,20) and (30,30), in that order,
        // lead to (40,40).
        QPointF candidate(20, 20);
        for (TControl* c : slide->Controls()) {
            const auto* child = dynamic_cast<const TKRVObject*>(c);
            if (!child)
                continue;
            if (qFuzzyCompare(float(child->Position().x()), float(candidate.x()))
                && qFuzzyCompare(float(child->Position().y()), float(candidate.y())))
                candidate += QPointF(10, 10);
            // Ends the cascade once it has passed the middle in either direction. On a slide 200
            // wide and 100 high the candidate can get to (60,60), since 50 is not yet beyond half
            // the height, and is used as it stands there.
            if (candidate.x() > slide->Width() / 2 || candidate.y() > slide->Height() / 2)
                break;
        }
        return Rounded(candidate);
    }
    // An object that goes on the bare canvas starts at a quarter of the view's width and height,
    // converted to canvas coordinates so that it appears in the visible part whatever the scroll
    // position.
    view.Selector()->ClearSelection(true);
    parent = canvas;
    return Rounded(canvas->AbsoluteToLocal(QPointF(view.width() / 4.0, view.height() / 4.0)));
}

TKRVObject* FindLastSiblingFormat(const TKRVObject* obj, const TKRVBase* parent)
{
    if (!obj || !parent)
        return nullptr;
    // The search itself changes nothing; the cast only hands the caller a pointer of the type that
    // FindDefaultStyle returns too.
    return const_cast<TKRVObject*>(FindSibling(obj, parent));
}

QString DefaultStyleName(const TKRVObject* obj)
{
    // Drops the first four characters of the class name, so TKRVText would contribute TEXT. Step
    // callouts add their step type plus one, which gives each form a default style of its own.
    // CountFavorites recognises these entries by the same prefix, so the two literals must change
    // together.
    QString name = QStringLiteral("DEFAULTSTYLE_PICTOVA_") + obj->ClassName().mid(4).toUpper();
    if (const auto* step = dynamic_cast<const TKRVStepCallout*>(obj))
        name += QString::number(int(step->StepType()) + 1);
    return name;
}

TKRVObject* FindDefaultStyle(const TKRVObject* obj, const TKRVCanvas* favorites)
{
    if (!obj || !favorites)
        return nullptr;
    // The cast also turns a failed lookup, or a component of another kind, into null.
    return dynamic_cast<TKRVObject*>(favorites->FindComponent(DefaultStyleName(obj)));
}

QString NewObjectName(const TKRVObject* obj, const TKRVCanvas& canvas)
{
    // The first matching cast wins, so a derived class has to be tested before its base or it
    // would get the base's name. A new class that derives from one listed here belongs above it.
    const char* name = nullptr;
    if (dynamic_cast<const TKRVFrame*>(obj))
        name = "crNewFrame";
    else if (dynamic_cast<const TKRVTable*>(obj))
        name = "crNewTable";
    else if (dynamic_cast<const TKRVText*>(obj))
        name = "crNewText";
    else if (dynamic_cast<const TKRVImage*>(obj) || dynamic_cast<const TKRVSvgImage*>(obj))
        name = "crNewImage";
    else if (dynamic_cast<const TKRVCursor*>(obj))
        name = "crNewCursor";
    else if (dynamic_cast<const TKRVSpotlight*>(obj))
        name = "crNewSpotlight";
    else if (dynamic_cast<const TKRVMarkerLine*>(obj))
        name = "crNewMarkerLine";
    else if (dynamic_cast<const TKRVMarker*>(obj))
        name = "crNewMarker";
    else if (dynamic_cast<const TKRVLine*>(obj))
        name = "crNewLine";
    else if (dynamic_cast<const TKRVStepCallout*>(obj))
        name = "crNewStepCallout";
    else if (dynamic_cast<const TKRVCalloutShape*>(obj))
        name = "crNewCallout";
    else if (dynamic_cast<const TKRVShape*>(obj))
        name = "crNewShape";
    // Kinds without a resource name use their class name without its first four characters,
    // followed by 1, as the base.
    const QString base = name ? ResStr(name) : obj->ClassName().mid(4) + QStringLiteral("1");
    return canvas.FindUniqueName(base);
}

std::vector<TKRVObject*> CopyThroughObjectList(TKRVCanvas& source, const std::vector<TKRVObject*>& objects,
                                               TKRVCanvas& target, TKRVBase* parent)
{
    // Writes the objects into memory and reads them back as new ones under parent, which lets them
    // cross from one canvas to another. A failed save or load gives an empty list, so callers must
    // check for that.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TKRVWriter writer(&source);
        if (!writer.SaveToStream(buffer, &objects))
            return {};
    }
    // Writing left the position at the end of the data; without going back the reader would find
    // nothing.
    buffer.seek(0);
    std::vector<TKRVObject*> result;
    TKRVReader reader(&target);
    reader.SetParentObject(parent);
    // The stream also carries view, parent and offset data. LoadFromStream needs somewhere to put
    // it, but the values are dropped here because the caller places the copy itself.
    bool sameView = false;
    int64_t parentId = 0, objectId = 0;
    float parentScale = 1, parentRotation = 0;
    QPointF parentOffset;
    if (!reader.LoadFromStream(buffer, sameView, parentId, objectId, parentScale, parentRotation, parentOffset,
                               &result))
        return {};
    return result;
}

TKRVTextShape* FirstTextShapeChild(const TKRVObject* obj)
{
    if (!obj)
        return nullptr;
    // Looks at direct children only, not inside nested containers.
    for (TControl* c : obj->Controls())
        if (auto* text = dynamic_cast<TKRVTextShape*>(c))
            return text;
    return nullptr;
}

// The text is put in as markup, which is what lets InsertShape pass a non-breaking space entity as
// content. Font name and size go into the paragraph style.
QString NewTextHtml(TNewTextLayout layout, const QString& fontName, int fontSize, const QString& text)
{
    const char* pattern = nullptr;
    switch (layout) {
    case TNewTextLayout::Left:
        pattern = "<body><p style=\"font-family:%1;font-size:%2px\">%3</p></body>";
        break;
    case TNewTextLayout::Centered:
        pattern = "<body><p style=\"text-align:center;font-family:%1;font-size:%2px\">%3</p></body>";
        break;
    case TNewTextLayout::Curved:
        pattern = "<body><p style=\"font-family:%1;font-size:%2px;text-align:center\">%3</p></body>";
        break;
    }
    // A single arg call with three strings fills the markers in one pass, so a %1 inside the text
    // stays as typed. Chained calls would replace it.
    return QString::fromLatin1(pattern).arg(fontName, QString::number(fontSize), text);
}

QString PlainTextLineBreaks(const QString& text)
{
    QString result = text;
    // The pair must go first; otherwise a Windows line end would become two breaks.
    result.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    result.replace(QLatin1Char('\r'), QLatin1String("<br/>"));
    result.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return result;
}

TTableSpec ReadTableRequest(const TTableRequest& request)
{
    // Surrounding blanks are ignored, and text that is no number or does not fit an int gives the
    // fallback: " 4 " reads as 4 and "abc" as 3 rows.
    auto number = [](const QString& text, int fallback) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        return ok ? v : fallback;
    };
    TTableSpec spec;
    // Rows and columns are capped only from above. Zero or negative counts pass through, and it is
    // left to Valid() in TableHtml and InsertTable to judge the spec. Padding is clamped at both
    // ends.
    spec.rows = std::min(number(request.rows, 3), MaxTableCells);
    spec.columns = std::min(number(request.columns, 3), MaxTableCells);
    spec.padding = std::clamp(number(request.padding, 1), 0, MaxTablePadding);
    return spec;
}

QString TableHtml(const TTableSpec& spec, const QString& fontName, int fontSize)
{
    // This test has to come before the division by the column count below.
    if (!spec.Valid())
        return QString();
    // Widths are whole percentages, so three columns get 33 each and the sum may miss 100
    // slightly; the table's own width of 100% stays in force.
    QString cellStyle = QStringLiteral("vertical-align:top;border:1px solid #000000;border-collapse:collapse;width:")
        + QString::number(int(std::nearbyint(100.0 / spec.columns))) + QLatin1Char('%');
    // Padding 1 is the value ReadTableRequest falls back to, and it is left out of the style.
    if (spec.padding != 1)
        cellStyle += QStringLiteral(";padding:%1px").arg(spec.padding);
    // The cells are identical, so one string is built and repeated. Each holds a non-breaking
    // space, which gives the paragraph a line to show and edit.
    const QString cell = QStringLiteral("<td style=\"%1\"><p style=\"font-family:%2;font-size:%3px\">&nbsp;</p></td>")
                             .arg(cellStyle, fontName, QString::number(fontSize));
    QString html = QStringLiteral("<body><table style=\"width:100%;border:1px solid #000000;border-collapse:collapse\">");
    for (int r = 0; r < spec.rows; ++r) {
        html += QLatin1String("<tr>");
        for (int c = 0; c < spec.columns; ++c)
            html += cell;
        html += QLatin1String("</tr>");
    }
    return html + QLatin1String("</table></body>");
}

QSizeF WebFrameSize(const QSize& poster, float canvasWidth)
{
    // A frame without a poster gets the usual 16:9 video size.
    const QSizeF source = poster.width() > 0 && poster.height() > 0 ? QSizeF(poster) : QSizeF(480, 270);
    // Only shrinks, and keeps the proportions: an 800 by 600 poster on a canvas 400 wide gives 400
    // by 300, and no poster on a canvas 240 wide gives 240 by 135. A canvas width of zero or less
    // sets no limit.
    double width = source.width();
    if (canvasWidth > 0)
        width = std::min(width, double(canvasWidth));
    return QSizeF(width, width / source.width() * source.height());
}

// ------------------------------------------------------------ the main window's members

void TfrmMAIN::InsertText(const QString& text, bool html, bool immediate, bool startEdit)
{
    Insertion().InsertText(text, html, immediate, startEdit);
}

TObjectInsertion& TfrmMAIN::Insertion()
{
    // Made on first use. Its constructor passes the window on as QObject parent, so the window
    // deletes it and nothing here has to.
    if (!insertion_)
        insertion_ = new TObjectInsertion(*this);
    return *insertion_;
}

// ------------------------------------------------------------ the gallery's defaults

bool InsertGallery::SaveFavorites()
{
    // False means that there is no canvas or file name, or that the writer failed.
    TKRVCanvas* canvas = FavCanvas();
    if (!canvas || FavFile().isEmpty())
        return false;
    // The settings folder may not exist yet on a first run.
    QDir().mkpath(QFileInfo(FavFile()).absolutePath());
    TKRVWriter writer(canvas);
    return writer.SaveToFile(FavFile());
}

namespace {
// Counts the direct children that are document objects; a missing canvas counts as zero. The
// condition groups as (withDefaultStyles || not a default style) ? 1 : 0.
int CountFavorites(const TKRVCanvas* canvas, bool withDefaultStyles)
{
    int count = 0;
    if (canvas)
        for (TControl* c : canvas->Controls())
            if (const auto* o = dynamic_cast<const TKRVObject*>(c))
                count += withDefaultStyles || !o->Name().startsWith(QLatin1String("DEFAULTSTYLE_PICTOVA_")) ? 1 : 0;
    return count;
}
} // namespace

// Includes the stored default styles, so it can be above zero while FavoritesShown is zero.
int InsertGallery::FavCount() { return CountFavorites(FavCanvas(), true); }

int InsertGallery::FavoritesShown() { return CountFavorites(FavCanvas(), false); }

// ------------------------------------------------------------ the routines

TObjectInsertion::TObjectInsertion(TfrmMAIN& window) : QObject(&window), window_(window) {}

// Null while there is no gallery; FindDefaultStyle accepts that and finds nothing.
TKRVCanvas* TObjectInsertion::Favorites() const
{
    InsertGallery* gallery = window_.Services().gallery.get();
    return gallery ? gallery->FavCanvas() : nullptr;
}

void TObjectInsertion::HidePopup()
{
    if (InsertGallery* gallery = window_.Services().gallery.get())
        gallery->HidePopup();
}

// Gives a new object the look of the last similar object under parent or, failing that, of the
// default style among the favorites. With neither, the object keeps the look its caller gave it.
// Call it after the step or fill type is settled, as both decide which sources are allowed.
void TObjectInsertion::PickUpStyle(TKRVObject* obj, TKRVBase* parent, uint8_t attributes)
{
    TKRVObject* source = FindLastSiblingFormat(obj, parent);
    if (!source)
        source = FindDefaultStyle(obj, Favorites());
    // FindSibling has already made this test, so it matters for the default style, which is found
    // by name alone.
    if (!source || !SameStyleKind(obj, source))
        return;
    obj->CopyFrom(source, attributes);
    obj->Changed(obj);
    // A step callout's text child keeps the source child's place and look.
    if (!dynamic_cast<TKRVStepCallout*>(obj))
        return;
    TKRVTextShape* child = FirstTextShapeChild(obj);
    TKRVTextShape* sourceChild = FirstTextShapeChild(source);
    if (!child || !sourceChild)
        return;
    child->SetPosition(sourceChild->Position());
    child->SetSize(sourceChild->Width(), sourceChild->Height());
    child->CopyFrom(sourceChild, CopyShape);
    child->Fill().Assign(sourceChild->Fill());
    child->Stroke().Assign(sourceChild->Stroke());
    child->SetFillDefault(sourceChild->FillDefault());
    child->SetStrokeDefault(sourceChild->StrokeDefault());
    // Only the text format travels here, so the child keeps its own text, such as its step number.
    TKRVTextFormat format;
    sourceChild->GetPlainTextFormat(format, nullptr);
    child->SetPlainTextFormat(format);
}

// Last step of the insertions. With immediate the object is selected, recorded for undo and the
// document marked as changed. Without it the object is handed to StartInsert to be placed, and
// neither undo nor the change mark is written here. startEdit has an effect only together with
// immediate.
void TObjectInsertion::Finish(TfrmVIEW& view, TKRVObject* obj, bool immediate, bool startEdit)
{
    if (immediate)
        window_.Commands().RefreshFind();
    TViewSelection& selection = *view.Selector();
    selection.ClearSelection(true);
    if (immediate) {
        // Must follow the clearing and precede WriteUndo, which is given the selection's objects:
        // at that point the list should hold the new object and nothing else.
        selection.AddOrRemoveObject(obj, false);
        selection.WriteUndo(uAdd, selection.Objects(), true, false);
        selection.DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
        view.SetAnyChanges(true);
    }
    // Focus moves to the view before placing or text editing starts, so that keyboard input goes
    // there.
    view.setFocus();
    if (!immediate) {
        if (auto* full = dynamic_cast<TKRVSelection*>(&selection))
            full->StartInsert(obj);
    } else if (startEdit) {
        selection.StartEdit(0, 0);
    }
    window_.UpdateControls(1);
}

// Returns null without a current view. With html set, text is taken as complete HTML; otherwise
// its line ends become breaks and it is wrapped with the default font. The making guard lives
// until the return and so covers Finish too.
TKRVText* TObjectInsertion::InsertText(const QString& text, bool html, bool immediate, bool startEdit)
{
    TfrmVIEW* view = window_.CurrentView();
    if (!view)
        return nullptr;
    // The new object replaces one still waiting to be placed; making it
    // changes the canvas, not yet the document.
    const TfrmVIEW::TMakingObjectToInsert making(*view);
    TKRVBase* parent = nullptr;
    const QPoint at = PlaceNewObject(*view, parent);
    auto* obj = new TKRVText(view->CNV());
    PlaceObject(*obj, parent, at);
    obj->SetSize(300, 100);
    ClearStrokeDefaults(*obj);
    const TUserdata& settings = window_.Settings();
    obj->SetHTML(html ? text
                      : NewTextHtml(TNewTextLayout::Left, FontStack(settings), settings.CanvasDefFontSize(),
                                    PlainTextLineBreaks(text)));
    obj->SetAutoSize(true);
    // Comes after the HTML with the default font, so that a format picked up from a sibling has
    // the last word.
    PickUpStyle(obj, parent, TextAttributes);
    obj->Changed(obj);
    Finish(*view, obj, immediate, startEdit);
    return obj;
}

TKRVCurvedText* TObjectInsertion::InsertCurvedText(const QString& text, bool immediate, bool startEdit)
{
    TfrmVIEW* view = window_.CurrentView();
    if (!view)
        return nullptr;
    // The new object replaces one still waiting to be placed; making it
    // changes the canvas, not yet the document.
    const TfrmVIEW::TMakingObjectToInsert making(*view);
    TKRVBase* parent = nullptr;
    const QPoint at = PlaceNewObject(*view, parent);
    auto* obj = new TKRVCurvedText(view->CNV());
    PlaceObject(*obj, parent, at);
    obj->SetSize(300, 100);
    ClearStrokeDefaults(*obj);
    obj->SetIsHTML(false);
    const TUserdata& settings = window_.Settings();
    obj->SetHTML(NewTextHtml(TNewTextLayout::Curved, FontStack(settings), settings.CanvasDefFontSize(),
                             PlainTextLineBreaks(text)));
    // Unlike plain text, curved text does not size itself; the width is fitted once below instead.
    obj->SetAutoSize(false);
    PickUpStyle(obj, parent, CurvedTextAttributes);
    obj->Changed(obj);
    // Comes after PickUpStyle, as a copied text format can change how wide the text runs.
    obj->FitWidthToText();
    Finish(*view, obj, immediate, startEdit);
    return obj;
}

TKRVTable* TObjectInsertion::InsertTable(bool immediate, bool startEdit)
{
    // Offers is asked before the dialogs are used. A refused or cancelled dialog gives null and
    // leaves the canvas untouched.
    if (!window_.CurrentView() || !window_.Services().Offers(TShellDialog::InsertTable))
        return nullptr;
    const TInsertTableResult answer = window_.Services().dialogs->RunInsertTable(&window_);
    if (!answer.accepted)
        return nullptr;
    return InsertTable(ReadTableRequest({answer.rows, answer.columns, answer.padding}), immediate, startEdit);
}

// Inserts a table without asking. An invalid spec is turned away before the canvas is touched. The
// provisional size for 3 columns and 3 rows is 320 by 80.
TKRVTable* TObjectInsertion::InsertTable(const TTableSpec& spec, bool immediate, bool startEdit)
{
    TfrmVIEW* view = window_.CurrentView();
    if (!view || !spec.Valid())
        return nullptr;
    // The new object replaces one still waiting to be placed; making it
    // changes the canvas, not yet the document.
    const TfrmVIEW::TMakingObjectToInsert making(*view);
    const TUserdata& settings = window_.Settings();
    const QString html = TableHtml(spec, FontStack(settings), settings.CanvasDefFontSize());
    TKRVBase* parent = nullptr;
    const QPoint at = PlaceNewObject(*view, parent);
    auto* obj = new TKRVTable(view->CNV());
    PlaceObject(*obj, parent, at);
    // One more column and row than the table has, until it sizes itself.
    obj->SetSize(80.f * float(spec.columns + 1), 20.f * float(spec.rows + 1));
    ClearStrokeDefaults(*obj);
    obj->SetFillDefault(false);
    obj->SetHTML(html);
    obj->SetAutoSize(true);
    PickUpStyle(obj, parent, TableAttributes);
    obj->Changed(obj);
    Finish(*view, obj, immediate, startEdit);
    return obj;
}

// Copies a template into the current view. A favorite keeps the look it was saved with, while a
// gallery template is reset to a fixed initial look by its kind. In both cases PickUpStyle then
// lays a sibling's or default style over it. The template must belong to a canvas, as the copy is
// written from there.
TKRVObject* TObjectInsertion::InsertShape(TKRVObject* templ, bool favorite, bool immediate, bool startEdit,
                                          QPointF point)
{
    TfrmVIEW* view = window_.CurrentView();
    if (!view || !templ || !templ->Base())
        return nullptr;
    // The new object replaces one still waiting to be placed; making it
    // changes the canvas, not yet the document.
    const TfrmVIEW::TMakingObjectToInsert making(*view);
    TKRVBase* parent = nullptr;
    QPoint at = PlaceNewObject(*view, parent);
    // The point is in absolute coordinates and overrides the cascade position. isNull() is true
    // for (0,0), so that value means no point was given.
    if (immediate && !point.isNull())
        at = Rounded(parent->AbsoluteToLocal(point));

    // The copy travels through the object-list form of the container.
    std::vector<TKRVObject*> result = CopyThroughObjectList(*templ->Base(), {templ}, *view->CNV(), parent);
    if (result.empty())
        return nullptr;
    TKRVObject* obj = result.front();
    // Anything else the data held goes again: one template, one object.
    for (size_t i = 1; i < result.size(); ++i)
        delete result[i];

    auto* spotlight = dynamic_cast<TKRVSpotlight*>(obj);
    // A spotlight is never left waiting to be placed: from here on Finish takes the immediate
    // path, whatever the caller asked for. The point above was still judged by the caller's own
    // flag.
    if (spotlight) {
        immediate = true;
        spotlight->SetMagnetic(true);
    }
    // Cleared first, so that the name the copy brought along cannot count as taken while a unique
    // one is sought.
    obj->SetName(QString());
    obj->SetName(NewObjectName(obj, *view->CNV()));
    // Has to precede the step numbering below, which depends on the siblings under the parent.
    PlaceObject(*obj, parent, at);
    if (favorite)
        obj->SetRotationAngle(templ->RotationAngle());
    ClearStrokeDefaults(*obj);

    auto* step = dynamic_cast<TKRVStepCallout*>(obj);
    if (favorite) {
        // Continues the numbering: with 4 as the highest sibling value the copy becomes 5.
        if (step)
            step->SetValue(step->GetHightestSiblingValue() + 1);
    } else {
        // A gallery template gets its initial look.
        obj->SetShadow(false);
        // A starting size for the kinds that set none of their own below; steps, callouts, lines
        // and spotlights replace it.
        obj->SetSize(120, 120);
        obj->SetRotationAngle(0);
        auto* shape = dynamic_cast<TKRVCustomShape*>(obj);
        if (shape)
            shape->SetFillDefault(false);
        const TUserdata& settings = window_.Settings();
        auto centredText = [&](TKRVTextShape* text, const QString& content) {
            text->SetIsHTML(true);
            text->SetHTML(NewTextHtml(TNewTextLayout::Centered, FontStack(settings), settings.CanvasDefFontSize(),
                                      content));
        };
        auto shapeLook = [](TKRVCustomShape* s) {
            s->Stroke().SetDash(TStrokeDash::Solid);
            s->Stroke().SetThickness(2);
            s->Stroke().SetColor(0xFF000000);
            s->SetFillType(TFillType::Color);
            s->Fill().SetKind(TBrushKind::Solid);
            s->SetFillColor(0xFFFFFFFF);
        };
        if (auto* text = dynamic_cast<TKRVText*>(obj)) {
            text->Stroke().SetKind(TBrushKind::None);
            text->SetFillType(TFillType::None);
            text->Fill().SetKind(TBrushKind::None);
            text->SetIsHTML(true);
            text->SetHTML(NewTextHtml(TNewTextLayout::Left, FontStack(settings), settings.CanvasDefFontSize(),
                                      ResStr("crDefaultNewTextObject")));
        } else if (spotlight) {
            // A spotlight covers its whole parent, so the position worked out above is given up.
            // In a parent of 1100 by 660 the centre is (550,330) and the lit area 300 by 300, from
            // the shorter side divided by 2.2.
            spotlight->SetPosition(QPointF(0, 0));
            spotlight->SetSize(parent->Width(), parent->Height());
            const float w = spotlight->Width(), h = spotlight->Height();
            spotlight->SetSpotlightCenter(QPointF(w / 2, h / 2));
            const float m = std::min(w, h);
            spotlight->SetSpotlightSize(QPointF(m / 2.2f, m / 2.2f));
            spotlight->SetFillType(TFillType::Color);
            spotlight->Fill().SetKind(TBrushKind::Solid);
            spotlight->SetFillColor(0xFF000000);
        } else if (step) {
            step->SetSize(60, 60);
            step->SetIsHTML(false);
            step->SetValue(step->GetHightestSiblingValue() + 1);
            TKRVTextFormat format;
            // The template's text format serves as the base when it is a step callout, and the
            // font, size and alignment are then overridden.
            const auto* source = dynamic_cast<const TKRVStepCallout*>(templ);
            (source ? source : step)->GetPlainTextFormat(format, nullptr);
            format.FontName = QStringLiteral("Arial");
            format.FontSize = 30;
            format.Align = 1;
            step->SetPlainTextFormat(format);
        } else if (auto* callout = dynamic_cast<TKRVCalloutShape*>(obj)) {
            callout->SetSize(240, 120);
            callout->Stroke().SetKind(TBrushKind::Solid);
            shapeLook(callout);
            centredText(callout, ResStr("crDefaultNewTextObject"));
        } else if (auto* plain = dynamic_cast<TKRVShape*>(obj)) {
            // A region that blurs, pixelates or magnifies keeps its fill
            // and outline.
            if (!plain->HasFillEffect()) {
                plain->Stroke().SetKind(TBrushKind::Solid);
                shapeLook(plain);
            }
            centredText(plain, QStringLiteral("&nbsp;"));
        } else if (auto* line = dynamic_cast<TKRVLine*>(obj)) {
            line->SetSize(120, 60);
            line->Stroke().SetKind(TBrushKind::Solid);
            line->Stroke().SetDash(TStrokeDash::Solid);
            line->Stroke().SetThickness(3);
            line->Stroke().SetColor(0xFF000000);
        }
    }
    // Runs after the initial look on purpose: reversed, the resets above would wipe out the style
    // just picked up.
    PickUpStyle(obj, parent, TemplateAttributes);
    Finish(*view, obj, immediate, startEdit);
    return obj;
}
