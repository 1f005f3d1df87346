/*
 * Fills a canvas from a zip container holding an XML document, or adds the objects of such a
 * container to an existing parent. The short LoadFromStream passes no result list, which selects
 * the whole-document form; the long one resets the state of the previous load, turns exceptions
 * into an error text and leaves the work to Load. While Load runs, the object readers call back
 * into this component to report progress, record name conversions, claim pixels and reach the
 * queue of pictures decoded ahead.
 */
#include "files/KRVReader.h"

#include "files/DocumentXml.h"
#include "files/ObjectXml.h"
#include "files/ObjectXmlClasses.h"
#include "files/PictureDecodeQueue.h"
#include "files/ZipReader.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "platform/BitmapCodec.h"

#include <QRandomGenerator>
#include <QSet>
#include <memory>

namespace {

const char* const DocumentEntry = "image.xml";
// The version an object list is read as (its root's "version" is not read).
constexpr int32_t ObjectListVersion = 200;

} // namespace

// The random base is drawn on the first call with a component and then kept, so identities stay
// comparable within one process. Both parts are at most 2^62 - 1, which makes the largest sum 2^63
// - 2, still inside int64_t.
int64_t RuntimeIdentity(const TComponent* component)
{
    if (!component)
        return 0;
    // Below 2^62, so that base plus counter stays a positive 64-bit number.
    static const int64_t base = int64_t(QRandomGenerator::system()->generate64() >> 2);
    // The component's serial, not its address: a component made later at the
    // same address must not pass for the one that wrote the data.
    return base + int64_t(component->Serial() & ((uint64_t(1) << 62) - 1));
}

// The base class is initialised first, so RequireCanvasOwner has already turned away a wrong owner
// when the static_cast relies on the type.
TKRVReader::TKRVReader(TComponent* owner, TKRVProgressEvent onProgress)
    : TComponent(RequireCanvasOwner(owner, "TKRVReader"))
    , OnProgress(std::move(onProgress))
    , canvas_(static_cast<TKRVCanvas*>(owner))
{
}

TKRVReader::~TKRVReader() = default;

QString TKRVReader::ConvertedName(const QString& storedName) const { return ConvertedName(storedName, 0); }

QString TKRVReader::ConvertedName(const QString& storedName, int occurrence) const
{
    int seen = 0;
    // The search starts at the first line of the current load, so equal names of earlier loads are
    // passed over. The counter moves only on a match: with "Box" recorded twice, occurrence 1
    // skips the first line and answers the second, while occurrence 2 finds none and gives an
    // empty name.
    for (qsizetype i = loadConversionStart_; i < objectNameConversionList_.size(); ++i)
        if (objectNameConversionList_[i].first.compare(storedName, Qt::CaseInsensitive) == 0 && seen++ == occurrence)
            return objectNameConversionList_[i].second;
    return seen == 0 && occurrence == 0 ? storedName : QString();
}

void TKRVReader::AddNameConversion(const QString& storedName, const QString& givenName)
{
    objectNameConversionList_.append({storedName, givenName});
}

// The handler gets the local flag by reference, so what it writes there is the answer; without a
// handler the argument comes back unchanged.
bool TKRVReader::DoProgress(int progress, bool continueReading)
{
    if (OnProgress)
        OnProgress(this, progress, continueReading);
    return continueReading;
}

void TKRVReader::ReportObjectError(const QString& id, const QString& reason)
{
    if (OnReadError)
        OnReadError(this, QStringLiteral("Error while reading object: %1\r\n\r\n%2").arg(id, reason));
}

QString TKRVReader::ClaimPixels(const QSize& declaredSize)
{
    // A size that is not valid claims nothing, so the budget does not count such a picture.
    if (!declaredSize.isValid())
        return QString();
    if (QString tooLarge = BitmapCodec::CheckDeclaredSize(declaredSize); !tooLarge.isEmpty())
        return tooLarge;
    // Widened before multiplying, because the product of two int values could overflow.
    const qint64 pixels = qint64(declaredSize.width()) * declaredSize.height();
    // Reaching the budget exactly is allowed. A refused picture claims nothing, so a smaller one
    // after it may still fit: with 10,000,000 pixels left, 4000 x 3000 is refused and 3000 x 2000
    // then passes.
    if (pixelsClaimed_ + pixels > pixelBudget_)
        return QStringLiteral("The pictures of the document are too large together: this one (%1 x %2 pixels) is not "
                              "drawn")
            .arg(declaredSize.width())
            .arg(declaredSize.height());
    pixelsClaimed_ += pixels;
    return QString();
}

bool TKRVReader::LoadFromStream(QIODevice& stream)
{
    error_.clear();
    if (!DoProgress(0)) {
        error_ = QStringLiteral("Reading was stopped");
        return false;
    }
    bool sameView = false;
    int64_t parentID = 0, objectID = 0;
    float parentScale = 1, parentRotation = 0;
    QPointF parentOffset;
    // The null result list selects the document form; the locals only receive values that this
    // form does not hand on.
    return LoadFromStream(stream, sameView, parentID, objectID, parentScale, parentRotation, parentOffset, nullptr);
}

bool TKRVReader::LoadFromStream(QIODevice& stream, bool& sameView, int64_t& parentID, int64_t& objectID,
                                float& parentScale, float& parentRotation, QPointF& parentOffset,
                                std::vector<TKRVObject*>* resultList)
{
    sameView = false;
    parentID = 0;
    objectID = 0;
    parentScale = 1;
    parentOffset = QPointF(0, 0);
    readDrops_ = {};
    framesRead_ = 0;
    pixelsClaimed_ = 0;
    error_.clear();
    // Older conversion lines stay in the list; moving the start to its end hides them from
    // ConvertedName.
    loadConversionStart_ = objectNameConversionList_.size();
    bool result = false;
    try {
        result = Load(stream, sameView, parentID, objectID, parentScale, parentRotation, parentOffset, resultList);
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
        result = false;
    } catch (...) {
        error_ = QStringLiteral("Unknown error while reading the document");
        result = false;
    }
    // The answer is ignored here: a stop requested at 100 comes too late to change the result.
    if (result)
        DoProgress(100);
    return result;
}

bool TKRVReader::Load(QIODevice& stream, bool& sameView, int64_t& parentID, int64_t& objectID, float& parentScale,
                      float& parentRotation, QPointF& parentOffset, std::vector<TKRVObject*>* resultList)
{
    // Everything that can refuse the data comes before the canvas changes.
    TZipReader archive;
    if (!archive.Open(&stream)) {
        error_ = archive.ErrorString();
        return false;
    }
    if (!archive.Contains(QLatin1String(DocumentEntry))) {
        error_ = QStringLiteral("The file is no document: it holds no \"image.xml\"");
        return false;
    }
    pugi::xml_document doc;
    {
        const TZipExtract xml = archive.Extract(QLatin1String(DocumentEntry));
        if (!xml.Ok()) {
            error_ = xml.Error;
            return false;
        }
        if (!ParseXml(doc, xml.Data, &error_))
            return false;
    }
    const pugi::xml_node root = doc.document_element();
    if (!NameIs(root, "canvas")) {
        error_ = QStringLiteral("The file is no document: its XML root is \"%1\"").arg(NodeName(root));
        return false;
    }

    // From here on the canvas is changed, and a later failure or stop does not bring back its
    // former content.
    const bool documentForm = resultList == nullptr;
    if (documentForm) {
        canvas_->Clear();
        // Existing templates are removed only when the document brings a templates element of its
        // own.
        if (root.child("templates"))
            RemoveTemplates(*canvas_);
        version_ = ReadInteger(root, "version", 200);
        ReadRootAttributes(*this, archive, root);
        ReadConfig(*this, root);
    } else {
        version_ = ObjectListVersion;
    }

    if (!parentObject_)
        parentObject_ = canvas_;
    // Taken before anything is read, so that the new children can be told from the old ones
    // afterwards.
    const std::vector<TKRVObject*> oldChildren = ObjectChildren(*parentObject_);
    bool result = DoProgress(10);
    if (result) {
        const pugi::xml_node objects = root.child("objects");
        // The pictures are decoded on worker threads while the objects are
        // read; the queue waits for its jobs when it goes.
        TPictureDecodeQueue queue;
        picturesAhead_ = &queue;
        // Serves as a scope guard: its deleter resets the pointer and does not delete the reader.
        // Being declared after the queue it is destroyed first, also on an exception, so
        // picturesAhead_ never points to a destroyed queue.
        const std::unique_ptr<TKRVReader, void (*)(TKRVReader*)> clearQueue(
            this, [](TKRVReader* reader) { reader->picturesAhead_ = nullptr; });
        DecodePicturesAhead(*this, archive, objects, queue);
        result = ReadObjects(*this, archive, objects, parentObject_);
        if (!objects)
            error_ = QStringLiteral("The document holds no objects");
        // Runs even when ReadObjects answered false, since objects may have been added before it
        // stopped.
        canvas_->DoCalcSize();
        if (result)
            result = ReadTemplates(*this, archive, root);
        if (result && parentObject_ != canvas_->Templates())
            ReadFrames(*this, root);
    }
    // A false result without a reason is taken as a stop asked for through the progress event.
    if (!result && error_.isEmpty())
        error_ = QStringLiteral("Reading was stopped");

    if (!documentForm) {
        // A missing canvasid reads as 0, which no canvas has as its identity, so such data counts
        // as foreign.
        sameView = ReadInteger64(root, "canvasid", 0) == RuntimeIdentity(canvas_);
        parentID = ReadInteger64(root, "parentid", 0);
        objectID = ReadInteger64(root, "objectid", 0);
        parentScale = ReadNumber(root, "parentscale", 1);
        parentRotation = ReadNumber(root, "parentrotation", 0);
        parentOffset = QPointF(ReadNumber(root, "parentx", 0), ReadNumber(root, "parenty", 0));
        const QSet<TKRVObject*> old(oldChildren.begin(), oldChildren.end());
        // Walking the parent's current children keeps their order. This also happens after a
        // stopped read, so the caller still learns which objects were added; entries already in
        // the result list stay.
        for (TKRVObject* o : ObjectChildren(*parentObject_))
            if (!old.contains(o))
                resultList->push_back(o);
    }
    return result;
}
