/*
 * Turns a canvas, or a chosen list of its objects, into a zip container, and passes rendering
 * requests on to the canvas. SaveToStream builds the XML first; while objects are written they
 * register their pictures through AddImageEntry, so the picture entries can be added only
 * afterwards. Previews go in between, and the target stream is touched only at the very end.
 * SaveToFile wraps the same path for a file on disk. The entries, the report and the error text
 * are state of the writer and start anew with each SaveToStream, so one writer cannot run two
 * saves at once.
 */
#include "files/KRVWriter.h"

#include "files/DocumentXml.h"
#include "files/ObjectXml.h"
#include "files/SafeFileWriter.h"
#include "files/ZipEntryNames.h"
#include "files/ZipWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>

namespace {

using TMethod = TZipWriter::TMethod;

// The identities and the parent's geometry that let a paste place the
// objects as they were.
void WriteObjectListRoot(const TKRVCanvas& canvas, const TKRVObject& first, pugi::xml_node root)
{
    // The first object's parent speaks for the whole list. An object without such a parent gets no
    // parentid and the neutral values: scale 1, position 0, rotation 0.
    WriteInteger(root, "canvasid", RuntimeIdentity(&canvas));
    const auto* parent = dynamic_cast<const TKRVObject*>(first.Parent());
    float scale = 1, x = 0, y = 0, rotation = 0;
    if (parent) {
        WriteInteger(root, "parentid", RuntimeIdentity(parent));
        scale = parent->TotalScale();
        const QPointF center = parent->TotalCenterpoint();
        // The corner of the parent before rotation, worked back from its centre. With the centre
        // at (100, 50), a size of 40 by 20 and scale 2, it is (60, 30). The rotation is written
        // separately.
        x = float(center.x() - parent->Width() / 2.0 * scale);
        y = float(center.y() - parent->Height() / 2.0 * scale);
        rotation = parent->TotalRotationAngle();
    }
    WriteNumber(root, "parentscale", scale);
    WriteNumber(root, "parentx", x);
    WriteNumber(root, "parenty", y);
    WriteNumber(root, "parentrotation", rotation);
    WriteInteger(root, "objectid", RuntimeIdentity(&first));
}

// Slide Index at its own size, or the whole canvas at the canvas size when
// the index names no slide: the render of FetchPreviewImage, written with
// the fast PNG writer.
QByteArray RenderPreview(TKRVCanvas& canvas, int index)
{
    // The index must not be negative, as only the upper end is tested here. On a canvas without
    // slides, index 0 renders the canvas itself, passed on as -1.
    const bool slide = index < int(canvas.Frames().size());
    const TControl& source = slide ? static_cast<const TControl&>(*canvas.Frames()[size_t(index)]) : canvas;
    const TBitmap picture = canvas.RenderFrameBitmap(slide ? index : -1, RoundEven(source.Width()),
                                                     RoundEven(source.Height()), QStringLiteral("preview.png"));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    BitmapCodec::EncodePngFast(picture.Image(), stream);
    return stream.data();
}

QString PreviewName(int slide)
{
    // The first slide has no number and the second is "preview2.png", so the number in a name is
    // the slide's place counted from 1.
    return slide == 0 ? QStringLiteral("preview.png") : QStringLiteral("preview%1.png").arg(slide + 1);
}

} // namespace

// RequireCanvasOwner raises for a wrong owner while the base class is being initialised, so the
// static_cast after it is reached only with a canvas.
TKRVWriter::TKRVWriter(TComponent* owner)
    : TComponent(RequireCanvasOwner(owner, "TKRVWriter"))
    , canvas_(static_cast<TKRVCanvas*>(owner))
{
}

TKRVWriter::~TKRVWriter() = default;

QString TKRVWriter::AddImageEntry(const QString& name, const QByteArray& data)
{
    return data.isEmpty() ? QString() : imageEntries_.Add(name, data);
}

bool TKRVWriter::SaveToStream(QIODevice& stream, const std::vector<TKRVObject*>* objectList)
{
    error_.clear();
    report_.clear();
    // The pictures of an earlier save must not reach this one.
    imageEntries_.Clear();
    // Tested before any output, and also what makes the call of front() below valid.
    if (objectList && objectList->empty()) {
        error_ = QStringLiteral("There are no objects to write");
        return false;
    }

    TZipWriter zip;
    {
        // The inner block frees the XML tree before the previews are rendered, so the two do not
        // take up memory together.
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("canvas");
        WriteInteger(root, "version", 200);
        if (objectList) {
            WriteObjectListRoot(*canvas_, *objectList->front(), root);
            pugi::xml_node objects = root.append_child("objects");
            for (TKRVObject* o : *objectList)
                WriteObject(*this, o, objects);
        } else {
            WriteRootAttributes(*this, root);
            WriteConfig(*this, root);
            WriteDocumentObjects(*this, root);
        }
        WriteFrames(*canvas_, root, objectList);
        if (!zip.AddEntry(QStringLiteral("image.xml"), SerializeXml(doc), TMethod::Deflated)) {
            error_ = zip.ErrorString();
            return false;
        }
    }

    if (!objectList && writePreviews_) {
        // Slide 1 (the whole canvas without slides), then one per further slide.
        const int previews = std::max<int>(1, int(canvas_->Frames().size()));
        for (int i = 0; i < previews; ++i)
            if (!zip.AddEntry(PreviewName(i), RenderPreview(*canvas_, i), TMethod::DeflatedFast)) {
                error_ = zip.ErrorString();
                return false;
            }
    }

    bool result = true;
    // A picture that cannot be added does not stop the loop: the others and the archive are still
    // written and the answer is false. The pictures are stored without compression.
    for (const TImageEntryRegistry::TEntry& entry : imageEntries_.Entries()) {
        if (!zip.AddEntry(ImageEntryName(entry.Name), entry.Data, TMethod::Stored)) {
            error_ = zip.ErrorString();
            result = false;
        }
    }
    if (!zip.WriteTo(stream)) {
        error_ = zip.ErrorString();
        return false;
    }
    return result;
}

bool TKRVWriter::SaveToFile(const QString& fileName)
{
    // SaveToStream can raise while it renders or writes objects; both handlers turn that into an
    // error text and false.
    try {
        QString error;
        const bool ok = WriteFileSafely(
            fileName, [this](QIODevice& file) { return SaveToStream(file); }, &error);
        if (!ok && error_.isEmpty())
            error_ = error;
        return ok;
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
    } catch (...) {
        error_ = QStringLiteral("Unknown error while writing the document");
    }
    return false;
}

bool TKRVWriter::SaveToBitmap(QIODevice& stream, const QString& fileName, int frameIndex)
{
    error_.clear();
    try {
        return canvas_->FetchPreviewImage(frameIndex, stream, fileName);
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
    } catch (...) {
        error_ = QStringLiteral("Unknown error while rendering");
    }
    return false;
}

bool TKRVWriter::SaveToBitmap(QIODevice& stream, const QString&, const std::vector<TKRVObject*>& objectList)
{
    error_.clear();
    try {
        // The picture is rendered at the canvas size in whole pixels. The fixed name takes the
        // place of the unused parameter and asks for PNG.
        return canvas_->FetchSelectedObjects(RoundEven(canvas_->Width()), RoundEven(canvas_->Height()), objectList,
                                             stream, false, QStringLiteral("dummy.png"));
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
    } catch (...) {
        error_ = QStringLiteral("Unknown error while rendering");
    }
    return false;
}
