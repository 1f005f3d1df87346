/*
 * Walks a tree of canvas objects and writes nested SVG groups, one level of indentation for each.
 * The overridden body writer builds the link, transform, style and class strings first, writes the
 * opening tag, then returns to itself through WriteChildren. Scripts are not written here but
 * recorded in the parts object shared by the whole walk. The toggle map in those parts has to be
 * filled before the body is written, because the calls are looked up there by object name.
 */
#pragma once
// An exporter whose body writer is small and predictable, for tests of the
// frame, the toggle scripts and the animation rules: each object becomes a
// group with its id, class, transform, toggle attributes and animation
// properties around one rectangle of its fill colour (red for objects that
// have none). The protected writing helpers are opened for the tests.
#include "files/KRVExporter.h"
#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/KRVCustomShape.h"
#include "model/KRVFrame.h"
#include "model/ValueHelpers.h"

#include <QIODevice>

class TSvgTestExporter : public TKRVExporter {
public:
    using TKRVExporter::TKRVExporter;
    using TKRVExporter::IndentLess;
    using TKRVExporter::IndentMore;
    using TKRVExporter::WriteLine;
    using TKRVExporter::WriteUTF8;
    using TKRVExporter::XMLIndent;

    // Counts only objects that got a group: frames and invisible objects return before the
    // increment. It is not reset between exports.
    int objectsWritten = 0;
    // Raised from the body writer when set, to test failures mid-way.
    bool failInBody = false;

protected:
    void WriteSVGObject(QIODevice& body, TKRVObject* obj, TSvgDocumentParts& parts) override
    {
        // Checked on entry, before this object has written anything.
        if (failInBody)
            throw std::runtime_error("body writer failed");
        // A frame adds no group, transform or count of its own; its children are written at the
        // current indentation.
        if (dynamic_cast<TKRVFrame*>(obj)) {
            WriteChildren(body, obj, parts);
            return;
        }
        // Returning here also drops the children, whatever their own visibility.
        if (!obj->Visible())
            return;
        ++objectsWritten;
        const QString name = obj->Name();
        if (obj->HtmlClasses().contains(QLatin1String("ztohideoffline")))
            AddScript(parts, TSvgScript::InitSvg);

        // Links to the lightbox and the toggle calls, as the object writer
        // puts them on the group.
        QString link;
        if (obj->HrefTarget().compare(QLatin1String("_lightbox"), Qt::CaseInsensitive) == 0) {
            link = QStringLiteral(" onclick=\"ztoShowLightbox('%1',%2,%3,'%4');\"")
                       .arg(XMLEscape(obj->Href()))
                       .arg(RoundEven(obj->Width()))
                       .arg(RoundEven(obj->Height()))
                       .arg(XMLEscape(obj->HrefTitle()));
            AddScript(parts, TSvgScript::Lightbox);
            // The role goes in front so that the closing quote of onclick stays the last
            // character, which the chop below relies on.
            link.prepend(QStringLiteral(" role=\"link\" tabindex=\"0\""));
        }
        const QString click = parts.ToggleMap.Value(name + QLatin1String(".onclick"));
        const QString hover = parts.ToggleMap.Value(name + QLatin1String(".onhover"));
        if (!click.isEmpty()) {
            if (link.isEmpty()) {
                link = QStringLiteral(" onclick=\"%1\"").arg(click);
            } else {
                // An element may carry an attribute only once, so the toggle call joins the
                // lightbox call: the closing quote is cut off, the call appended and the quote put
                // back.
                link.chop(1);
                link += click + QLatin1Char('"');
            }
        }
        if (!hover.isEmpty())
            link += QStringLiteral(" onmouseenter=\"%1\" onmouseleave=\"%1\"").arg(hover);

        QString transform;
        const QPointF p = obj->Position();
        if (p.x() != 0 || p.y() != 0)
            transform += QStringLiteral("translate(%1 %2)").arg(FloatToSvgStr(2, p.x()), FloatToSvgStr(2, p.y()));
        // Brings the angle to the short way round by one turn at most: 270 becomes -90, while 180
        // stays.
        float angle = obj->RotationAngle();
        if (angle > 180)
            angle -= 360;
        if (angle < -180)
            angle += 360;
        // Rotates about the object's centre in its own coordinates, which holds because the
        // translate comes first in the list.
        if (angle != 0)
            transform += QStringLiteral(" rotate(%1 %2 %3)")
                             .arg(FloatToSvgStr(2, angle), FloatToSvgStr(2, obj->Width() / 2),
                                  FloatToSvgStr(2, obj->Height() / 2));
        if (!SameValue(float(obj->Scale().x()), 1.0f))
            transform += QStringLiteral(" scale(%1)").arg(FloatToSvgStr(6, obj->Scale().x()));

        // Called even when its text is not used, so whatever it records in the parts does not
        // depend on ExportKRVAttributes.
        const QString ani = WriteSVGAnimationStyles(obj, parts);
        QString style = QStringLiteral("--zto-w:%1;--zto-h:%2;")
                            .arg(FloatToSvgStr(2, obj->Width()), FloatToSvgStr(2, obj->Height()));
        if (ExportKRVAttributes())
            style += ani;
        QString classes = QStringLiteral("ztoitem shape");
        if (!obj->HtmlClasses().trimmed().isEmpty())
            classes += QLatin1Char(' ') + XMLEscape(obj->HtmlClasses().trimmed());
        WriteLine(body, XMLIndent()
                            + QStringLiteral("<g id=\"%1\"%2%3%4%5>")
                                  .arg(name, FormatAttribute(QStringLiteral("class"), classes),
                                       FormatAttribute(QStringLiteral("transform"), transform),
                                       FormatAttribute(QStringLiteral("style"), style), link));
        IndentMore();
        TAlphaColor fill = 0xFFFF0000;
        if (const auto* shape = dynamic_cast<const TKRVCustomShape*>(obj))
            fill = shape->FillColor();
        WriteLine(body, XMLIndent()
                            + QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"%3\"></rect>")
                                  .arg(FloatToSvgStr(2, obj->Width()), FloatToSvgStr(2, obj->Height()),
                                       ColorToHtml(fill)));
        // Written inside the group, so children inherit its transform.
        WriteChildren(body, obj, parts);
        IndentLess();
        WriteLine(body, XMLIndent() + QStringLiteral("</g>"));
    }

private:
    // Controls that are not TKRVObject are skipped. The order of Controls becomes document order,
    // so later ones paint over earlier ones.
    void WriteChildren(QIODevice& body, TKRVObject* obj, TSvgDocumentParts& parts)
    {
        for (TControl* child : obj->Controls())
            if (auto* o = dynamic_cast<TKRVObject*>(child))
                WriteSVGObject(body, o, parts);
    }
};
