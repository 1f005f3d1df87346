#pragma once
// The document reader component: fills one canvas from a document container
// (the whole document) or adds the objects of an object-list container (the
// clipboard, favourites and gallery templates).
#include "platform/Component.h"

#include <QFlags>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QIODevice;
namespace pugi {
class xml_document;
}
class TKRVBase;
class TKRVCanvas;
class TKRVObject;
class TPictureDecodeQueue;

// Progress of a long read, 0 to 100; setting ContinueReading to False asks
// the reader to stop.
using TKRVProgressEvent = std::function<void(TComponent* sender, int progress, bool& continueReading)>;

// The run-time identity of a canvas or document object, written into
// object-list containers so that a paste can tell whether the data came from
// the same view and parent. A random value chosen once per process plus the
// component's serial, so that data of another process never matches by
// accident; the same component answers the same identity for as long as it
// lives, and no other component ever answers it (not even one made later at
// the same address). Never 0 (0 means "none"); null answers 0.
int64_t RuntimeIdentity(const TComponent* component);

class TKRVReader : public TComponent {
public:
    enum TReadProp : uint8_t {
        // Read every slide; without it only the first slide is created. In
        // ReadDrops: slides were left out.
        AllFrames = 0x01,
        // Read the animation items of objects.
        Animations = 0x02,
        // Read the background picture, its settings and the background audio.
        Background = 0x04,
        // Switch text objects to plain text after reading.
        AllObjectsPlainText = 0x08,
        // Set in ReadDrops by the SVG import for an SVG the program did not write.
        ForeignSVG = 0x10,
        // Create no slide at all and apply no slide list. In ReadDrops (with
        // AllFrames): slides were left out because of it.
        NoFrames = 0x20,
        // In ReadDrops: table cells beyond MaxReadTableCells in one text were
        // left out (TableCellBound.h).
        TableCells = 0x40,
    };
    Q_DECLARE_FLAGS(TReadProps, TReadProp)

    // One line per object element read: the name stored in the document (or
    // the name given, for an element without one) and the name the object
    // received.
    using TNameConversionList = QList<std::pair<QString, QString>>;

    // The owner must be the canvas to read into; any other owner raises
    // EInvalidOperation ("Instance of "TKRVReader" not created").
    explicit TKRVReader(TComponent* owner, TKRVProgressEvent onProgress = nullptr);
    ~TKRVReader() override;
    QString ClassName() const override { return QStringLiteral("TKRVReader"); }

    // Reads a whole document into the canvas, which is cleared first; the
    // canvas stays untouched when the data is no document container or its
    // "image.xml" is damaged. Answers False on failure and never raises;
    // ErrorString tells why.
    bool LoadFromStream(QIODevice& stream);
    // With ResultList null: the same as above, without the progress value 0.
    // With ResultList given: reads an object-list container into ParentObject
    // (the canvas when unset) as new children, appends those new children to
    // ResultList in order and fills the values that describe where the data
    // came from: SameView when it was written from this canvas, the
    // identities of the parent and first object, and the parent's scale,
    // rotation and top-left offset (ParentRotation keeps the caller's value
    // unless the load gets that far).
    bool LoadFromStream(QIODevice& stream, bool& sameView, int64_t& parentID, int64_t& objectID, float& parentScale,
                        float& parentRotation, QPointF& parentOffset, std::vector<TKRVObject*>* resultList);

    // Adds to the canvas a slide of the picture file's size holding one
    // picture object at (0, 0) named BitmapName (when not empty), and gives
    // the canvas that size and the grid slide arrangement. A JPEG with an
    // EXIF segment is turned upright and stored encoded again. False, with
    // ErrorString telling why and nothing added, when the file cannot be
    // read or is no picture that can be decoded (KRVReaderPictures.cpp).
    bool LoadFromBitmap(const QString& fileName, const QString& bitmapName);

    // SVG files (KRVReaderSvg.cpp). An SVG this program wrote with its
    // editing data (a non-empty "xmlns:zto" on the root) replaces the
    // canvas with one slide "slide1" of its objects; any other SVG is
    // imported (ImportSVG). The file form never raises; every form answers
    // False with ErrorString when the data cannot be read or parsed, and
    // then leaves the canvas as it was.
    bool LoadFromSVG(const QString& fileName);
    bool LoadFromSVG(QIODevice& stream, const QString& fileName);
    // The text form reads only the editable SVG; any other SVG gives False.
    bool LoadFromSVGText(const QString& svgData, const QString& fileName);
    // Reads a parsed editable SVG (the canvas is cleared first); True.
    bool LoadFromSVG(const pugi::xml_document& xml, const QString& fileName);
    // Adds a new slide holding one SVG picture of the whole document, sized
    // by the document's bounds (800 x 800 below 10 pixels), at (-w/2, -h/2);
    // the canvas takes its size and the grid slide arrangement. Sets
    // ForeignSVG in ReadDrops. False, with nothing added, when the SVG
    // cannot be drawn.
    bool ImportSVG(QIODevice& stream, const QString& fileName);

    TKRVCanvas* Canvas() const { return canvas_; }
    // The container that receives the top-level objects; null means the canvas.
    TKRVBase* ParentObject() const { return parentObject_; }
    void SetParentObject(TKRVBase* parent) { parentObject_ = parent; }
    TReadProps ReadProps() const { return readProps_; }
    void SetReadProps(TReadProps props) { readProps_ = props; }
    // What the document held and the last load did not read.
    TReadProps ReadDrops() const { return readDrops_; }
    // Keeps growing over the loads of this reader.
    const TNameConversionList& ObjectNameConversionList() const { return objectNameConversionList_; }
    // The name recorded during the current (or last) load for a stored
    // name, compared without regard to letter case; the stored name itself
    // when none was recorded.
    QString ConvertedName(const QString& storedName) const;
    // The name given to the Occurrence-th object (from 0) read with that
    // stored name in this load; with no such object: the stored name itself
    // for occurrence 0, an empty name otherwise.
    QString ConvertedName(const QString& storedName, int occurrence) const;
    // The version of the document being read: its root's "version", or 200
    // for an object list.
    int32_t Version() const { return version_; }
    // Why the last load failed; empty after a load that succeeded.
    QString ErrorString() const { return error_; }
    // The pixels that the pictures of one load may decode to, all together
    // (a picture's own limit is BitmapCodec::MaxPicturePixels). A picture
    // beyond it is reported and kept as its bytes, undrawn.
    static constexpr qint64 DefaultPixelBudget = 300'000'000;
    qint64 PixelBudget() const { return pixelBudget_; }
    void SetPixelBudget(qint64 pixels) { pixelBudget_ = pixels; }

    TKRVProgressEvent OnProgress;
    // One call per object element that failed to read, with the text
    // "Error while reading object: " followed by the element's id, two line
    // breaks and the reason. Reading goes on with the next element.
    std::function<void(TComponent* sender, const QString& message)> OnReadError;

    // --- used by the document and object XML readers ---------------------
    void AddReadDrop(TReadProp prop) { readDrops_ |= prop; }
    // Counts a slide element; answers how many were met before it in this load.
    int CountFrameRead() { return framesRead_++; }
    void AddNameConversion(const QString& storedName, const QString& givenName);
    // Raises the progress event when connected; answers whether to go on
    // (Continue starts as ContinueReading).
    bool DoProgress(int progress, bool continueReading = true);
    void ReportObjectError(const QString& id, const QString& reason);
    // Takes a picture of the declared size out of this load's pixel budget;
    // why it may not be decoded when it does not fit (or is too large by
    // itself), empty when it may. A picture whose header tells no size is
    // left to the decoder.
    QString ClaimPixels(const QSize& declaredSize);
    qint64 PixelBudgetLeft() const { return pixelBudget_ - pixelsClaimed_; }
    // The pictures of the objects being read, decoded ahead on worker
    // threads; null outside a load.
    TPictureDecodeQueue* PicturesAhead() const { return picturesAhead_; }

private:
    bool Load(QIODevice& stream, bool& sameView, int64_t& parentID, int64_t& objectID, float& parentScale,
              float& parentRotation, QPointF& parentOffset, std::vector<TKRVObject*>* resultList);

    int32_t version_ = 0;
    TKRVCanvas* canvas_ = nullptr;
    TNameConversionList objectNameConversionList_;
    qsizetype loadConversionStart_ = 0; // first line of the current load
    TKRVBase* parentObject_ = nullptr;
    TReadProps readProps_ = TReadProps(AllFrames | Animations | Background);
    TReadProps readDrops_;
    int framesRead_ = 0;
    qint64 pixelBudget_ = DefaultPixelBudget;
    qint64 pixelsClaimed_ = 0; // by the pictures of the current load
    TPictureDecodeQueue* picturesAhead_ = nullptr;
    QString error_;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TKRVReader::TReadProps)
