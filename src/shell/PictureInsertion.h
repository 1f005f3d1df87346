#pragma once
// Pictures entering the document of a view: inserted from a file or from
// bytes (the clipboard), loaded into the selected picture in place of its
// own, offered for shrinking when they are very large, JPEG photos turned
// upright by their EXIF orientation, and the selected picture resized
// physically. The main window's InsertImage, InsertPictureFromFile and
// picture commands are thin calls of these.
#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

class PictureResizeDialog;
class QWidget;
class TfrmVIEW;
class TUserdata;
class UserPrompts;

// What the routines ask of the program around them.
struct TPictureServices {
    TUserdata& settings;
    UserPrompts& prompts;
    PictureResizeDialog* resizeDialog = nullptr; // null: nothing is offered for resizing
    QWidget* parent = nullptr;                   // of the dialogs and messages; activated again after the offer
};

// Picture files larger than this are not read: even an uncompressed picture
// of the largest size the decoders take fits.
inline constexpr qint64 MaxPictureFileSize = qint64(1024) * 1024 * 1024;

// Turns a JPEG photo (a ".jpg" or ".jpeg" name, any letter case) upright
// when its EXIF orientation is 2 to 8: decoded turned and encoded again as
// JPEG, without the tag. Orientation 1, no or unreadable EXIF, another name
// or data that does not decode leave the bytes as they are. Answers whether
// it turned them.
bool ApplyJpegOrientation(QByteArray& data, const QString& fileName);

// The size a picture is shown at when it is as wide as targetWidth:
// (targetWidth, height x targetWidth / width); empty for an empty picture or
// a target width of 0 or less.
QSizeF SuggestedPictureSize(const QSize& bitmap, double targetWidth);
// A picture is offered for resizing when it is more than twice as wide or
// more than twice as high as the suggested size; never an empty picture or
// an empty suggestion.
bool NeedsResizeOffer(const QSize& bitmap, const QSizeF& suggested);

// The crop that lets a picture object keep its size and proportions with a
// new bitmap: the empty rectangle when the proportions agree; otherwise as
// much of the bitmap as fits the object's proportions, centred left to right
// and taken from the top.
QRectF ReplacementCliprect(const QSizeF& bitmap, const QSizeF& object);

// The open dialog's filter for the view: a replacement takes bitmaps into
// a picture and SVG into an SVG picture; an insertion takes both.
QString PictureFileFilter(const TfrmVIEW& view, bool replace);

// Inserts the picture in data (named fileName; ".svg" makes an SVG picture)
// at the view's placement point as one uAdd step, or with replace loads it
// into the first selected object (a picture or an SVG picture) as one
// uChanged step. A very large bitmap is offered for resizing when
// resizePrompt is set. Data that cannot be decoded is reported
// (crOpenFailed with the name) and changes nothing. The new or changed
// object becomes the selection. Answers whether a picture went in.
bool InsertImage(TfrmVIEW& view, const TPictureServices& services, QByteArray data, const QString& fileName,
                 bool replace, bool resizePrompt);

// Asks for a picture file (starting in the last picture folder, else the last
// open folder) and inserts it as InsertImage does; the folder is remembered.
// Replacing needs a selected object. The view's canvas gets the focus, and
// an inserted picture is brought into view when it is the only selected
// object. Answers whether a picture went in.
bool InsertPictureFromFile(TfrmVIEW& view, const TPictureServices& services, bool replace, bool resizePrompt);

// The physical resize of the single selected picture: the dialog suggests
// the object's width; a smaller chosen size scales the stored picture (its
// crop and effect regions follow) in one uChanged step. Answers whether it
// resized.
bool ResizeSelectedPicture(TfrmVIEW& view, const TPictureServices& services);
