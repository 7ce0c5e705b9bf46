/*
 * Covers three ways a picture enters the card: addImage, addLibraryImage and the nine-patch
 * addShapeSource. The box calculation is tested on its own with a data table; the other tests open
 * an EditHarness, add pictures through its logic and compare the new elements, the selection and
 * the step count. waitFor hands back the task's result, so its value tells whether something was
 * added. File picking goes through a replaceable FileDialogs function, which is global and has to
 * be put back after use.
 */
#include "page/module/vuvorozo/logic/desk_harness.h"
#include "test_kit.h"
#include "test_wait.h"

#include "common/utils/file_dialogs.h"

#include <QImage>
#include <QTemporaryDir>

using namespace desktest;

// New pictures from the drawer and from the material library on a 1000 × 1000 card.
class TstAddPicture : public QObject {
    Q_OBJECT

    static AssetsEntity picture(double w, double h) {
        AssetsEntity a;
        a.width = w;
        a.height = h;
        a.imgLocalFile = QStringLiteral("/cache/p.png");
        a.fileUrl = QStringLiteral("space/p.png");
        return a;
    }

private slots:
    // keepTop is true for the drawer and false for the library; its effect shows where the scaled
    // picture is taller than the card.
    void placement_data() {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<bool>("keepTop");
        QTest::addColumn<QRectF>("box");
        QTest::newRow("exactly half") << 500.0 << 300.0 << true << QRectF(250, 350, 500, 300);
        // Below half the card's width the size stays as it is and the box is centred: (1000 - 499)
        // / 2 = 250.5 across and (1000 - 300) / 2 = 350 down.
        QTest::newRow("just under half") << 499.0 << 300.0 << true << QRectF(250.5, 350, 499, 300);
        // Width 2000 is cut to half the card, 500, and the height follows at the same factor of
        // 0.25: 4000 becomes 1000, which fills the card exactly.
        QTest::newRow("tall, drawer") << 2000.0 << 4000.0 << true << QRectF(250, 0, 500, 1000);
        // 6000 * 0.25 = 1500 would centre at (1000 - 1500) / 2 = -250; keepTop moves the box down
        // to 0, while the next row keeps -250.
        QTest::newRow("taller, drawer") << 2000.0 << 6000.0 << true << QRectF(250, 0, 500, 1500);
        QTest::newRow("taller, library") << 2000.0 << 6000.0 << false << QRectF(250, -250, 500, 1500);
    }
    void placement() {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(bool, keepTop);
        QFETCH(QRectF, box);
        QCOMPARE(VuvoRozoDesktopLogicMixin::newPictureBox(1000, 1000, w, h, keepTop),
                 std::optional<QRectF>(box));
    }

    void aPictureWithoutSizeAddsNothing() {
        QVERIFY(!VuvoRozoDesktopLogicMixin::newPictureBox(1000, 1000, 0, 300, true));
        EditHarness h(spaceCard(TemplateType::card, cardWith({element(1, WidgetType::text, 0, 0, 10, 10)})));
        h.tap(0);
        AssetsEntity bad = picture(300, 200);
        // A missing height is a different case from the zero width above; both must stop the add.
        bad.height.reset();
        QVERIFY(!testkit::waitFor(h.logic->addImage(bad)));
        QCOMPARE(h.s().widgetList().size(), size_t(1));
        QCOMPARE(h.s().selectIndex, -1); // the selection was cleared first
        QVERIFY(!h.logic->addLibraryImage(bad));
    }

    void twoDrawerPicksStackAndTheSecondIsSelected() {
        EditHarness h(spaceCard(TemplateType::card, cardWith({element(1, WidgetType::text, 0, 0, 10, 10)})));
        const size_t steps = h.s().stepList.size();
        QVERIFY(testkit::waitFor(h.logic->addImage(picture(2000, 4000))));
        QVERIFY(testkit::waitFor(h.logic->addImage(picture(300, 200))));
        QCOMPARE(h.s().widgetList().size(), size_t(3));
        const Widgets& first = h.at(1);
        const Widgets& second = h.at(2);
        QVERIFY(first.id != second.id);
        QCOMPARE(h.s().selectIndex, 2);
        QCOMPARE(QRectF(first.x, first.y, first.width, first.height), QRectF(250, 0, 500, 1000));
        QCOMPARE(first.type, WidgetType::image);
        QVERIFY(first.fixedSize);
        QCOMPARE(first.imageWidget->imgUrl, std::optional<QString>(QStringLiteral("space/p.png")));
        QCOMPARE(first.imageWidget->imgLocalFile, std::optional<QString>(QStringLiteral("/cache/p.png")));
        // The picture inside has the scaled width, not the 2000 of the source.
        QCOMPARE(first.imageWidget->width, std::optional<double>(500));
        QCOMPARE(first.imageWidget->borderOpacity, 1.0);
        QCOMPARE(h.takeSteps(), 2);
        QCOMPARE(h.s().stepList.size(), steps + 2);
    }

    void aLibraryPictureIsNotSelectedAndMayRiseAboveTheTop() {
        EditHarness h(spaceCard(TemplateType::card, cardWith({element(1, WidgetType::text, 0, 0, 10, 10)})));
        h.tap(0);
        AssetsEntity local = picture(2000, 6000);
        local.fileUrl = QString();
        QVERIFY(h.logic->addLibraryImage(local));
        QCOMPARE(h.s().selectIndex, -1);
        QCOMPARE(h.at(1).y, -250.0);
        QVERIFY(!h.at(1).imageWidget->imgUrl); // nothing uploaded yet
        QCOMPARE(h.takeSteps(), 1);
    }

    void aNinePatchStretchesItsWholePicture() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("nine.png"));
        QImage img(120, 80, QImage::Format_ARGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(file));
        FileDialogs::openFiles = [file](const QString&, const QString&, bool) { return QStringList{file}; };
        EditHarness h(spaceCard(TemplateType::card, cardWith({})));
        // The result is stored and the dialog function reset before anything is verified, because
        // a failing QVERIFY returns from the test at once and would leave the stub in place.
        const bool added = testkit::waitFor(h.logic->addShapeSource());
        FileDialogs::openFiles = {};
        QVERIFY(added);
        const Widgets& e = h.at(0);
        QCOMPARE(e.type, WidgetType::shape);
        QCOMPARE(e.shapeWidget->centerSlice, std::optional(std::vector<double>{0.0, 0.0, 120.0, 80.0}));
        QCOMPARE(e.shapeWidget->width, std::optional<double>(120));
        QCOMPARE(e.shapeWidget->imgLocalFile, std::optional<QString>(file));
        QCOMPARE(h.s().selectIndex, 0);

        // a file that does not decode: a message, nothing added
        const QString broken = dir.filePath(QStringLiteral("broken.png"));
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        FileDialogs::openFiles = [broken](const QString&, const QString&, bool) {
            return QStringList{broken};
        };
        const bool again = testkit::waitFor(h.logic->addShapeSource());
        FileDialogs::openFiles = {};
        QVERIFY(!again);
        QCOMPARE(h.s().widgetList().size(), size_t(1));
        QVERIFY(!h.toasts.isEmpty());
    }
};

MIVORA_TEST(TstAddPicture)
#include "tst_add_picture.moc"
