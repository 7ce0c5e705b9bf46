/*
 * Turns SVG path data into painter paths. A Scanner walks the UTF-8 bytes while parse takes one
 * command, or an implicit repeat, per round, reads its numbers and appends to the path; arcs go
 * through arcTo, which emits cubics. The current point, the subpath start and the last control
 * points carry over from one command to the next. The first error ends the parse and leaves the
 * path built so far beside a message. The unite function parses a list of strings and merges the
 * shapes, and drops everything if one of them fails.
 */
#include "widget/dynamic_box/geometry/svg_path_parser.h"
#include <charconv>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Reads tokens from a buffer it does not own, so the bytes must outlive it. When number or flag
// fails, the position stays on the first character of the bad token, which is the offset the error
// message then shows.
class Scanner {
public:
    Scanner(const char* begin, const char* end)
        : m_p(begin)
        , m_end(end) {}

    void skipSpaces() {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    // Takes one comma at most: in "1,,2" the second comma stays and makes the next read fail.
    void skipSeparator() {
        skipSpaces();
        if (m_p < m_end && *m_p == ',') {
            ++m_p;
            skipSpaces();
        }
    }
    bool atEnd() {
        skipSpaces();
        return m_p >= m_end;
    }
    // Gives a zero character at the end, so callers can compare without a bounds check of their
    // own.
    char peek() const { return m_p < m_end ? *m_p : '\0'; }
    // Does no bounds check; call it only after atEnd() has returned false.
    void advance() { ++m_p; }
    // Looks at the first character only. A lone "-" passes here and is refused by number().
    bool startsNumber() {
        skipSpaces();
        const char c = peek();
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }

    // One number; error on anything that is not a finite number.
    bool number(double& out) {
        skipSpaces();
        const char* start = m_p;
        const char* p = m_p;
        bool negative = false;
        if (p < m_end && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        // The sign is handled by hand because std::from_chars does not accept a leading plus;
        // conversion starts after it.
        const char* digits = p;
        bool any = false;
        while (p < m_end && *p >= '0' && *p <= '9') {
            ++p;
            any = true;
        }
        // A second dot ends the number, so "1.5.5" reads as 1.5 and then .5.
        if (p < m_end && *p == '.') {
            ++p;
            while (p < m_end && *p >= '0' && *p <= '9') {
                ++p;
                any = true;
            }
        }
        // At least one digit is needed on either side of the dot; "." and "-" alone fail.
        if (!any)
            return false;
        // The exponent belongs to the number only if a digit follows. Otherwise the "e" is left in
        // place and is met next as a command letter.
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            const char* e = p + 1;
            if (e < m_end && (*e == '+' || *e == '-'))
                ++e;
            if (e < m_end && *e >= '0' && *e <= '9') {
                while (e < m_end && *e >= '0' && *e <= '9')
                    ++e;
                p = e;
            }
        }
        double v = 0;
        auto [end, ec] = std::from_chars(digits, p, v);
        // A well-formed number can still be too large for a double, such as 1e999; the position
        // then goes back to its start.
        if (ec != std::errc() || end != p || !std::isfinite(v)) {
            m_p = start;
            return false;
        }
        out = negative ? -v : v;
        m_p = p;
        skipSeparator();
        return true;
    }

    // An arc flag is a single 0 or 1 and needs no separator after it.
    bool flag(bool& out) {
        skipSpaces();
        const char c = peek();
        if (c != '0' && c != '1')
            return false;
        // Only one character is consumed, so in "0110" the two flags are 0 and 1 and the following
        // number is 10.
        out = c == '1';
        ++m_p;
        skipSeparator();
        return true;
    }

    qsizetype offset(const char* base) const { return m_p - base; }

private:
    const char* m_p;
    const char* m_end;
};

bool finite(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Endpoint arc to cubic segments (SVG implementation notes, F.6.5 and F.6.6).
bool arcTo(QPainterPath& path, const QPointF& from, double rx, double ry, double angleDeg, bool largeArc,
           bool sweep, const QPointF& to) {
    // An arc that ends where it starts adds nothing and still counts as success.
    if (from == to)
        return true;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // An ellipse without extent in one axis becomes a straight line.
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return true;
    }
    const double phi = std::fmod(angleDeg, 360.0) * kPi / 180.0;
    const double cs = std::cos(phi), sn = std::sin(phi);
    const double dx2 = (from.x() - to.x()) / 2, dy2 = (from.y() - to.y()) / 2;
    // Half the chord between the end points, turned into the ellipse's own axes with the chord's
    // middle as origin.
    const double x1p = cs * dx2 + sn * dy2;
    const double y1p = -sn * dx2 + cs * dy2;
    // Scale radii in ratio to avoid overflow when squaring large values.
    const double lambda = (x1p / rx) * (x1p / rx) + (y1p / ry) * (y1p / ry);
    // Above 1 the radii are too short to span both points, so both grow until they just do. From
    // (0,0) to (10,0) with radii 2, x1p is -5, lambda 6.25 and k 2.5, giving radii of 5.
    if (lambda > 1) {
        const double k = std::sqrt(lambda);
        rx *= k;
        ry *= k;
    }
    const double xr = x1p / rx, yr = y1p / ry;
    const double sq = xr * xr + yr * yr;
    // After the enlargement rounding can push sq slightly over 1, and max keeps the square root
    // real. A chord tiny against the radii can make sq underflow to 0, which must not be divided
    // by.
    double coef = sq > 0 ? std::sqrt(std::max(0.0, (1 - sq) / sq)) : 0;
    // Two ellipse centres fit the points, one on each side of the chord; the sign picks the one
    // that matches both flags.
    if (largeArc == sweep)
        coef = -coef;
    const double cxp = coef * rx * yr;
    const double cyp = -coef * ry * xr;
    const double cx = cs * cxp - sn * cyp + (from.x() + to.x()) / 2;
    const double cy = sn * cxp + cs * cyp + (from.y() + to.y()) / 2;
    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double theta1 = std::atan2(uy, ux);
    // The signed angle from start to end lies within half a turn. A full turn is added or taken
    // away when its sign disagrees with sweep: -90 degrees with sweep set becomes 270.
    double dtheta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (!sweep && dtheta > 0)
        dtheta -= 2 * kPi;
    else if (sweep && dtheta < 0)
        dtheta += 2 * kPi;
    // Must come before the segment count, because converting a NaN or infinite value to int is
    // undefined.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta1) || !std::isfinite(dtheta))
        return false;
    // Each cubic covers a quarter turn at most. The small subtraction keeps rounding from adding a
    // segment, so a half turn gives two, and max keeps at least one for a tiny sweep.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(dtheta) / (kPi / 2) - 1e-9)));
    const double delta = dtheta / segments;
    // Handle length as a factor of the derivative; for a quarter turn it is about 0.5523.
    const double t = 4.0 / 3.0 * std::tan(delta / 4);
    auto onEllipse = [&](double a) {
        return QPointF(cx + rx * std::cos(a) * cs - ry * std::sin(a) * sn,
                       cy + rx * std::cos(a) * sn + ry * std::sin(a) * cs);
    };
    auto derivative = [&](double a) {
        return QPointF(-rx * std::sin(a) * cs - ry * std::cos(a) * sn,
                       -rx * std::sin(a) * sn + ry * std::cos(a) * cs);
    };
    double a = theta1;
    QPointF p0 = from;
    for (int i = 0; i < segments; ++i) {
        const double b = a + delta;
        // The last segment ends exactly on the requested point, so rounding leaves no gap to the
        // next command.
        const QPointF p3 = i == segments - 1 ? to : onEllipse(b);
        const QPointF c1 = p0 + t * derivative(a);
        const QPointF c2 = p3 - t * derivative(b);
        // On this failure the segments already appended stay in the path.
        if (!finite(c1) || !finite(c2) || !finite(p3))
            return false;
        path.cubicTo(c1, c2, p3);
        p0 = p3;
        a = b;
    }
    return true;
}

} // namespace

SvgPathParser::Result SvgPathParser::parse(const QString& data) {
    return parse(data.toUtf8());
}

SvgPathParser::Result SvgPathParser::parse(const QByteArray& data) {
    Result r;
    r.path.setFillRule(Qt::WindingFill);
    const char* base = data.constData();
    Scanner s(base, base + data.size());
    QPointF current(0, 0), subpathStart(0, 0);
    QPointF lastCubicCtrl, lastQuadCtrl; // for S and T
    char previous = 0;                   // previous command, upper case
    char command = 0;
    bool closed = false; // a Z was last: the next drawing starts at the subpath start
    QPainterPath& path = r.path;

    // Returns a copy of the result, partial path included. The offset is where the scanner stands:
    // on a bad number itself, but just past the letter for an unknown command.
    auto fail = [&](const QString& why) {
        r.error = QStringLiteral("%1 at offset %2").arg(why).arg(s.offset(base));
        return r;
    };
    // Qt puts the current point at (0, 0) after closeSubpath, so drawing after Z needs an explicit
    // moveTo. Call it before current changes, and after the numbers are read so that a failed
    // command adds no stray move.
    auto ensureStart = [&] {
        if (closed) {
            path.moveTo(current);
            closed = false;
        }
    };

    // Empty or blank data is valid and gives an empty path without an error.
    if (s.atEnd())
        return r;
    while (!s.atEnd()) {
        const char c = s.peek();
        // A letter replaces the command; a number keeps it, so "L 1 1 2 2" draws two lines.
        if (std::isalpha(static_cast<unsigned char>(c))) {
            command = c;
            s.advance();
        } else if (command == 0 || !s.startsNumber()) {
            return fail(QStringLiteral("expected a command"));
        } else if (command == 'Z' || command == 'z') {
            return fail(QStringLiteral("numbers after Z"));
        }
        // else: an implicit repeat of the previous command
        if (previous == 0 && command != 'M' && command != 'm')
            return fail(QStringLiteral("path data must start with M"));
        const bool rel = std::islower(static_cast<unsigned char>(command));
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        // Adding origin serves both forms: it is the current point for lower case and zero for
        // upper case.
        const QPointF origin = rel ? current : QPointF(0, 0);
        double v[7];
        auto numbers = [&](int n) {
            for (int i = 0; i < n; ++i)
                if (!s.number(v[i]))
                    return false;
            return true;
        };
        switch (up) {
        case 'M': {
            if (!numbers(2))
                return fail(QStringLiteral("bad numbers for M"));
            // A leading "m" counts from (0, 0) and so acts like "M".
            current = origin + QPointF(v[0], v[1]);
            path.moveTo(current);
            subpathStart = current;
            closed = false;
            // Pairs after a moveto are implicit lineto commands.
            command = rel ? 'l' : 'L';
            break;
        }
        case 'L':
            if (!numbers(2))
                return fail(QStringLiteral("bad numbers for L"));
            ensureStart();
            current = origin + QPointF(v[0], v[1]);
            path.lineTo(current);
            break;
        case 'H':
            if (!numbers(1))
                return fail(QStringLiteral("bad number for H"));
            ensureStart();
            current.setX(origin.x() + v[0]);
            path.lineTo(current);
            break;
        case 'V':
            if (!numbers(1))
                return fail(QStringLiteral("bad number for V"));
            ensureStart();
            current.setY(origin.y() + v[0]);
            path.lineTo(current);
            break;
        case 'C': {
            if (!numbers(6))
                return fail(QStringLiteral("bad numbers for C"));
            ensureStart();
            // In the relative form both controls and the end count from the point where the
            // command began, so current is replaced only after the controls are computed.
            const QPointF c1 = origin + QPointF(v[0], v[1]);
            const QPointF c2 = origin + QPointF(v[2], v[3]);
            current = origin + QPointF(v[4], v[5]);
            path.cubicTo(c1, c2, current);
            lastCubicCtrl = c2;
            break;
        }
        case 'S': {
            if (!numbers(4))
                return fail(QStringLiteral("bad numbers for S"));
            ensureStart();
            // The first control mirrors the previous cubic's second one about the current point:
            // with current (10,10) and control (8,6) it is (12,14). After other commands it is the
            // current point itself.
            const QPointF c1 = (previous == 'C' || previous == 'S') ? 2 * current - lastCubicCtrl : current;
            const QPointF c2 = origin + QPointF(v[0], v[1]);
            current = origin + QPointF(v[2], v[3]);
            path.cubicTo(c1, c2, current);
            lastCubicCtrl = c2;
            break;
        }
        case 'Q': {
            if (!numbers(4))
                return fail(QStringLiteral("bad numbers for Q"));
            ensureStart();
            const QPointF c = origin + QPointF(v[0], v[1]);
            current = origin + QPointF(v[2], v[3]);
            path.quadTo(c, current);
            lastQuadCtrl = c;
            break;
        }
        case 'T': {
            if (!numbers(2))
                return fail(QStringLiteral("bad numbers for T"));
            ensureStart();
            // Mirrored like S, but from the last quadratic control. The computed point is stored
            // below, so a chain of T commands keeps mirroring.
            const QPointF c = (previous == 'Q' || previous == 'T') ? 2 * current - lastQuadCtrl : current;
            current = origin + QPointF(v[0], v[1]);
            path.quadTo(c, current);
            lastQuadCtrl = c;
            break;
        }
        case 'A': {
            bool largeArc = false, sweep = false;
            // The && chain fixes the reading order and stops at the first bad item; the flags need
            // their own reader because they may run into the next number.
            if (!(s.number(v[0]) && s.number(v[1]) && s.number(v[2]) && s.flag(largeArc) && s.flag(sweep) &&
                  s.number(v[3]) && s.number(v[4])))
                return fail(QStringLiteral("bad numbers for A"));
            ensureStart();
            const QPointF to = origin + QPointF(v[3], v[4]);
            if (!arcTo(path, current, v[0], v[1], v[2], largeArc, sweep, to))
                return fail(QStringLiteral("arc out of range"));
            // Moved only after the arc is done, since arcTo reads current by reference as its
            // start.
            current = to;
            break;
        }
        case 'Z':
            path.closeSubpath();
            // Later relative commands count from here: in "M10 10 l5 0 z l0 5" the last line
            // starts at (10,10).
            current = subpathStart;
            closed = true;
            break;
        default:
            return fail(QStringLiteral("unknown command '%1'").arg(QLatin1Char(c)));
        }
        // Finite numbers can still overflow when a relative command adds them to the current
        // point.
        if (!std::isfinite(current.x()) || !std::isfinite(current.y()))
            return fail(QStringLiteral("number out of range"));
        // Kept in upper case so that S and T treat both forms of the preceding command alike.
        previous = up;
    }
    return r;
}

// The error text is written only on failure and names the entry by its index, counted from 0.
std::optional<QPainterPath> SvgPathParser::unite(const QStringList& paths, QString* error) {
    if (paths.isEmpty()) {
        if (error)
            *error = QStringLiteral("no path");
        return std::nullopt;
    }
    QPainterPath shape;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        Result r = parse(paths[i]);
        if (!r.ok()) {
            if (error)
                *error = QStringLiteral("path %1: %2").arg(i).arg(r.error);
            return std::nullopt;
        }
        // The first path is taken as it is, so a list of one returns its parsed path without a
        // boolean operation.
        shape = i == 0 ? r.path : shape.united(r.path);
    }
    return shape;
}
