/*
 * Drives the colour dialogs, their palette and slider, and the angle and transparency sheets, and
 * checks what they report and what they paint. Most tests open a dialog or build a sheet with a
 * callback that collects its results, act on it through its own methods or through mouse events
 * sent to a widget, and then compare the collected values with the fields shown. The painting
 * tests compare grabbed images with a fresh widget or with the same shapes drawn directly. Several
 * tests also save a picture to the output folder.
 */
#include "common/base/overlay_host.h"
#include "page/debug/debug_gallery_page.h"
#include "page_window.h"
#include "res/screen_util.h"
#include "test_kit.h"
#include "widget/dialog/vuvorozo/color_picker_dialog.h"
#include "widget/dialog/vuvorozo/color_picker_slider.h"
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"
#include "widget/dialog/vuvorozo/image_transparency_setting_dialog.h"
#include "widget/dialog/vuvorozo/text_color_select_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

namespace {
// Sends one mouse event directly to the widget and returns once it has been handled. It follows
// Qt's convention: a move names no button of its own but lists the left one as held, and a release
// names the left button while none is held any more.
void colorDialogMouse(QWidget* w, QEvent::Type type, QPointF pos) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

class TstColorDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<testkit::PageWindow> m_window;

private slots:
    // Each test gets its own window, so popovers and sheets are opened over a new one.
    void init() { m_window = std::make_unique<testkit::PageWindow>(QSize(1280, 812)); }
    void cleanup() { m_window.reset(); }

    // The three tabs built offscreen, saved for review; the texture tab without an editor has
    // only the box and its two buttons.
    void grabsOfTheThreeTabs() {
        ColorSelectOptions o;
        o.curColor = ColorStop{"#ff5757", 1.0};
        o.curColors = std::vector<ColorStop>{{"#ff7a00", 1.0}, {"#ffe000", 1.0}};
        o.recommendedColors = {{"#333333"}, {"#ff0000", "#00ff00", "#0000ff"}};
        o.settingImg = true;
        o.showClearColor = true;
        auto* d = ColorSelectDesktopDialog::show(m_window->window(), PopoverSide::leftTop, o, {});
        QVERIFY(d->tabBar());
        for (int tab : {0, 1, 2}) {
            d->chooseTab(tab);
            QCoreApplication::processEvents();
            QCOMPARE(d->state().tab, tab);
            // The palette belongs to tabs 0 and 1. On tab 2 it may be missing or just hidden, and
            // both count as absent.
            QCOMPARE(d->palette() != nullptr && d->palette()->isVisible(), tab != 2);
            QVERIFY(d->height() > 100);
            d->setGraphicsEffect(nullptr); // the popover's fade-in
            d->grab().save(testkit::outputDir() + QStringLiteral("/color_select_tab%1.png").arg(tab));
        }
        d->chooseTab(1);
        QVERIFY(d->opacitySlider()); // showClearColor: on the gradient tab too
        // The gradient tab edits the first stop of curColors, #ff7a00, and not curColor, which was
        // #ff5757.
        QCOMPARE(d->hexField()->text(), QString("#ff7a00"));
    }

    // The close icon closes every popover, and only popovers: an overlay under them (the debug
    // gallery, a dialog) stays.
    void closeIconClosesEveryPopover() {
        OverlayHost* host = OverlayHost::instance();
        host->show(new QWidget);
        host->showPopover(new QWidget, PopoverOptions{});
        auto* d = ColorSelectDesktopDialog::show(m_window->window(), PopoverSide::leftCenter,
                                                 ColorSelectOptions{}, {});
        // The plain popover and the dialog make two; the widget passed to show() is an overlay and
        // is counted apart.
        QCOMPARE(host->popoverCount(), 2);
        auto* close = d->findChild<QAbstractButton*>("colorDialogClose");
        QVERIFY(close);
        close->click();
        QCOMPARE(host->popoverCount(), 0);
        QCOMPARE(host->overlayCount(), 1);
    }

    // The debug gallery opens the dialog and the three sheets until their openers do.
    void galleryOpensTheColourDialogs() {
        OverlayHost* host = OverlayHost::instance();
        DebugGalleryPage::open();
        QWidget* gallery = host->topPanel();
        QVERIFY(gallery);
        // Finds a gallery button by its exact text and gives null if there is none, which the
        // callers check before they click.
        const auto button = [gallery](const QString& text) -> QAbstractButton* {
            for (QAbstractButton* b : gallery->findChildren<QAbstractButton*>())
                if (b->text() == text)
                    return b;
            return nullptr;
        };
        QAbstractButton* popover = button("ColorSelectDesktopDialog");
        QVERIFY(popover);
        popover->click();
        QCOMPARE(host->popoverCount(), 1);
        // Leaves no popover open before the sheets, which are overlays and are checked through
        // topPanel().
        host->closeAllPopovers();
        for (const char* name :
             {"TextColorSelectDialog", "AngleSettingDialog", "ImageTransparencySettingDialog"}) {
            QAbstractButton* b = button(name);
            QVERIFY2(b, name);
            b->click();
            // The button's text is also the object name of the sheet it opens, so one string
            // serves both for the lookup and for the check.
            QCOMPARE(host->topPanel()->objectName(), QString(name));
            host->dismissTop();
            // The gallery must be on top again before the next round presses another of its
            // buttons.
            QCOMPARE(host->topPanel(), gallery);
        }
    }

    // Moves over the palette follow at once; the release sends the last one again as final.
    void paletteDragEndsWithOneFinalResult() {
        ColorSelectOptions o;
        o.curColor = ColorStop{"#808080", 0.5};
        std::vector<ColorResult> sent;
        auto* d = ColorSelectDesktopDialog::show(m_window->window(), PopoverSide::leftTop, o,
                                                 [&](const ColorResult& r) { sent.push_back(r); });
        // Lets the pending layout run, so that the palette has its real size before positions are
        // sent to it.
        QCoreApplication::processEvents();
        ColorPalette* p = d->palette();
        colorDialogMouse(p, QEvent::MouseButtonPress, QPointF(10, 10));
        for (int i = 0; i < 50; ++i)
            colorDialogMouse(p, QEvent::MouseMove, QPointF(10 + i, 10 + i));
        colorDialogMouse(p, QEvent::MouseButtonRelease, QPointF(59, 59));
        // One press, 50 moves and one release make 52. The last move is at 10 + 49 = 59, the point
        // of the release, so the last two results must hold the same colour.
        QCOMPARE(int(sent.size()), 52);
        // Owners can tell the end of a drag by isFinal, so it may be set only once however many
        // moves there were.
        QCOMPARE(std::count_if(sent.begin(), sent.end(), [](const ColorResult& r) { return r.isFinal; }), 1);
        QCOMPARE(sent.back().toJson(), sent[sent.size() - 2].toJson());
        // The palette changes the colour but not the opacity: the 0.5 passed in comes back.
        QCOMPARE(*sent.back().curColor->opacity, 0.5);
        QCOMPARE(d->hexField()->text(), *sent.back().curColor->color);
        // a tap on a preset is final at once
        d->tapSolidCell(8);
        QVERIFY(sent.back().isFinal);
        QCOMPARE(d->hexField()->text(), QString("#ff5757"));
    }

    // A drag repaints the palette around its marker only: the window then shows what a whole
    // paint of the palette at the last colour shows, and a new hue paints the area again.
    void paletteRepaintsWhereTheMarkerWas() {
        // what the window shows against a whole paint of the palette
        const auto shownAsPainted = [](ColorPalette& p) {
            // Pending repaints must reach the window before it is read. grabWindow takes the
            // pixels that are there, while grab() paints the whole widget anew, so an area that a
            // partial repaint missed makes the two differ. Both are turned into RGB32 to compare
            // colours in one format.
            QCoreApplication::processEvents();
            const QImage shown =
                p.screen()->grabWindow(p.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            return shown == p.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        ColorPalette palette(HsvColor{1, 200, 0.2, 0.8}, {});
        palette.setRadius(6);
        palette.resize(212, 124);
        palette.show();
        QVERIFY(QTest::qWaitForWindowExposed(&palette));
        colorDialogMouse(&palette, QEvent::MouseButtonPress, QPointF(20, 20));
        for (int i = 0; i < 40; ++i) {
            colorDialogMouse(&palette, QEvent::MouseMove, QPointF(20 + 4 * i, 20 + 2 * i));
            // Painting is let through only on every eighth move, so a single repaint has to cover
            // the marker's old and new places several moves apart.
            if (i % 8 == 0)
                QCoreApplication::processEvents();
        }
        // The last move has i = 39 and ends at 20 + 156 = 176 and 20 + 78 = 98, the same point as
        // this release.
        colorDialogMouse(&palette, QEvent::MouseButtonRelease, QPointF(176, 98));
        QVERIFY(shownAsPainted(palette));
        // The hue goes from 200 to 20, which changes the colours of the whole area and not just
        // the part around the marker.
        palette.setCurrentColor(HsvColor{1, 20, 0.5, 0.5});
        QVERIFY(shownAsPainted(palette));
        // A palette that never had another colour is the reference; the images must match exactly,
        // so nothing of the drag or the old hue may remain.
        ColorPalette fresh(HsvColor{1, 20, 0.5, 0.5}, {});
        fresh.setRadius(6);
        fresh.resize(212, 124);
        QCOMPARE(palette.grab().toImage(), fresh.grab().toImage());
    }

    // The slider's thumb and the palette's marker come from images drawn once; wherever they
    // stand, within a pixel too, they look as drawn straight onto the widget.
    void thumbAndMarkerLookAsDrawn() {
        // Allows a difference of 2 in red, green and blue for rounding at soft edges. Alpha is not
        // compared, and images of different sizes never match.
        const auto near = [](const QImage& a, const QImage& b) {
            if (a.size() != b.size())
                return false;
            const QImage x = a.convertToFormat(QImage::Format_ARGB32);
            const QImage y = b.convertToFormat(QImage::Format_ARGB32);
            for (int r = 0; r < x.height(); ++r)
                for (int c = 0; c < x.width(); ++c) {
                    const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
                    if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                        std::abs(qBlue(p) - qBlue(q)) > 2)
                        return false;
                }
            return true;
        };
        ColorPickerSlider slider(TrackType::alpha, HsvColor{0.5, 200, 0.6, 0.7}, {});
        slider.resize(212, 14);
        // The alphas include both ends, 0 and 1, and fractions such as 0.3337 that put the thumb
        // between whole pixels. The colours include white and one with zero value.
        for (const HsvColor& c :
             {HsvColor{0.5, 200, 0.6, 0.7}, HsvColor{0.3337, 200, 0.6, 0.7}, HsvColor{0.81234, 0, 1, 1},
              HsvColor{0.3337, 0, 0, 1}, HsvColor{1, 120, 1, 0.5}, HsvColor{0, 300, 0.4, 0}}) {
            const double alpha = c.alpha;
            slider.setCurrentColor(c);
            QImage direct(slider.size(), QImage::Format_ARGB32_Premultiplied);
            // The grab includes the widget's background, so the reference starts from the same
            // window colour.
            direct.fill(slider.palette().window().color());
            QPainter p(&direct);
            p.setRenderHint(QPainter::Antialiasing);
            const ColorSliderModel::Layout l = ColorSliderModel::layout(slider.size());
            TrackPainter(TrackType::alpha, c).paint(p, l.track);
            // thumbOffset() depends on the slider's current colour, which is why setCurrentColor
            // has to come before this drawing.
            ThumbPainter(ColorSliderModel::thumbColor(TrackType::alpha, c))
                .paint(p, l.thumb.topLeft() + QPointF(slider.thumbOffset(), 0), l.thumb.size());
            // The painter must finish with the image before its pixels are read.
            p.end();
            QVERIFY2(near(slider.grab().toImage(), direct), qPrintable(QString::number(alpha)));
        }

        // A track shown after other colours is the one a new slider paints for its colour.
        ColorPickerSlider fresh(TrackType::alpha, HsvColor{0, 300, 0.4, 0}, {});
        // Its colour is the last one in the list above, so it should equal the slider that has
        // been through all of them, here without tolerance.
        fresh.resize(212, 14);
        QCOMPARE(slider.grab().toImage(), fresh.grab().toImage());

        // The area around each marker against the area without it, the rings drawn onto it.
        ColorPalette bare(HsvColor{1, 200, 0.95, 0.05}, {});
        ColorPalette palette(HsvColor{1, 200, 0.95, 0.05}, {});
        for (ColorPalette* p : {&bare, &palette}) {
            p->setRadius(6);
            p->resize(212, 124);
        }
        const QImage area = bare.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (const HsvColor& c : {HsvColor{1, 200, 0.3337, 0.61234}, HsvColor{1, 200, 0.25, 0.5},
                                  HsvColor{1, 200, 0.5123, 0.4321}}) {
            palette.setCurrentColor(c);
            // Saturation runs from left to right and value from bottom to top: 0.25 and 0.5 give x
            // = 53 and y = 62 on the 212 by 124 area.
            const QPointF at(c.saturation * 212, (1 - c.value) * 124);
            // QImage shares its data until it is written to, so painting on this copy leaves the
            // bare area clean for the next colour.
            QImage direct = area;
            QPainter p(&direct);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, 2));
            // With a pen 2 wide the white ring covers radius 5 to 7, and the dark ring below, with
            // radius 7.5 and a pen of 1, covers 7 to 8, so they touch without a gap.
            p.drawEllipse(at, 6, 6);
            p.setPen(QPen(QColor(0, 0, 0, 60), 1));
            p.drawEllipse(at, 7.5, 7.5);
            p.end();
            // Twelve pixels each way leave 4 beyond the outer ring, and toAlignedRect rounds
            // outwards so that a fractional position loses no edge.
            const QRect around = QRectF(at - QPointF(12, 12), QSizeF(24, 24)).toAlignedRect();
            QVERIFY(near(palette.grab().toImage().copy(around), direct.copy(around)));
        }
    }

    // A grey keeps the hue the hue slider gave it while the owner passes the colour back.
    void greyKeepsItsHueInTheDialog() {
        ColorSelectOptions o;
        o.curColor = ColorStop{"#808080", 1.0};
        std::vector<ColorResult> sent;
        auto* d = ColorSelectDesktopDialog::show(m_window->window(), PopoverSide::leftTop, o,
                                                 [&](const ColorResult& r) { sent.push_back(r); });
        QCoreApplication::processEvents();
        ColorPickerSlider* hue = d->hueSlider();
        // #808080 has no saturation, so its hue cannot be read back from the hex value. The click
        // at half width has to leave the reported colour as it was and still give the slider and
        // the palette a hue of about 179.5.
        colorDialogMouse(hue, QEvent::MouseButtonPress, QPointF(hue->width() / 2.0, 5));
        colorDialogMouse(hue, QEvent::MouseButtonRelease, QPointF(hue->width() / 2.0, 5));
        QCOMPARE(*sent.back().curColor->color, QString("#808080"));
        QVERIFY(std::abs(hue->currentColor().hue - 179.5) < 1);
        QVERIFY(std::abs(d->palette()->currentColor().hue - 179.5) < 1);
    }

    void angleSheet() {
        std::vector<double> reported;
        // The outer optional tells whether the callback ran at all, the inner one whether it
        // brought a value.
        std::optional<std::optional<double>> result;
        AngleSettingDialog sheet(
            30, [&](double a) { reported.push_back(a); }, [&](std::optional<double> r) { result = r; });
        QCOMPARE(sheet.valueLabel()->text(), QString("30.0"));
        // Sliding rounds up to a whole degree, not to the nearest one: 89.01 becomes 90.
        sheet.slide(89.01);
        QCOMPARE(reported, std::vector<double>{90.0});
        QCOMPARE(sheet.valueLabel()->text(), QString("90.0"));
        sheet.resize(375, sheet.height());
        sheet.grab().save(testkit::outputDir() + QStringLiteral("/angle_setting_sheet.png"));
        sheet.pressCheck();
        QCOMPARE(result, std::optional<std::optional<double>>(90.0));

        std::optional<std::optional<double>> closed;
        AngleSettingDialog other(12.5, {}, [&](std::optional<double> r) { closed = r; });
        // An angle passed to the constructor is shown as it is; only sliding rounds it.
        QCOMPARE(other.valueLabel()->text(), QString("12.5"));
        other.pressClose();
        // Closing does run the callback, but with an empty angle.
        QVERIFY(closed && !*closed);
    }

    // The column shown is the field's text while typing, and reported is the value sent on commit.
    // An entry of 150 is cut to 100 at once, whereas 33.2 stays in the field and is raised to 34
    // only on commit. An entry that is negative, empty or not a number reports the opening 0.5.
    void transparencyField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("reported");
        QTest::newRow("above 100") << "150"
                                   << "100" << 1.0;
        QTest::newRow("fraction raised") << "33.2"
                                         << "33.2" << 0.34;
        QTest::newRow("negative changes nothing") << "-3"
                                                  << "-3" << 0.5;
        QTest::newRow("not a number") << "abc"
                                      << "abc" << 0.5;
        QTest::newRow("empty") << ""
                               << "" << 0.5;
    }
    void transparencyField() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, reported);
        std::vector<double> got;
        ImageTransparencySettingDialog sheet(0.5, [&](double o) { got.push_back(o); });
        QCOMPARE(sheet.field()->text(), QString("50"));
        QCOMPARE(sheet.slider()->value(), 50.0);
        sheet.editText(typed);
        QVERIFY(got.empty()); // typing reports nothing
        QCOMPARE(sheet.field()->text(), shown);
        sheet.commitField();
        QCOMPARE(got, std::vector<double>{reported});
        // The field and the slider count from 0 to 100, the callback from 0 to 1.
        QCOMPARE(sheet.slider()->value(), reported * 100);
    }

    void transparencySliderAndResults() {
        std::vector<double> got;
        std::optional<std::optional<double>> result;
        auto* sheet = new ImageTransparencySettingDialog(
            0.5, [&](double o) { got.push_back(o); }, [&](std::optional<double> r) { result = r; });
        sheet->slide(72.4);
        // 72.4 is raised to 73 before it is divided, so the callback gets 0.73 and the field
        // agrees with it.
        QCOMPARE(got, std::vector<double>{0.73});
        QCOMPARE(sheet->field()->text(), QString("73"));
        sheet->slide(80);
        sheet->pressClose(); // back to the opening value
        // The close icon gives the opening value back even after a slide to 80, unlike the angle
        // sheet, whose close gives none.
        QCOMPARE(result, std::optional<std::optional<double>>(0.5));

        // Cleared so that the next check cannot pass on the result of the sheet before.
        result.reset();
        auto* kept =
            new ImageTransparencySettingDialog(0.5, {}, [&](std::optional<double> r) { result = r; });
        kept->slide(80);
        kept->pressCheck();
        QCOMPARE(result, std::optional<std::optional<double>>(0.8));

        result.reset();
        auto* shown =
            ImageTransparencySettingDialog::show(0.5, {}, [&](std::optional<double> r) { result = r; });
        shown->slide(80);
        OverlayHost::instance()->dismissTop(); // the barrier
        // Dismissing through the host also runs the callback, but with an empty value, so an owner
        // can tell it from the close icon.
        QVERIFY(result && !*result);
    }

    // The confirm icon sends all five keys; a preset names the other fill's key empty.
    void phoneSheetMaps() {
        std::vector<ColorResult> sent;
        TextColorSelectDialog d(ColorStop{"#ff5757", 0.4}, std::nullopt, std::nullopt,
                                [&](const ColorResult& r) { sent.push_back(r); });
        d.resize(375, d.height());
        d.grab().save(testkit::outputDir() + QStringLiteral("/text_color_select.png"));
        d.tapGradientCell(7);
        QCOMPARE(sent.back().keys(), (QStringList{"curColor", "curColors", "angle"}));
        // keys() lists a key that is sent even when its value is empty, so curColor can be named
        // and still hold nothing.
        QVERIFY(!sent.back().curColor && !sent.back().angle);
        QVERIFY(d.state().gradientMarked(7));
        d.confirm();
        const ColorResult all = sent.back();
        QCOMPARE(all.keys(), (QStringList{"curColor", "curColors", "angle", "opacity", "assetsEntity"}));
        QVERIFY(!all.curColor && !all.assetsEntity);
        QCOMPARE(int(all.curColors->size()), 2);
        // The sheet was opened with an opacity of 0.4; choosing the gradient preset has set it to
        // 1.
        QCOMPARE(*all.opacity, 1.0);

        TextColorSelectDialog solid(std::nullopt, std::nullopt, 45.0,
                                    [&](const ColorResult& r) { sent.push_back(r); });
        solid.tapSolidCell(8);
        // A solid preset does not name the angle, so the 45 passed in is still there when the
        // confirm sends everything.
        QCOMPARE(sent.back().keys(), (QStringList{"curColor", "curColors"}));
        QCOMPARE(sent.back().curColor->opacityOr1(), 1.0);
        QVERIFY(solid.state().solidMarked(8));
        solid.confirm();
        QVERIFY(!sent.back().curColors);
        QCOMPARE(*sent.back().angle, 45.0);
    }

    void paletteSheet() {
        std::vector<ColorResult> sent;
        ColorPickerDialog fresh(std::nullopt, std::nullopt, true, std::nullopt,
                                [&](const ColorResult& r) { sent.push_back(r); });
        QCOMPARE(fresh.hexField()->text(), QString("#ffffff"));
        // With no colours given, the sheet starts from white and still has the two stops a
        // gradient needs.
        QCOMPARE(int(fresh.state().stops.size()), 2);

        ColorPickerDialog d(std::nullopt, std::vector<ColorStop>{{"#ff0000", 1.0}, {"#0000ff", 1.0}}, true,
                            30.0, [&](const ColorResult& r) { sent.push_back(r); });
        d.resize(375, d.sizeHint().height());
        d.grab().save(testkit::outputDir() + QStringLiteral("/color_picker_gradient.png"));
        // The tapped knob decides which stop changeColor writes to: stop 1 turns green while stop
        // 0 stays red.
        d.tapKnob(1);
        d.changeColor(HsvColor::fromColor(QColor("#00ff00")), true);
        QCOMPARE(*(*sent.back().curColors)[0].color, QString("#ff0000"));
        QCOMPARE(*(*sent.back().curColors)[1].color, QString("#00ff00"));
        d.tapKnob(0);
        // The swap turns red and green into green and red. Knob 0 stays selected, so the hex field
        // now shows the colour that moved into its place.
        d.tapSwap();
        QCOMPARE(*(*sent.back().curColors)[0].color, QString("#00ff00"));
        QCOMPARE(d.hexField()->text(), QString("#00ff00"));
        QCOMPARE(*sent.back().angle, 30.0);
        // Five digits are an unfinished colour and report nothing; the sixth completes it and
        // reports once.
        const std::size_t before = sent.size();
        d.editHex("#12345");
        QCOMPARE(sent.size(), before);
        d.editHex("#123456");
        QCOMPARE(sent.size(), before + 1);
        d.editHex("#12g");
        // A character that is not a hex digit clears the whole entry down to the hash, the valid 1
        // and 2 included.
        QCOMPARE(d.hexField()->text(), QString("#"));

        ColorPickerDialog solid(ColorStop{"#336699", 0.4}, std::nullopt, false, std::nullopt,
                                [&](const ColorResult& r) { sent.push_back(r); });
        solid.changeOpacity(0.25, true);
        // Changing the opacity replaces the 0.4 and leaves the colour as it was, the reverse of a
        // drag on the palette.
        QCOMPARE(*sent.back().curColor->opacity, 0.25);
        QCOMPARE(*sent.back().curColor->color, QString("#336699"));
    }
};
MIVORA_TEST(TstColorDialogs)
#include "tst_color_dialogs.moc"
