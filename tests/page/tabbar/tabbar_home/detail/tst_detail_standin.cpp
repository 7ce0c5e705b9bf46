// A catalogue item of the stand-in service's seed catalogue, through its detail dialog and
// "立即使用", into the editor with every picture and font of the template on this machine.
#include "../../../../common/http/net_fixture.h"
#include "app_session.h"
#include "page_window.h"
#include "service_process.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/router/router.h"
#include "common/utils/file_utils.h"
#include "common/utils/string_util.h"
#include "page/module/vuvorozo/desktop/vuvo_rozo_edit_desk_top_page.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "page/module/vuvorozo/route/vuvo_rozo_routes.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"
#include "page/tabbar/tabbar_home/detail/template_detail_dialogs.h"
#include "widget/dialog_route.h"
#include "widget/dynamic_box/card_capture.h"
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"
#include "widget/ui_load_image.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QStandardPaths>

namespace {
struct CoverDifference {
    double meanPerChannel = 0; // 0..255
    double differingShare = 0; // pixels with a channel more than 8 apart
};
// The card laid over white (as the canvas shows it) against the cover.
CoverDifference coverDifference(const QImage& cover, const QImage& card) {
    QImage shown(card.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter(&shown).drawImage(0, 0, card);
    const QImage c = cover.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    qint64 differing = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const QRgb a = c.pixel(x, y), b = shown.pixel(x, y);
            const int dr = std::abs(qRed(a) - qRed(b)), dg = std::abs(qGreen(a) - qGreen(b)),
                      db = std::abs(qBlue(a) - qBlue(b));
            sum += dr + dg + db;
            differing += std::max({dr, dg, db}) > 8;
        }
    const double pixels = double(c.width()) * c.height();
    return {sum / (pixels * 3), differing / pixels};
}
} // namespace

class TstDetailStandIn : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        MIVORA_START_STAND_IN(m_service, testkit::StandInReach::apiAndCdn);
    }
    void cleanupTestCase() { testkit::unpointApp(); }

    void useOpensTheEditorWithTheTemplatesPicturesAndFonts() {
        // the progress dialog's controller is the dialog's own, never a lookup from the front
        QTest::failOnWarning(QRegularExpression(QStringLiteral("looked up with no scope entered")));
        // a cold cache: every file comes from the service
        QDir(FileUtils::cacheRoot()).removeRecursively();
        QDir(FileUtils::getFontDirectoryPath()).removeRecursively();

        NetEnv env;
        Get::put<ApiService>(std::make_unique<ApiService>());
        GlobalBloc::to().state().isLogin.set(true);

        Json query = Json::object();
        query["offset"] = 1;
        query["limit"] = 30;
        query["type"] = "card";
        const auto page = testkit::waitFor(ApiService::to().cardProvider().getTemplatesList(query));
        QVERIFY(page && page->list && !page->list->empty());
        // the first seed whose document names a font and a picture
        std::optional<TemplateEntity> chosen;
        for (const TemplateEntity& t : *page->list) {
            const auto detail =
                testkit::waitFor(ApiService::to().cardProvider().getTemplateDetail(t.id.value_or(0)));
            if (!detail || !detail->structureData)
                continue;
            bool font = false, picture = false;
            for (const WidgetRef& w : detail->structureData->widgets) {
                font |= w->textWidget && !w->textWidget->fontUrl.value_or(QString()).isEmpty();
                picture |= w->imageWidget && !w->imageWidget->imgUrl.value_or(QString()).isEmpty();
            }
            if (font && picture) {
                chosen = t;
                break;
            }
        }
        QVERIFY2(chosen, "no seed template with a font and a picture");

        std::vector<GetPage> table{GetPage{"/home", [] { return new QLabel("home"); }, {}}};
        for (GetPage& p : VuvoRozoPages::pages())
            table.push_back(std::move(p));
        testkit::PageWindow window(std::move(table));
        Router* router = window.router();
        router->setAnimationsEnabled(false);
        DialogRoute::animationsEnabled = false;

        TemplateDetailDesktopDialog* dialog = TemplateDetailDesktopDialog::show(*chosen);
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->detailLogic()->state().detail.has_value(), 10000);
        QTest::qWait(50); // the dialog rebuilds with the record
        // the big preview shows a picture at least its own size (cover fit never enlarges it)
        auto* preview = dialog->findChild<UiLoadImage*>(QStringLiteral("cover"));
        QVERIFY(preview);
        QTRY_COMPARE_WITH_TIMEOUT(preview->phase(), UiLoadImage::Phase::loaded, 10000);
        const QSizeF box = QSizeF(preview->size()) * preview->devicePixelRatioF();
        const QSize picture = preview->image().size();
        QVERIFY2(picture.width() >= box.width() && picture.height() >= box.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(picture.width())
                                .arg(picture.height())
                                .arg(box.width())
                                .arg(box.height())));
        QPointer<QAbstractButton> use = dialog->useButton();
        QVERIFY(use);
        use->click();
        QTRY_COMPARE_WITH_TIMEOUT(router->currentRoute(), QStringLiteral("/vuvoRozoEditPage"), 20000);

        auto* editor = qobject_cast<VuvoRozoEditDeskTopPage*>(router->currentPage());
        QVERIFY(editor && editor->deskLogic());
        // The canvas measures the texts in a frame after it shows (a curved text's box grows by its
        // arc): the card compared below is the card as measured, as any export after opening is.
        auto* canvas = editor->findChild<DynamicBoxCanvas*>();
        QVERIFY(canvas);
        QTRY_VERIFY_WITH_TIMEOUT(canvas->measuresMade() > 0, 10000);
        canvas->flushMeasurements();
        int pictures = 0, fonts = 0;
        for (const WidgetRef& w : editor->deskLogic()->dynamicBoxState().widgetList()) {
            if (w->imageWidget && !w->imageWidget->imgUrl.value_or(QString()).isEmpty()) {
                const QString local = w->imageWidget->imgLocalFile.value_or(QString());
                QVERIFY2(QFileInfo(local).isFile() && QFileInfo(local).size() > 0, qPrintable(local));
                QVERIFY(local.startsWith(FileUtils::cacheRoot()));
                ++pictures;
            }
            if (w->textWidget && !w->textWidget->fontUrl.value_or(QString()).isEmpty()) {
                const QString family = w->textWidget->fontFamily.value_or(QString());
                QVERIFY2(FileUtils::checkFontExists(family), qPrintable(family));
                QVERIFY2(FileUtils::registeredFamilies().contains(family), qPrintable(family));
                ++fonts;
            }
        }
        QVERIFY(pictures > 0 && fonts > 0);

        // The catalogue's cover is the card the editor opened: the editor's own picture of its
        // card (what it exports and saves as a cover) matches it pixel for pixel, near enough.
        const DynamicBoxLogic& logic = *editor->deskLogic();
        const QImage card = testkit::waitFor(
            CardCapture::render(logic.dynamicBoxState().templateInfo, CardCapture::contextOf(logic), 1.0));
        const testkit::Reply coverReply =
            m_service.request("GET", chosen->thumbnailUrl.value().toStdString());
        QCOMPARE(coverReply.status, 200);
        const QImage cover = QImage::fromData(QByteArray::fromStdString(coverReply.raw), "PNG");
        QCOMPARE(cover.size(), card.size());
        const CoverDifference d = coverDifference(cover, card);
        card.save(testkit::outputDir() + QStringLiteral("/seed_card_in_editor.png"));
        cover.save(testkit::outputDir() + QStringLiteral("/seed_cover.png"));
        QVERIFY2(
            d.meanPerChannel < 0.5 && d.differingShare < 0.002,
            qPrintable(QStringLiteral("mean %1, differing %2").arg(d.meanPerChannel).arg(d.differingShare)));
        DialogRoute::animationsEnabled = true;
    }
};

MIVORA_TEST(TstDetailStandIn)
#include "tst_detail_standin.moc"
