/*
 * Checks the stack of sub pages and draws the panels at two window widths. The drawings test that
 * the panels can be built and painted at each scale; apart from the width of one shot nothing
 * compares their pixels.
 */
#include "order_test_util.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/common_order_edit_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_canvas_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/layer_list_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/sub_page_host.h"
#include "res/screen_util.h"
#include "test_kit.h"
#include "widget/dynamic_box/dynamic_box_harness.h"

#include <QVBoxLayout>

class TstPanelFrame : public QObject {
    Q_OBJECT
private slots:
    // The logical size is shared by the whole process. Qt Test runs this after every test
    // function, even one that failed halfway through its widths.
    void cleanup() { ScreenUtil::instance().setLogicalSize(QSizeF(1280, 812)); }

    void subPagesStackAndSlideOut() {
        SubPageHost host;
        // The base page doesn't count towards the depth and can't be popped.
        host.setBase(new QWidget);
        QCOMPARE(host.depth(), 0);
        QVERIFY(!host.pop());
        auto* crop = new QWidget;
        auto* shadow = new QWidget;
        host.push(crop);
        host.push(shadow);
        QCOMPARE(host.depth(), 2);
        QCOMPARE(host.top(), shadow);
        QTRY_COMPARE(shadow->pos(), QPoint(0, 0));
        // After the pop the stack is right at once, while the page itself may live on for a while;
        // only its eventual end is checked.
        QPointer<QWidget> gone(shadow);
        QVERIFY(host.pop());
        QCOMPARE(host.top(), crop);
        QTRY_VERIFY(!gone);
    }

    // A column of the panels at the window widths 1280 and 640, saved for review.
    void grabsAtTwoScales() {
        for (const double width : {1280.0, 640.0}) {
            // Set before the panels are built, so that they are measured at this width. At 640 the
            // height is 640 × 812 / 1280 = 406.
            ScreenUtil::instance().setLogicalSize(QSizeF(width, width * 812 / 1280));
            boxtest::Harness h(
                boxtest::document({boxtest::element(1, WidgetType::text, 12.7, 30, 300, 80, 0.5),
                                   boxtest::element(2, WidgetType::shape, 0, 0, 100, 100)}),
                0);
            h.s().templateInfo.gradient = std::vector<QString>{"#ff5757", "#5b8cff"};
            h.tap(0);
            QWidget column;
            auto* col = new QVBoxLayout(&column);
            col->setContentsMargins(0, 0, 0, 0);
            col->addWidget(new CommonOrderEditWidget(*h.logic, false));
            // The stretch gives the list all the height the section above leaves.
            col->addWidget(new LayerListWidget(*h.logic), 1);
            column.resize(Wi(240), Wi(762));
            column.show();
            QCoreApplication::processEvents();
            const QImage shot = column.grab().toImage();
            // Holds at a device pixel ratio of 1, as a grab is sized in device pixels.
            QCOMPARE(shot.width(), Wi(240));
            QVERIFY(shot.save(testkit::outputDir() + QStringLiteral("/panels_%1.png").arg(int(width))));
            h.logic->clearFocus();
            EditOrderCanvasWidget canvas(*h.logic);
            canvas.resize(Wi(240), Wi(762));
            canvas.show();
            QCoreApplication::processEvents();
            QVERIFY(canvas.grab().toImage().save(testkit::outputDir() +
                                                 QStringLiteral("/canvas_panel_%1.png").arg(int(width))));
        }
    }
};

MIVORA_TEST(TstPanelFrame)
#include "tst_panel_frame.moc"
