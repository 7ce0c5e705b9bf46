#include "page_window.h"
#include "space_fakes.h"
#include "test_kit.h"
#include "test_server.h"

#include "common/base/overlay_host.h"
#include "common/utils/string_util.h"
#include "page/module/space/space_group/space_group_bar.h"
#include "page/module/space/space_home/space_home_desktop_page.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "page/module/space/space_list/space_asset_list_desktop_view.h"
#include "page/module/space/space_list/space_asset_tab_desktop_page.h"
#include "res/screen_util.h"
#include "widget/refresh/ui_lazy_items_view.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <thread>

// A media card whose overlay is drawn on the screen's thread over the picture, never by the worker
// that cuts it: what the user saw before the worker drew it.
class ScreenDrawnMediaCard : public SpaceMediaCard {
public:
    using SpaceMediaCard::SpaceMediaCard;

protected:
    OverlayDraw overlayDraw() const override { return {}; }
    void paintOver(QPainter& p) override { SpaceMediaCard::overlayDraw()(p); }
};

// The overlay a card's worker would draw, on a surface of the test's choosing.
class OverlayProbeCard : public SpaceMediaCard {
public:
    using SpaceMediaCard::SpaceMediaCard;
    void drawOverlay(QPainter& p) const { SpaceMediaCard::overlayDraw()(p); }
};

// The desktop asset space over a fake service: header, chips, grids and the edit mode, with grabs
// at two window widths.
class TstSpacePage : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeSpace> m_fake;
    std::unique_ptr<testkit::PageWindow> m_window;
    SpaceHomeLogic* m_home = nullptr;
    SpaceHomeDesktopPage* m_page = nullptr;

    void open(int width) {
        Get::removeAll();
        m_fake = std::make_unique<FakeSpace>();
        m_fake->stats =
            SpaceStatsEntity::fromJson(Json::parse(R"({"assetSize":1572864,"assetLimitSize":1073741824})"));
        m_fake->groups[SpaceEnum::space_asset_image] = {group(5, "旅行"), group(6, "<b>B</b>")};
        std::vector<AssetsEntity> images;
        for (int i = 1; i <= 12; ++i) {
            AssetsEntity a = asset(i, i % 3 ? QStringLiteral("p%1.png").arg(i) : QStringLiteral("clip"));
            a.fileUrl.reset(); // no network: the placeholder
            a.height = 100 + 40 * (i % 4);
            if (i == 4)
                a.title = QString();
            images.push_back(a);
        }
        m_fake->assets[-1] = images;
        m_fake->assets[5] = {images[0]};

        m_window = std::make_unique<testkit::PageWindow>(testkit::PageWindow::designSize(width));
        m_home = &Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>(m_fake->deps()));
        m_page = m_window->setContent(new SpaceHomeDesktopPage(m_home, m_window->window()));
        settle();
    }
    // Runs the group pause and waits for the first page of the list on screen.
    void settle() { m_fake->settle(SpaceAssetListLogic::kFirstLoadDelayMs); }
    QStringList chips(SpaceAssetTabDesktopPage* tab) {
        QStringList out;
        if (!tab->groupBar())
            return out;
        for (QAbstractButton* b : tab->groupBar()->chips())
            out << b->text();
        return out;
    }
    QString pillText() { return m_page->quotaText(); }

private Q_SLOTS:
    void init() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { closePage(m_window, m_fake); }

    // The worker that cuts a card's picture draws its shade, badge and title into it: the card
    // must look exactly as when they were drawn over the picture on screen.
    void mediaCardOverlayFromTheWorkerLooksTheSame_data() {
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("image, badge and title") << false << false << "p1.png"
                                                << "夏日歌单 Summer";
        QTest::newRow("no extension, untitled") << false << false << "clip"
                                                << "";
        QTest::newRow("long title elided") << false << false << "a.jpeg" << QString(60, QChar(0x58F0));
        QTest::newRow("phone video with duration") << true << true << "v.mov"
                                                   << "视频";
    }
    void mediaCardOverlayFromTheWorkerLooksTheSame() {
        QFETCH(bool, video);
        QFETCH(bool, phone);
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QImage source(300, 200, QImage::Format_RGB32);
        {
            QPainter p(&source);
            QLinearGradient g(0, 0, 300, 200);
            g.setColorAt(0, QColor(250, 240, 200));
            g.setColorAt(1, QColor(40, 90, 160));
            p.fillRect(source.rect(), g);
        }
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        QVERIFY(source.save(&buf, "PNG"));
        const std::string body = png.toStdString();
        TestServer server(
            [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "image/png"); });
        const QString origin = server.url();
        StringUtil::setCdnDomainSource([origin] { return origin; });
        StringUtil::setPixelRatioSource([] { return 1.0; });
        ScreenUtil::instance().setLogicalSize({1280, 812});

        // each card its own address, so none finds another's picture cut already
        auto item = [&](const QString& folder) {
            AssetsEntity a = asset(1, fileName);
            a.title = title;
            a.fileUrl = folder + QLatin1Char('/') + fileName;
            a.coverUrl = folder + QStringLiteral("/cover.png");
            a.duration = 12340;
            return a;
        };
        SpaceMediaCard worker(item(QStringLiteral("/w")), video, nullptr, nullptr, phone);
        ScreenDrawnMediaCard screen(item(QStringLiteral("/s")), video, nullptr, nullptr, phone);
        const AssetsEntity plainItem = item(QStringLiteral("/p"));
        UiThumbnailItem plain(phone   ? SpaceMediaCard::phoneThumbnail(plainItem, video)
                              : video ? SpaceMediaCard::videoThumbnail(plainItem)
                                      : SpaceMediaCard::imageThumbnail(plainItem),
                              worker.ratio(),
                              phone ? SpaceMediaCard::kPhoneColumnWidth : SpaceMediaCard::kColumnWidth,
                              phone ? 6 : 8);
        for (QWidget* w : {static_cast<QWidget*>(&worker), static_cast<QWidget*>(&screen),
                           static_cast<QWidget*>(&plain)}) {
            w->resize(worker.sizeHint());
            w->show();
        }
        QTRY_COMPARE(worker.phase(), UiThumbnailItem::Phase::loaded);
        QTRY_COMPARE(screen.phase(), UiThumbnailItem::Phase::loaded);
        QTRY_COMPARE(plain.phase(), UiThumbnailItem::Phase::loaded);
        const QImage drawnByWorker = worker.grab().toImage();
        QCOMPARE(drawnByWorker, screen.grab().toImage());
        QVERIFY(drawnByWorker != plain.grab().toImage()); // the overlay is there

        StringUtil::setCdnDomainSource(nullptr);
        StringUtil::setPixelRatioSource(nullptr);
    }

    // A sticker's picture is transparent around its shape: the shade still darkens the bottom of
    // the whole card, so the white title stays readable there.
    void mediaCardShadeCoversTransparentPictures() {
        StringUtil::setPixelRatioSource([] { return 1.0; });
        ScreenUtil::instance().setLogicalSize({1280, 812});
        for (bool phone : {false, true}) {
            AssetsEntity a = asset(1, QStringLiteral("sticker.png"));
            a.title = QStringLiteral("贴纸");
            OverlayProbeCard card(a, false, nullptr, nullptr, phone);
            const QSize size = card.sizeHint();
            QImage clear(size, QImage::Format_ARGB32_Premultiplied);
            clear.fill(Qt::transparent);
            {
                QPainter p(&clear);
                card.drawOverlay(p);
            }
            // right of the title, above the rounded corner
            const QPoint probe(size.width() * 0.9, size.height() * 0.9);
            QVERIFY2(qAlpha(clear.pixel(probe)) > 0, phone ? "phone" : "desktop");
        }
        StringUtil::setPixelRatioSource(nullptr);
    }

    // While the picture loads (longer than the short wait for a quick one), a worker draws the
    // overlay over the placeholder: the first frames show the bare placeholder, then the card looks
    // as if drawn on screen.
    void loadingCardGetsItsOverlayFromTheWorker() {
        std::atomic<bool> release{false};
        TestServer server([&release](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 1000 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = 404;
        });
        const QString origin = server.url();
        StringUtil::setCdnDomainSource([origin] { return origin; });
        StringUtil::setPixelRatioSource([] { return 1.0; });
        ScreenUtil::instance().setLogicalSize({1280, 812});
        auto item = [](const QString& folder) {
            AssetsEntity a = asset(1, QStringLiteral("p1.png"));
            a.title = QStringLiteral("夏日歌单");
            a.fileUrl = folder + QStringLiteral("/p1.png");
            return a;
        };
        SpaceMediaCard worker(item(QStringLiteral("/lw")), false, nullptr);
        ScreenDrawnMediaCard screen(item(QStringLiteral("/ls")), false, nullptr);
        UiThumbnailItem plain(SpaceMediaCard::imageThumbnail(item(QStringLiteral("/lp"))), worker.ratio(),
                              SpaceMediaCard::kColumnWidth, 8);
        for (QWidget* w : {static_cast<QWidget*>(&worker), static_cast<QWidget*>(&screen),
                           static_cast<QWidget*>(&plain)}) {
            w->resize(worker.sizeHint());
            w->show();
        }
        QCOMPARE(worker.phase(), UiThumbnailItem::Phase::loading);
        const QImage bare = plain.grab().toImage();
        QCOMPARE(worker.grab().toImage(), bare);
        QTRY_COMPARE(worker.grab().toImage(), screen.grab().toImage());
        QVERIFY(worker.grab().toImage() != bare);
        QCOMPARE(worker.phase(), UiThumbnailItem::Phase::loading);

        release = true;
        StringUtil::setCdnDomainSource(nullptr);
        StringUtil::setPixelRatioSource(nullptr);
    }

    void showsTheQuotaTheKindsAndTheGroups() {
        open(1280);
        QCOMPARE(pillText(), QStringLiteral("1.50MB/1024.00MB"));
        for (const char* text : {"分享导入", "分组管理", "批量编辑", "文件上传"}) {
            QAbstractButton* b = m_page->headerButton(QString::fromUtf8(text));
            QVERIFY2(b, text);
            QCOMPARE(b->size(), QSize(102, 31));
        }
        SpaceAssetTabDesktopPage* images = m_page->tabPage(0);
        QVERIFY(images);
        QCOMPARE(chips(images), (QStringList{"全部", "旅行", "<b>B</b>"}));
        QCOMPARE(images->groupBar()->height(), 35);
        SpaceAssetListDesktopView* all = images->listView(-1);
        QVERIFY(all);
        QTRY_COMPARE(all->listLogic()->pagingState().list.value().size(), 12);
        QVERIFY(!m_page->tabPage(1)); // built when first shown

        m_page->headerButton(QStringLiteral("分享导入"))->click();
        QCOMPARE(m_fake->toasts, QStringList{"暂未开放"});

        // a chip shows its group's list, built now
        images->groupBar()->chips().at(1)->click();
        QCoreApplication::processEvents();
        QVERIFY(images->listView(5));
        QCOMPARE(images->tabLogic()->state.currentIndex, 1);
        QVERIFY(images->groupBar()->chips().at(1)->property("current").toBool());
        QVERIFY(QTest::qWaitFor(
            [&] { return images->listView(5)->listLogic()->pagingState().list.value().size() == 1; }));
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + "/space_home_1280.png"));
    }

    void editModeSwapsTheHeaderAndMarksCards() {
        open(1280);
        SpaceAssetTabDesktopPage* images = m_page->tabPage(0);
        SpaceAssetListDesktopView* all = images->listView(-1);
        QTRY_VERIFY(all->itemsView() && all->itemsView()->liveItemCount() > 0);
        m_page->headerButton(QStringLiteral("批量编辑"))->click();
        QCoreApplication::processEvents();
        QVERIFY(m_home->state.isEdit.value());
        for (const char* text : {"退出管理", "全选", "移动到", "删除选中"})
            QVERIFY2(m_page->headerButton(QString::fromUtf8(text)), text);
        QVERIFY(!m_page->headerButton(QStringLiteral("批量编辑")));
        QVERIFY(!images->groupBar());

        m_page->headerButton(QStringLiteral("全选"))->click();
        QCoreApplication::processEvents();
        QCOMPARE(m_home->state.selectIds.size(), 12);
        QVERIFY(m_page->findChild<QLabel*>(QStringLiteral("checked")));
        // a tap on a card unselects it
        QWidget* card = all->itemsView()->itemWidget(0);
        QVERIFY(card);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        QCOMPARE(m_home->state.selectIds.size(), 11);
        QVERIFY(!m_home->state.isAllSelect.value());
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + "/space_edit_1280.png"));

        m_page->headerButton(QStringLiteral("删除选中"))->click();
        QCOMPARE(m_fake->confirms.size(), 1);
        m_page->headerButton(QStringLiteral("退出管理"))->click();
        QCoreApplication::processEvents();
        QVERIFY(!m_home->state.isEdit.value());
        QVERIFY(m_home->state.selectIds.isEmpty());
        QVERIFY(images->groupBar());
    }

    void quotaPillKeepsItsCornerOverTheLists() {
        // it floats inside the list on screen (so a scroll shifts the drawn cards instead of
        // repainting them all), over the page where a kind has no items; always 20 from the
        // right and 60 from the bottom of the page, on top
        open(1280);
        QWidget* pill = m_page->quotaPill();
        SpaceAssetListDesktopView* all = m_page->tabPage(0)->listView(-1);
        auto corner = [&] {
            return QPoint(m_page->width() - 20 - pill->width(), m_page->height() - 60 - pill->height());
        };
        auto onTop = [&] { return m_window->reachable(pill); };
        QTRY_VERIFY(all->itemsView() && pill->parentWidget() == all->itemsView()->viewport());
        QCOMPARE(pill->mapTo(m_page, QPoint()), corner());
        QVERIFY(onTop());

        m_home->changeEditState(); // the chips go: the list grows upwards
        QCoreApplication::processEvents();
        QCOMPARE(pill->mapTo(m_page, QPoint()), corner());
        m_home->changeEditState();
        QCoreApplication::processEvents();

        m_fake->assets[-1] = {}; // the fake answers by group only: no videos
        m_home->setTabIndex(1);
        QCoreApplication::processEvents();
        settle();
        QTRY_VERIFY(m_page->tabPage(1)->listView(-1));
        QCOMPARE(pill->parentWidget(), m_page);
        QVERIFY(pill->isVisible());
        QCOMPARE(pill->mapTo(m_page, QPoint()), corner());
        QVERIFY(onTop());

        m_home->setTabIndex(0);
        QCoreApplication::processEvents();
        QTRY_COMPARE(pill->parentWidget(), all->itemsView()->viewport());
        QCOMPARE(pill->mapTo(m_page, QPoint()), corner());
        QVERIFY(onTop());
        QCOMPARE(pillText(), QStringLiteral("1.50MB/1024.00MB"));

        // measured once per text: a longer one widens it, still in its corner
        const int narrow = pill->width();
        m_home->state.spaceText = QStringLiteral("1000.50MB/1024.00MB");
        QCoreApplication::processEvents();
        QVERIFY(pill->width() > narrow);
        QCOMPARE(pill->mapTo(m_page, QPoint()), corner());
    }

    void videoTabShowsTheNoticeWithTheChips() {
        open(640);
        m_fake->assets[-1] = {}; // the fake answers by group only: no videos
        m_page->findChild<QAbstractButton*>(QStringLiteral("视频"))->click();
        QCoreApplication::processEvents();
        settle();
        SpaceAssetTabDesktopPage* videos = m_page->tabPage(1);
        QVERIFY(videos);
        QVERIFY(m_page->tabPage(0)); // kept alive
        QVERIFY(videos->notice());
        QVERIFY(videos->notice()->isVisible());
        QCOMPARE(chips(videos), QStringList{"全部"});
        // the grid of an empty kind shows its empty view
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + "/space_video_640.png"));
        m_home->changeEditState();
        QCoreApplication::processEvents();
        QVERIFY(!videos->notice());
        QVERIFY(!videos->groupBar());
        m_home->changeEditState();
        // the kind tab survives a new view over the same controller
        auto* again = new SpaceHomeDesktopPage(m_home);
        again->resize(640, 400);
        again->show();
        QCoreApplication::processEvents();
        QCOMPARE(m_home->state.tabController.value(), 1);
        QVERIFY(again->tabPage(1));
        delete again;
    }

    void fontCardsShowTitleAndSize() {
        open(1280);
        AssetsEntity font = asset(40, "f.ttf");
        font.fileSize = 1536;
        font.title.reset();
        font.coverUrl.reset();
        font.fileUrl.reset();
        m_fake->assets[-1] = {font}; // the fake answers by group only
        m_home->setTabIndex(2);
        QCoreApplication::processEvents();
        settle();
        SpaceAssetTabDesktopPage* fonts = m_page->tabPage(2);
        QVERIFY(fonts);
        SpaceAssetListDesktopView* all = fonts->listView(-1);
        QVERIFY(all);
        QTRY_VERIFY(all->itemsView() && all->itemsView()->liveItemCount() == 1);
        auto* card = qobject_cast<SpaceFontCard*>(all->itemsView()->itemWidget(0));
        QVERIFY(card);
        QCOMPARE(card->titleText(), QStringLiteral("未命名"));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("fontSize"))->text(),
                 QStringLiteral("占用空间：1.50K"));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("fontTitle"))->textFormat(), Qt::PlainText);
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + "/space_font_1280.png"));
    }
};

MIVORA_TEST(TstSpacePage)
#include "tst_space_page.moc"
