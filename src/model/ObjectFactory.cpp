// Creating document objects by class name: the one list of the document
// classes.
#include "model/KRVAudio.h"
#include "model/KRVCanvas.h"
#include "model/KRVCurvedText.h"
#include "model/KRVCursor.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVLink.h"
#include "model/KRVMarker.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTable.h"
#include "model/KRVText.h"
#include "model/KRVWebFrame.h"
#include "model/KRVObject.h"

namespace {
using Creator = TKRVObject* (*)(TKRVCanvas*);

// Gives the constructors of the document classes one common function type, since the address of a
// constructor cannot be taken and kClasses needs plain pointers. A class put in the table must
// derive from TKRVObject and take a canvas pointer, or its row does not compile.
template <class T> TKRVObject* Make(TKRVCanvas* c) { return new T(c); }

struct ClassEntry {
    const char* name;
    Creator create;
};

// In the order in which names are matched.
const ClassEntry kClasses[] = {
    {"TKRVFrame", &Make<TKRVFrame>},
    {"TKRVGroup", &Make<TKRVGroup>},
    {"TKRVLink", &Make<TKRVLink>},
    {"TKRVShape", &Make<TKRVShape>},
    {"TKRVCalloutShape", &Make<TKRVCalloutShape>},
    {"TKRVStepCallout", &Make<TKRVStepCallout>},
    {"TKRVSpotlight", &Make<TKRVSpotlight>},
    {"TKRVMarker", &Make<TKRVMarker>},
    {"TKRVMarkerLine", &Make<TKRVMarkerLine>},
    {"TKRVLine", &Make<TKRVLine>},
    {"TKRVText", &Make<TKRVText>},
    {"TKRVCurvedText", &Make<TKRVCurvedText>},
    {"TKRVTable", &Make<TKRVTable>},
    {"TKRVImage", &Make<TKRVImage>},
    {"TKRVCursor", &Make<TKRVCursor>},
    {"TKRVSvgImage", &Make<TKRVSvgImage>},
    {"TKRVAudio", &Make<TKRVAudio>},
    {"TKRVWebFrame", &Make<TKRVWebFrame>},
};
} // namespace

// Goes down kClasses and compares whole names, letter case ignored: "tkrvmarkerline" passes the
// TKRVMarker row, which matches only its beginning, and is made by the TKRVMarkerLine row.
TKRVObject* TKRVObject::CreateObjectFromClassname(const QString& className, TKRVCanvas* parentCanvas)
{
    for (const ClassEntry& e : kClasses)
        if (className.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return e.create(parentCanvas);
    // An unknown or empty name ends here, so a caller has to test the result before using it.
    return nullptr;
}
