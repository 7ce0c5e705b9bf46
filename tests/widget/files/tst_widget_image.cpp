/*
 * Checks that a widget is turned into PNG bytes scaled by a pixel ratio, and that a deleted widget
 * or one without area yields no bytes.
 */
#include "test_kit.h"

#include "widget/files/widget_image.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

// What a widget shows, as PNG bytes at a pixel ratio.
class TstWidgetImage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rendersAtThreeDevicePixelsByDefault() {
        QWidget w;
        w.resize(40, 20);
        w.setAutoFillBackground(true);
        QPalette p = w.palette();
        p.setColor(QPalette::Window, Qt::red);
        w.setPalette(p);
        const auto bytes = WidgetImage::getImageData(&w);
        QVERIFY(bytes);
        const QImage img = QImage::fromData(*bytes, "PNG");
        // The default ratio of 3 makes 40x20 into 120x60, so (60, 30) is the centre pixel.
        QCOMPARE(img.size(), QSize(120, 60));
        QCOMPARE(img.pixelColor(60, 30), QColor(Qt::red));
        QCOMPARE(QImage::fromData(*WidgetImage::getImageData(&w, 1.5)).size(), QSize(60, 30));
    }

    void aWidgetThatIsGoneGivesNothing() {
        QPointer<QWidget> w = new QWidget;
        delete w.data();
        // The QPointer turned null on delete, so the call gets null here, not a dangling address.
        QCOMPARE(WidgetImage::getImageData(w), std::nullopt);
        QWidget empty;
        empty.resize(0, 0);
        QCOMPARE(WidgetImage::getImageData(&empty), std::nullopt);
    }
};

MIVORA_TEST(TstWidgetImage)
#include "tst_widget_image.moc"
