// The fuzz entry point of the object snapshot reader (undo records and the
// picture editor's effect clipboard read it). libFuzzer calls it with mutated
// inputs (make fuzz builds it as fuzz_snapshot_reader); the files tests replay
// the committed corpus through the same function (tests/files/SnapshotTest.cpp).
//
// The input is one snapshot record. It is applied to an object of every kind
// on a slide beside a group, so that parent names resolve, and it is read as
// a picture-effect list.
//
// What is checked besides "no crash, no leak, no undefined behaviour": an
// object that took the record whole gives a snapshot of its own that reads
// back onto it.
#include "files/ObjectSnapshot.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVObject.h"

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

const char* const kKinds[] = {
    "TKRVGroup",     "TKRVLink",   "TKRVShape",      "TKRVCalloutShape", "TKRVStepCallout", "TKRVSpotlight",
    "TKRVMarker",    "TKRVMarkerLine", "TKRVLine",   "TKRVText",         "TKRVCurvedText",  "TKRVTable",
    "TKRVImage",     "TKRVCursor", "TKRVSvgImage",   "TKRVAudio",        "TKRVWebFrame",
};

// Applies bytes to the object; True when it took the record whole.
bool Apply(TKRVObject* object, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        ReadObjectSnapshot(buffer, object);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int SnapshotReaderFuzzOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        TKRVCanvas canvas;
        canvas.SetSize(640, 480);
        auto* slide = new TKRVFrame(&canvas);
        slide->SetParent(&canvas);
        slide->SetIsFrame(true);
        slide->SetBoundsRect(QRectF(0, 0, 640, 480));
        for (const char* kind : kKinds) {
            TKRVObject* object = TKRVObject::CreateObjectFromClassname(QLatin1String(kind), &canvas);
            object->SetParent(slide);
            object->SetBoundsRect(QRectF(10, 20, 200, 100));
            if (!Apply(object, input))
                continue;
            QByteArray again;
            AppendObjectSnapshot(again, object, pAll);
            if (!Apply(object, again)) {
                std::fprintf(stderr, "snapshot reader fuzz: a %s that took a record refused its own snapshot\n", kind);
                std::abort();
            }
        }
    }
    {
        QByteArray bytes = input;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TKRVImageEffectList effects;
        int32_t tag = 0;
        try {
            ReadImageEffects(buffer, effects, tag);
        } catch (const std::exception&) {
        }
    }
    return 0;
}

#ifdef PICTOVA_LIBFUZZER_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return SnapshotReaderFuzzOneInput(data, size);
}
#endif
