// Class data of pictures, cursors, SVG pictures and audio, and the loading
// of their container entries.
#include "files/CoveredPictures.h"
#include "files/DocumentXml.h"
#include "files/KRVWriter.h"
#include "files/ObjectXml.h"
#include "files/PictureDecodeQueue.h"
#include "files/ObjectXmlClasses.h"
#include "files/XmlHelpers.h"
#include "model/KRVAudio.h"
#include "model/KRVCursor.h"
#include "model/KRVCustomImage.h"
#include "model/KRVSvgImage.h"
#include "model/PictureHelpers.h"
#include "model/ValueHelpers.h"

#include <QBuffer>
#include <cmath>

namespace {

// Documents up to this version stored JPEG and GIF pictures as given; they
// are encoded again when read.
constexpr int32_t LastVersionWithRawPictures = 102;

// Each coordinate is compared with a tolerance of 0.0001, so a skew offset of 0.00005 left over
// from float arithmetic counts as no skew and WritePictureBlock writes no corner attributes for
// it.
bool IsZeroPoint(QPointF p) { return std::fabs(p.x()) <= 0.0001 && std::fabs(p.y()) <= 0.0001; }

// The index is the corner number given to GetSkewPoint and SetSkewPoint. Writing and reading share
// this table, so a changed order would move the skew of existing documents to other corners.
const char* const SkewNames[4] = {"skew-topleft", "skew-topright", "skew-bottomright", "skew-bottomleft"};

// The rectangle and the three values are written only when they carry something, since
// ReadImageEffect takes 0 for a missing value. The outline's width and color are written even when
// they are zero.
void WriteImageEffect(const TKRVImageEffect& fx, pugi::xml_node m)
{
    WriteKeyword(m, "kind", ImageEffectKindNames, int(fx.EffectKind));
    const QRect& r = fx.EffectBounds;
    // The text holds the four edges, not a position and a size: the edges 10, 20, 110 and 70 give
    // "rect(10,20,110,70)". An empty rectangle leaves the attribute out.
    if (WidthLTRB(r) > 0 && HeightLTRB(r) > 0)
        WriteText(m, "rect",
                  QStringLiteral("rect(%1,%2,%3,%4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom()));
    WriteKeyword(m, "shape", EffectShapeNames, int(fx.ShapeType));
    if (fx.Value1 != 0)
        WriteInteger(m, "value1", fx.Value1);
    if (fx.Value2 != 0)
        WriteInteger(m, "value2", fx.Value2);
    if (fx.Value3 != 0)
        WriteInteger(m, "value3", fx.Value3);
    WriteInteger(m, "outline-width", fx.OutlineWidth);
    WriteColor(m, "outline-color", fx.OutlineColor);
}

std::unique_ptr<TKRVImageEffect> ReadImageEffect(pugi::xml_node m)
{
    auto fx = std::make_unique<TKRVImageEffect>();
    // Kind and shape pass through the keyword tables as plain numbers in both directions, so the
    // enumerators and their name tables have to be changed together.
    fx->EffectKind = TKRVImageEffect::TEffectKind(ReadKeyword(m, "kind", ImageEffectKindNames));
    fx->EffectBounds = ParseRect(ReadText(m, "rect"));
    fx->ShapeType = TKRVImageEffect::TShapeType(ReadKeyword(m, "shape", EffectShapeNames));
    fx->Value1 = ReadInteger(m, "value1", 0);
    fx->Value2 = ReadInteger(m, "value2", 0);
    fx->Value3 = ReadInteger(m, "value3", 0);
    fx->OutlineWidth = ReadInteger(m, "outline-width", 0);
    fx->OutlineColor = ReadColor(m, "outline-color");
    return fx;
}

// The picture's bytes: its entry, or the "data" child when "src" is empty.
// The name is the entry's name (empty for embedded data).
std::optional<QByteArray> ReadObjectMedia(TKRVReader& reader, TZipReader& archive, pugi::xml_node e,
                                          bool reencodeOld, QString& name)
{
    // Name is filled before anything is read, so the caller can still use it when the entry turns
    // out to be missing.
    name = ReadText(e, "src");
    if (!name.isEmpty())
        return ReadPictureEntry(reader, archive, name, reencodeOld);
    return ReadEmbeddedData(e);
}

bool HasOldRasterExtension(const QString& name)
{
    const QString ext = BitmapCodec::ExtensionOf(name);
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("gif");
}

} // namespace

namespace {

// Both conditions must hold: "a.jpg" in a version 102 document is encoded again, the same name in
// version 103 is not, and neither is "a.png" in version 102.
bool NeedsReencoding(const TKRVReader& reader, const QString& name)
{
    return reader.Version() <= LastVersionWithRawPictures && HasOldRasterExtension(name);
}

// An older document's raster picture encoded again in the format of its
// name; the bytes as they are when they do not decode. Pure work.
QByteArray ReencodeOldPicture(const QByteArray& bytes, const QString& name)
{
    QImage picture;
    if (!BitmapCodec::Decode(bytes, picture))
        return bytes;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The name selects the format of the new bytes, so they still match the entry name under which
    // the picture is kept.
    SaveBitmapToStream(TBitmap(picture), buffer, name);
    return buffer.data();
}

// A choice by element name, made before any object exists. A kind left out here still loads,
// because ReadPictureBlock reads the bytes itself when the queue has nothing for its element.
bool IsPictureElement(pugi::xml_node e)
{
    return NameIs(e, "image") || NameIs(e, "cursor") || NameIs(e, "webframe");
}

// The pictures the object walk below ObjectsNode will meet, in its order:
// their bytes are read here (the container is read on this thread only)
// and their decoding starts on the queue's threads. The walk's rules are
// followed where they decide what is read (slides left out, the nesting
// limit); the pixel budget is followed on a copy, so that no more is decoded
// ahead than the walk may keep. The walk itself still decides, picture by
// picture, exactly as without this.
class TPictureLookahead {
public:
    TPictureLookahead(TKRVReader& reader, TZipReader& archive, TPictureDecodeQueue& queue)
        : reader_(reader), archive_(archive), queue_(queue), pixelsLeft_(reader.PixelBudgetLeft())
    {
    }

    // False once the rest is left to the walk (a container limit was met).
    bool Walk(pugi::xml_node objectsNode, int nesting)
    {
        for (pugi::xml_node e = objectsNode.first_child(); e; e = e.next_sibling()) {
            if (e.type() != pugi::node_element)
                continue;
            // The outermost list has nesting 0, so lists 0 to 127 are walked and list 128 is not.
            // Answering True ends this list only; the elements after its parent are still visited.
            if (nesting >= MaxObjectNesting)
                return true;
            if (NameIs(e, "frame")) {
                const bool noFrames = reader_.ReadProps() & TKRVReader::NoFrames;
                const bool allFrames = reader_.ReadProps() & TKRVReader::AllFrames;
                // The counter moves only when neither flag is set: the first frame compares 0 > 0
                // and is kept, the second 1 > 0 and is left out. Leaving a frame out also leaves
                // out its children.
                if (noFrames || (!allFrames && framesSeen_++ > 0))
                    continue;
            }
            // An element is queued before its children, so that the pixel budget is used up in the
            // order in which the objects are read.
            if (IsPictureElement(e) && !Queue(e))
                return false;
            // False passes up through every level of the recursion and ends the whole walk, not
            // just this branch.
            if (pugi::xml_node children = e.child("objects"); children && !Walk(children, nesting + 1))
                return false;
        }
        return true;
    }

private:
    bool Queue(pugi::xml_node e)
    {
        const QString name = ReadText(e, "src");
        std::optional<QByteArray> bytes;
        if (name.isEmpty()) {
            bytes = ReadEmbeddedData(e);
        } else {
            try {
                // The entry is read as stored, not through ReadPictureEntry, which would decode
                // and encode old pictures right here; that work belongs in the queued task.
                bytes = ReadImageEntry(archive_, name);
            } catch (const EDocumentRejected&) {
                // The walk meets the same limit at this picture.
                return false;
            }
        }
        // Nothing is queued for an element without bytes, and the walk goes on with the next one.
        if (!bytes)
            return true;
        // The size comes from the bytes before any decoding. Data without a valid size takes
        // nothing from the budget but is still queued for decoding.
        const QSize size = BitmapCodec::DeclaredSize(*bytes);
        if (size.isValid()) {
            // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than a 32-bit int
            // can hold.
            const qint64 pixels = qint64(size.width()) * size.height();
            if (!BitmapCodec::CheckDeclaredSize(size).isEmpty() || pixels > pixelsLeft_) {
                // Refused by the walk, which still needs the bytes.
                queue_.Add(e.internal_object(), [bytes = *bytes] {
                    TDecodedPicture result;
                    result.bytes = bytes;
                    return result;
                });
                return true;
            }
            // Only pictures that will be decoded are charged. With 10 million pixels left, one of
            // 12 million is refused and costs nothing, and a following one of 4 million still fits
            // and leaves 6 million.
            pixelsLeft_ -= pixels;
        }
        // Decided here and captured as a plain bool, so that the task does not touch the reader
        // from another thread.
        const bool reencode = !name.isEmpty() && NeedsReencoding(reader_, name);
        queue_.Add(e.internal_object(), [bytes = *bytes, name, reencode] {
            TDecodedPicture result;
            // The bytes encoded again replace the stored ones in the result, so the picture keeps
            // the same data that was decoded for it.
            result.bytes = reencode ? ReencodeOldPicture(bytes, name) : bytes;
            result.decoded = TKRVCustomImage::DecodeData(result.bytes, name);
            result.decodedAhead = true;
            return result;
        });
        return true;
    }

    TKRVReader& reader_;
    TZipReader& archive_;
    TPictureDecodeQueue& queue_;
    qint64 pixelsLeft_;
    // One count for the whole walk, not one per list, so a nested frame counts as well.
    int framesSeen_ = 0;
};

} // namespace

// A rejection raised while the container is read passes through to the caller. Encoding again
// happens on the calling thread, unlike for pictures that were queued ahead.
std::optional<QByteArray> ReadPictureEntry(TKRVReader& reader, TZipReader& archive, const QString& name,
                                           bool reencodeOld)
{
    if (name.isEmpty())
        return std::nullopt;
    std::optional<QByteArray> bytes = ReadImageEntry(archive, name);
    if (!bytes || !reencodeOld || !NeedsReencoding(reader, name))
        return bytes;
    return ReencodeOldPicture(*bytes, name);
}

void DecodePicturesAhead(TKRVReader& reader, TZipReader& archive, pugi::xml_node objectsNode,
                         TPictureDecodeQueue& queue)
{
    // The result is dropped on purpose: a walk that stopped early only means that ReadPictureBlock
    // reads the remaining pictures itself.
    TPictureLookahead(reader, archive, queue).Walk(objectsNode, 0);
}

std::optional<QByteArray> ReadEmbeddedData(pugi::xml_node e)
{
    pugi::xml_node data = e.child("data");
    if (!data)
        return std::nullopt;
    // An empty "data" child gives empty bytes rather than nothing, so callers still try to load
    // it. Qt's decoder skips characters outside the Base64 alphabet, so line breaks in the text do
    // no harm.
    return QByteArray::fromBase64(ElementText(data).toLatin1());
}

void WriteMediaSource(TKRVWriter& writer, pugi::xml_node e, const char* attribute, const QString& name,
                      const QByteArray& data)
{
    // The attribute gets the entry name the writer answers, not the name passed in, because that
    // is the name under which the bytes can be found again.
    const QString entry = writer.AddImageEntry(name, data);
    if (!entry.isEmpty())
        WriteText(e, attribute, entry);
}

void ReportLoadFailure(TKRVReader& reader, pugi::xml_node e, const QString& reason)
{
    reader.ReportObjectError(ReadText(e, "id"), reason);
}

void WritePictureBlock(TKRVWriter& writer, TKRVObject* o, pugi::xml_node e)
{
    auto* image = dynamic_cast<TKRVCustomImage*>(o);
    if (!image)
        return;
    const std::optional<QByteArray> covered
        = writer.CoverPicturesUnderRegions() ? CoveredPictureData(*image) : std::nullopt;
    // Covered bytes take the place of the original ones when there are any. A picture without data
    // passes empty bytes and so gets no "src".
    WriteMediaSource(writer, e, "src", image->ImageName(),
                     covered ? *covered : image->ImageData() ? *image->ImageData() : QByteArray());
    // A picture that is not drawn still has its bytes stored above, so it survives saving. What
    // follows applies to a drawn bitmap only, and ReadPictureBlock stops at the same condition.
    if (image->Bitmap().IsEmpty())
        return;
    const QRectF clip = image->ImageCliprect();
    if (!clip.isEmpty())
        WriteText(e, "cliprect",
                  QStringLiteral("rect(%1,%2,%3,%4)")
                      .arg(FloatToXML(float(clip.left())), FloatToXML(float(clip.top())),
                           FloatToXML(float(clip.right())), FloatToXML(float(clip.bottom()))));
    if (image->ImageBorderRadius() > 0)
        WriteInteger(e, "borderradius", image->ImageBorderRadius());
    if (!image->ImageClipShape().IsEmpty())
        WriteText(e, "clipshape", PathDataToSvg(image->ImageClipShape()));
    bool skewed = false;
    for (int i = 0; i < 4; ++i)
        skewed = skewed || !IsZeroPoint(image->GetSkewPoint(i));
    // All four corners are written or none: a single corner moved to (5,0) also brings out the
    // three zero ones.
    if (skewed)
        for (int i = 0; i < 4; ++i)
            WriteText(e, SkewNames[i], PointText(image->GetSkewPoint(i)));
    for (const auto& fx : image->ImageEffects())
        WriteImageEffect(*fx, e.append_child("imagemod"));
}

void ReadPictureBlock(TKRVReader& reader, TZipReader& archive, TKRVObject* o, pugi::xml_node e)
{
    auto* image = dynamic_cast<TKRVCustomImage*>(o);
    if (!image)
        return;
    QString name;
    // Decoded ahead on another thread (DecodePicturesAhead), or read here.
    std::optional<TDecodedPicture> ahead;
    if (TPictureDecodeQueue* queue = reader.PicturesAhead())
        ahead = queue->Take(e.internal_object());
    std::optional<QByteArray> bytes;
    if (ahead) {
        // The queue's result is used for its bytes only, so the name is read again for the
        // messages and the loaders.
        name = ReadText(e, "src");
        bytes = ahead->bytes;
    } else {
        bytes = ReadObjectMedia(reader, archive, e, true, name);
    }
    if (bytes) {
        // The header's size before any decode: a picture too large by itself
        // or beyond what this load may still decode keeps its bytes, undrawn.
        if (const QString refused = reader.ClaimPixels(BitmapCodec::DeclaredSize(*bytes)); !refused.isEmpty()) {
            // The bytes are kept with an empty bitmap, so WritePictureBlock can store them again
            // although nothing is drawn. The empty bitmap also ends this method below.
            image->AssignData(*bytes, name, TBitmap());
            ReportLoadFailure(reader, e, QStringLiteral("The picture \"%1\" is not drawn: %2").arg(name, refused));
        } else if (!(ahead && ahead->decodedAhead ? image->LoadDecoded(ahead->decoded) : image->LoadFromData(*bytes, name))) {
            // A picture decoded ahead only hands over its result; one that was queued without
            // decoding, or not queued, is decoded here. Either way a failure is reported and
            // reading of the document goes on.
            ReportLoadFailure(reader, e, image->LoadError());
        }
    }
    if (image->Bitmap().IsEmpty())
        return;
    image->SetImageCliprect(ClampRect(ParseRectF(ReadText(e, "cliprect"))));
    image->SetImageBorderRadius(ReadInteger(e, "borderradius", 0));
    const QString clipShape = ReadText(e, "clipshape");
    if (!clipShape.isEmpty()) {
        TPathData path;
        path.SetData(ZeroNans(clipShape));
        image->SetImageClipShape(&path);
    }
    // Effects are appended in document order, which is the order they were written in. The object
    // is expected to be new: reading twice into the same one would double them.
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && NameIs(c, "imagemod"))
            image->ImageEffects().push_back(ReadImageEffect(c));
    // The updates come after the attributes and the whole effect list are in place. The skew
    // points are set after these two and applied last.
    image->UpdateImageEffects(false);
    image->UpdateCliprect(false);
    for (int i = 0; i < 4; ++i)
        image->SetSkewPoint(i, ClampPoint(ParsePoint(ReadText(e, SkewNames[i]))));
    image->UpdateSkewPoints(false);
}

void WriteCursorBlock(TKRVObject* o, pugi::xml_node e)
{
    if (auto* cursor = dynamic_cast<TKRVCursor*>(o)) {
        WriteNumber(e, "hot-x", float(cursor->Hotspot().x()));
        WriteNumber(e, "hot-y", float(cursor->Hotspot().y()));
    }
}

void ReadCursorBlock(TKRVObject* o, pugi::xml_node e)
{
    if (auto* cursor = dynamic_cast<TKRVCursor*>(o))
        cursor->SetHotspot(QPointF(ReadCoordinate(e, "hot-x", 0), ReadCoordinate(e, "hot-y", 0)));
}

void WriteSvgBlock(TKRVWriter& writer, TKRVObject* o, pugi::xml_node e)
{
    if (auto* svg = dynamic_cast<TKRVSvgImage*>(o))
        WriteMediaSource(writer, e, "src", svg->ImageName(), svg->Source());
}

void ReadSvgBlock(TKRVReader& reader, TZipReader& archive, TKRVObject* o, pugi::xml_node e)
{
    auto* svg = dynamic_cast<TKRVSvgImage*>(o);
    if (!svg)
        return;
    QString name;
    // SVG data is never encoded again and does not go through the queue. A failed load is
    // reported, while missing bytes are passed over silently.
    if (std::optional<QByteArray> bytes = ReadObjectMedia(reader, archive, e, false, name))
        if (!svg->LoadFromData(*bytes, name))
            ReportLoadFailure(reader, e, svg->LoadError());
}

void WriteAudioBlock(TKRVWriter& writer, TKRVObject* o, pugi::xml_node e)
{
    auto* audio = dynamic_cast<TKRVAudio*>(o);
    if (!audio)
        return;
    // The duration is written even when it is 0; the other settings only when they differ from
    // what ReadAudioBlock assumes for a missing attribute: False, False and 0.
    WriteNumber(e, "duration", audio->Duration());
    if (audio->ShowControls())
        WriteBool(e, "controls", true);
    if (audio->PauseSounds())
        WriteBool(e, "pausesounds", true);
    if (audio->Ducking() > 0)
        WriteInteger(e, "ducking", audio->Ducking());
    WriteMediaSource(writer, e, "src", audio->SourceName(), audio->Source());
}

void ReadAudioBlock(TKRVReader& reader, TZipReader& archive, TKRVObject* o, pugi::xml_node e)
{
    auto* audio = dynamic_cast<TKRVAudio*>(o);
    if (!audio)
        return;
    const QString name = ReadText(e, "src");
    std::optional<QByteArray> bytes = ReadPictureEntry(reader, archive, name, false);
    if (!bytes)
        return;
    // Only loading is guarded: a sound that fails to load is reported and its settings are still
    // read below. The entry was read before the try, so a rejected document is not mistaken for a
    // bad sound.
    try {
        audio->LoadFromData(*bytes, name);
    } catch (const std::exception& ex) {
        ReportLoadFailure(reader, e, QString::fromUtf8(ex.what()));
    }
    audio->SetDuration(ReadNumber(e, "duration", 0));
    audio->SetShowControls(ReadBool(e, "controls", false));
    audio->SetPauseSounds(ReadBool(e, "pausesounds", false));
    audio->SetDucking(ReadInteger(e, "ducking", 0));
}
