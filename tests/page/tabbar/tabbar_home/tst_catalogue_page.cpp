/*
 * Runs the desktop catalogue pages in a window against a local HTTP server and checks both what
 * they show and what they ask for. Before each test, init() starts the server and points the API
 * host at it; openPage() then puts a page in the window and waits for its first list load to end.
 * Tests click buttons, chips, cells and items, then read the widgets and the page's state, and
 * templateQueries() gives back the query strings the server saw. The reply bodies are shared
 * between test and server handler under one mutex. Filter choices are put in with
 * applyFilterChoices() before the page opens.
 */
#include "../../../common/http/net_fixture.h"
#include "page_window.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/base/overlay_host.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_home/desktop/card_desktop/card_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_formal_desktop_dialog.h"
#include "page/tabbar/tabbar_home/desktop/poster_desktop/poster_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/song_desktop/song_desktop_page.h"
#include "res/screen_util.h"
#include "widget/refresh/ui_empty_component.h"
#include "widget/refresh/ui_lazy_items_view.h"
#include "widget/ui_button.h"
#include "widget/ui_lines.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <mutex>

namespace {
// For tags, "data" is the bare array, unlike page() below, where the list sits inside an object
// with its paging fields. Called with {} it gives a successful reply with no tags, which is not
// the same as a failed one.
Json tagList(std::initializer_list<std::tuple<int, const char*, const char*>> tags) {
    Json list = Json::array();
    for (const auto& [id, name, value] : tags)
        list.push_back(Json{{"id", id}, {"name", name}, {"value", value}});
    return Json{{"code", 0}, {"data", list}};
}

// The offset and limit are fixed at 1 and 40 whatever the request asked for, and total is not
// derived from items: a caller has to pass a total that fits its list.
std::string page(const Json& items, int total) {
    return Json{{"code", 0}, {"data", {{"offset", 1}, {"limit", 40}, {"list", items}, {"total", total}}}}
        .dump();
}

// Empty labels are left out, so a list compared as a whole, as the sort popover test does, holds
// just the visible words in the order findChildren() meets them.
QStringList labelTexts(QWidget* w) {
    QStringList out;
    for (auto* l : w->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

// The value is set in every case: passing "" gives a tag with an empty value, not a tag without
// one.
TagEntity tag(qint64 id, const QString& name, const QString& value) {
    TagEntity t;
    t.id = id;
    t.name = name;
    t.value = value;
    return t;
}
} // namespace

class TstCataloguePage : public QObject {
    Q_OBJECT

    std::unique_ptr<NetEnv> m_env;
    // Its handler captures this and reads the two bodies below, so the server must be gone before
    // those members are. cleanup() resets it after each test.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<testkit::PageWindow> m_window;
    // A QPointer turns null by itself when the host is destroyed, which is why popover() tests it
    // before use.
    QPointer<OverlayHost> m_host;
    // Guards m_templates and m_thumbnail: the test writes them while the server's handler may be
    // reading them to answer a request.
    std::mutex m_mutex;
    std::string m_templates; // the body of GET /v1/templates
    std::string m_thumbnail; // the body of every GET /thumbs/...

    // The new body counts from the next request on. A test that wants it in the first load has to
    // call this before openPage(), because opening the page already loads the list.
    void setTemplates(std::string body) {
        std::lock_guard lock(m_mutex);
        m_templates = std::move(body);
    }
    // One entry for each template request so far, oldest first, so size() counts the loads and
    // back() is the latest. The text after '?' is kept; for a target without one, find() gives
    // npos, npos + 1 wraps to 0, and the whole target is kept.
    std::vector<std::string> templateQueries() {
        std::vector<std::string> out;
        for (const auto& s : m_server->seen())
            if (s.path == "/api/v1/templates")
                out.push_back(s.target.substr(s.target.find('?') + 1));
        return out;
    }
    // The first load has ended once the status is no longer none, whether it brought items,
    // nothing or a failure. The result of the wait is dropped on purpose: after a timeout the page
    // is still returned and the test's own checks fail. The last processEvents() lets updates that
    // are already queued reach the widgets.
    template <class P> P* openPage() {
        auto* p = m_window->setContent(new P(m_window->window()));
        (void)QTest::qWaitFor(
            [p] { return p->catalogueLogic()->pagingState().status != EmptyPageType::none; });
        QCoreApplication::processEvents();
        return p;
    }
    QWidget* popover() { return m_host ? m_host->topPanel() : nullptr; }
    // A choice is known by having the "chosen" property at all, whatever its value: property()
    // returns an invalid QVariant for a name that was never set. Other buttons in the same widget
    // are thereby skipped.
    QList<UiButton*> choiceButtons(QWidget* w) {
        QList<UiButton*> out;
        for (auto* b : w->findChildren<UiButton*>())
            if (b->property("chosen").isValid())
                out << b;
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        StringUtil::setPixelRatioSource([] { return 1.0; });
        StringUtil::setCdnDomainSource([] { return QStringLiteral("http://cdn.test"); });
    }
    // The sources are set through static functions and would otherwise stay in force after this
    // class is done.
    void cleanupTestCase() {
        StringUtil::setPixelRatioSource(nullptr);
        StringUtil::setCdnDomainSource(nullptr);
    }
    // The order matters: the body is filled before the server can be asked for it, the server runs
    // before its address is put in the environment, and the address is there before ApiService and
    // any page exist.
    void init() {
        m_env = std::make_unique<NetEnv>();
        // Two items, one upright and one landscape, with a total of 2, so the first page is
        // already the whole list. Tests rely on the ids: the item at index 0 has id 1, the one at
        // index 1 has id 2.
        setTemplates(
            page(Json::array({Json{{"id", 1}, {"thumbnailUrl", "a.png"}, {"width", 100}, {"height", 200}},
                              Json{{"id", 2}, {"thumbnailUrl", "b.png"}, {"width", 300}, {"height", 100}}}),
                 2));
        m_server = std::make_unique<TestServer>([this](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/api/v1/tags") {
                // Just the card labels have tags here; every other resource gets an empty list.
                // That is why the colour and format tests put in their own choices, and why the
                // song page's popovers have nothing to show.
                const std::string r = req.get_param_value("resource");
                if (r == "template_card_label")
                    return reply(res, 200, tagList({{11, "生日", ""}, {12, "婚礼", ""}}).dump());
                return reply(res, 200, tagList({}).dump());
            }
            // rfind() with position 0 can match at the start alone, so this is a prefix test. The
            // reply has a neutral content type: the kind of picture has to be found from its
            // bytes.
            if (req.path.rfind("/thumbs/", 0) == 0) {
                std::lock_guard lock(m_mutex);
                res.set_content(m_thumbnail, "application/octet-stream");
                return;
            }
            std::lock_guard lock(m_mutex);
            reply(res, 200, m_templates);
        });
        qputenv("MIVORA_API_HOST", m_server->url().toUtf8());
        Get::put<ApiService>(std::make_unique<ApiService>());
        m_window = std::make_unique<testkit::PageWindow>(QSize(1060, 700));
        // a window narrower than the design, at the design's scale
        ScreenUtil::instance().setLogicalSize({1280, 812});
        m_host = m_window->overlays();
    }
    void cleanup() {
        // The window goes first, so that no page is left to send requests when the server stops.
        // The environment variable is removed last, so the next test cannot pick up the address of
        // a server that is gone.
        m_window.reset();
        m_server.reset();
        m_env.reset();
        qunsetenv("MIVORA_API_HOST");
    }

    // Expected sizes for an item 187 wide, whose picture is asked for at 561, three times that. A
    // 100 x 200 template gives 187 * 2 = 374 and 561 * 2 = 1122. A 400 x 100 one gives 46.75,
    // rounded to 47, and 140.25, cut to 140; the address is not worked out from the rounded 47,
    // which would give 141.
    void itemKeepsTheTemplateRatioOrIsSquare_data() {
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<int>("itemHeight");
        QTest::addColumn<QString>("url");
        QTest::newRow("twice as high") << QVariant(100.0) << QVariant(200.0) << "/t.png" << 374
                                       << "http://cdn.test/t.png?imageView2/1/w/561/h/1122/format/webp/q/80!";
        QTest::newRow("landscape") << QVariant(400.0) << QVariant(100.0) << "/t.png" << 47
                                   << "http://cdn.test/t.png?imageView2/1/w/561/h/140/format/webp/q/80!";
        QTest::newRow("no size") << QVariant() << QVariant() << "/t.png" << 187
                                 << "http://cdn.test/t.png?imageView2/1/w/561/h/561/format/webp/q/80!";
        // A size that is missing, zero or negative in either direction gives no usable ratio, so
        // the item falls back to a square: 187 high, with a 561 x 561 picture.
        QTest::newRow("zero width") << QVariant(0.0) << QVariant(300.0) << "/t.png" << 187
                                    << "http://cdn.test/t.png?imageView2/1/w/561/h/561/format/webp/q/80!";
        QTest::newRow("negative height")
            << QVariant(10.0) << QVariant(-5.0) << "/t.png" << 187
            << "http://cdn.test/t.png?imageView2/1/w/561/h/561/format/webp/q/80!";
        QTest::newRow("no thumbnail") << QVariant(100.0) << QVariant(100.0) << "" << 187 << "";
    }
    void itemKeepsTheTemplateRatioOrIsSquare() {
        QFETCH(QVariant, width);
        QFETCH(QVariant, height);
        QFETCH(QString, thumbnail);
        QFETCH(int, itemHeight);
        QFETCH(QString, url);
        TemplateEntity t;
        // An invalid QVariant stands for a size the template does not have: the field is then left
        // unset rather than set to 0, which is a row of its own.
        if (width.isValid())
            t.width = width.toDouble();
        if (height.isValid())
            t.height = height.toDouble();
        if (!thumbnail.isEmpty())
            t.thumbnailUrl = thumbnail;
        CatalogueTemplateItem item(t);
        QCOMPARE(item.heightForWidth(187), itemHeight);
        QCOMPARE(qRound(item.itemHeight()), itemHeight);
        QCOMPARE(item.thumbnailUrl(), url);
        item.resize(187, itemHeight);
        item.show(); // the picture is asked for when the item shows; without one, the placeholder
        // With an address, the check asks just that loading has begun. The test domain serves no
        // picture, so the phase may be loading or already past it, depending on timing.
        if (url.isEmpty())
            QCOMPARE(item.phase(), CatalogueTemplateItem::Phase::placeholder);
        else
            QVERIFY(item.phase() != CatalogueTemplateItem::Phase::idle);
    }

    void itemShowsItsThumbnailCutToItsBox_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpeg") << QByteArray("JPG");
        QTest::newRow("png") << QByteArray("PNG");
        // A null format leaves the bytes as plain text that no image reader can decode; the item
        // must then end on its placeholder.
        QTest::newRow("no picture") << QByteArray();
    }
    void itemShowsItsThumbnailCutToItsBox() {
        QFETCH(QByteArray, format);
        // a picture twice as high as wide, green over red over blue, for a square item: the item
        // shows its middle (the end of the green, the red, the start of the blue) in the outline
        QByteArray bytes("not a picture");
        if (!format.isEmpty()) {
            QImage img(300, 600, QImage::Format_RGB32);
            img.fill(Qt::red);
            QPainter p(&img);
            p.fillRect(0, 0, 300, 200, Qt::green);
            p.fillRect(0, 400, 300, 200, Qt::blue);
            p.end();
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            QVERIFY(img.save(&buf, format.constData(), 95));
        }
        {
            // The lock has a block of its own so that it is released before the item asks for its
            // picture. Held any longer, the handler would wait for it and the picture would never
            // arrive.
            std::lock_guard lock(m_mutex);
            m_thumbnail = bytes.toStdString();
        }
        const QString origin = m_server->url();
        // The server's address is needed just while the item is built, because that is when it
        // works out its thumbnail address. The usual domain is put back straight after, before any
        // check can leave the function early. The address is captured by value, so the source does
        // not depend on this function's locals.
        StringUtil::setCdnDomainSource([origin] { return origin; });
        TemplateEntity t;
        t.width = 100.0;
        t.height = 100.0;
        // Each row gets a path of its own (/thumbs/JPG, /thumbs/PNG, /thumbs/none), so a picture
        // from an earlier row cannot be taken for this one.
        t.thumbnailUrl =
            QStringLiteral("/thumbs/%1").arg(QString::fromLatin1(format.isEmpty() ? "none" : format));
        CatalogueTemplateItem item(t);
        StringUtil::setCdnDomainSource([] { return QStringLiteral("http://cdn.test"); });
        item.resize(187, 187);
        item.show();
        if (format.isEmpty()) {
            QTRY_COMPARE(item.phase(), CatalogueTemplateItem::Phase::placeholder);
            return;
        }
        QTRY_COMPARE(item.phase(), CatalogueTemplateItem::Phase::loaded);
        const QImage shot = item.grab().toImage();
        // Each channel may be off by up to 39, which leaves room for scaling and JPEG loss but
        // still tells pure green, red and blue apart. The coordinates are pixels of the grab and
        // match those of the item at a device pixel ratio of 1.
        auto near = [&shot](int x, int y, QColor want) {
            const QColor c = shot.pixelColor(x, y);
            return qAbs(c.red() - want.red()) < 40 && qAbs(c.green() - want.green()) < 40 &&
                   qAbs(c.blue() - want.blue()) < 40;
        };
        // The square cut keeps rows 150 to 450 of the 600 and scales them by 187 / 300. The green
        // then ends near y = 31 and the blue begins near y = 156, so 10, 93 and 176 lie well
        // inside the three bands. A picture squeezed to fit would put the borders near 62 and 125
        // instead.
        QVERIFY(near(93, 10, Qt::green));
        QVERIFY(near(93, 93, Qt::red));
        QVERIFY(near(93, 176, Qt::blue));
        QVERIFY(near(0, 93, QColor(0xD5, 0xD5, 0xDA))); // the outline
    }

    void barAtStartThenLabelsArrive() {
        auto* p = openPage<CardDesktopPage>();
        // Three labels are the two from the server plus "全部", which the page puts in front. They
        // come by a request of their own, so they may still be missing when openPage() returns.
        QTRY_COMPARE(p->logic()->state().labelList.size(), 3);
        QCoreApplication::processEvents();
        const QStringList texts = labelTexts(p->findChild<QWidget*>(QStringLiteral("filterBar")));
        for (const char* t : {"综合排序", "我的收藏", "颜色", "版式", "风格"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        auto* row = p->findChild<QScrollArea*>(QStringLiteral("labelRow"));
        QVERIFY(row);
        const QList<UiButton*> chips = choiceButtons(row);
        QCOMPARE(chips.size(), 3);
        QCOMPARE(chips[0]->text(), QStringLiteral("全部"));
        QVERIFY(chips[0]->property("chosen").toBool());
        QVERIFY(!chips[1]->property("chosen").toBool());
        // Button 0 is the sort; 1 to 3 are colour, format and style, one above their place in
        // filterList. With nothing chosen each of them shows the arrow.
        for (int i = 1; i <= 3; ++i)
            QVERIFY(p->filterButton(i)->findChild<QLabel*>(QStringLiteral("icon_arrow_down")));

        // a chip click chooses its label and reloads
        QTest::mouseClick(chips[1], Qt::LeftButton);
        // The first query came from opening the page, the second from the click. The '&' after 11
        // in the search text keeps a longer id such as 110 from matching.
        QTRY_COMPARE(int(templateQueries().size()), 2);
        QVERIFY(templateQueries().back().find("labelId=11&") != std::string::npos);
        // The chips are looked up again instead of reusing chips[1], since an update of the page
        // may have replaced the buttons.
        QTRY_VERIFY(choiceButtons(p->findChild<QScrollArea*>(QStringLiteral("labelRow")))
                        .value(1)
                        ->property("chosen")
                        .toBool());
    }

    void songPageHasNoLabelRow() {
        auto* p = openPage<SongDesktopPage>();
        QVERIFY(!p->findChild<QScrollArea*>(QStringLiteral("labelRow")));
        QVERIFY(!p->findChild<UiVerticalLine*>());
        // A filter that is not set is sent as its bare name, without '=' or a value, hence
        // "&labelId&".
        QVERIFY(templateQueries().at(0).find("&labelId&") != std::string::npos);
        // the buttons stand at the right end of the bar
        QWidget* bar = p->findChild<QWidget*>(QStringLiteral("filterBar"));
        QVERIFY(p->filterButton(0)->geometry().left() > bar->width() / 2);
    }

    void colourChosenInThePopoverThenCleared() {
        CatalogueDesktopLogic::applyFilterChoices(FilterEntity::kColor,
                                                  {tag(1, "红", "#FF0000"), tag(2, "白", "#FFFFFF")});
        auto* p = openPage<PosterDesktopPage>();
        // The choices are already in the groups here, so the popover opens with its two swatches
        // at once; cells follow the order of the tags, red then white.
        QTest::mouseClick(p->filterButton(1), Qt::LeftButton);
        QVERIFY(popover());
        QCOMPARE(popover()->objectName(), QStringLiteral("FilterColorDesktopDialog"));
        const QList<QWidget*> cells = popover()->findChildren<QWidget*>(QStringLiteral("colorCell"));
        QCOMPARE(cells.size(), 2);
        // The popover's left edge lines up with the button's and its top lies 4 pixels below the
        // button. Both points are taken through global coordinates because button and host have
        // different parents.
        QCOMPARE(popover()->geometry().topLeft(), m_host->mapFromGlobal(p->filterButton(1)->mapToGlobal(
                                                      QPoint(0, p->filterButton(1)->height() + 4))));

        // One click does it all, with no confirm step: the choice is stored, the popover closes,
        // the open index goes back to -1 (none open) and the list is loaded again with the white
        // tag's id, 2.
        QTest::mouseClick(cells[1], Qt::LeftButton);
        QVERIFY(!m_host->hasOverlay());
        QCOMPARE(p->logic()->state().openFilterIndex, -1);
        QTRY_COMPARE(int(templateQueries().size()), 2);
        QVERIFY(templateQueries().back().find("colorId=2&") != std::string::npos);
        // With a colour chosen, the button shows a dot in place of its title; clearing the colour
        // below brings the title back.
        QTRY_VERIFY(p->filterButton(1)->findChild<QWidget*>(QStringLiteral("colorDot")));
        QVERIFY(!labelTexts(p->filterButton(1)).contains(QStringLiteral("颜色")));

        // the white swatch is chosen now: opened again it carries the rings, not the grey border
        QTest::mouseClick(p->filterButton(1), Qt::LeftButton);
        QVERIFY(
            popover()->findChildren<QWidget*>(QStringLiteral("colorCell"))[1]->property("chosen").toBool());
        QTest::mouseClick(p->filterButton(1), Qt::LeftButton); // a second click closes it
        QVERIFY(!m_host->hasOverlay());

        auto* clear = p->filterButton(1)->findChild<QLabel*>(QStringLiteral("icon_delete_round"));
        QVERIFY(clear);
        // The icon lies inside the filter button, so it has to take the click itself: if the
        // button got it too, the popover would open. Clearing loads the list once more, the third
        // query, with colorId bare again.
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(!m_host->hasOverlay()); // the popover did not open
        QTRY_COMPARE(int(templateQueries().size()), 3);
        QVERIFY(templateQueries().back().find("&colorId&") != std::string::npos);
        QTRY_VERIFY(labelTexts(p->filterButton(1)).contains(QStringLiteral("颜色")));
    }

    // Nine colours (three rows): every swatch lies wholly inside the popover, none cut by its
    // right edge or by a bar.
    void everyColourSwatchIsWhole() {
        QList<TagEntity> colours;
        // The number is written in decimal with two digits and repeated three times: i = 1 gives
        // 11 and "#111111", i = 9 gives 99 and "#999999". All nine are valid and differ from each
        // other.
        for (int i = 1; i <= 9; ++i)
            colours << tag(i, QStringLiteral("c%1").arg(i),
                           QStringLiteral("#%1%1%1").arg(i * 11, 2, 10, QChar('0')));
        CatalogueDesktopLogic::applyFilterChoices(FilterEntity::kColor, colours);
        auto* p = openPage<PosterDesktopPage>();
        QTest::mouseClick(p->filterButton(1), Qt::LeftButton);
        QVERIFY(popover());
        auto* area = popover()->findChild<QScrollArea*>();
        QVERIFY(area);
        const QList<QWidget*> cells = popover()->findChildren<QWidget*>(QStringLiteral("colorCell"));
        QCOMPARE(cells.size(), 9);
        for (QWidget* c : cells) {
            // The swatch is moved into the viewport's coordinates and must fit there as a whole.
            // The viewport leaves out the space a scroll bar takes, so a swatch partly behind a
            // bar fails too; the message gives its place and size against the viewport's.
            const QRect inView(c->mapTo(area->viewport(), QPoint(0, 0)), c->size());
            QVERIFY2(area->viewport()->rect().contains(inView),
                     qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                    .arg(inView.x())
                                    .arg(inView.y())
                                    .arg(inView.width())
                                    .arg(inView.height())
                                    .arg(area->viewport()->width())
                                    .arg(area->viewport()->height())));
        }
        QTest::mouseClick(p->filterButton(1), Qt::LeftButton);
    }

    void sortPopoverAppliesAtOnce() {
        auto* p = openPage<CardDesktopPage>();
        QTest::mouseClick(p->filterButton(0), Qt::LeftButton);
        QVERIFY(popover());
        const QList<UiButton*> rows = choiceButtons(popover());
        QCOMPARE(rows.size(), 3);
        // Compared as a whole list, so the popover may hold no other text than its three choices,
        // in this order.
        QCOMPARE(labelTexts(popover()), (QStringList{"综合排序", "最新", "最热"}));
        QVERIFY(rows[0]->property("chosen").toBool());
        QTest::mouseClick(rows[2], Qt::LeftButton);
        QVERIFY(!m_host->hasOverlay());
        QTRY_COMPARE(int(templateQueries().size()), 2);
        // The order is the last parameter of the query, so it can be checked with ends_with(). A
        // click on the third row gives orderBy=viewCount and, as with the colours, needs no
        // confirm step.
        QVERIFY(templateQueries().back().ends_with("&orderBy=viewCount"));
        QTRY_VERIFY(labelTexts(p->filterButton(0)).contains(QStringLiteral("最热")));
    }

    void popoversBeforeTheTagsShowNoData() {
        auto* p = openPage<SongDesktopPage>();
        // Each popover is left open when the next button is clicked. The count of 1 after the loop
        // therefore shows that opening one replaces the one before, instead of stacking three.
        for (int i = 1; i <= 3; ++i) {
            QTest::mouseClick(p->filterButton(i), Qt::LeftButton);
            QVERIFY(popover());
            auto* empty = popover()->findChild<UiEmptyComponent*>();
            QVERIFY(empty);
            QCOMPARE(empty->text(), QStringLiteral("暂无数据"));
        }
        QCOMPARE(m_host->overlayCount(), 1); // one popover at a time
    }

    void formatPopoverScrollsAndEachOutlineFollowsItsTag() {
        CatalogueDesktopLogic::applyFilterChoices(
            FilterEntity::kFormat, {tag(1, "1:1", "1:1"), tag(2, "竖版", "3:4"), tag(3, "9:16", "9:16"),
                                    tag(4, "16:9", "16:9"), tag(5, "其他", "")});
        auto* p = openPage<CardDesktopPage>();
        QTest::mouseClick(p->filterButton(2), Qt::LeftButton);
        QVERIFY(popover());
        auto* area = popover()->findChild<QScrollArea*>();
        QVERIFY(area);
        // Five rows are more than the popover can show at once, so there must be something to
        // scroll. The last row is then brought into view before it is clicked, as a user would
        // have to do.
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        const QList<UiButton*> rows = choiceButtons(popover());
        QCOMPARE(rows.size(), 5);
        area->ensureWidgetVisible(rows.last());
        QVERIFY(rows.last()->visibleRegion().boundingRect().height() > 0);
        QTest::mouseClick(rows.last(), Qt::LeftButton);
        QTRY_VERIFY(templateQueries().back().find("ratioId=5&") != std::string::npos);

        const QList<TagEntity> tags = *p->logic()->state().filterList[FilterEntity::kFormat].child;
        // The outline shows just the direction of a ratio, so 3:4 and 9:16 share the same upright
        // 10 x 14. The fifth tag has an empty value, and its square comes from its row, index 4;
        // the two checks after the loop cover rows 0 and 1.
        const QList<QSizeF> shapes{{12, 12}, {10, 14}, {10, 14}, {14, 10}, {12, 12}};
        for (int i = 0; i < tags.size(); ++i)
            QCOMPARE(FilterFormalDesktopDialog::outlineSize(tags[i], i), shapes[i]);
        // tags without a ratio keep the shape of their row
        QCOMPARE(FilterFormalDesktopDialog::outlineSize(tag(9, "横版", ""), 0), QSizeF(14, 10));
        QCOMPARE(FilterFormalDesktopDialog::outlineSize(tag(9, "竖版", ""), 1), QSizeF(10, 14));
    }

    void gridShowsTheListStatus_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray(R"({"code":0,"data":{"list":[],"total":0}})") << "暂无数据";
        // An error code in a readable reply and a body that is not JSON both end in the retry
        // text, while a good reply with an empty list gives the no-data text.
        QTest::newRow("failure") << QByteArray(R"({"code":5,"message":"服务忙"})") << "加载失败,点击重试";
        QTest::newRow("not json") << QByteArray("<html>") << "加载失败,点击重试";
    }
    void gridShowsTheListStatus() {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        setTemplates(body.toStdString());
        auto* p = openPage<CardDesktopPage>();
        QTRY_VERIFY(p->grid()->findChild<UiEmptyComponent*>());
        QCOMPARE(p->grid()->findChild<UiEmptyComponent*>()->text(), text);
        QCOMPARE(p->logic()->state().getSyntheticSortStr(), QStringLiteral("综合排序")); // filters unchanged
    }

    void searchShowsTheLoadingViewThenItemsAndATapOpensTheDetail() {
        auto* p = openPage<CardDesktopPage>();
        auto* items = p->grid()->findChild<UiLazyItemsView*>();
        QTRY_VERIFY(items && items->liveItemCount() == 2);
        // The blanks around the keyword are dropped before it is sent: the query has just the
        // UTF-8 bytes of the two characters, percent-encoded, with no %20 on either side.
        p->logic()->state().searchController = QStringLiteral(" 生日 ");
        p->logic()->searchData();
        // Checked without waiting: the loading view has to be there as soon as searchData()
        // returns, before the reply can come in.
        QCOMPARE(p->grid()->findChild<UiEmptyComponent*>()->text(), QStringLiteral("正在加载"));
        QTRY_VERIFY(templateQueries().back().find("searchKeyword=%E7%94%9F%E6%97%A5&") != std::string::npos);
        QTRY_COMPARE(p->logic()->state().status, EmptyPageType::normal);

        QList<qint64> opened;
        // The actions are copied, one callback is replaced and the whole set is put back, so the
        // others go on working.
        CatalogueDesktopActions deps = p->logic()->deps();
        deps.showTemplateDetail = [&opened](const TemplateEntity& t) { opened << t.id.value_or(-1); };
        p->logic()->setDeps(deps);
        // Looked up again, because the grid showed the loading view in between and the earlier
        // pointer may be out of date.
        items = p->grid()->findChild<UiLazyItemsView*>();
        QTRY_VERIFY(items->itemWidget(1));
        QTest::mouseClick(items->itemWidget(1), Qt::LeftButton, {}, QPoint(5, 5));
        // The callback refers to the local list opened, so it is taken out before the function
        // ends. It also sets up the last click, which finds no action to run.
        deps.showTemplateDetail = nullptr;
        p->logic()->setDeps(deps);
        QCOMPARE(opened, QList<qint64>{2});
        QTest::mouseClick(items->itemWidget(0), Qt::LeftButton, {}, QPoint(5, 5)); // no detail yet: nothing
    }
};

MIVORA_TEST(TstCataloguePage)

#include "tst_catalogue_page.moc"
