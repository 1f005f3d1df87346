// SVG pictures in the SVG export: the picture's document becomes a nested
// svg element of the object's size. The document comes from outside, and
// the exported page runs whatever script it carries, so scripts, event
// handlers, script links and embedded pages are left out of the copy. A
// document that cannot be copied faithfully (not well-formed, or declaring
// entities, which would stay unexpanded and break its namespaces) is drawn
// into a picture instead, and that picture is nested.
#include "files/KRVExporter.h"

#include "model/KRVSvgImage.h"
#include "model/ValueHelpers.h"
#include "platform/BitmapCodec.h"
#include "platform/SvgRenderer.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

namespace {

QString F2(double v) { return FloatToSvgStr(2, float(v)); }

// The name without its namespace prefix, in lower case (ASCII).
std::string LocalName(const char* qualified)
{
    const char* colon = std::strrchr(qualified, ':');
    std::string name(colon ? colon + 1 : qualified);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

// An attribute value as a browser reads a link: without blanks and control
// characters anywhere, in lower case (ASCII).
std::string LinkForm(const char* value)
{
    std::string out;
    for (const char* p = value; *p; ++p)
        if (static_cast<unsigned char>(*p) > 0x20)
            out += char(std::tolower(static_cast<unsigned char>(*p)));
    return out;
}

bool IsActiveElement(const std::string& local)
{
    // Scripts, and elements that embed a page of their own.
    return local == "script" || local == "iframe" || local == "frame" || local == "object" || local == "embed";
}

bool IsActiveAttribute(const pugi::xml_attribute& a)
{
    const std::string local = LocalName(a.name());
    if (local.size() > 2 && local.compare(0, 2, "on") == 0)
        return true; // event handlers
    if (local == "srcdoc")
        return true;
    // A script link, also as the target value of an animation.
    return LinkForm(a.value()).find("javascript:") != std::string::npos;
}

// Removes the active content below node; answers how many items went.
int StripActiveContent(pugi::xml_node node)
{
    int removed = 0;
    for (pugi::xml_attribute a = node.first_attribute(); a;) {
        pugi::xml_attribute next = a.next_attribute();
        if (IsActiveAttribute(a)) {
            node.remove_attribute(a);
            ++removed;
        }
        a = next;
    }
    for (pugi::xml_node c = node.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_element) {
            if (IsActiveElement(LocalName(c.name()))) {
                node.remove_child(c);
                ++removed;
            } else {
                removed += StripActiveContent(c);
            }
        }
        c = next;
    }
    return removed;
}

bool DeclaresEntities(const pugi::xml_document& doc)
{
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_doctype && std::strstr(n.value(), "<!ENTITY"))
            return true;
    return false;
}

void SetAttribute(pugi::xml_node node, const char* name, const QString& value)
{
    node.remove_attribute(name);
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

} // namespace

void TKRVExporter::WriteNestedSvg(QIODevice& body, const TKRVSvgImage& obj)
{
    const QString w = F2(obj.Width());
    const QString h = F2(obj.Height());
    // The text the picture shows, as UTF-8 whatever the file's encoding was.
    const TSvgImageControl* control = obj.SVGImage();
    const QByteArray source = control ? TSvgImageControl::SvgBytes(control->Svg()) : obj.Source();

    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(source.constData(), size_t(source.size()),
                                                          pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    pugi::xml_node root = doc.document_element();
    if (parsed && root && LocalName(root.name()) == "svg" && !DeclaresEntities(doc)) {
        if (StripActiveContent(root) > 0)
            AddNotification(QStringLiteral("Scripts were left out of the embedded SVG picture \"%1\"").arg(obj.ImageName()));
        SetAttribute(root, "width", w);
        SetAttribute(root, "height", h);
        if (!obj.SVGDocHasViewbox()) {
            // The drawing's own size, as the picture is drawn in the
            // document: plain numbers count as pixels there too.
            QSizeF size = obj.SVGDocBounds().size();
            if (control)
                if (const std::optional<QSizeF> natural = control->Renderer().NaturalSize(); natural && !natural->isEmpty())
                    size = *natural;
            SetAttribute(root, "viewBox", QStringLiteral("0 0 %1 %2").arg(F2(size.width()), F2(size.height())));
        }
        std::ostringstream out;
        root.print(out, "", pugi::format_raw, pugi::encoding_utf8);
        const std::string text = out.str();
        if (body.write(text.data(), qint64(text.size())) != qint64(text.size()))
            throw std::runtime_error("Writing the SVG output failed: " + body.errorString().toStdString());
        return;
    }

    // Drawn by the SVG renderer at the size the file may keep, as a PNG.
    AddNotification(QStringLiteral("The SVG picture \"%1\" could not be embedded as SVG and was embedded as a picture")
                        .arg(obj.ImageName()));
    const double m = std::max(1.0f, svgMaxImgSizeMultiplicator_);
    const int side = TSvgRenderer::MaxRenderSide;
    const QSize size(std::clamp(RoundEven(obj.Width() * m), 1, side), std::clamp(RoundEven(obj.Height() * m), 1, side));
    QString image;
    TSvgRenderer own;
    const TSvgRenderer* renderer = control && control->IsParsed() ? &control->Renderer() : nullptr;
    if (!renderer && own.LoadFromData(source))
        renderer = &own;
    if (renderer) {
        const QImage picture = renderer->Render(size);
        if (!picture.isNull()) {
            QBuffer png;
            png.open(QIODevice::WriteOnly);
            BitmapCodec::Encode(picture, png, QStringLiteral("png"));
            image = QStringLiteral("<image width=\"%1\" height=\"%2\" preserveAspectRatio=\"none\" xlink:href=\"%3\" />")
                        .arg(w, h, StreamToDataURI(png.data(), QStringLiteral("image/png")));
        }
    }
    WriteUTF8(body, QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">%3</svg>").arg(w, h, image));
}
