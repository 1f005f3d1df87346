#pragma once
// The document writer component: writes one canvas as a document container
// (the whole document with previews) or a chosen list of objects as an
// object-list container, and renders slides or objects into picture files.
#include "files/ImageEntryRegistry.h"
#include "files/KRVReader.h"
#include "platform/Component.h"

#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;
class TKRVCanvas;
class TKRVObject;

class TKRVWriter : public TComponent {
public:
    // The owner must be the canvas to write; any other owner raises
    // EInvalidOperation ("Instance of "TKRVWriter" not created").
    explicit TKRVWriter(TComponent* owner);
    ~TKRVWriter() override;
    QString ClassName() const override { return QStringLiteral("TKRVWriter"); }

    // Writes the container at the stream's position. Without a list: the
    // whole document with its previews. With a list: those objects (and the
    // slides among them) without previews, the root telling which canvas and
    // parent they came from; an empty list writes nothing and answers False.
    // False also when a picture entry could not be added (the rest is
    // written), when a preview could not be added (nothing is written) or
    // the archive could not be finished; ErrorString tells why.
    // Other failures (a picture that cannot be rendered) raise.
    bool SaveToStream(QIODevice& stream, const std::vector<TKRVObject*>* objectList = nullptr);
    // Writes the whole document to the file through a temporary file beside
    // it, which replaces the file only once everything was written; an
    // existing file stays as it was on any failure. Never raises.
    bool SaveToFile(const QString& fileName);
    // Renders slide FrameIndex (the whole canvas for an index that names no
    // slide) into the stream, in the format of FileName's extension. False
    // when anything failed; never raises.
    bool SaveToBitmap(QIODevice& stream, const QString& fileName, int frameIndex);
    // Renders the listed objects into one PNG picture; FileName is not used.
    bool SaveToBitmap(QIODevice& stream, const QString& fileName, const std::vector<TKRVObject*>& objectList);

    // Registers a picture or medium of this save under the name it is known
    // by and answers the entry name (under "images/") to write into the XML:
    // identical bytes under one name share an entry, other bytes get a
    // numbered name (shot.png, shot2.png, ...). Empty data registers nothing
    // and answers an empty name: an object without its picture writes no
    // "src". Every save starts with no entries.
    QString AddImageEntry(const QString& name, const QByteArray& data);
    const TImageEntryRegistry& ImageEntries() const { return imageEntries_; }

    TKRVCanvas* Canvas() const { return canvas_; }
    QString ScriptSource() const { return scriptSource_; }
    void SetScriptSource(const QString& v) { scriptSource_ = v; }
    bool DoInternalExport() const { return doInternalExport_; }
    void SetDoInternalExport(bool v) { doInternalExport_ = v; }
    // Whether a whole document gets its slide previews (on by default). The
    // undo log's copies of a document are read back only by this program,
    // which never looks at them: it saves the rendering.
    bool WritePreviews() const { return writePreviews_; }
    void SetWritePreviews(bool v) { writePreviews_ = v; }
    // For a document that leaves the program (the share paste format):
    // pictures and picture fills are written with the blur and pixelate
    // regions that cover them burnt in (CoveredPictures.h). Off by default:
    // the document file keeps its pictures as they are.
    bool CoverPicturesUnderRegions() const { return coverPicturesUnderRegions_; }
    void SetCoverPicturesUnderRegions(bool v) { coverPicturesUnderRegions_ = v; }
    QString ErrorString() const { return error_; }
    // What the last save left out while it still succeeded (data attributes
    // whose names XML cannot hold, ...), one line each; empty when it left
    // out nothing.
    const QStringList& Report() const { return report_; }
    void AddReport(const QString& line) { report_.append(line); }

    // Kept for the exporters that share this component; saving a container
    // does not raise it.
    TKRVProgressEvent OnProgress;

private:
    TKRVCanvas* canvas_ = nullptr;
    QString scriptSource_;
    TImageEntryRegistry imageEntries_;
    bool doInternalExport_ = false;
    bool writePreviews_ = true;
    bool coverPicturesUnderRegions_ = false;
    QString error_;
    QStringList report_;
};
