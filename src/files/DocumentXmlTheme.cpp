// The colour scheme ("style" "colors") and the text style sheet ("style"
// "main") of "image.xml".
#include "files/DocumentXml.h"
#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/ValueHelpers.h"

namespace {

// The style families in the order written; attribute names are the class
// name followed by a suffix.
const char* const Families[] = {"TKRVShape", "TKRVLine", "TKRVText", "TKRVImage", "TKRVCalloutShape", "TKRVSpotlight"};

// Versions up to this one stored white for body and heading colours that
// were not set.
constexpr int32_t LastVersionWithWhiteUnset = 101;

// The returned array owns the joined text, for example "TKRVLine" and "-fill" give
// "TKRVLine-fill". Callers may pass its constData() straight into a call, since the temporary
// lives until the full expression ends; storing that pointer would leave it dangling.
QByteArray AttributeName(const char* family, const char* suffix) { return QByteArray(family) + suffix; }

bool IsNone(const QString& value) { return value.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0; }

// Unset values are left out: an empty font, a negative size or weight, a colour of -1. The colour
// is 64 bits wide so that -1 stays distinct from opaque white, 0xFFFFFFFF, which is 4294967295
// here.
void WriteTextSettings(pugi::xml_node style, const char* prefix, const QString& font, int32_t size, int64_t color,
                       int32_t weight, bool uppercase)
{
    if (!font.isEmpty())
        WriteText(style, AttributeName(prefix, "-font").constData(), font);
    if (size >= 0)
        WriteInteger(style, AttributeName(prefix, "-size").constData(), size);
    if (color != -1)
        WriteColor(style, AttributeName(prefix, "-color").constData(), TAlphaColor(color));
    if (weight >= 0)
        WriteInteger(style, AttributeName(prefix, "-weight").constData(), weight);
    if (uppercase)
        WriteText(style, AttributeName(prefix, "-transform").constData(), QStringLiteral("uppercase"));
}

// Mirrors WriteTextSettings: a missing attribute gives back the value that means unset. All five
// outputs are assigned, so nothing of the previous scheme remains in them.
void ReadTextSettings(pugi::xml_node style, const char* prefix, int32_t version, QString& font, int32_t& size,
                      int64_t& color, int32_t& weight, bool& uppercase)
{
    font = ReadText(style, AttributeName(prefix, "-font").constData());
    size = ReadInteger(style, AttributeName(prefix, "-size").constData(), -1);
    const QByteArray colorName = AttributeName(prefix, "-color");
    color = ReadText(style, colorName.constData()).isEmpty() ? -1 : int64_t(ReadColor(style, colorName.constData()));
    // In version 101 and older, white cannot be told from unset and is taken as unset; from 102 on
    // a stored white is kept as white. The test must follow the colour's reading and precede its
    // use.
    if (version <= LastVersionWithWhiteUnset && color == 0xFFFFFFFF)
        color = -1;
    weight = ReadInteger(style, AttributeName(prefix, "-weight").constData(), -1);
    // Only the exact lower-case word counts; any other text, or none, means no upper case.
    uppercase = ReadText(style, AttributeName(prefix, "-transform").constData()) == QLatin1String("uppercase");
}

} // namespace

void WriteColorScheme(pugi::xml_node style, const TKRVCanvasColorScheme& scheme)
{
    WriteColor(style, "background-color", scheme.BackgroundColor);
    for (const char* family : Families) {
        const TKRVCanvasStyleset& set = scheme.GetStyleset(QLatin1String(family));
        WriteColor(style, AttributeName(family, "-fill").constData(), set.FillColor);
        // One attribute carries both brush kind and dash: "none" for no stroke, otherwise the
        // dash's keyword. The dash of a hidden stroke is therefore not stored, but its colour and
        // width below are.
        WriteText(style, AttributeName(family, "-stroke").constData(),
                  set.Kind != TBrushKind::None ? QLatin1String(KeywordName(DashNames, int(set.Dash)))
                                               : QLatin1String("none"));
        WriteColor(style, AttributeName(family, "-stroke-color").constData(), set.Color);
        WriteNumber(style, AttributeName(family, "-stroke-width").constData(), set.Thickness);
    }
    WriteTextSettings(style, "body", scheme.BodyFont, scheme.BodySize, scheme.BodyColor, scheme.BodyWeight,
                      scheme.BodyUppercase);
    WriteTextSettings(style, "heading", scheme.HeadingFont, scheme.HeadingSize, scheme.HeadingColor,
                      scheme.HeadingWeight, scheme.HeadingUppercase);
    if (!scheme.BackgroundCustomColors.empty()) {
        QStringList colors;
        for (TAlphaColor c : scheme.BackgroundCustomColors)
            colors << ColorToHtmlAlpha(c);
        WriteText(style, "background-custom-colors", colors.join(u';'));
    }
}

void ReadColorScheme(pugi::xml_node style, TKRVCanvasColorScheme& scheme, int32_t version)
{
    scheme.BackgroundColor
        = ReadText(style, "background-color").isEmpty() ? 0xFFFFFFFF : ReadColor(style, "background-color");
    // Fetched before the loop as the fallback for callouts, whose fill may be missing in a
    // document. Only the fill is borrowed, not the stroke.
    const QString shapeFill = ReadText(style, "TKRVShape-fill");
    for (const char* family : Families) {
        TKRVCanvasStyleset& set = scheme.GetStyleset(QLatin1String(family));
        QString fill = ReadText(style, AttributeName(family, "-fill").constData());
        if (fill.isEmpty() && qstrcmp(family, "TKRVCalloutShape") == 0)
            fill = shapeFill;
        // A missing fill or "none" leaves the scheme's present colour as it is. A callout marked
        // "none" does not borrow the shape's fill, because its text is not empty.
        if (!fill.isEmpty() && !IsNone(fill))
            set.FillColor = HtmlToColor(fill);
        const QString stroke = ReadText(style, AttributeName(family, "-stroke").constData());
        // A missing stroke is treated like "none". The dash is then reset to solid so that no dash
        // from the earlier scheme stays behind.
        if (!stroke.isEmpty() && !IsNone(stroke)) {
            set.Kind = TBrushKind::Solid;
            set.Dash = TStrokeDash(KeywordIndex(stroke, DashNames));
        } else {
            set.Kind = TBrushKind::None;
            set.Dash = TStrokeDash::Solid;
        }
        set.Color = ReadColor(style, AttributeName(family, "-stroke-color").constData());
        // A missing width becomes 0, and a stored one is held between 0 and MaxStrokeWidth.
        set.Thickness = ReadClamped(style, AttributeName(family, "-stroke-width").constData(), 0, 0, MaxStrokeWidth);
    }
    ReadTextSettings(style, "body", version, scheme.BodyFont, scheme.BodySize, scheme.BodyColor, scheme.BodyWeight,
                     scheme.BodyUppercase);
    ReadTextSettings(style, "heading", version, scheme.HeadingFont, scheme.HeadingSize, scheme.HeadingColor,
                     scheme.HeadingWeight, scheme.HeadingUppercase);
    scheme.BackgroundCustomColors.clear();
    // Splitting an empty text still gives one empty piece, which the test below skips, so a
    // missing attribute leaves the list empty. Stray semicolons and blanks around a colour do no
    // harm either.
    for (const QString& piece : ReadText(style, "background-custom-colors").split(u';')) {
        const QString color = piece.trimmed();
        if (!color.isEmpty())
            scheme.BackgroundCustomColors.push_back(HtmlToColor(color));
    }
}

void WriteStyles(const TKRVCanvas& canvas, pugi::xml_node root)
{
    // Both parts are "style" elements told apart only by their id, which ReadStyles matches
    // without regard to case. The style sheet goes in as element text, the colours as attributes.
    pugi::xml_node colors = root.append_child("style");
    WriteText(colors, "id", QStringLiteral("colors"));
    WriteColorScheme(colors, canvas.ColorScheme());
    pugi::xml_node main = root.append_child("style");
    WriteText(main, "id", QStringLiteral("main"));
    WriteElementText(main, LinesToText(canvas.CSS()));
}

void ReadStyles(TKRVReader& reader, pugi::xml_node root)
{
    TKRVCanvas& canvas = *reader.Canvas();
    // The elements may come in any order, and those with other ids are skipped. Without a "colors"
    // or "main" element the canvas keeps the scheme or style sheet it has; a second "main"
    // replaces the first.
    for (pugi::xml_node style = root.child("style"); style; style = style.next_sibling("style")) {
        const QString id = ReadText(style, "id");
        if (id.compare(QLatin1String("colors"), Qt::CaseInsensitive) == 0)
            ReadColorScheme(style, canvas.ColorScheme(), reader.Version());
        else if (id.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0)
            canvas.CSS() = TextToLines(ElementText(style));
    }
}
