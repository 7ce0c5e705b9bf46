/*
 * Tests the side panels that edit a selected shape, picture or video. A test builds an editor from
 * a few elements, taps one, empties the step count and makes a panel over the editor's logic. It
 * then types into fields, presses buttons or drags a slider, and checks the element, the text
 * shown and the steps taken. Panels read the current selection from the shared logic, so tapping
 * another element changes what an open panel shows and edits. Pickers, probes and dialogs come
 * from FakeMedia, and buildCount() tells whether a panel refilled its rows or made new ones.
 */
#include "media_test_util.h"
#include "page/module/vuvorozo/common_widget/commit_line_edit.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/common_widget/suffix_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvo_rozo_desk_top_page_base.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/common_order_edit_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_image_shadow_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_image_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_shape_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_video_widget.h"
#include "res/screen_util.h"
#include "test_kit.h"

#include <QBuffer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

namespace {
Widgets mediaShape(double w, double h) {
    Widgets e = boxtest::element(1, WidgetType::shape, 0, 0, w, h);
    e.shapeWidget->width = w;
    e.shapeWidget->height = h;
    // The slice holds left, top, right and bottom as positions from the top left corner, so this
    // one covers the whole shape and all four insets read 0.
    e.shapeWidget->centerSlice = std::vector<double>{0, 0, w, h};
    return e;
}

// Types as a user does: select all, so the new text replaces the old, type, then leave the field,
// which commits. The named child may be the line edit itself or an InputWidget around one. The
// cast to InputWidget is unchecked, so name must belong to one of these two.
void mediaType(QWidget* panel, const char* name, const QString& text) {
    QWidget* field = ordertest::child<QWidget>(panel, name);
    auto* line = qobject_cast<CommitLineEdit*>(field);
    if (!line)
        line = qobject_cast<CommitLineEdit*>(static_cast<InputWidget*>(field)->editor());
    line->selectAll();
    line->typeText(text);
    ordertest::leave(line);
}

QString mediaShown(QWidget* panel, const char* name) {
    auto* field = ordertest::child<InputWidget>(panel, name);
    return field->text();
}

// The panel draws what a panel built for the selected element draws.
template <class Panel> bool drawsAsBuiltAfresh(Panel& panel, VuvoRozoDesktopLogicMixin& logic) {
    // The new panel reads the same logic, so it is built for the element selected now. It takes
    // the size of the old one because images of different sizes never compare equal. Text or state
    // left over from the previous element shows up as a differing pixel.
    Panel fresh(logic);
    fresh.resize(panel.size());
    return panel.grab().toImage() == fresh.grab().toImage();
}
} // namespace

class TstMediaPanels : public QObject {
    Q_OBJECT
private slots:
    // --- shape panel ---
    void insetCommits_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<double>>("slice");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("steps");
        // The field holds the distance from the right edge while the slice stores a position: 300
        // - 30 = 270.
        QTest::newRow("right from the right edge") << "insetRight"
                                                   << "30" << QList<double>{0, 0, 270, 200} << "30.0" << 1;
        // The top may go down to the bottom position but not past it, so 250 becomes 200 and the
        // slice is left with no height.
        QTest::newRow("top bounded by bottom") << "insetTop"
                                               << "250" << QList<double>{0, 200, 300, 200} << "200.0" << 1;
        // Fractions go up to the next whole number: 12.3 becomes 13, where plain rounding would
        // give 12.
        QTest::newRow("left rounded up") << "insetLeft"
                                         << "12.3" << QList<double>{13, 0, 300, 200} << "13.0" << 1;
        // Measured from the bottom edge: 200 - 50 = 150.
        QTest::newRow("bottom") << "insetBottom"
                                << "50" << QList<double>{0, 0, 300, 150} << "50.0" << 1;
        // "0" and the shown "0.0" differ as text but are the same number, so there is no step. The
        // blur fields decide this by the text instead.
        QTest::newRow("as shown") << "insetLeft"
                                  << "0" << QList<double>{0, 0, 300, 200} << "0.0" << 0;
    }
    void insetCommits() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QList<double>, slice);
        QFETCH(QString, shown);
        QFETCH(int, steps);
        auto h = mediatest::editor({mediaShape(300, 200)});
        h.tap(0);
        h.takeSteps();
        EditOrderShapeWidget panel(*h.logic);
        QCOMPARE(mediaShown(&panel, "insetRight"), QString("0.0"));
        mediaType(&panel, qPrintable(field), typed);
        const std::vector<double> got = *h.at(0).shapeWidget->centerSlice;
        QCOMPARE(QList<double>(got.begin(), got.end()), slice);
        QCOMPARE(mediaShown(&panel, qPrintable(field)), shown);
        QCOMPARE(h.takeSteps(), steps);
    }

    void insetLimitsFollowEachChange() {
        auto h = mediatest::editor({mediaShape(300, 200)});
        h.tap(0);
        EditOrderShapeWidget panel(*h.logic);
        mediaType(&panel, "insetLeft", "100");
        // the right inset may now reach only to the left one: 300 − 100
        mediaType(&panel, "insetRight", "250");
        QCOMPARE(mediaShown(&panel, "insetRight"), QString("200.0"));
        // 300 - 200 = 100 is the left position, so the two edges meet and do not cross.
        QCOMPARE(h.at(0).shapeWidget->centerSlice->at(2), 100.0);
    }

    void sectionsFollowThePageType() {
        // Page type 1 is the one that hides the inset fields and the common order section; types 0
        // and 2 show them. The colour swatch, the blur field and the loop control stay on all
        // three.
        for (const int pageType : {0, 1, 2}) {
            auto h = mediatest::editor({mediaShape(300, 200), mediatest::picture(2, 100, 100, 100, 100),
                                        mediatest::video(3, 160, 90, 160, 90)},
                                       pageType);
            const bool authoring = pageType != 1;
            h.tap(0);
            EditOrderShapeWidget shape(*h.logic);
            QCOMPARE(shape.findChild<InputWidget*>("insetLeft") != nullptr, authoring);
            QCOMPARE(shape.findChild<CommonOrderEditWidget*>() != nullptr, authoring);
            QVERIFY(shape.findChild<QWidget*>("shapeSwatch"));
            h.tap(1);
            EditOrderImageWidget image(*h.logic);
            QCOMPARE(image.findChild<CommonOrderEditWidget*>() != nullptr, authoring);
            QVERIFY(image.findChild<SuffixInputWidget*>("blurX"));
            h.tap(2);
            EditOrderVideoWidget video(*h.logic);
            QCOMPARE(video.findChild<CommonOrderEditWidget*>() != nullptr, authoring);
            QVERIFY(video.findChild<QWidget*>("loop"));
        }
    }

    void aShapeAfterAShapeShowsItsValuesInTheSameRows() {
        Widgets b = mediaShape(300, 200);
        b.id = 2;
        b.opacity = 0.5;
        b.shapeWidget->color = QStringLiteral("#00aa00");
        // On a 300 × 200 shape this reads as insets of 10 on the left, 20 at the top, 300 - 250 =
        // 50 on the right and 200 - 160 = 40 at the bottom.
        b.shapeWidget->centerSlice = std::vector<double>{10, 20, 250, 160};
        auto h = mediatest::editor({mediaShape(300, 200), b});
        h.tap(0);
        EditOrderShapeWidget panel(*h.logic);
        panel.resize(Wi(240), Wi(900));
        // An unchanged count after the next tap proves that the rows were refilled in place and
        // not made anew.
        const int builds = panel.buildCount();
        h.tap(1);
        QCOMPARE(panel.buildCount(), builds);
        QCOMPARE(mediaShown(&panel, "insetLeft"), QString("10.0"));
        QCOMPARE(mediaShown(&panel, "insetBottom"), QString("40.0"));
        QCOMPARE(ordertest::child<ProgressInputWidget>(&panel, "opacity")->slider()->value(), 50.0);
        QVERIFY(drawsAsBuiltAfresh(panel, *h.logic));
    }

    // In the editor's right column every row fits: a row wider than the column widens the
    // scrolled body, and every row's right edge is cut off.
    void rowsFitTheColumn() {
        Widgets masked = mediatest::picture(2, 100, 100, 100, 100);
        // With a mask the panel also has its preview and delete rows, so their width is checked
        // too.
        masked.clipPath = std::vector<QString>{"M0 0 H10 V10 H0 Z"};
        auto h = mediatest::editor({mediaShape(300, 200), masked, mediatest::video(3, 160, 90, 160, 90)});
        const auto fits = [](EditOrderPanel& panel) {
            panel.resize(Wi(VuvoRozoDeskTopPageBase::kRightWidth), Wi(900));
            panel.show();
            // The layout runs on events, so the widths are meaningful only after this call.
            QCoreApplication::processEvents();
            auto* scroll = panel.findChild<QScrollArea*>();
            return scroll && scroll->widget() && scroll->widget()->width() <= scroll->viewport()->width();
        };
        h.tap(0);
        EditOrderShapeWidget shape(*h.logic);
        QVERIFY(fits(shape));
        h.tap(1);
        EditOrderImageWidget image(*h.logic);
        QVERIFY(fits(image));
        h.tap(2);
        EditOrderVideoWidget video(*h.logic);
        QVERIFY(fits(video));
    }

    void opacityDragTakesOneStepAtTheEnd() {
        auto h = mediatest::editor({mediaShape(300, 200)});
        h.tap(0);
        h.takeSteps();
        EditOrderPanelActions deps;
        // The end of a drag is delayed by a timer; this one fires only when the test says so,
        // which saves waiting.
        auto endTimer = std::make_shared<testkit::ManualStepTimer>();
        deps.sliderEndTimer = endTimer;
        EditOrderShapeWidget panel(*h.logic, deps);
        auto* row = ordertest::child<ProgressInputWidget>(&panel, "opacity");
        for (const double v : {90.4, 70.0, 40.2})
            row->slider()->onMoved(v);
        // The slider runs from 0 to 100 and the element stores a fraction. The last position is
        // rounded up first: 40.2 becomes 41, stored as 0.41.
        QCOMPARE(h.at(0).opacity, 0.41);
        // The element follows each move at once, but no step is taken while the drag lasts;
        // otherwise one drag would leave three steps.
        QCOMPARE(h.takeSteps(), 0);
        row->slider()->onReleased(40.2);
        endTimer->fireAll();
        QCOMPARE(h.takeSteps(), 1);
    }

    // --- image panel ---
    void blurComparesTheText_data() {
        QTest::addColumn<double>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("after");
        QTest::addColumn<int>("steps");
        QTest::newRow("rounded up") << 0.0 << "5.5" << 6.0 << 1;
        // The field shows "5", so typing "5.0" counts as an edit and takes a step even though the
        // value stays 5.
        QTest::newRow("same number, other text") << 5.0 << "5.0" << 5.0 << 1;
        QTest::newRow("as shown") << 5.0 << "5" << 5.0 << 0;
    }
    void blurComparesTheText() {
        QFETCH(double, before);
        QFETCH(QString, typed);
        QFETCH(double, after);
        QFETCH(int, steps);
        Widgets e = mediatest::picture(1, 400, 300, 400, 300);
        e.imageWidget->sigmaX = before;
        auto h = mediatest::editor({e});
        h.tap(0);
        h.takeSteps();
        EditOrderImageWidget panel(*h.logic);
        mediaType(&panel, "blurX", typed);
        QCOMPARE(h.at(0).imageWidget->sigmaX, after);
        // The two directions are separate values: typing into blurX must leave sigmaY alone.
        QCOMPARE(h.at(0).imageWidget->sigmaY, 0.0);
        QCOMPARE(h.takeSteps(), steps);
    }

    void borderKeepsOneDecimal_data() {
        QTest::addColumn<std::optional<double>>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("after");
        QTest::addColumn<int>("steps");
        QTest::newRow("one decimal") << std::optional<double>() << "2.26" << std::optional<double>(2.3) << 1;
        QTest::newRow("unchanged") << std::optional<double>(2.3) << "2.3" << std::optional<double>(2.3) << 0;
        // No border width and a width of 0 are different states, so typing 0 where none was set
        // stores 0.0 and takes a step.
        QTest::newRow("zero on none") << std::optional<double>() << "0" << std::optional<double>(0.0) << 1;
    }
    void borderKeepsOneDecimal() {
        QFETCH(std::optional<double>, before);
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, after);
        QFETCH(int, steps);
        Widgets e = mediatest::picture(1, 400, 300, 400, 300);
        e.imageWidget->borderWidth = before;
        auto h = mediatest::editor({e});
        h.tap(0);
        h.takeSteps();
        EditOrderImageWidget panel(*h.logic);
        mediaType(&panel, "borderWidth", typed);
        QCOMPARE(h.at(0).imageWidget->borderWidth, after);
        QCOMPARE(h.takeSteps(), steps);
    }

    // A picture after a picture shows its own values in the same rows, drawn as a panel built for
    // it; one without a mask where the last had one gets rows of its own.
    void aPictureAfterAPictureShowsItsValuesInTheSameRows() {
        // Declared before the editor and the panel, so the picture file is there for as long as
        // they may read it.
        QTemporaryDir dir;
        const QString file = dir.filePath("b.png");
        QImage pixels(80, 40, QImage::Format_RGB32);
        pixels.fill(QColor("#3366cc"));
        QVERIFY(pixels.save(file));
        Widgets a = mediatest::picture(1, 400, 300, 400, 300);
        a.clipPath = std::vector<QString>{"M0 0 H10 V10 H0 Z"};
        Widgets b = mediatest::picture(2, 400, 300, 80, 40);
        b.imageWidget->imgLocalFile = file;
        b.opacity = 0.4;
        b.imageWidget->sigmaX = 7;
        b.imageWidget->sigmaY = 3;
        b.imageWidget->borderWidth = 2.5;
        b.imageWidget->borderColor = QStringLiteral("#ff0000");
        // Both a and b wear a mask but with different paths. The rows can therefore be kept, while
        // the preview has to be redrawn, which the pixel comparison below covers.
        b.clipPath = std::vector<QString>{"M0 0 L10 0 L5 10 Z"};
        Widgets c = mediatest::picture(3, 400, 300, 400, 300);
        auto h = mediatest::editor({a, b, c});
        h.tap(0);
        EditOrderImageWidget panel(*h.logic);
        panel.resize(Wi(240), Wi(900));
        const int builds = panel.buildCount();

        h.tap(1);
        QCOMPARE(panel.buildCount(), builds);
        QCOMPARE(ordertest::child<SuffixInputWidget>(&panel, "blurX")->text(), QString("7"));
        QCOMPARE(ordertest::child<SuffixInputWidget>(&panel, "blurY")->text(), QString("3"));
        QCOMPARE(mediaShown(&panel, "borderWidth"), QString("2.5"));
        QCOMPARE(ordertest::child<ProgressInputWidget>(&panel, "opacity")->slider()->value(), 40.0);
        QVERIFY(drawsAsBuiltAfresh(panel, *h.logic));

        h.tap(2);
        // c has no mask, so the preview and delete rows must go. Refilling the rows cannot do
        // that, hence a new build.
        QVERIFY(panel.buildCount() > builds);
        QVERIFY(!panel.findChild<QWidget*>("maskPreview"));
        // The 7 of the previous picture must not stay behind in the new rows.
        QCOMPARE(ordertest::child<SuffixInputWidget>(&panel, "blurX")->text(), QString("0"));
    }

    void maskDeleteRefitsToThePicture_data() {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QSizeF>("after");
        // The new box has the picture's proportion and covers the old box. A 2:1 picture in 400 ×
        // 400 keeps the height and becomes 800 wide; in 400 × 100 it keeps the width and becomes
        // 200 high.
        QTest::newRow("square box, 2:1 picture") << QSizeF(400, 400) << QSizeF(800, 400) << QSizeF(800, 400);
        QTest::newRow("wide box") << QSizeF(400, 100) << QSizeF(800, 400) << QSizeF(400, 200);
        // A size of 0 gives no proportion to fit to, so the box stays, but the mask is still
        // removed and a step is taken.
        QTest::newRow("picture size 0 keeps the box") << QSizeF(400, 100) << QSizeF(0, 0) << QSizeF(400, 100);
    }
    void maskDeleteRefitsToThePicture() {
        QFETCH(QSizeF, box);
        QFETCH(QSizeF, picture);
        QFETCH(QSizeF, after);
        Widgets e = mediatest::picture(1, box.width(), box.height(), picture.width(), picture.height());
        e.clipPath = std::vector<QString>{"M0 0 H10 V10 H0 Z"};
        e.clipPathId = 4;
        auto h = mediatest::editor({e});
        h.tap(0);
        h.takeSteps();
        EditOrderImageWidget panel(*h.logic);
        QVERIFY(panel.findChild<QWidget*>("maskPreview"));
        ordertest::child<QPushButton>(&panel, "删除蒙版")->click();
        QCOMPARE(QSizeF(h.at(0).width, h.at(0).height), after);
        QVERIFY(!h.at(0).clipPath);
        QVERIFY(!h.at(0).clipPathId);
        QCOMPARE(h.takeSteps(), 1);
        // The same panel loses its preview at once, without a new tap on the element.
        QVERIFY(!panel.findChild<QWidget*>("maskPreview"));
    }

    void maskChosenInTheChooserShowsWhenItCloses() {
        auto h = mediatest::editor({mediatest::picture(1, 400, 400, 800, 400)});
        h.tap(0);
        mediatest::FakeMedia fake;
        EditOrderImageWidget panel(*h.logic, {}, fake.deps());
        QVERIFY(!panel.findChild<QWidget*>("maskPreview"));
        ordertest::child<QPushButton>(&panel, "图片蒙版")->click();
        QCOMPARE(fake.maskDialogs, 1);
        // Sets the path on the selected element, as a choice in the chooser would, while the
        // dialog is still open.
        h.logic->editSelected([](Widgets& w) { w.clipPath = std::vector<QString>{"M0 0 H10 V10 H0 Z"}; });
        fake.maskDialog.reset(); // the chooser closes
        QVERIFY(panel.findChild<QWidget*>("maskPreview"));
    }

    void replaceTellsPicturesFromVideos_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("fromImagePanel");
        QTest::addColumn<int>("type"); // what the element is after: 0 image, 1 video, -1 unchanged
        QTest::addColumn<QString>("toast");
        QTest::newRow("png") << "/ok/a.png" << 0.0 << true << 0 << "";
        // The kind is told from the file's ending, whatever its case.
        QTest::newRow("JPG in capitals") << "/ok/photo.JPG" << 0.0 << true << 0 << "";
        QTest::newRow("jpeg") << "/ok/b.jpeg" << 0.0 << true << 0 << "";
        // The limit is inclusive: exactly 60 seconds passes.
        QTest::newRow("mp4, 60.0 s") << "/ok/c.mp4" << 60.0 << true << 1 << "";
        // The length is compared with its fraction; cut to whole seconds, 60.1 would pass as 60.
        QTest::newRow("MP4, 60.1 s") << "/ok/d.MP4" << 60.1 << true << -1 << "视频时长不能超过60秒";
        // The 60 second limit applies when a picture is replaced by a video, not when a video is
        // replaced from its own panel.
        QTest::newRow("90 s from the video panel") << "/ok/e.mp4" << 90.0 << false << 1 << "";
        QTest::newRow("picture into a video box") << "/ok/f.png" << 0.0 << false << 0 << "";
    }
    void replaceTellsPicturesFromVideos() {
        QFETCH(QString, file);
        QFETCH(double, seconds);
        QFETCH(bool, fromImagePanel);
        QFETCH(int, type);
        QFETCH(QString, toast);
        auto h = mediatest::editor({fromImagePanel ? mediatest::picture(1, 400, 300, 400, 300)
                                                   : mediatest::video(1, 400, 300, 1920, 1080)});
        h.tap(0);
        h.takeSteps();
        mediatest::FakeMedia fake;
        fake.picked = file;
        // Set for each row, though only the video files depend on it; the size is the same
        // throughout so that just the length varies.
        fake.probe = mediatest::FakeMedia::videoProbe(1920, 1080, seconds);
        std::unique_ptr<MediaOrderPanel> panel;
        if (fromImagePanel)
            panel = std::make_unique<EditOrderImageWidget>(*h.logic, EditOrderPanelActions{}, fake.deps());
        else
            panel = std::make_unique<EditOrderVideoWidget>(*h.logic, EditOrderPanelActions{}, fake.deps());
        ordertest::child<QPushButton>(panel.get(), "替换")->click();
        // The change to a video comes only after the file has been probed, so it is waited for.
        if (type == 1)
            QTRY_COMPARE(h.at(0).type, WidgetType::video);
        // Lets pending work finish before the checks, so that a late toast or change would be seen
        // in the rows where nothing should happen.
        QCoreApplication::processEvents();
        QCOMPARE(fake.toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
        if (type == -1) {
            QCOMPARE(h.at(0).type, WidgetType::image);
            QCOMPARE(h.takeSteps(), 0);
            return;
        }
        QCOMPARE(h.at(0).type, type == 0 ? WidgetType::image : WidgetType::video);
        if (type == 0) {
            QCOMPARE(h.at(0).imageWidget->imgLocalFile, std::optional<QString>(file));
            // in place from the image panel, a new element from the video panel
            QCOMPARE(h.at(0).id == 1, fromImagePanel);
        }
        QCOMPARE(h.takeSteps(), 1);
    }

    void replaceRefusesWhatItCannotRead_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<std::optional<Json>>("probe");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QString>("toast");
        // An ending of .mp4 is not enough: the probe returns nothing, so the file is refused.
        QTest::newRow("another type named .mp4")
            << "/ok/a.mp4" << std::optional<Json>() << QSize() << "无法读取该视频";
        // The probe succeeds and gives a length, but with a size of 0 × 0 there is no proportion
        // for the element's box. It has a message of its own.
        QTest::newRow("probe without a size")
            << "/ok/b.mp4" << std::optional<Json>(mediatest::FakeMedia::videoProbe(0, 0, 5)) << QSize()
            << "无法读取视频尺寸";
        // QSize() is invalid, which here means that the picture could not be decoded.
        QTest::newRow("undecodable picture")
            << "/ok/c.png" << std::optional<Json>() << QSize() << "无法读取该图片";
    }
    void replaceRefusesWhatItCannotRead() {
        QFETCH(QString, file);
        QFETCH(std::optional<Json>, probe);
        QFETCH(QSize, pictureSize);
        QFETCH(QString, toast);
        auto h = mediatest::editor({mediatest::picture(1, 400, 300, 400, 300)});
        h.tap(0);
        h.takeSteps();
        // A full copy taken before the click, so the comparison at the end also covers fields that
        // a half-done replacement might have touched.
        const Widgets before = h.at(0);
        mediatest::FakeMedia fake;
        fake.picked = file;
        fake.probe = probe;
        fake.pictureSize = pictureSize;
        EditOrderImageWidget panel(*h.logic, {}, fake.deps());
        ordertest::child<QPushButton>(&panel, "替换")->click();
        QTRY_COMPARE(fake.toasts, QStringList{toast});
        QCOMPARE(h.at(0).toJson().dump(), before.toJson().dump());
        QCOMPARE(h.takeSteps(), 0);
    }

    // An older image's single shadow becomes a list entry when the card is opened.
    void legacyShadowIsAdoptedOnLoad() {
        Widgets e = mediatest::picture(1, 400, 300, 400, 300);
        e.imageWidget->shadowColor = QStringLiteral("#112233");
        e.imageWidget->shadowOffsetX = 4;
        e.imageWidget->shadowOffsetY = 6;
        // The conversion happens while the editor loads the card; nothing is tapped and no panel
        // exists in this test.
        auto h = mediatest::editor({e});
        const ImageWidget& img = *h.at(0).imageWidget;
        QVERIFY(img.imageShadows);
        QCOMPARE(img.imageShadows->size(), std::size_t(1));
        QCOMPARE(img.imageShadows->front().color, std::optional<QString>("#112233"));
        QCOMPARE(img.imageShadows->front().offsetY, 6.0);
        // The old field is emptied once its values are in the list, so the shadow is not held in
        // two places.
        QVERIFY(!img.shadowColor);
        // The saved draft must carry the list too, not a null beside the converted element.
        QVERIFY(h.logic->buildDraft().dump().find("\"imageShadows\":null") == std::string::npos);
    }

    void shadowRowOpensThePageAboveTheCrop() {
        auto h = mediatest::editor({mediatest::picture(1, 400, 300, 400, 300)});
        h.tap(0);
        mediatest::FakeMedia fake;
        MediaPanelActions deps = fake.deps();
        // Outlives the panel, because the page factory below writes the panel's callback into it
        // by reference.
        std::function<void()> back;
        deps.imageShadowPage = [&back](VuvoRozoDesktopLogicMixin&, std::function<void()> onBack) {
            back = onBack;
            // Made without a parent; the panel takes it in, as the search for it among the panel's
            // children shows.
            auto* page = new QWidget;
            page->setObjectName("shadowPage");
            return page;
        };
        EditOrderImageWidget panel(*h.logic, {}, deps);
        panel.resize(Wi(240), Wi(762));
        // the sub-pages are made when they first show
        QVERIFY(!panel.cropPage());
        QVERIFY(!panel.findChild<QWidget*>("shadowPage"));
        ordertest::child<QPushButton>(&panel, "shadowRow")->click();
        QVERIFY(panel.isShowShadow());
        // Setting the state is enough to make the crop page appear. It is created after the shadow
        // page, so in plain creation order it would cover it; the panel has to keep the shadow
        // page on top.
        h.s().isImageCrop = true; // crop starts while the shadows are open
        QWidget* shadow = ordertest::child<QWidget>(&panel, "shadowPage");
        QWidget* crop = ordertest::child<QWidget>(&panel, "EditOrder2CropWidget");
        const QObjectList order = panel.children();
        QVERIFY(order.indexOf(shadow) > order.indexOf(crop)); // painted later: in front
        back();
        QVERIFY(!panel.isShowShadow());
    }

    void shadowRowOpensTheImageShadowList() {
        auto h = mediatest::editor({mediatest::picture(1, 400, 300, 400, 300)});
        h.tap(0);
        // With no page factory given, the panel makes its real shadow list.
        EditOrderImageWidget panel(*h.logic);
        ordertest::child<QPushButton>(&panel, "shadowRow")->click();
        QVERIFY(panel.isShowShadow());
        QVERIFY(panel.findChild<EditOrder2ImageShadowWidget*>());
    }

    // --- video panel ---
    void volumeReachesTheSelectedPlayer() {
        auto h =
            mediatest::editor({mediatest::video(1, 160, 90, 160, 90), mediatest::video(2, 160, 90, 160, 90)});
        h.tap(0);
        EditOrderVideoWidget panel(*h.logic);
        // Edits go to the element selected at that moment, not to the one the panel was built for,
        // so from here on the volume belongs to video 2.
        h.tap(1); // the panel stays; the selection moves on
        h.takeSteps();
        auto* row = ordertest::child<ProgressInputWidget>(&panel, "volume");
        row->field()->typeText("37");
        ordertest::leave(row->field());
        // The field is in percent and the element stores a fraction: 37 becomes 0.37.
        QCOMPARE(h.at(1).videoWidget->volume, 0.37);
        QCOMPARE(h.at(0).videoWidget->volume, 1.0);
        // The value has to reach the player as well as the element, or the sound would not change
        // until the video is loaded again.
        QCOMPARE(h.logic->getVideoEditorController(2)->volume(), 0.37);
        QCOMPARE(h.logic->getVideoEditorController(1)->volume(), 1.0);
        QCOMPARE(h.takeSteps(), 1);
    }

    void loopTakesNoStepButCountsAsAChange() {
        auto h = mediatest::editor({mediatest::video(1, 160, 90, 160, 90)});
        h.tap(0);
        h.takeSteps();
        QVERIFY(!h.logic->isDocumentChanged());
        EditOrderVideoWidget panel(*h.logic);
        // The video loops to begin with, so the first toggle turns it off.
        panel.toggleLoop();
        QCOMPARE(h.at(0).videoWidget->isLoop, false);
        // The toggle cannot be found by counting steps, so isDocumentChanged() has to notice it in
        // another way.
        QCOMPARE(h.takeSteps(), 0);
        QVERIFY(h.logic->isDocumentChanged()); // leaving asks
        panel.toggleLoop();
        QCOMPARE(h.at(0).videoWidget->isLoop, true);
    }

    void videoMaskDeleteShowsTheWholeVideo() {
        Widgets e = mediatest::video(1, 300, 300, 1920, 1080);
        e.clipPath = std::vector<QString>{"M0 0 H10 V10 H0 Z"};
        // Element and player each keep a crop. Here the element shows the part from (0.2, 0.1) to
        // (0.5, 0.7) of the frame.
        e.videoWidget->cacheMinCrop = {0.2, 0.1};
        e.videoWidget->cacheMaxCrop = {0.5, 0.7};
        auto h = mediatest::editor({e});
        h.tap(0);
        h.takeSteps();
        auto controller = h.logic->getVideoEditorController(1);
        // Gives the player the same far corner, so that maxCrop() being (1, 1) at the end proves a
        // reset and not just an untouched default.
        controller->cacheMaxCrop({0.5, 0.7});
        controller->applyCacheCrop();
        EditOrderVideoWidget panel(*h.logic);
        panel.deleteMask();
        QCOMPARE(h.at(0).height, 300.0);
        // The height 300 is kept and the width follows the video: 300 × 1920 / 1080 = 533.33,
        // compared with a tolerance because the fraction does not end.
        QVERIFY(qAbs(h.at(0).width - 533.33) < 0.01);
        QCOMPARE(h.at(0).videoWidget->cacheMinCrop, (std::vector<double>{0.0, 0.0}));
        QCOMPARE(h.at(0).videoWidget->cacheMaxCrop, (std::vector<double>{1.0, 1.0}));
        QCOMPARE(controller->maxCrop(), QPointF(1, 1));
        QCOMPARE(h.takeSteps(), 1);
    }

    void pausedVideoShowsItsCover() {
        auto h = mediatest::editor({mediatest::video(1, 160, 90, 160, 90)});
        h.tap(0);
        EditOrderVideoWidget panel(*h.logic);
        QVERIFY(panel.coverImage().isNull());
        panel.toggleLoop(); // rebuilds while the cover is still being made
        panel.toggleLoop();
        // Counted after both rebuilds, so the one build expected below can only come from the
        // cover.
        const int builds = panel.buildCount();
        QImage cover(64, 36, QImage::Format_RGB32);
        cover.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        cover.save(&buffer, "JPG");
        h.logic->getVideoEditorController(1)->setSelectedCover(jpeg);
        // The image is taken over at once, whereas the row that shows it is rebuilt later, when
        // events are processed.
        QCOMPARE(panel.coverImage().size(), QSize(64, 36));
        // the replace box, built before the cover was made, shows it once it arrives
        QCoreApplication::processEvents();
        QCOMPARE(panel.buildCount(), builds + 1); // one wait, not one per rebuild
        auto* preview = panel.findChild<QWidget*>(QStringLiteral("replacePreview"));
        QVERIFY(preview);
        const QImage shot = preview->grab().toImage();
        const QColor mid = shot.pixelColor(shot.width() / 2, shot.height() / 3);
        // JPEG is lossy and the preview scales the picture, so the colour is checked within limits
        // and not as exact red.
        QVERIFY2(mid.red() > 200 && mid.green() < 80, qPrintable(mid.name()));
    }

    // The panels of a card with a shape, a picture and a video, saved for review.
    void grabs() {
        Widgets masked = mediatest::picture(2, 400, 300, 400, 300);
        // A triangle, so the mask preview in the saved picture is clearly different from a plain
        // box.
        masked.clipPath = std::vector<QString>{"M50 0 L100 100 L0 100 Z"};
        auto h = mediatest::editor({mediaShape(300, 200), masked, mediatest::video(3, 160, 90, 160, 90)});
        const QStringList names{"shape", "image", "video"};
        for (int i = 0; i < 3; ++i) {
            h.tap(i);
            std::unique_ptr<QWidget> panel;
            if (i == 0)
                panel = std::make_unique<EditOrderShapeWidget>(*h.logic);
            else if (i == 1)
                panel = std::make_unique<EditOrderImageWidget>(*h.logic);
            else
                panel = std::make_unique<EditOrderVideoWidget>(*h.logic);
            panel->resize(Wi(240), Wi(762));
            panel->show();
            QCoreApplication::processEvents();
            // Only the saving is checked; the look of the panels is left to whoever opens the
            // pictures. The files are media_panel_shape.png, media_panel_image.png and
            // media_panel_video.png.
            QVERIFY(panel->grab().toImage().save(testkit::outputDir() +
                                                 QStringLiteral("/media_panel_%1.png").arg(names[i])));
        }
    }
};

// The class with Q_OBJECT lives in this .cpp, so the .moc has to be included after it.
MIVORA_TEST(TstMediaPanels)
#include "tst_media_panels.moc"
