/*
 * Drives the colour picker's state object from short text scripts, with no window involved. A row
 * gives the starting options and a list of steps; the helpers parse both, call the state's methods
 * in order and return the JSON of the last step, after which the hex field, the angle and the
 * angle field are compared. Further tests cover how solid, gradient and texture replace one
 * another, which preset cells are marked, which texts count as colours and which tabs the flags
 * allow.
 */
#include "common/utils/string_util.h"
#include "test_kit.h"
#include "widget/dialog/vuvorozo/color_picker_model.h"
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"

namespace {

// Options as "key=value" pairs joined by ";": color, opacity, stops (comma list), angle,
// rec (entries joined by "|", colours by ","), and the flags clear, only, img.
ColorSelectOptions colorStateOptions(const QString& text) {
    ColorSelectOptions o;
    // Colour, stops and angle stay unset unless the text names them, so an empty string means a
    // picker opened with no colour. Flags such as clear have no "=", and a key not listed below is
    // silently ignored.
    o.curColor.opacity = 1.0;
    for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
        const QString key = part.section('=', 0, 0).trimmed();
        const QString value = part.section('=', 1);
        if (key == "color")
            o.curColor.color = value;
        else if (key == "opacity")
            o.curColor.opacity = value.toDouble();
        else if (key == "stops") {
            std::vector<ColorStop> stops;
            for (const QString& c : value.split(',', Qt::SkipEmptyParts))
                stops.push_back(ColorStop{c, 1.0});
            o.curColors = stops;
        } else if (key == "angle")
            o.angle = value.toDouble();
        else if (key == "rec") {
            // Splits twice: "#111111|#ff0000,#00ff00" gives one entry with a single colour and a
            // second with two. The number of colours later decides between solid and gradient.
            for (const QString& entry : value.split('|')) {
                std::vector<QString> colours;
                for (const QString& c : entry.split(','))
                    colours.push_back(c);
                o.recommendedColors.push_back(colours);
            }
        } else if (key == "clear")
            o.showClearColor = true;
        else if (key == "only")
            o.onlyColor = true;
        else if (key == "img")
            o.settingImg = true;
    }
    return o;
}

// Runs "op arg" steps joined by ";" and returns what the last step sent ("-" for nothing).
// Field steps replace the whole text, through the field's filter.
QString runColorSteps(ColorSelectDesktopState& s, const QString& steps) {
    // Overwritten by every step, so the returned text speaks for the last step only. A "-" says
    // that this step sent nothing, even if earlier ones did.
    QString sent = "-";
    for (const QString& raw : steps.split(';', Qt::SkipEmptyParts)) {
        const QString step = raw.trimmed();
        const QString op = step.section(' ', 0, 0);
        // Takes everything after the first space, which lets "hex # ff 00 00" hand over a text
        // that itself contains spaces.
        const QString arg = step.section(' ', 1);
        std::optional<ColorResult> r;
        // tab and handle only move the selection and leave the result empty. hue starts from the
        // current colour, so its saturation and brightness carry over. hex and angle run the old
        // and new text through the field's filter first, as typing would. An unknown step aborts
        // the run, so a typing slip in a table can't pass unnoticed.
        if (op == "tab")
            s.selectTab(arg.toInt());
        else if (op == "preset")
            r = s.tapSolidPreset(arg.toInt());
        else if (op == "gpreset")
            r = s.tapGradientPreset(arg.toInt());
        else if (op == "rec")
            r = s.tapRecommended(arg.toInt());
        else if (op == "handle")
            s.tapHandle(arg.toInt());
        else if (op == "swap")
            r = s.swapStops();
        else if (op == "color")
            r = s.changeColor(QColor(arg));
        else if (op == "hue") // a hue slider press at that fraction
            r = s.changeColor(
                ColorSliderModel::slide(TrackType::hue, HsvColor::fromColor(s.currColor()), arg.toDouble())
                    .toColor());
        else if (op == "opacity")
            r = s.changeOpacity(arg.toDouble());
        else if (op == "hex")
            r = s.setHexText(ColorSelectDesktopState::filterHexText(s.hexText, arg));
        else if (op == "angle")
            r = s.setAngleText(ColorSelectDesktopState::filterAngleText(s.angleText, arg));
        else
            qFatal("unknown step %s", qPrintable(step));
        sent = r ? QString::fromStdString(r->toJson().dump()) : QStringLiteral("-");
    }
    return sent;
}

// Builds the expected gradient text with an opacity of 1.0 for each stop. The keys are in the
// order the state writes them, as the comparison is on text, and the angle is a double, so 30 is
// dumped as 30.0.
QString colorStopsJson(std::initializer_list<const char*> colours, double angle) {
    Json list = Json::array();
    for (const char* c : colours)
        list.push_back(Json{{"opacity", 1.0}, {"color", c}});
    return QString::fromStdString(Json{{"curColors", list}, {"angle", angle}}.dump());
}

// A null colour leaves the key out altogether instead of writing null, which is how a result
// without a colour is dumped.
QString colorSolidJson(const char* colour, double opacity = 1.0) {
    Json c{{"opacity", opacity}};
    if (colour)
        c["color"] = colour;
    return QString::fromStdString(Json{{"curColor", c}}.dump());
}

} // namespace

class TstColorSelectState : public QObject {
    Q_OBJECT
private slots:
    // angle and angleText are separate columns because they can differ: the state may clamp, round
    // or reset the number while the field shows something else.
    void events_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QString>("angleText");
        const QString rgb = "stops=#ff0000,#0000ff";

        // Without stored stops the gradient tab opens on two colourless ones, so the hex field is
        // empty although there is a solid colour. The stored angle of 30 is kept.
        QTest::newRow("gradient tab starts colourless") << "color=#336699;angle=30"
                                                        << "tab 1"
                                                        << "-"
                                                        << "" << 30.0 << "30";
        // The colour is taken into the first stop and shown in the hex field, but nothing goes out
        // while the other stop has none.
        QTest::newRow("first stop alone sends nothing") << "color=#336699;angle=30"
                                                        << "tab 1; color #ff0000"
                                                        << "-"
                                                        << "#ff0000" << 30.0 << "30";
        QTest::newRow("second stop sends both with the angle")
            << "color=#336699;angle=30"
            << "tab 1; color #ff0000; handle 1; color #0000ff" << colorStopsJson({"#ff0000", "#0000ff"}, 30)
            << "#0000ff" << 30.0 << "30";
        QTest::newRow("preset resets the opacity")
            << "color=#336699;opacity=0.4"
            << "preset 8" << colorSolidJson("#ff5757") << "#ff5757" << 0.0 << "0";
        // The second preset tap puts the opacity back from 0.5 to 1.0, and the hue step keeps that
        // 1.0. Half the slider is a hue of 180 degrees, which turns the red #ff5757 into the cyan
        // #57fffe.
        QTest::newRow("hue drag keeps the opacity") << "color=#336699;opacity=0.4"
                                                    << "preset 8; opacity 0.5; preset 8; hue 0.5"
                                                    << colorSolidJson("#57fffe") << "#57fffe" << 0.0 << "0";
        QTest::newRow("typed colour keeps the opacity")
            << "color=#336699"
            << "opacity 0.25; hex #00ff00" << colorSolidJson("#00ff00", 0.25) << "#00ff00" << 0.0 << "0";
        QTest::newRow("typed upper case stays")
            << "color=#336699"
            << "hex #ABCDEF" << colorSolidJson("#ABCDEF") << "#ABCDEF" << 0.0 << "0";
        // The result has no colour and an opacity of 1.0 in place of 0.3, while the hex field goes
        // on showing the former #336699.
        QTest::newRow("no-colour cell") << "color=#336699;opacity=0.3;clear"
                                        << "preset 0" << colorSolidJson(nullptr) << "#336699" << 0.0 << "0";
        // Cell 0 stays reserved for "no colour" even when it isn't offered, so the other presets
        // keep their numbers with or without the clear flag.
        QTest::newRow("no-colour cell hidden") << "color=#336699"
                                               << "preset 0"
                                               << "-"
                                               << "#336699" << 0.0 << "0";
        // The field accepts a partial text, but the colour only changes, and is only sent, once
        // there are six digits after the #.
        QTest::newRow("five digits send nothing") << "color=#336699"
                                                  << "hex #12345"
                                                  << "-"
                                                  << "#12345" << 0.0 << "0";
        QTest::newRow("sixth digit sends")
            << "color=#336699"
            << "hex #12345; hex #123456" << colorSolidJson("#123456") << "#123456" << 0.0 << "0";
        // A character that isn't a hex digit doesn't just get dropped: the whole text falls back
        // to a lone #. The next three rows reach the same state through a missing #, too many
        // digits and spaces.
        QTest::newRow("g after #12 leaves #") << ""
                                              << "hex #12; hex #12g"
                                              << "-"
                                              << "#" << 0.0 << "0";
        QTest::newRow("deleted # comes back") << ""
                                              << "hex #12; hex 12"
                                              << "-"
                                              << "#" << 0.0 << "0";
        QTest::newRow("pasted ten characters") << "color=#336699"
                                               << "hex #ff00001234"
                                               << "-"
                                               << "#" << 0.0 << "0";
        QTest::newRow("pasted with spaces") << "color=#336699"
                                            << "hex # ff 00 00"
                                            << "-"
                                            << "#" << 0.0 << "0";
        // 400 is clamped to 360, and because the value was changed the field is rewritten as
        // "360.0". The row below does the same at the lower end, where -5 becomes 0.
        QTest::newRow("angle above range")
            << rgb << "tab 1; angle 400" << colorStopsJson({"#ff0000", "#0000ff"}, 360) << "#ff0000" << 360.0
            << "360.0";
        QTest::newRow("angle below range")
            << rgb << "tab 1; angle 40; angle -5" << colorStopsJson({"#ff0000", "#0000ff"}, 0) << "#ff0000"
            << 0.0 << "0.0";
        // 12.5 is within range, so the field keeps what was typed, while the angle that is stored
        // and sent becomes the whole number 13.
        QTest::newRow("angle raised")
            << rgb << "tab 1; angle 12.5" << colorStopsJson({"#ff0000", "#0000ff"}, 13) << "#ff0000" << 13.0
            << "12.5";
        // The filter returns the old text here, so the field and the angle both stay at 40. This
        // differs from the hex field, which falls back to # on bad input.
        QTest::newRow("lone minus refused") << rgb << "tab 1; angle 40; angle -"
                                            << "-"
                                            << "#ff0000" << 40.0 << "40";
        QTest::newRow("exponent refused") << rgb << "tab 1; angle 1e9"
                                          << "-"
                                          << "#ff0000" << 0.0 << "0";
        // The angle is clamped and stored at once, but with one stop colourless there is no
        // gradient to send yet.
        QTest::newRow("angle waits for both stops") << "stops=#ff0000"
                                                    << "tab 1; angle 400"
                                                    << "-"
                                                    << "#ff0000" << 360.0 << "360.0";
        QTest::newRow("preset keeps the angle")
            << ""
            << "tab 1; angle 90; gpreset 7" << colorStopsJson({"#ff7a00", "#ffe000"}, 90) << "#ff7a00" << 90.0
            << "90";
        // A solid pick sets the angle itself to 0 but doesn't touch its field, so the number and
        // the text disagree from here on.
        QTest::newRow("solid after it sets 0, field keeps 90")
            << ""
            << "tab 1; angle 90; gpreset 7; preset 1" << colorSolidJson("#000000") << "#000000" << 0.0
            << "90";
        QTest::newRow("swap") << rgb << "tab 1; swap" << colorStopsJson({"#0000ff", "#ff0000"}, 0)
                              << "#0000ff" << 0.0 << "0";
        // The swap still happens: the selected left handle now holds the colourless stop, hence
        // the empty hex field. Nothing is sent, since one stop lacks a colour.
        QTest::newRow("swap with a colourless stop") << "stops=#ff0000"
                                                     << "tab 1; swap"
                                                     << "-"
                                                     << "" << 0.0 << "0";
        // Entry 1 has several colours, so it becomes a gradient with all three stops, even though
        // the picker is still on the solid tab. The hex field shows the first stop.
        QTest::newRow("three-colour recommended entry")
            << "color=#336699;rec=#111111|#ff0000,#00ff00,#0000ff"
            << "rec 1" << colorStopsJson({"#ff0000", "#00ff00", "#0000ff"}, 0) << "#ff0000" << 0.0 << "0";
        QTest::newRow("one-colour recommended entry")
            << "color=#336699;opacity=0.2;rec=#111111|#ff0000,#00ff00"
            << "rec 0" << colorSolidJson("#111111") << "#111111" << 0.0 << "0";
        // With only solid colours allowed, index 1 must not reach the two-colour entry: nothing is
        // sent and the current colour stays.
        QTest::newRow("only colour skips gradient entries")
            << "color=#336699;only;rec=#111111|#ff0000,#00ff00"
            << "rec 1"
            << "-"
            << "#336699" << 0.0 << "0";
        // The field opens with "45", without the fraction, but the stored 45.5 is what gets sent.
        // Showing an angle must not change it.
        QTest::newRow("one stored colour, right handle coloured")
            << "stops=#ff0000;angle=45.5"
            << "tab 1; handle 1; color #00ff00" << colorStopsJson({"#ff0000", "#00ff00"}, 45.5) << "#00ff00"
            << 45.5 << "45";
        // Handle 1 stands for the second stop and not the last one, so only #222222 is replaced
        // and the other four colours stay in place.
        QTest::newRow("five stops keep every colour")
            << "stops=#111111,#222222,#333333,#444444,#555555"
            << "tab 1; handle 1; color #00ff00"
            << colorStopsJson({"#111111", "#00ff00", "#333333", "#444444", "#555555"}, 0) << "#00ff00" << 0.0
            << "0";
        // The opacity of 0.5 belongs to the first stop and waits there until the second one has a
        // colour. The JSON is spelled out because colorStopsJson can only write opacities of 1.0.
        QTest::newRow("stop opacity waits, then travels")
            << "stops=#ff0000"
            << "tab 1; opacity 0.5; handle 1; color #0000ff"
            << QString::fromStdString(Json{
                   {"curColors", Json::array({Json{{"opacity", 0.5}, {"color", "#ff0000"}},
                                              Json{{"opacity", 1.0}, {"color", "#0000ff"}}})},
                   {"angle", 0.0}}.dump())
            << "#0000ff" << 0.0 << "0";
        // Unlike a gradient stop, the solid colour doesn't wait: a change of opacity goes out even
        // when there is no colour to go with it.
        QTest::newRow("solid opacity without colour still sends")
            << "clear"
            << "opacity 0.5" << colorSolidJson(nullptr, 0.5) << "" << 0.0 << "0";
    }
    void events() {
        QFETCH(QString, options);
        QFETCH(QString, steps);
        QFETCH(QString, sent);
        QFETCH(QString, hex);
        QFETCH(double, angle);
        QFETCH(QString, angleText);
        ColorSelectDesktopState s(colorStateOptions(options));
        // The picker opens on the solid tab even when the options hold a gradient, which is why
        // the gradient rows begin with "tab 1".
        QCOMPARE(s.tab, 0);
        QCOMPARE(runColorSteps(s, steps), sent);
        QCOMPARE(s.hexText, hex);
        QCOMPARE(s.angle, angle);
        QCOMPARE(s.angleText, angleText);
    }

    // A gradient map resets the working solid colour and the solid map the gradient, so at
    // most one fill is held; a sent map is a copy that later edits leave alone.
    void oneFillAtATimeAndMapsAreCopies() {
        ColorSelectDesktopState s(colorStateOptions("color=#336699;angle=30"));
        s.selectTab(1);
        s.changeColor(QColor("#ff0000"));
        s.tapHandle(1);
        // Both stops are coloured now, so there is a result to take. Sending it is also what
        // clears the solid #336699, as the next two checks show.
        const ColorResult sent = *s.changeColor(QColor("#0000ff"));
        QVERIFY(!s.solid.hasColor());
        QCOMPARE(s.solid.opacityOr1(), 1.0);
        // Edits the second stop again after the result was taken. The earlier result must still
        // hold #0000ff, or a caller that keeps it would see its colour change later.
        s.changeColor(QColor("#00ff00"));
        QCOMPARE(*(*sent.curColors)[1].color, QString("#0000ff"));
        QCOMPARE(sent.kind(), ColorResult::Kind::gradient);

        AssetsEntity a;
        a.imgLocalFile = "/tmp/t.png";
        const ColorResult texture = *s.pickTexture(a);
        QCOMPARE(texture.keys(), QStringList{"assetsEntity"});
        // Picking a texture clears the colours of the stops and takes the angle from 30 to 0. It
        // still counts as a fill, so the state is not "no colour".
        QVERIFY(!s.stopsColored());
        QCOMPARE(s.angle, 0.0);
        QVERIFY(!s.isNoColor());
        s.tapSolidPreset(3);
        QVERIFY(!s.texture);
    }

    void marksAndBadInput() {
        // "red" is not in the #rrggbb form and 7 is above the top opacity of 1.0. Such stored
        // values must not break the picker: the opacity is clamped for display only, and no solid
        // cell is marked.
        ColorSelectDesktopState bad(colorStateOptions("color=red;opacity=7;stops=#ff0000,#0000ff"));
        QCOMPARE(bad.currColor(), StringUtil::hexToColor("red"));
        QCOMPARE(bad.currOpacity(), 1.0);
        QCOMPARE(bad.solid.opacity, std::optional<double>(7.0)); // shown clamped, not written back
        for (int cell = 0; cell < 28; ++cell)
            QVERIFY(!bad.solidMarked(cell));

        // The stored colour is in upper case and still marks cell 8, whose preset is #ff5757, so
        // case is ignored. The stops equal gradient preset 7, which is marked at the same time.
        ColorSelectDesktopState s(colorStateOptions("color=#FF5757;clear;stops=#ff7a00,#ffe000"));
        QVERIFY(s.solidMarked(8));
        QVERIFY(!s.solidMarked(0));
        QVERIFY(s.gradientMarked(7));
        // Choosing no colour also drops the gradient, so its mark goes away. The current colour
        // then reads as white, which gives the controls something to show.
        s.tapSolidPreset(0);
        QVERIFY(s.isNoColor());
        QVERIFY(s.solidMarked(0));
        QVERIFY(!s.gradientMarked(7));
        QCOMPARE(s.currColor(), QColor(Qt::white));
        // The clear flag adds exactly one cell, the "no colour" one: 28 with it and 27 without.
        QCOMPARE(s.solidCells().size(), 28);
        QCOMPARE(ColorSelectDesktopState(colorStateOptions("")).solidCells().size(), 27);
    }

    // A valid text is a # and six ASCII hex digits in either case. The rows without a # or with a
    // G have the right length of seven, so they fail on the character itself, and full-width
    // digits fail although Unicode counts them as digits.
    void colorTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lower and upper") << "#12ab9F" << true;
        QTest::newRow("short") << "#12ab9" << false;
        QTest::newRow("long") << "#12ab9F0" << false;
        QTest::newRow("no hash") << "12ab9F0" << false;
        QTest::newRow("not hex") << "#12ab9G" << false;
        QTest::newRow("full-width digits") << QStringLiteral("#１２３４５６") << false;
        QTest::newRow("empty") << "" << false;
    }
    void colorTexts() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isColorText(text), valid);
        // For a valid text this shows that case is ignored. For an invalid one the answer must be
        // false even when both sides are identical, so "#12ab9" doesn't match itself.
        QCOMPARE(sameColorText(text, text.toLower()), valid);
        // An unset colour matches no text, the empty one included.
        QVERIFY(!sameColorText(std::nullopt, text));
    }

    void tabsFollowTheFlags_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QList<int>>("tabs");
        QTest::newRow("plain") << "" << QList<int>{0, 1};
        QTest::newRow("texture") << "img" << QList<int>{0, 1, 2};
        // The only flag wins over img: there are no tabs at all, not even the texture one.
        QTest::newRow("only colour") << "only;img" << QList<int>{};
    }
    void tabsFollowTheFlags() {
        QFETCH(QString, options);
        QFETCH(QList<int>, tabs);
        ColorSelectDesktopState s(colorStateOptions(options));
        QCOMPARE(s.tabs(), tabs);
        // Asking for a tab that isn't offered is ignored, so the state stays on tab 0 unless the
        // texture tab is in the list.
        s.selectTab(2);
        QCOMPARE(s.tab, tabs.contains(2) ? 2 : 0);
    }
};
MIVORA_TEST(TstColorSelectState)
#include "tst_color_select_state.moc"
