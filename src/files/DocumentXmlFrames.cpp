// The object lists of the document level ("objects", "templates") and the
// slide list ("frames") of "image.xml".
#include "files/DocumentXml.h"
#include "files/KRVWriter.h"
#include "files/ObjectXml.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

bool IsOnCanvas(const TKRVObject* object, const TKRVCanvas* canvas)
{
    for (const TFmxObject* p = object->Parent(); p; p = p->Parent())
        if (p == canvas)
            return true;
    return false;
}

// Puts the object into a new slide that takes its place, size, scale and
// turn among its siblings; answers the slide.
TKRVFrame* WrapInFrame(TKRVCanvas& canvas, TKRVObject* object)
{
    auto* frame = new TKRVFrame(&canvas);
    frame->SetParent(object->Parent());
    frame->SetPosition(object->Position());
    frame->SetSize(object->Width(), object->Height());
    frame->SetScale(object->Scale());
    frame->SetRotationAngle(object->RotationAngle());
    frame->SetIndex(object->Index());
    object->SetParent(frame);
    object->SetPosition(QPointF(0, 0));
    object->SetRotationAngle(0);
    object->SetScale(QPointF(1, 1));
    return frame;
}

} // namespace

void WriteDocumentObjects(TKRVWriter& writer, pugi::xml_node root)
{
    TKRVCanvas& canvas = *writer.Canvas();
    pugi::xml_node objects = root.append_child("objects");
    for (TKRVObject* o : ObjectChildren(canvas))
        WriteObject(writer, o, objects);
    pugi::xml_node templates = root.append_child("templates");
    for (TKRVObject* o : ObjectChildren(*canvas.Templates()))
        WriteObject(writer, o, templates);
}

void RemoveTemplates(TKRVCanvas& canvas)
{
    const std::vector<TKRVObject*> old = ObjectChildren(*canvas.Templates());
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        delete *it;
}

bool ReadTemplates(TKRVReader& reader, TZipReader& archive, pugi::xml_node root)
{
    const pugi::xml_node templates = root.child("templates");
    return !templates || ReadObjects(reader, archive, templates, reader.Canvas()->Templates());
}

void WriteFrames(const TKRVCanvas& canvas, pugi::xml_node root, const std::vector<TKRVObject*>* objectList)
{
    pugi::xml_node frames = root.append_child("frames");
    int index = 0;
    for (TKRVObject* slide : canvas.Frames()) {
        if (objectList && std::find(objectList->begin(), objectList->end(), slide) == objectList->end())
            continue;
        pugi::xml_node f = frames.append_child("frame");
        WriteText(f, "id", slide->Name());
        WriteInteger(f, "index", index++);
    }
}

void ReadFrames(TKRVReader& reader, pugi::xml_node root)
{
    const pugi::xml_node frames = root.child("frames");
    if (!frames || (reader.ReadProps() & TKRVReader::NoFrames))
        return;
    TKRVCanvas& canvas = *reader.Canvas();
    QSet<TKRVObject*> done;
    // Several objects may have been stored under one id (renamed on
    // reading): the i-th entry naming an id is the i-th object read with it.
    QHash<QString, int> occurrences;
    for (pugi::xml_node f = frames.first_child(); f; f = f.next_sibling()) {
        if (f.type() != pugi::node_element)
            continue;
        const QString id = ReadText(f, "id");
        const QString name = reader.ConvertedName(id, occurrences[id.toCaseFolded()]++);
        auto* object = name.isEmpty() ? nullptr : dynamic_cast<TKRVObject*>(canvas.FindComponent(name));
        // Templates and objects already handled are never made slides here.
        if (object && !done.contains(object) && IsOnCanvas(object, &canvas)) {
            done.insert(object);
            if (!dynamic_cast<TKRVFrame*>(object))
                object = WrapInFrame(canvas, object);
            canvas.AddFrame(object);
            object->SetIsFrame(true);
        }
        if (!(reader.ReadProps() & TKRVReader::AllFrames))
            break;
    }
}
