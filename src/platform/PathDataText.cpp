// The text form of TPathData: the writer (Data) and the SVG path parser
// (SetData). Both are independent of the user's locale: numbers are written
// with std::to_chars and read with std::from_chars, which use the C locale's
// rules whatever setlocale says.
#include "platform/PathData.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Shortest text that reads back as the same double; plain decimal form when
// that is short, exponent form for very large or very small magnitudes.
void AppendCoord(std::string& out, double v)
{
    // Testing for 0 also catches negative zero, which would otherwise be written as "-0".
    if (!std::isfinite(v) || v == 0) {
        out += '0';
        return;
    }
    char buf[32];
    // The buffer size decides the form: 1e-40 needs more than 32 characters in fixed notation, so
    // to_chars reports an error and the second call writes "1e-40". Number reads both forms.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc())
        r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void AppendPoint(std::string& out, QPointF p)
{
    // The trailing blank separates this point from whatever follows, so callers add no separator
    // of their own.
    AppendCoord(out, p.x());
    out += ',';
    AppendCoord(out, p.y());
    out += ' ';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWsp(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Reads the SVG path grammar into a path through its own building steps, so
// that text and code build exactly the same points.
class TPathParser {
public:
    // The path grammar is plain ASCII, so one byte per character is enough and Pos can index the
    // text directly.
    explicit TPathParser(const QString& text) : S(text.toLatin1().toStdString()) {}

    // Each pass handles one argument set. cmd outlives the pass, so a number where a command could
    // stand repeats the last one: "M0,0 10,0 10,10" gives a move-to and two line-tos. Segments
    // added before an error stay in the path.
    bool Run(TPathData& path)
    {
        SkipWsp();
        char cmd = 0;
        while (Pos < S.size()) {
            bool firstArgMayHaveComma = false;
            const char c = S[Pos];
            if (IsCommand(c)) {
                cmd = c;
                ++Pos;
            } else if (cmd == 0 || cmd == 'Z' || cmd == 'z' || !StartsNumber(c)) {
                // Numbers need a command before them, and a close takes none, so "Z 5" stops here.
                return false;
            } else if (cmd == 'M') {
                cmd = 'L'; // extra pairs of a move-to are line-tos
            } else if (cmd == 'm') {
                cmd = 'l';
            }
            if (!Segment(path, cmd, firstArgMayHaveComma))
                return false;
            // Between argument sets: comma-wsp; never a comma before a command.
            SkipWsp();
            // A comma promises another argument set, so "M1,2,Z" and a comma at the end of the
            // text are errors.
            if (Pos < S.size() && S[Pos] == ',') {
                ++Pos;
                SkipWsp();
                if (Pos >= S.size() || !StartsNumber(S[Pos]))
                    return false;
            }
        }
        return true;
    }

private:
    static bool IsCommand(char c)
    {
        switch (c) {
        case 'M': case 'm': case 'L': case 'l': case 'H': case 'h': case 'V': case 'v': case 'C': case 'c':
        case 'S': case 's': case 'Q': case 'q': case 'T': case 't': case 'A': case 'a': case 'Z': case 'z':
            return true;
        default:
            return false;
        }
    }
    static bool StartsNumber(char c) { return IsDigit(c) || c == '-' || c == '+' || c == '.'; }

    void SkipWsp()
    {
        while (Pos < S.size() && IsWsp(S[Pos]))
            ++Pos;
    }
    // Optional comma-wsp before an argument (not before the first one after
    // the command letter).
    void Separator(bool allowComma)
    {
        SkipWsp();
        if (allowComma && Pos < S.size() && S[Pos] == ',') {
            ++Pos;
            SkipWsp();
        }
    }

    // Marks out the number by hand before converting it, so that from_chars cannot accept words
    // such as "inf". A sign or a second dot ends the number: "10-5" reads as 10 and -5, "1.5.5" as
    // 1.5 and .5. Pos passes the number only on success.
    bool Number(double& v, bool allowComma = true)
    {
        Separator(allowComma);
        const size_t begin = Pos;
        size_t p = Pos;
        if (p < S.size() && (S[p] == '+' || S[p] == '-'))
            ++p;
        size_t digits = 0;
        while (p < S.size() && IsDigit(S[p]))
            ++p, ++digits;
        if (p < S.size() && S[p] == '.') {
            ++p;
            while (p < S.size() && IsDigit(S[p]))
                ++p, ++digits;
        }
        if (digits == 0)
            return false;
        // An e belongs to the number only if digits follow, with or without a sign; otherwise it
        // is left for Run to judge.
        if (p < S.size() && (S[p] == 'e' || S[p] == 'E')) {
            size_t q = p + 1;
            if (q < S.size() && (S[q] == '+' || S[q] == '-'))
                ++q;
            if (q < S.size() && IsDigit(S[q])) {
                while (q < S.size() && IsDigit(S[q]))
                    ++q;
                p = q;
            }
        }
        const char* first = S.data() + begin;
        // from_chars does not accept a leading plus.
        if (*first == '+')
            ++first;
        const auto r = std::from_chars(first, S.data() + p, v);
        // A value out of range, such as 1e999, is an error here and not infinity.
        if (r.ec != std::errc() || r.ptr != S.data() + p || !std::isfinite(v))
            return false;
        Pos = p;
        return true;
    }

    bool Flag(bool& f)
    {
        Separator(true);
        // Takes exactly one character, because flags may run into what follows: "0110,5" is large
        // 0, sweep 1, then the point (10, 5).
        if (Pos < S.size() && (S[Pos] == '0' || S[Pos] == '1')) {
            f = S[Pos] == '1';
            ++Pos;
            return true;
        }
        return false;
    }

    bool Pair(QPointF& p, bool allowComma = true)
    {
        double x, y;
        if (!Number(x, allowComma) || !Number(y))
            return false;
        p = QPointF(x, y);
        return true;
    }

    // One argument set of `cmd`; adds it to the path only when complete.
    bool Segment(TPathData& path, char cmd, bool firstComma)
    {
        // Read before anything is added: all points of a relative curve count from the segment's
        // start, not from each other.
        const QPointF cur = path.LastPoint();
        const bool rel = cmd >= 'a' && cmd <= 'z';
        const QPointF base = rel ? cur : QPointF(0, 0);
        bool cubic = false, quad = false;
        switch (cmd) {
        case 'M': case 'm': {
            QPointF p;
            if (!Pair(p, firstComma))
                return false;
            path.MoveTo(base + p);
            break;
        }
        case 'L': case 'l': {
            QPointF p;
            if (!Pair(p, firstComma))
                return false;
            path.LineTo(base + p);
            break;
        }
        case 'H': case 'h': {
            double x;
            if (!Number(x, firstComma))
                return false;
            path.HLineTo(base.x() + x);
            break;
        }
        case 'V': case 'v': {
            double y;
            if (!Number(y, firstComma))
                return false;
            path.VLineTo(base.y() + y);
            break;
        }
        case 'C': case 'c': {
            QPointF c1, c2, e;
            if (!Pair(c1, firstComma) || !Pair(c2) || !Pair(e))
                return false;
            path.CurveTo(base + c1, base + c2, base + e);
            LastC2 = base + c2;
            cubic = true;
            break;
        }
        case 'S': case 's': {
            QPointF c2, e;
            if (!Pair(c2, firstComma) || !Pair(e))
                return false;
            // Uses the parser's own record instead of SmoothCurveTo, since the stored points
            // cannot tell a C from a Q or an A, and only C and S may be reflected here.
            const QPointF c1 = PrevCubic ? cur * 2 - LastC2 : cur;
            path.CurveTo(c1, base + c2, base + e);
            LastC2 = base + c2;
            cubic = true;
            break;
        }
        case 'Q': case 'q': {
            QPointF c, e;
            if (!Pair(c, firstComma) || !Pair(e))
                return false;
            path.QuadCurveTo(base + c, base + e);
            LastQ = base + c;
            quad = true;
            break;
        }
        case 'T': case 't': {
            QPointF e;
            if (!Pair(e, firstComma))
                return false;
            // After "M0,0 Q5,5 10,0" a T reflects (5, 5) about (10, 0) to (15, -5). That implied
            // control is remembered, so a chain of T commands keeps alternating.
            const QPointF c = PrevQuad ? cur * 2 - LastQ : cur;
            path.QuadCurveTo(c, base + e);
            LastQ = c;
            quad = true;
            break;
        }
        case 'A': case 'a': {
            double rx, ry, rot;
            bool large, sweep;
            QPointF e;
            if (!Number(rx, firstComma) || !Number(ry) || !Number(rot) || !Flag(large) || !Flag(sweep) || !Pair(e))
                return false;
            path.ArcTo(QPointF(rx, ry), rot, large, sweep, base + e);
            break;
        }
        case 'Z': case 'z':
            path.ClosePath();
            break;
        default:
            return false;
        }
        // Every completed segment sets both flags, so any command in between, even a move-to, ends
        // the reflection.
        PrevCubic = cubic;
        PrevQuad = quad;
        return true;
    }

    std::string S;
    size_t Pos = 0;
    // LastC2 and LastQ are absolute and count only while the matching flag is set.
    bool PrevCubic = false, PrevQuad = false;
    QPointF LastC2, LastQ;
};

} // namespace

QString TPathData::Data() const
{
    std::string out;
    out.reserve(points_.size() * 16);
    const size_t n = points_.size();
    for (size_t i = 0; i < n; ++i) {
        const TPathPoint& p = points_[i];
        switch (p.Kind) {
        case TPathPointKind::MoveTo:
            out += 'M';
            AppendPoint(out, p.Point);
            break;
        case TPathPointKind::LineTo:
            out += 'L';
            AppendPoint(out, p.Point);
            break;
        case TPathPointKind::CurveTo:
            // This point and the next two (whatever they are) make one curve.
            out += 'C';
            // The bound on n matters for a list that ends within a curve: only the points present
            // are written.
            for (size_t k = i; k < n && k < i + 3; ++k)
                AppendPoint(out, points_[k].Point);
            i += 2;
            break;
        case TPathPointKind::Close:
            // The point of a Close entry is not written; reading the text back derives it again
            // from the figure's move-to.
            out += "Z ";
            break;
        }
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

bool TPathData::SetData(const QString& text)
{
    // Parsing into a separate path makes relative commands start from (0, 0), not from the old
    // end, and spares the owner a notification per segment.
    TPathData parsed;
    TPathParser parser(text);
    const bool ok = parser.Run(parsed);
    // Done on failure too: the old points are replaced by what was read before the error, and
    // Changed() fires once either way. Empty text empties the path and returns true.
    points_.swap(parsed.points_);
    Changed();
    return ok;
}
