#pragma once
// Inserting new objects into the document of the current view: templates of
// the shape gallery and the favourites, text boxes, curved text, tables and
// web frames; the favourites document with the per-class default styles, and
// editing a web frame.
//
// Most insertions follow one pattern: a placement (parent container and
// top-left point), the new object in the view's canvas, its initial look,
// the format of its last sibling of the same class (or the class's default
// style), then either the selection's insert mode (the user places it) or an
// immediate insertion recorded as one uAdd step.
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <vector>

class QMimeData;
class QPixmap;
class TfrmMAIN;
class TfrmVIEW;
class TKRVBase;
class TKRVCanvas;
class TKRVCurvedText;
class TKRVObject;
class TKRVTable;
class TKRVText;
class TKRVTextShape;
class TKRVWebFrame;

// ------------------------------------------------------------ pure parts

// Where a new object goes in the view: the slide the view shows (or, in
// whole-canvas mode, the first selected object that is a slide and a
// container); the first free point of the cascade (20, 20), (30, 30), ...
// among its children, which stops at half the slide's width or height.
// Without such a slide the selection is cleared and the object goes onto the
// canvas at a quarter of the view's size. Whole pixels.
QPoint PlaceNewObject(TfrmVIEW& view, TKRVBase*& parent);

// The last visible object of obj's class (letter case ignored) among parent's
// children, searched from the top of the stack down and into visible groups;
// step callouts only match the same step type. Null when there is none.
TKRVObject* FindLastSiblingFormat(const TKRVObject* obj, const TKRVBase* parent);
// "DEFAULTSTYLE_PICTOVA_" and the class name without "TKRV" in upper case;
// a step callout adds its step type + 1 ("…STEPCALLOUT1" for drops).
QString DefaultStyleName(const TKRVObject* obj);
// The default style of obj's class in the favourites canvas, or null.
TKRVObject* FindDefaultStyle(const TKRVObject* obj, const TKRVCanvas* favorites);
// "Slide1", "Table1", "Text1", "Image1", ... by the first class obj is or
// derives from; any other class gives its name without "TKRV" and "1". Made
// unique among the canvas's names.
QString NewObjectName(const TKRVObject* obj, const TKRVCanvas& canvas);
// Copies objects of the source canvas into the target (as new children of
// parent; null: the canvas) through the object-list form of the container:
// the objects read, in order; empty when writing or reading failed.
std::vector<TKRVObject*> CopyThroughObjectList(TKRVCanvas& source, const std::vector<TKRVObject*>& objects,
                                               TKRVCanvas& target, TKRVBase* parent);
// The first text shape among obj's direct children, or null.
TKRVTextShape* FirstTextShapeChild(const TKRVObject* obj);

// The HTML of a new text with the settings' font (name as a CSS font stack,
// size in pixels).
enum class TNewTextLayout { Left, Centered, Curved };
QString NewTextHtml(TNewTextLayout layout, const QString& fontName, int fontSize, const QString& text);
// Plain text as HTML: every CR LF, CR and LF becomes "<br/>" (the text is
// taken as already escaped).
QString PlainTextLineBreaks(const QString& text);

// What the table dialog returned, as typed. Rows and columns that are not
// numbers count 3, a padding that is not a number 1.
struct TTableRequest {
    QString rows, columns, padding;
};
struct TTableSpec {
    int rows = 0, columns = 0, padding = 1;
    // Rows or columns below 1: nothing is inserted.
    bool Valid() const { return rows >= 1 && columns >= 1; }
};
// The most rows and columns, and the largest cell padding, a new table takes.
constexpr int MaxTableCells = 100;
constexpr int MaxTablePadding = 100;
// Rows and columns above MaxTableCells become MaxTableCells; the padding is
// kept in 0..MaxTablePadding.
TTableSpec ReadTableRequest(const TTableRequest& request);
// The table's HTML: full width, 1 px black borders, equal column widths in
// whole percent, the padding written only when it is not 1.
QString TableHtml(const TTableSpec& spec, const QString& fontName, int fontSize);

// A web frame's size from its poster: as wide as the poster but not wider
// than the canvas, the poster's proportions; without a poster 480 x 270,
// fitted to the canvas width.
QSizeF WebFrameSize(const QSize& poster, float canvasWidth);

// ------------------------------------------------------------ gallery drags

// A gallery item dragged onto a view travels as this private MIME type; in
// this process the data also carries the template itself. The template must
// outlive the drag (the gallery keeps its documents for the run).
inline constexpr const char* GalleryItemMimeType = "application/x-pictova-gallery-item";
class TGalleryDragData;
// The drag data for a template grabbed at a point of its item (whole
// pixels); favorite: the item belongs to the favourites list.
QMimeData* MakeGalleryDragData(TKRVObject* templ, bool favorite, QPoint grab);
// The template of drag data made above, with the item's list and grab
// point; null for any other data.
TKRVObject* GalleryDragTemplate(const QMimeData* data, bool* favorite = nullptr, QPoint* grab = nullptr);
// Runs the drag of a gallery item from source (blocks until the drop): the
// item's picture follows the pointer held at the grab point.
Qt::DropAction StartGalleryDrag(QObject* source, TKRVObject* templ, bool favorite, QPoint grab,
                                const QPixmap& picture);

// ------------------------------------------------------------ the routines

class TObjectInsertion : public QObject {
    Q_OBJECT
public:
    explicit TObjectInsertion(TfrmMAIN& window);

    // A copy of the template (gallery shape or favourite) through the
    // object-list form of the container. With immediate and a point other
    // than (0, 0), the point (absolute, of the view) is its top-left. A
    // spotlight always goes in at once and covers its parent. Answers the new
    // object, or null when nothing was inserted.
    TKRVObject* InsertShape(TKRVObject* templ, bool favorite, bool immediate, bool startEdit, QPointF point);
    TKRVText* InsertText(const QString& text, bool html, bool immediate, bool startEdit);
    TKRVCurvedText* InsertCurvedText(const QString& text, bool immediate, bool startEdit);
    // Asks rows, columns and padding in the table dialog, then inserts.
    TKRVTable* InsertTable(bool immediate, bool startEdit);
    // Builds the table without the dialog.
    TKRVTable* InsertTable(const TTableSpec& spec, bool immediate, bool startEdit);
    // Asks address, title, play button and poster in the web-frame dialog;
    // contentType is TKRVWebFrame::TContentType. Always immediate.
    TKRVWebFrame* InsertWebFrame(int contentType);
    // The dialog on the frame (the single selected object); one uChanged step.
    void EditWebFrame(TKRVWebFrame* frame);

    // Adds the selection to the favourites, or (setAsDefault, after the
    // question) makes the selected objects their classes' default styles.
    void AddToFavorites(bool setAsDefault);
    // Opens the favourites document in a tab (or selects its tab).
    void ManageFavorites();

    // The view's drag events for gallery items.
    void ViewDragOverObject(TfrmVIEW* view, const QMimeData* data, QPointF point, bool& accept);
    void ViewDragDropObject(TfrmVIEW* view, const QMimeData* data, QPointF point);

private:
    // The common end of every insertion.
    void Finish(TfrmVIEW& view, TKRVObject* obj, bool immediate, bool startEdit);
    // Copies the format of the last sibling or of the default style.
    void PickUpStyle(TKRVObject* obj, TKRVBase* parent, uint8_t attributes);
    TKRVCanvas* Favorites() const;
    void HidePopup();

    TfrmMAIN& window_;
};
