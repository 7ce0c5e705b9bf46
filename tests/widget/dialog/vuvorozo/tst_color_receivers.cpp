/*
 * Sends sample colour picks through the ColorReceivers functions and checks what lands in the
 * text, image, shape, card or collage object behind them. The table test builds a result from a
 * short name, applies it to an object that already holds other values, and compares chosen JSON
 * keys as text, so that both overwritten and untouched fields show up. The later tests look at the
 * options that open the picker, then join a picker state to a dynamic box harness, where results
 * pass through editSelected into the selected text widget and the undo steps are counted.
 */
#include "../../dynamic_box/dynamic_box_harness.h"
#include "model/collage/collage_template_entity.h"
#include "test_kit.h"
#include "widget/dialog/vuvorozo/color_receivers.h"
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"

namespace {

// Builds the result that a table row names. Any name other than the three tested here gives the
// texture, so a misspelt map in a row runs as a texture pick instead of stopping the test.
ColorResult receiverMap(const QString& kind) {
    if (kind == "solid")
        return ColorResult::solid(ColorStop{"#112233", 0.5});
    // Having no colour is still a solid result: the stop lacks a colour but carries an opacity of
    // 1.0, which the receivers do write.
    if (kind == "none")
        return ColorResult::solid(ColorStop{std::nullopt, 1.0});
    // The stops differ in opacity so that the rows can tell who keeps it: the shape row expects
    // [0.5,1.0], while the text fill row expects the two colours and a plain fontOpacity of 1.0.
    if (kind == "gradient")
        return ColorResult::gradient({ColorStop{"#ff0000", 0.5}, ColorStop{"#0000ff", 1.0}}, 45.0);
    // The local path and the relative URL differ on purpose. The texture rows expect fileUrl in
    // the shader field and imgLocalFile in the local file field, so swapping them would fail.
    AssetsEntity a;
    a.imgLocalFile = "/tmp/tex.png";
    a.fileUrl = "texture/tex.png";
    return ColorResult::texture(a);
}

// The named keys of a record's JSON, absent ones as null.
QString receiverPick(const Json& j, const QStringList& keys) {
    // The result is compared as text, so the order of the keys passed in has to match the order
    // written in the table row. A missing key and a key holding null come out the same.
    Json out = Json::object();
    for (const QString& k : keys) {
        const std::string key = k.toStdString();
        out[key] = j.contains(key) ? j[key] : Json();
    }
    return QString::fromStdString(out.dump());
}

// A text whose fill and stroke fields are all filled with values the sample results don't contain.
// A field that a receiver forgets to reset then keeps its old value and breaks the comparison.
TextWidget receiverOldText() {
    TextWidget t("字", TextAxis::horizontal, 24);
    t.fontColor = "#aaaaaa";
    t.fontOpacity = 0.3;
    t.gradient = std::vector<QString>{"#010101", "#020202"};
    t.gradientDegree = 10;
    t.imgLocalFile = "/tmp/old.png";
    t.fontShader = "old.png";
    // An image with a size and a format is not null, so the isNull checks after the receivers ran
    // prove that it was dropped. Its pixels play no part.
    t.fontShaderImage = QImage(2, 2, QImage::Format_ARGB32);
    t.fontStrokeColor = "#bbbbbb";
    t.fontStrokeOpacity = 0.3;
    // Reuses the fill gradient, and the stroke shader below reuses the fill image, so both fill
    // fields must be set before these lines.
    t.fontStrokeGradient = t.gradient;
    t.fontStrokeGradientDegree = 10;
    t.strokeImgLocalFile = "/tmp/old.png";
    t.fontStrokeShader = "old.png";
    t.strokeShader = t.fontShaderImage;
    return t;
}

} // namespace

class TstColorReceivers : public QObject {
    Q_OBJECT
private slots:
    // In each row, opener chooses the receiver and the object it writes to, map names the result
    // for receiverMap, and fields is the expected JSON of the picked keys.
    void receivers_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("fields");
        // The arguments are pasted in as raw JSON, so text values bring their own quotes and null
        // stays bare. Doubles are dumped with a decimal point, which is why rows say 45.0 and not
        // 45.
        const char* fill = "{'fontColor':%1,'fontOpacity':%2,'gradient':%3,'gradientDegree':%4,"
                           "'fontShader':%5,'imgLocalFile':%6}";
        const auto textFill = [&](const char* c, const char* o, const char* g, const char* a, const char* s,
                                  const char* f) { return QString(fill).arg(c, o, g, a, s, f); };
        QTest::newRow("text fill, solid")
            << "textFill"
            << "solid" << textFill("'#112233'", "0.5", "null", "0.0", "null", "null");
        QTest::newRow("text fill, gradient")
            << "textFill"
            << "gradient" << textFill("null", "1.0", "['#ff0000','#0000ff']", "45.0", "null", "null");
        QTest::newRow("text fill, texture")
            << "textFill"
            << "texture" << textFill("null", "1.0", "null", "0.0", "'texture/tex.png'", "'/tmp/tex.png'");
        QTest::newRow("text stroke, no colour")
            << "textStroke"
            << "none"
            << "{'fontStrokeColor':null,'fontStrokeOpacity':1.0,'fontStrokeGradient':null,"
               "'fontStrokeGradientDegree':0.0,'fontStrokeShader':null,'strokeImgLocalFile':null}";
        QTest::newRow("text stroke, texture")
            << "textStroke"
            << "texture"
            << "{'fontStrokeColor':null,'fontStrokeOpacity':1.0,'fontStrokeGradient':null,"
               "'fontStrokeGradientDegree':0.0,'fontStrokeShader':'texture/tex.png',"
               "'strokeImgLocalFile':'/tmp/tex.png'}";
        QTest::newRow("text shadow") << "textShadow"
                                     << "solid"
                                     << "{'color':'#112233','opacity':0.5}";
        // The two shadows differ here. Without a colour in the result, a text shadow keeps its old
        // #aaaaaa and only its opacity goes from 0.3 to 1.0, while the image shadow in the next
        // row loses its colour.
        QTest::newRow("text shadow keeps a colour") << "textShadow"
                                                    << "none"
                                                    << "{'color':'#aaaaaa','opacity':1.0}";
        QTest::newRow("image shadow, no colour") << "imageShadow"
                                                 << "none"
                                                 << "{'color':null,'opacity':1.0}";
        QTest::newRow("image border") << "imageBorder"
                                      << "solid"
                                      << "{'borderColor':'#112233','borderOpacity':0.5}";
        // A border can't show a texture, so nothing at all is written: even the old opacity of 0.3
        // stays, where a reset would give 1.0.
        QTest::newRow("image border ignores a texture") << "imageBorder"
                                                        << "texture"
                                                        << "{'borderColor':'#aaaaaa','borderOpacity':0.3}";
        QTest::newRow("shape, gradient with opacities")
            << "shape"
            << "gradient"
            << "{'color':null,'opacity':1.0,'gradient':['#ff0000','#0000ff'],'opacityList':[0.5,1.0],"
               "'gradientDegree':45.0}";
        // The shape starts with an opacityList of two 0.2 entries. A solid fill has to remove it
        // along with the gradient.
        QTest::newRow("shape, solid")
            << "shape"
            << "solid"
            << "{'color':'#112233','opacity':0.5,'gradient':null,'opacityList':null,"
               "'gradientDegree':0.0}";
        QTest::newRow("canvas, solid drops the picture")
            << "canvas"
            << "solid"
            << "{'backgroundColor':'#112233','backgroundOpacity':0.5,'backgroundImage':null,'gradient':null,"
               "'gradientDegree':0.0,'imgLocalFile':null}";
        QTest::newRow("canvas, gradient")
            << "canvas"
            << "gradient"
            << "{'backgroundColor':null,'backgroundOpacity':1.0,'backgroundImage':null,"
               "'gradient':['#ff0000','#0000ff'],'gradientDegree':45.0,'imgLocalFile':null}";
        // Only the colour and the opacityList are set before this case, so the opacity of 1.0 is
        // the shape's own starting value, left alone like the rest.
        QTest::newRow("shape ignores a texture")
            << "shape"
            << "texture"
            << "{'color':'#aaaaaa','opacity':1.0,'gradient':null,'opacityList':[0.2,0.2],"
               "'gradientDegree':0.0}";
        // The picture set up beforehand survives, and #ffffff is the card's own starting colour,
        // since the test sets none.
        QTest::newRow("canvas ignores a texture")
            << "canvas"
            << "texture"
            << "{'backgroundColor':'#ffffff','backgroundOpacity':1.0,'backgroundImage':'bg.png',"
               "'gradient':null,'gradientDegree':0.0,'imgLocalFile':'/tmp/bg.png'}";
        QTest::newRow("collage, solid")
            << "collage"
            << "solid"
            << "{'backgroundImage':null,'backgroundColor':'#112233','gradient':null}";
        QTest::newRow("collage, gradient")
            << "collage"
            << "gradient"
            << "{'backgroundImage':null,'backgroundColor':null,'gradient':['#ff0000','#0000ff']}";
    }
    void receivers() {
        QFETCH(QString, opener);
        QFETCH(QString, map);
        QFETCH(QString, fields);
        fields.replace('\'', '"'); // the table writes JSON with single quotes
        const ColorResult r = receiverMap(map);
        QString got;
        if (opener == "textFill" || opener == "textStroke") {
            TextWidget t = receiverOldText();
            if (opener == "textFill") {
                ColorReceivers::textFill(t, r);
                // The loaded image is not among the compared keys, so it is checked apart. It must
                // be null after a texture pick too: the receiver writes the new paths but leaves
                // no old image behind.
                QVERIFY(t.fontShaderImage.isNull());
                got = receiverPick(t.toJson(), {"fontColor", "fontOpacity", "gradient", "gradientDegree",
                                                "fontShader", "imgLocalFile"});
            } else {
                ColorReceivers::textStroke(t, r);
                QVERIFY(t.strokeShader.isNull());
                got = receiverPick(t.toJson(),
                                   {"fontStrokeColor", "fontStrokeOpacity", "fontStrokeGradient",
                                    "fontStrokeGradientDegree", "fontStrokeShader", "strokeImgLocalFile"});
            }
        } else if (opener == "textShadow") {
            FontShadow s{"#aaaaaa", 0.3, 1, 1, 1};
            ColorReceivers::textShadow(s, r);
            got = receiverPick(s.toJson(), {"color", "opacity"});
        } else if (opener == "imageShadow") {
            ImageShadow s;
            s.color = "#aaaaaa";
            s.opacity = 0.3;
            ColorReceivers::imageShadow(s, r);
            got = receiverPick(s.toJson(), {"color", "opacity"});
        } else if (opener == "imageBorder") {
            ImageWidget i;
            i.borderColor = "#aaaaaa";
            i.borderOpacity = 0.3;
            ColorReceivers::imageBorder(i, r);
            got = receiverPick(i.toJson(), {"borderColor", "borderOpacity"});
        } else if (opener == "shape") {
            ShapeWidget s;
            s.color = "#aaaaaa";
            s.opacityList = std::vector<double>{0.2, 0.2};
            ColorReceivers::shape(s, r);
            got = receiverPick(s.toJson(), {"color", "opacity", "gradient", "opacityList", "gradientDegree"});
        } else if (opener == "canvas") {
            CardTemplateEntity d;
            d.backgroundImage = "bg.png";
            d.imgLocalFile = "/tmp/bg.png";
            ColorReceivers::canvasBackground(d, r);
            got = receiverPick(d.toJson(), {"backgroundColor", "backgroundOpacity", "backgroundImage",
                                            "gradient", "gradientDegree", "imgLocalFile"});
        } else {
            // Takes any opener not matched above, so a new opener in the table needs its own
            // branch or it will be tested as a collage.
            CollageTemplateEntity d;
            d.backgroundImage = "/tmp/bg.png";
            d.backgroundColor = "#aaaaaa";
            ColorReceivers::collageBackground(d, r);
            got = receiverPick(d.toJson(), {"backgroundImage", "backgroundColor", "gradient"});
        }
        QCOMPARE(got, fields);
    }

    // What each opener passes: defaults for missing colours, stops from the stored gradient, flags.
    void openerOptions() {
        TextWidget t("字", TextAxis::horizontal, 24);
        t.gradient = std::vector<QString>{"#ff0000"};
        const ColorSelectOptions fill = ColorReceivers::textFillOptions(t, {{"#123456"}});
        // No colour was set on the text, yet the fill opens on black. The stroke below opens with
        // no colour instead, in keeping with its clear cell.
        QCOMPARE(*fill.curColor.color, QString("#000000"));
        QCOMPARE(int(fill.curColors->size()), 1);
        QVERIFY(fill.settingImg && fill.assetsEntity && !fill.onlyColor);
        // The fallback "x" tells an unset path from an empty one: only a path that is present and
        // empty passes.
        QCOMPARE(fill.assetsEntity->imgLocalFile.value_or("x"), QString());
        const ColorSelectOptions stroke = ColorReceivers::textStrokeOptions(t, {}, true);
        QVERIFY(stroke.showClearColor && stroke.isStroke && !stroke.assetsEntity);
        QVERIFY(!stroke.curColor.color);
        QVERIFY(ColorReceivers::imageShadowOptions(ImageShadow{}, {}).onlyColor);
        ImageWidget image;
        image.borderColor = "#123456";
        const ColorSelectOptions border = ColorReceivers::imageBorderOptions(image);
        QCOMPARE(*border.curColor.color, QString("#123456"));
        QVERIFY(border.onlyColor && !border.curColors && !border.angle);
        ShapeWidget shape;
        shape.gradient = std::vector<QString>{"#ff0000", "#0000ff"};
        shape.gradientDegree = 30;
        const ColorSelectOptions shaped = ColorReceivers::shapeOptions(shape);
        QCOMPARE(int(shaped.curColors->size()), 2);
        QCOMPARE(shaped.angle.value_or(0), 30.0);
        QVERIFY(shaped.showClearColor && !shaped.curColor.color);
        CardTemplateEntity doc;
        // The card starts out white by itself, so the colour is removed first; otherwise the check
        // could not show that the opener supplies #ffffff.
        doc.backgroundColor.reset();
        QCOMPARE(*ColorReceivers::canvasBackgroundOptions(doc).curColor.color, QString("#ffffff"));
    }

    // A palette drag sends every move (the canvas follows) but only its last change is final:
    // the opener takes one undo step for the whole drag.
    void paletteDragIsOneUndoStep() {
        boxtest::Harness h(boxtest::document({boxtest::element(1, WidgetType::text, 0, 0, 200, 50)}));
        // The tap selects the text, which editSelected needs. The takeSteps call after it is made
        // only to discard what has been counted so far, so that the final count covers the drag
        // alone.
        h.tap(0);
        h.takeSteps();
        const std::size_t before = h.s().stepList.size();
        ColorSelectDesktopState state(ColorReceivers::textFillOptions(*h.at(0).textWidget, {}));
        // Plays the part of the opener: a result marked final is written with the step flag,
        // others with no flags, so they change the widget without adding to the undo list.
        const auto apply = [&](const ColorResult& r) {
            h.logic->editSelected([&](Widgets& w) { ColorReceivers::textFill(*w.textWidget, r); },
                                  r.isFinal ? DynamicBoxLogic::EditFlags(DynamicBoxLogic::Edit::step)
                                            : DynamicBoxLogic::EditFlags());
        };
        std::optional<ColorResult> last;
        // The hue ends at 49 * 7 = 343, inside the 0 to 359 that QColor takes. Passing false makes
        // these moves not final; a final one among them would add a second undo step.
        for (int i = 0; i < 50; ++i) {
            last = state.changeColor(QColor::fromHsv(i * 7, 200, 200), false);
            apply(*last);
            QCOMPARE(*h.at(0).textWidget->fontColor, *last->curColor->color);
        }
        // The last move is sent again as final. The widget already has that colour, so the step
        // has to be recorded even though this write changes nothing visible.
        last->isFinal = true;
        apply(*last);
        QCOMPARE(h.takeSteps(), 1);
        QCOMPARE(h.s().stepList.size(), before + 1);
    }

    // A stored one-colour gradient opens as that stop and a colourless one; colouring the right
    // handle writes a two-colour gradient.
    void oneColourGradientGainsItsSecondStop() {
        Widgets e = boxtest::element(1, WidgetType::text, 0, 0, 200, 50);
        e.textWidget->gradient = std::vector<QString>{"#ff0000"};
        boxtest::Harness h(boxtest::document({e}));
        h.tap(0);
        ColorSelectDesktopState state(ColorReceivers::textFillOptions(*h.at(0).textWidget, {}));
        // The tab and the handle must be chosen before the colour, because changeColor edits
        // whatever is selected: without these two calls the green would go to the solid colour or
        // to the left stop.
        state.selectTab(1);
        state.tapHandle(1);
        const std::optional<ColorResult> r = state.changeColor(QColor("#00ff00"));
        // A gradient is sent only once both stops have a colour, so getting a result shows that
        // the stored #ff0000 was taken over as the first stop.
        QVERIFY(r);
        h.logic->editSelected([&](Widgets& w) { ColorReceivers::textFill(*w.textWidget, *r); });
        QCOMPARE(*h.at(0).textWidget->gradient, (std::vector<QString>{"#ff0000", "#00ff00"}));
        QVERIFY(!h.at(0).textWidget->fontColor);
    }
};
MIVORA_TEST(TstColorReceivers)
#include "tst_color_receivers.moc"
