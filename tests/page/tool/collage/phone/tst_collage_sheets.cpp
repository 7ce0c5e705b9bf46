// The phone collage's sheets: the layout, ratio and border sheets and the rotation panel, each
// driven through its widgets with recording callbacks.
#include "common/base/overlay_host.h"
#include "page/tool/collage/dialog/collage_crop_dialog.h"
#include "page/tool/collage/dialog/collage_layout_dialog.h"
#include "page/tool/collage/dialog/collage_scale_dialog.h"
#include "page/tool/collage/dialog/collage_template_dialog.h"
#include "page_window.h"
#include "res/screen_util.h"
#include "test_kit.h"
#include "widget/dialog/vuvorozo/angle_setting_dialog.h"
#include "widget/dynamic_box/horizontal_numberpicker/horizontal_number_picker_wrapper.h"

#include <QAbstractButton>

namespace {

// A press, moves through the given x positions, and a release, as a hand drags.
void dragSliderThrough(QWidget* w, const QList<double>& xs) {
    // The height stays at the middle of the widget, so x alone decides the value. The list needs
    // at least one position, because front() and back() are read without a check.
    const double y = w->height() / 2.0;
    // sendEvent delivers straight to the widget and returns once it is handled, so callbacks have
    // run by the next statement and no real pointer is needed.
    const auto send = [w](QEvent::Type type, double x, double y, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
        const QPointF at(x, y);
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    // The first position is the press itself, which is why the loop below starts at index 1.
    send(QEvent::MouseButtonPress, xs.front(), y, Qt::LeftButton, Qt::LeftButton);
    // A move names no button as its cause but still carries the left one as held, which is how Qt
    // tells a drag from hovering.
    for (int i = 1; i < xs.size(); ++i)
        send(QEvent::MouseMove, xs.at(i), y, Qt::NoButton, Qt::LeftButton);
    // The release repeats the last x, so it brings no new value. Four positions therefore make one
    // press, three moves and a release in the same place.
    send(QEvent::MouseButtonRelease, xs.back(), y, Qt::LeftButton, Qt::NoButton);
}

} // namespace

class TstCollageSheets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutSheetShowsTheLayoutsOfThePictureCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("thumbs");
        QTest::newRow("three") << 3 << 6;
        QTest::newRow("nine") << 9 << 5;
        // A single picture gets the six layouts of two pictures instead of an empty sheet.
        QTest::newRow("one counts as two") << 1 << 6;
    }
    void layoutSheetShowsTheLayoutsOfThePictureCount() {
        QFETCH(int, count);
        QFETCH(int, thumbs);
        CollageTemplateDialog d(count, 0, {}, {}, std::nullopt);
        const auto list = d.thumbnails();
        QCOMPARE(int(list.size()), thumbs);
        QCOMPARE(d.state().layoutCount, thumbs);
        // Thumbnails are named after the picture count and a position counted from 1, so the first
        // and last names prove both the set and its order.
        if (count == 3) {
            QCOMPARE(list.front()->objectName(), QString("assets/images/svg/collage_template/3_1.svg"));
            QCOMPARE(list.back()->objectName(), QString("assets/images/svg/collage_template/3_6.svg"));
        }
    }

    void layoutSheetMarksATappedLayoutAndReportsIt() {
        // The window has to exist before show(), since the sheet is looked up among this window's
        // overlays.
        testkit::PageWindow w(QSize(1280, 812));
        QList<int> chosen;
        int ratioTaps = 0;
        // show() hands back a function that closes the sheet; the test keeps it for the end.
        const auto close = CollageTemplateDialog::show(
            4, 1, [&](int i) { chosen << i; }, [&] { ++ratioTaps; }, std::nullopt);
        // The cast gives null if some other panel is on top, and the check below then stops the
        // test before the pointer is used.
        auto* d = qobject_cast<CollageTemplateDialog*>(w.overlays()->topPanel());
        QVERIFY(d);
        QCOMPARE(d->ratioText(), QString("4:3")); // no ratio
        QCOMPARE(d->state().selected, 1);
        // The list and the reported index both count from 0, so at(3) is the fourth layout and 3
        // is what arrives. The mark moves there from the initial 1.
        QTest::mouseClick(d->thumbnails().at(3), Qt::LeftButton);
        QCOMPARE(chosen, QList<int>{3});
        QCOMPARE(d->state().selected, 3);
        // The ratio button has a callback of its own, and the sheet stays open after it.
        QTest::mouseClick(d->ratioButton(), Qt::LeftButton);
        QCOMPARE(ratioTaps, 1);
        close();
        // The overlay may leave the window a little later, so the count is polled while events
        // run.
        QTRY_COMPARE(w.overlays()->overlayCount(), 0);
    }

    void ratioSheetMarksByTitleAndReportsEveryTap() {
        testkit::PageWindow w(QSize(1280, 812));
        {
            // Without a ratio nothing is marked, though the nine chips are there. The block
            // destroys this sheet before the next one is shown.
            CollageScaleDialog none({}, std::nullopt);
            QCOMPARE(int(none.chips().size()), 9);
            QVERIFY(none.markedTitles().isEmpty());
        }
        QStringList reported;
        auto* d = CollageScaleDialog::show([&](const ScaleEntity& s) { reported << s.title; },
                                           ScaleEntity{750, 1000, 72, 96, QStringLiteral("3:4")});
        QCOMPARE(d->markedTitles(), QStringList{"3:4"});
        // Index 4 is the 16:9 chip. Its 128 x 72 size has that same ratio.
        QAbstractButton* wide = d->chips().at(4);
        QCOMPARE(wide->size(), QSize(128, 72));
        QTest::mouseClick(wide, Qt::LeftButton);
        QTest::mouseClick(wide, Qt::LeftButton); // marked already: still reported
        QCOMPARE(reported, (QStringList{"16:9", "16:9"}));
        QCOMPARE(d->markedTitles(), QStringList{"16:9"});
        QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(w.overlays()->overlayCount(), 0);
    }

    void borderSheetReportsEveryMoveAsFrameSpacingRadius() {
        QList<QList<double>> reports;
        // The radius starts unset and is reported as 0, while the spacing of 12 has to come back
        // unchanged in each report.
        CollageLayoutDialog d(0.0, 12.0, std::nullopt, [&](double p, double m, double r) {
            reports << QList<double>{p, m, r};
        });
        // The sliders take their width from the sheet, so it is sized, shown and exposed before
        // any x position is worked out from frame->width().
        d.resize(1280, d.height());
        d.QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        SettingSheetSlider* frame = d.slider(CollageLayoutDialog::frameRow);
        QList<double> xs;
        // The thumb's centre travels from 9 to width - 9. On a slider 1018 wide, the value 10
        // would lie at 9 + 0.1 * 1000 = 109.
        for (double v : {0.0, 10.0, 20.0, 30.0})
            xs << 9 + v / 100 * (frame->width() - 18); // thumb radius 9 at design scale
        dragSliderThrough(frame, xs);
        // The press reports 0 and the three moves 10, 20 and 30. A fifth report would mean that
        // the release sent one too.
        QCOMPARE(reports.size(), 4);
        for (int i = 0; i < 4; ++i) {
            // Half a unit of tolerance absorbs rounding between pixels and values.
            QVERIFY2(std::abs(reports.at(i).at(0) - i * 10.0) < 0.5,
                     qPrintable(QString::number(reports.at(i).at(0))));
            QCOMPARE(reports.at(i).at(1), 12.0);
            QCOMPARE(reports.at(i).at(2), 0.0);
        }
        QCOMPARE(d.valueText(CollageLayoutDialog::spacingRow), QString("12"));
        // The shown text cuts the fraction off and does not round: 37.8 reads 37, not 38.
        QCOMPARE(CollageLayoutDialog::shown(37.8), QString("37"));
    }

    void rotationPanelCloseReturnsTheStartAndResetRebuildsTheRuler() {
        QList<int> changes;
        QList<std::optional<int>> done;
        // 45 is the starting angle. The first callback follows the ruler while it moves, the
        // second hears how the panel was left.
        CollageCropDialog d(
            45, [&](int v) { changes << v; }, [&](std::optional<int> v) { done << v; });
        d.show();
        // This pointer is good until the reset, which builds a new ruler; after that the picker is
        // fetched from the panel again.
        HorizontalNumberPicker* ruler = d.ruler()->picker();
        QCOMPARE(ruler->value(), 45);
        ruler->scrollTo(ruler->config().offsetOf(-20));
        QCOMPARE(changes.back(), -20);

        QTest::mouseClick(d.resetButton(), Qt::LeftButton);
        QCOMPARE(changes.back(), 45);
        QCOMPARE(d.ruler()->picker()->value(), 45); // a fresh ruler, back on 45

        // The ruler is moved off the start once more, so that the 45 reported by closing cannot be
        // its current value.
        d.ruler()->picker()->scrollTo(d.ruler()->picker()->config().offsetOf(-20));
        QTest::mouseClick(d.closeButton(), Qt::LeftButton);
        QTest::mouseClick(d.confirmButton(), Qt::LeftButton);
        // Closing hands back the starting angle for the caller to restore, while confirming hands
        // back no angle.
        QCOMPARE(done, (QList<std::optional<int>>{45, std::nullopt}));
    }
};

MIVORA_TEST(TstCollageSheets)
#include "tst_collage_sheets.moc"
