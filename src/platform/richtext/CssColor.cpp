/*
 * Converts between CSS colour text and a packed TAlphaColor, which holds alpha in the top byte,
 * then red, green and blue. Parsing lowers the text once and then tries hex digits, "transparent",
 * the functional forms and at last a hash of colour names. The functional forms share one path for
 * splitting arguments and reading alpha before they part into rgb and hsl. The output colour is
 * assigned only just before a successful return, so a failure at any stage leaves the caller's
 * value as it was.
 */
#include "platform/richtext/CssColor.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <cmath>

namespace {

struct TNamedColor {
    const char* name;
    // Without alpha: the top byte is 0 here and is filled in when the hash is built.
    TAlphaColor rgb;
};

// The CSS named colours (opaque; "transparent" is handled apart).
constexpr TNamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkgrey", 0xA9A9A9}, {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000}, {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F}, {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520}, {"gray", 0x808080}, {"green", 0x008000}, {"greenyellow", 0xADFF2F},
    {"grey", 0x808080}, {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C}, {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF}, {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3}, {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA}, {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899}, {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00},
    {"limegreen", 0x32CD32}, {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD}, {"navy", 0x000080}, {"oldlace", 0xFDF5E6}, {"olive", 0x808000},
    {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE}, {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F}, {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD}, {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399},
    {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D}, {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xFFFAFA}, {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4}, {"tan", 0xD2B48C}, {"teal", 0x008080}, {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00}, {"yellowgreen", 0x9ACD32},
};

// Built on the first call and then shared; a function-local static is initialised once even when
// threads race for it. Keys are in lower case, so the caller must lower the text before looking it
// up.
const QHash<QString, TAlphaColor>& NamedColors()
{
    static const QHash<QString, TAlphaColor> table = [] {
        QHash<QString, TAlphaColor> h;
        for (const TNamedColor& c : kNamedColors)
            h.insert(QString::fromLatin1(c.name), 0xFF000000u | c.rgb);
        return h;
    }();
    return table;
}

// The value 0 to 15, or -1 for a character that is not a hex digit.
int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Rounds before clamping, with halves going to even: 127.5 becomes 128, 300 becomes 255 and -4
// becomes 0.
uint8_t ClampByte(double v) { return uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

// One component of rgb()/hsl(): a number or a percentage (of full).
bool ParseComponent(QStringView s, double full, double& v)
{
    s = s.trimmed();
    bool percent = s.endsWith(u'%');
    if (percent)
        s.chop(1);
    bool ok = false;
    const double d = s.toString().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    // For full = 255, "50%" gives 127.5, while a plain "50" stays 50. Range limits are left to the
    // caller.
    v = percent ? d * full / 100.0 : d;
    return true;
}

// One channel of an hsl colour, with p the lowest and q the highest value a channel can take. Over
// a turn of t the channel climbs from p to q in the first sixth, holds q until one half, falls
// back to p by two thirds and stays there.
double HueToRgb(double p, double q, double t)
{
    // The caller passes the hue shifted by a third either way, so t can leave 0..1 by less than
    // one turn and a single correction is enough.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// The arguments of a functional colour: commas, or blanks with "/ alpha".
QList<QStringView> SplitArguments(QStringView inner)
{
    // The parts are views into the caller's text, which must outlive the list.
    QList<QStringView> parts;
    // One comma selects the comma form for the whole text. Empty parts are kept there, so "1,,3"
    // gives three parts and the empty one fails later as a number.
    if (inner.contains(u',')) {
        for (QStringView p : inner.split(u','))
            parts.append(p.trimmed());
        return parts;
    }
    QStringView alpha;
    const qsizetype slash = inner.indexOf(u'/');
    // The alpha is cut off before the split at blanks, so "1 2 3 / 50%" and "1 2 3/50%" both give
    // the parts 1, 2, 3 and 50%.
    if (slash >= 0) {
        alpha = inner.mid(slash + 1).trimmed();
        inner = inner.left(slash);
    }
    for (QStringView p : inner.split(u' ', Qt::SkipEmptyParts))
        parts.append(p);
    if (!alpha.isEmpty())
        parts.append(alpha);
    return parts;
}

} // namespace

bool CssParseColor(QStringView text, TAlphaColor& color)
{
    const QString lower = text.trimmed().toString().toLower();
    if (lower.isEmpty())
        return false;
    if (lower.startsWith(u'#')) {
        const QStringView h = QStringView(lower).mid(1);
        int d[8];
        for (qsizetype i = 0; i < h.size(); ++i) {
            // The index is tested first, so a ninth digit is refused before it could be written
            // past the end of d.
            if (i >= 8 || (d[i] = HexDigit(h[i])) < 0)
                return false;
        }
        switch (h.size()) {
        case 3:
        case 4: {
            // Multiplying by 17 doubles a digit, as 15 x 17 = 255 and 8 x 17 = 136. So "#f80"
            // reads as red 255, green 136, blue 0, the same as "#ff8800".
            const uint8_t a = h.size() == 4 ? uint8_t(d[3] * 17) : 255;
            color = (TAlphaColor(a) << 24) | (TAlphaColor(d[0] * 17) << 16) | (TAlphaColor(d[1] * 17) << 8)
                | TAlphaColor(d[2] * 17);
            return true;
        }
        case 6:
        case 8: {
            const uint8_t a = h.size() == 8 ? uint8_t(d[6] * 16 + d[7]) : 255;
            color = (TAlphaColor(a) << 24) | (TAlphaColor(d[0] * 16 + d[1]) << 16)
                | (TAlphaColor(d[2] * 16 + d[3]) << 8) | TAlphaColor(d[4] * 16 + d[5]);
            return true;
        }
        // Lengths such as 5 or 7 arrive here even when all their characters are hex digits.
        default:
            return false;
        }
    }
    if (lower == u"transparent") {
        color = 0x00000000u;
        return true;
    }
    const qsizetype open = lower.indexOf(u'(');
    // A bracket at position 0 has no function name before it; such text falls through to the name
    // lookup and fails there.
    if (open > 0 && lower.endsWith(u')')) {
        const QString fn = lower.left(open).trimmed();
        // The length leaves out both brackets: "rgb(1,2,3)" has 10 characters with the bracket at
        // 3, so 5 characters remain. The arguments point into lower, which lives until the
        // function returns.
        const QList<QStringView> args = SplitArguments(QStringView(lower).mid(open + 1, lower.size() - open - 2));
        if (args.size() != 3 && args.size() != 4)
            return false;
        double alpha = 1;
        // Alpha is optional under each of the function names, so rgb() may have four arguments and
        // rgba() three. A percentage is taken of 1, so "50%" is 0.5 and becomes byte 128.
        if (args.size() == 4 && !ParseComponent(args[3], 1.0, alpha))
            return false;
        const uint8_t a = ClampByte(std::clamp(alpha, 0.0, 1.0) * 255);
        if (fn == u"rgb" || fn == u"rgba") {
            double c[3];
            for (int i = 0; i < 3; ++i)
                if (!ParseComponent(args[i], 255.0, c[i]))
                    return false;
            color = (TAlphaColor(a) << 24) | (TAlphaColor(ClampByte(c[0])) << 16) | (TAlphaColor(ClampByte(c[1])) << 8)
                | TAlphaColor(ClampByte(c[2]));
            return true;
        }
        if (fn == u"hsl" || fn == u"hsla") {
            QStringView hueText = args[0];
            // Only the "deg" unit is removed; any other unit stays in the text and makes the
            // number fail.
            if (hueText.endsWith(u"deg"))
                hueText.chop(3);
            double hue = 0, sat = 0, light = 0;
            if (!ParseComponent(hueText, 360.0, hue) || !ParseComponent(args[1], 1.0, sat)
                || !ParseComponent(args[2], 1.0, light))
                return false;
            // The inner fmod keeps the sign of the hue, so a turn is added and the remainder taken
            // again: -30 becomes 330, and 360 becomes 0. The result is a fraction of a turn in
            // 0..1, as HueToRgb needs.
            hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 360.0;
            sat = std::clamp(sat, 0.0, 1.0);
            light = std::clamp(light, 0.0, 1.0);
            // For hsl(120, 100%, 50%) q is 0.5 + 1 - 0.5 = 1 and p is 0. The hue of one third puts
            // green on the plateau at q and red and blue at p, giving pure green. With no
            // saturation q equals p, which makes a grey.
            const double q = light < 0.5 ? light * (1 + sat) : light + sat - light * sat;
            const double p = 2 * light - q;
            color = (TAlphaColor(a) << 24) | (TAlphaColor(ClampByte(HueToRgb(p, q, hue + 1.0 / 3) * 255)) << 16)
                | (TAlphaColor(ClampByte(HueToRgb(p, q, hue) * 255)) << 8)
                | TAlphaColor(ClampByte(HueToRgb(p, q, hue - 1.0 / 3) * 255));
            return true;
        }
        return false;
    }
    // The bracket branch returns in every case, so only text that is not a complete function call
    // is looked up as a name.
    const auto it = NamedColors().constFind(lower);
    if (it == NamedColors().constEnd())
        return false;
    color = it.value();
    return true;
}

QString CssColorToHex(TAlphaColor color)
{
    const uint8_t a = AlphaOf(color);
    // Width 2 with a '0' fill keeps small channels at two digits, so 10 is written as "0a" before
    // the final upper-casing.
    QString s = QStringLiteral("#%1%2%3")
                    .arg(RedOf(color), 2, 16, QLatin1Char('0'))
                    .arg(GreenOf(color), 2, 16, QLatin1Char('0'))
                    .arg(BlueOf(color), 2, 16, QLatin1Char('0'));
    // Alpha goes last, unlike in the packed value: 0x80FF8800 gives "#FF880080".
    if (a != 255)
        s += QStringLiteral("%1").arg(a, 2, 16, QLatin1Char('0'));
    return s.toUpper();
}
