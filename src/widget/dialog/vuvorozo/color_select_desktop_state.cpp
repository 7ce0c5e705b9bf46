/*
 * Holds the colour being edited as a solid, a gradient or a texture, and turns edits into results
 * for the caller to send. An edit that returns a result has first reset the other two kinds, so
 * solid, stops and texture don't compete once something was sent. The tab and selectedStop decide
 * whether palette, opacity and hex edits land on the solid or on one stop. A gradient edit returns
 * nothing until both of the first two stops have a colour, yet the edited stop is kept, so a
 * gradient can be built one stop at a time.
 */
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"

#include "common/utils/color_util.h"
#include "common/utils/number_util.h"
#include "common/utils/regex_util.h"
#include "common/utils/string_util.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
// Two entries even when nothing is chosen, because the rest of the class indexes stops with
// selectedStop (0 or 1) without checking the size.
std::vector<ColorStop> colorStateColourlessStops() {
    return {ColorStop{std::nullopt, 1.0}, ColorStop{std::nullopt, 1.0}};
}
} // namespace

// The position is the cell number used by solidCells, tapSolidPreset and solidMarked, so the empty
// text must stay first: those methods treat cell 0 as "no colour".
const std::array<QString, 28> ColorSelectDesktopState::kSolidPresets = {
    QString(),
    QStringLiteral("#000000"),
    QStringLiteral("#ffffff"),
    QStringLiteral("#545454"),
    QStringLiteral("#737373"),
    QStringLiteral("#a6a6a6"),
    QStringLiteral("#d9d9d9"),
    QStringLiteral("#fd3130"),
    QStringLiteral("#ff5757"),
    QStringLiteral("#ff65c3"),
    QStringLiteral("#cb6ce4"),
    QStringLiteral("#8c52fe"),
    QStringLiteral("#5e19e8"),
    QStringLiteral("#0096b1"),
    QStringLiteral("#0dc0e1"),
    QStringLiteral("#5de2e7"),
    QStringLiteral("#3ab6ff"),
    QStringLiteral("#5271ff"),
    QStringLiteral("#0149ad"),
    QStringLiteral("#00bf62"),
    QStringLiteral("#7ed956"),
    QStringLiteral("#bfff73"),
    QStringLiteral("#ffde59"),
    QStringLiteral("#c7ad7a"),
    QStringLiteral("#fdbd5c"),
    QStringLiteral("#ff914a"),
    QStringLiteral("#ff724a"),
    QStringLiteral("#56d9b7"),
};

#define MIVORA_GP(a, b) std::pair<QString, QString>(QStringLiteral(a), QStringLiteral(b))
const std::array<std::pair<QString, QString>, 28> ColorSelectDesktopState::kGradientPresets = {
    MIVORA_GP("#00000000", "#00000000"), MIVORA_GP("#fcbbb6", "#fbcfc5"), MIVORA_GP("#f2bde7", "#b093d5"),
    MIVORA_GP("#fed1f9", "#fed1f9"),     MIVORA_GP("#fbb9a2", "#feddc4"), MIVORA_GP("#c14163", "#fe8b80"),
    MIVORA_GP("#fdcbe9", "#ff9da3"),     MIVORA_GP("#ff7a00", "#ffe000"), MIVORA_GP("#ff9090", "#ff5757"),
    MIVORA_GP("#ff9ee3", "#ff65c3"),     MIVORA_GP("#e7a5f3", "#cb6ce4"), MIVORA_GP("#c08aff", "#8c52fe"),
    MIVORA_GP("#9736f5", "#5e19e8"),     MIVORA_GP("#00c7d9", "#0096b1"), MIVORA_GP("#8ed5ef", "#87f5b8"),
    MIVORA_GP("#d1c5f2", "#cfa2f4"),     MIVORA_GP("#43eb7e", "#39f9d6"), MIVORA_GP("#b822ff", "#20d4fe"),
    MIVORA_GP("#6a8ed8", "#4ac3ef"),     MIVORA_GP("#01b7f9", "#0168ee"), MIVORA_GP("#4283ec", "#0db7fb"),
    MIVORA_GP("#e4eee8", "#91a6cf"),     MIVORA_GP("#ae96cb", "#5de2e7"), MIVORA_GP("#e7cd44", "#27a380"),
    MIVORA_GP("#fd5393", "#f86e66"),     MIVORA_GP("#31b387", "#7ed956"), MIVORA_GP("#d6d4ec", "#6fb7f0"),
    MIVORA_GP("#edf7f7", "#acd8e2"),
};
#undef MIVORA_GP

// The argument is moved into m_options first, so the body must read m_options; options itself is
// spent by then.
ColorSelectDesktopState::ColorSelectDesktopState(ColorSelectOptions options)
    : m_options(std::move(options)) {
    solid = m_options.curColor;
    // An empty list counts as no gradient, just like an absent one; together with the padding
    // below this gives at least two stops.
    stops = m_options.curColors && !m_options.curColors->empty() ? *m_options.curColors
                                                                 : colorStateColourlessStops();
    // A stored gradient of one colour: that stop and a colourless right stop.
    if (stops.size() == 1)
        stops.push_back(ColorStop{std::nullopt, 1.0});
    texture = m_options.assetsEntity;
    // A NaN or infinite angle becomes 0 here, so it reaches neither the field text nor a gradient
    // result.
    angle = m_options.angle && std::isfinite(*m_options.angle) ? *m_options.angle : 0.0;
    hexText = solid.color.value_or(QString());
    // Only the text loses its fraction: an angle of 45.7 shows as "45" while angle stays 45.7
    // until it is edited.
    angleText = QString::number(NumberUtil::toInt(std::trunc(angle)));
}

void ColorSelectDesktopState::initColor() {
    solid = ColorStop{std::nullopt, 1.0};
}

void ColorSelectDesktopState::initGradient() {
    stops = colorStateColourlessStops();
    angle = 0.0;
}

void ColorSelectDesktopState::initImage() {
    texture.reset();
}

// The size is tested before the stops are indexed. A gradient with one coloured stop is not a
// gradient yet, so isNoColor can still hold with it.
bool ColorSelectDesktopState::stopsColored() const {
    return stops.size() >= 2 && stops[0].hasColor() && stops[1].hasColor();
}

bool ColorSelectDesktopState::isNoColor() const {
    return !solid.hasColor() && !stopsColored() && !texture;
}

// A tab other than the gradient one reads the solid colour. White is only a display fallback for a
// missing colour and is not written back to the state.
QColor ColorSelectDesktopState::currColor() const {
    const ColorStop& c = tab == gradientTab ? stops[std::size_t(selectedStop)] : solid;
    return c.hasColor() ? StringUtil::hexToColor(*c.color) : QColor(Qt::white);
}

double ColorSelectDesktopState::currOpacity() const {
    const ColorStop& c = tab == gradientTab ? stops[std::size_t(selectedStop)] : solid;
    const double o = c.opacityOr1();
    // The finite test has to come first, since std::clamp would hand a NaN straight through.
    return std::isfinite(o) ? std::clamp(o, 0.0, 1.0) : 1.0;
}

// A missing opacity is filled with 1 in the copy that is sent; solid itself keeps it absent.
ColorResult ColorSelectDesktopState::solidMap(bool isFinal) const {
    ColorStop s = solid;
    if (!s.opacity)
        s.opacity = 1.0;
    return ColorResult::solid(std::move(s), isFinal);
}

ColorResult ColorSelectDesktopState::gradientMap(bool isFinal) const {
    return ColorResult::gradient(stops, angle, isFinal);
}

// With onlyColor the list is empty, so selectTab refuses every tab and the state stays on the one
// it has, solidTab by default.
QList<int> ColorSelectDesktopState::tabs() const {
    if (m_options.onlyColor)
        return {};
    QList<int> t{solidTab, gradientTab};
    if (m_options.settingImg)
        t << textureTab;
    return t;
}

QString ColorSelectDesktopState::stopText(int i) const {
    return stops[std::size_t(i)].color.value_or(QString());
}

void ColorSelectDesktopState::selectTab(int t) {
    if (!tabs().contains(t))
        return;
    tab = t;
    // The hex field follows the colour now being edited, which is the selected stop when coming
    // back to the gradient tab.
    hexText = t == solidTab ? solid.color.value_or(QString()) : stopText(selectedStop);
}

QList<int> ColorSelectDesktopState::solidCells() const {
    QList<int> cells;
    for (int i = m_options.showClearColor ? 0 : 1; i < int(kSolidPresets.size()); ++i)
        cells << i;
    return cells;
}

// Returns positions in the opener's list, not a renumbered sequence, so they can go straight to
// tapRecommended and recommendedMarked. Entries of 1, 0 and 2 colours give 0 and 2, or just 0 with
// onlyColor.
QList<int> ColorSelectDesktopState::recommendedShown() const {
    QList<int> out;
    const auto& r = m_options.recommendedColors;
    for (int i = 0; i < int(r.size()); ++i) {
        const std::size_t n = r[std::size_t(i)].size();
        // Single-colour openers read only a colour: gradient entries would clear it.
        if (n == 1 || (n >= 2 && !m_options.onlyColor))
            out << i;
    }
    return out;
}

std::optional<ColorResult> ColorSelectDesktopState::tapSolidPreset(int cell) {
    // Also refuses cell 0 when showClearColor is off.
    if (!solidCells().contains(cell))
        return std::nullopt;
    // The resets must precede the assignment, as initColor would wipe the new colour. Cell 0 stops
    // after them and sends a solid without a colour at opacity 1.
    initColor();
    initImage();
    initGradient();
    if (cell != 0) {
        solid.color = kSolidPresets[std::size_t(cell)];
        hexText = *solid.color;
    }
    return solidMap();
}

std::optional<ColorResult> ColorSelectDesktopState::tapGradientPreset(int cell) {
    if (cell < 1 || cell >= int(kGradientPresets.size()))
        return std::nullopt;
    // There is no initGradient here: stops are replaced whole and the current angle carries over
    // to the new pair. With the right stop selected, cell 7 puts "#ffe000" in the hex text.
    initColor();
    initImage();
    const auto& [start, end] = kGradientPresets[std::size_t(cell)];
    stops = {ColorStop{start, 1.0}, ColorStop{end, 1.0}};
    hexText = stopText(selectedStop);
    return gradientMap();
}

std::optional<ColorResult> ColorSelectDesktopState::tapRecommended(int index) {
    // This check also guarantees that the entry has a colour, and at least two when it is not a
    // single one, which keeps stops long enough.
    if (!recommendedShown().contains(index))
        return std::nullopt;
    const std::vector<QString>& entry = m_options.recommendedColors[std::size_t(index)];
    if (entry.size() == 1) {
        initColor();
        initGradient();
        initImage();
        solid.color = entry[0];
        hexText = entry[0];
        return solidMap();
    }
    initColor();
    initImage();
    stops.clear();
    for (const QString& c : entry)
        stops.push_back(ColorStop{c, 1.0});
    hexText = stopText(selectedStop);
    return gradientMap();
}

void ColorSelectDesktopState::tapHandle(int stop) {
    if (stop < 0 || stop > 1)
        return;
    selectedStop = stop;
    hexText = stopText(stop);
}

// Each stop moves with its opacity while selectedStop stays put, so the hex text changes to the
// colour that arrived there. The swap is kept even when nothing is returned.
std::optional<ColorResult> ColorSelectDesktopState::swapStops() {
    // a reversed copy: GCC 12 warns of a maybe-uninitialised text inside the swaps of std::reverse
    stops = std::vector<ColorStop>(stops.rbegin(), stops.rend());
    hexText = stopText(selectedStop);
    if (!stopsColored())
        return std::nullopt;
    initColor();
    initImage();
    return gradientMap();
}

std::optional<ColorResult> ColorSelectDesktopState::changeColor(const QColor& color, bool isFinal) {
    const QString text = ColorUtil::color2HEX(color);
    hexText = text;
    if (tab == gradientTab) {
        // Only the colour is replaced; the stop keeps its opacity, as the solid does below.
        stops[std::size_t(selectedStop)].color = text;
        if (!stopsColored())
            return std::nullopt;
        // Reached only with a complete gradient; until then the earlier solid or texture stays in
        // the state.
        initColor();
        initImage();
        return gradientMap(isFinal);
    }
    initGradient();
    initImage();
    solid.color = text;
    return solidMap(isFinal);
}

std::optional<ColorResult> ColorSelectDesktopState::changeOpacity(double opacity, bool isFinal) {
    if (!std::isfinite(opacity))
        return std::nullopt;
    opacity = std::clamp(opacity, 0.0, 1.0);
    initImage();
    if (tab == gradientTab) {
        // Stored on a colourless stop too, so it takes effect once that stop gets a colour.
        stops[std::size_t(selectedStop)].opacity = opacity;
        if (!stopsColored())
            return std::nullopt;
        initColor();
        return gradientMap(isFinal);
    }
    initGradient();
    solid.opacity = opacity;
    return solidMap(isFinal);
}

QString ColorSelectDesktopState::filterAngleText(const QString& old, const QString& edited) {
    if (edited.size() > kMaxTextLength)
        return old;
    // Works on a copy because validate takes text and position by reference and may alter them.
    // Only Invalid is refused, so half-typed input can stay in the field.
    QString s = edited;
    int pos = int(s.size());
    NumberRangeValidator validator(0, 360);
    if (validator.validate(s, pos) == QValidator::Invalid)
        return old;
    // The range starts at 0: a sign that no number follows yet is refused too.
    if (s.startsWith(QLatin1Char('-')))
        return old;
    return s;
}

// Unlike the angle filter, a refused edit gives an empty text, not the old one: "#12ab" passes,
// "#12g" and "12ab" become empty.
QString ColorSelectDesktopState::filterHexText(const QString&, const QString& edited) {
    static const QRegularExpression re(QStringLiteral("^#([A-Fa-f0-9]{0,6})$|^#([A-Fa-f0-9]{0,3})$"));
    return re.match(edited).hasMatch() ? edited : QString();
}

std::optional<ColorResult> ColorSelectDesktopState::setAngleText(const QString& text) {
    if (text == angleText)
        return std::nullopt; // a refused edit leaves the field as it was
    angleText = text;
    // An empty or unreadable text stays in the field while angle keeps its last value.
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // The angle is stored before the stops are checked, so it is ready when the gradient is
    // completed later.
    angle = NumberUtil::ceilTimes(std::clamp(v, 0.0, 360.0));
    if (!stopsColored())
        return std::nullopt;
    initColor();
    initImage();
    return gradientMap();
}

std::optional<ColorResult> ColorSelectDesktopState::setHexText(const QString& text) {
    if (text == hexText)
        return std::nullopt;
    hexText = text;
    // Seven characters mean "#" and six digits in filtered text. Anything shorter, "#fff"
    // included, changes only the field and sends nothing.
    if (text.size() == kMaxTextLength) {
        initImage();
        if (tab == gradientTab) {
            stops[std::size_t(selectedStop)].color = text;
            if (!stopsColored())
                return std::nullopt;
            initColor();
            return gradientMap();
        }
        initGradient();
        solid.color = text;
        return solidMap();
    }
    // An emptied field becomes "#" and "a1" becomes "#a1", so typing can go on in the form
    // filterHexText accepts.
    if (!text.contains(QLatin1Char('#')))
        hexText = QStringLiteral("#") + text;
    return std::nullopt;
}

std::optional<ColorResult> ColorSelectDesktopState::pickTexture(AssetsEntity asset) {
    initColor();
    initGradient();
    // Copied here before the move in the next line empties asset.
    texture = asset;
    return ColorResult::texture(std::move(asset));
}

bool ColorSelectDesktopState::solidMarked(int cell) const {
    if (cell == 0)
        return isNoColor();
    if (cell < 0 || cell >= int(kSolidPresets.size()))
        return false;
    return sameColorText(solid.color, kSolidPresets[std::size_t(cell)]);
}

// Opacity and angle play no part: a preset stays marked after either is changed, as long as both
// colours match in order.
bool ColorSelectDesktopState::gradientMarked(int cell) const {
    if (cell < 1 || cell >= int(kGradientPresets.size()) || !stopsColored())
        return false;
    const auto& [start, end] = kGradientPresets[std::size_t(cell)];
    return sameColorText(stops[0].color, start) && sameColorText(stops[1].color, end);
}

bool ColorSelectDesktopState::recommendedMarked(int index) const {
    if (index < 0 || index >= int(m_options.recommendedColors.size()))
        return false;
    const std::vector<QString>& entry = m_options.recommendedColors[std::size_t(index)];
    // Single-colour entries are matched against the solid and longer ones against the first two
    // stops, the same split tapRecommended uses.
    if (entry.size() == 1)
        return sameColorText(solid.color, entry[0]);
    return entry.size() >= 2 && stopsColored() && sameColorText(stops[0].color, entry[0]) &&
           sameColorText(stops[1].color, entry[1]);
}
