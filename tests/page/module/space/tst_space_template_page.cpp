/*
 * Puts the desktop template page into a test window over a fake service and checks it by reading
 * and clicking its widgets. open() prepares the replies, then creates the window, the home logic
 * and the page in that order, and settle() runs the delayed first loads. Clicks travel through the
 * page to the home logic, and their effect is read from the widgets, the logic's state or the
 * calls the fake recorded. Where a click makes the page rebuild its header or chips, events are
 * processed before widgets are looked up again, because older pointers may be stale.
 */
#include "page_window.h"
#include "space_fakes.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "page/module/space/space_group/space_group_bar.h"
#include "page/module/space/space_template/space_template_card.h"
#include "page/module/space/space_template/space_template_desktop_page.h"
#include "page/module/space/space_template/template_list_desktop_view.h"
#include "page/module/space/space_template_home/space_template_home_desktop_page.h"
#include "res/screen_util.h"
#include "widget/refresh/ui_lazy_items_view.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

// The desktop template space over a fake service: header, chips, the works grid and the edit
// mode, with grabs at two window widths.
class TstSpaceTemplatePage : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeSpace> m_fake;
    std::unique_ptr<testkit::PageWindow> m_window;
    // Get owns this logic, so the pointer is good only until the next Get::removeAll, and open()
    // sets it anew.
    SpaceTemplateHomeLogic* m_home = nullptr;
    SpaceTemplateHomeDesktopPage* m_page = nullptr;

    void open(int width) {
        Get::removeAll();
        m_fake = std::make_unique<FakeSpace>();
        // Has to be in place before the home is registered, because registering asks for the quota
        // at once.
        m_fake->templateStats = SpaceTemplateStatsEntity::fromJson(
            Json::parse(R"({"templateCount":12,"templateLimitCount":100})"));
        SpaceCollectionsEntity untitled = group(7, QString());
        // Leaves the title absent instead of empty, to see that such a group still gets a chip
        // that can be clicked.
        untitled.title.reset();
        m_fake->groups[SpaceEnum::space_template] = {group(5, QStringLiteral("<b>B</b>")), untitled};
        std::vector<SpaceEntity> all;
        const std::optional<TemplateType> types[] = {
            TemplateType::card, TemplateType::song, TemplateType::poster, TemplateType::search, std::nullopt};
        // Types go round by i % 5 and heights by i % 4. Work 2, for example, is a poster with a
        // height of 200 + 60 * 2 = 320. Work 5 is a card with 260.
        for (int i = 1; i <= 12; ++i) {
            SpaceEntity w = work(i, types[i % 5], QStringLiteral("作品%1").arg(i));
            w.height = 200 + 60 * (i % 4);
            if (i == 3) { // no size, type or title
                w = work(i, std::nullopt, QString());
                w.width.reset();
                w.height.reset();
            }
            // One side alone is missing here, a different case from work 3, which has neither.
            if (i == 4)
                w.width.reset();
            all.push_back(w);
        }
        m_fake->works[-1] = all;
        // Index 1 is the work with id 2, so the untitled group holds exactly one work.
        m_fake->works[7] = {all[1]};

        m_window = std::make_unique<testkit::PageWindow>(testkit::PageWindow::designSize(width));
        m_home = &Get::put<SpaceTemplateHomeLogic>(std::make_unique<SpaceTemplateHomeLogic>(m_fake->deps()));
        m_page = m_window->setContent(new SpaceTemplateHomeDesktopPage(m_home, m_window->window()));
        settle();
    }
    // Runs the group pause and waits for the first page of the list on screen.
    void settle() { m_fake->settle(TemplateListLogic::kFirstLoadDelayMs); }
    SpaceTemplateDesktopPage* works() { return m_page->templatePage(); }
    // Gives an empty list when there is no chip bar, so callers need no null check.
    QStringList chips() {
        QStringList out;
        if (SpaceGroupBar* bar = works()->groupBar())
            for (QAbstractButton* b : bar->chips())
                out << b->text();
        return out;
    }
    TemplateListDesktopView* loadedAll() {
        TemplateListDesktopView* all = works()->listView(-1);
        if (!all)
            return nullptr;
        // The view creates its item widgets lazily, so loaded data is not enough. Waiting for a
        // live item lets the tests ask for a card right after this.
        if (!QTest::qWaitFor([&] { return all->itemsView() && all->itemsView()->liveItemCount() > 0; }))
            return nullptr;
        return all;
    }

private Q_SLOTS:
    void init() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { closePage(m_window, m_fake); }

    void showsTheQuotaTheGroupsAndTheWorks() {
        open(1280);
        QCOMPARE(m_page->quotaText(), QStringLiteral("12/100个"));
        for (const char* text : {"分享导入", "分组管理", "批量编辑"}) {
            QAbstractButton* b = m_page->headerButton(QString::fromUtf8(text));
            QVERIFY2(b, text);
            QCOMPARE(b->size(), QSize(102, 31));
        }
        QVERIFY(!m_page->headerButton(QStringLiteral("文件上传")));
        QCOMPARE(m_page->findChild<QWidget*>(QStringLiteral("spaceHeader"))->height(), 67);
        // A group title that contains markup must appear letter for letter, and the untitled group
        // has an empty text, not a missing chip.
        QCOMPARE(chips(), (QStringList{"全部", "<b>B</b>", ""}));
        QCOMPARE(works()->groupBar()->height(), 35);
        TemplateListDesktopView* all = loadedAll();
        QVERIFY(all);
        QCOMPARE(all->listLogic()->loadedIds().size(), 12);
        auto* card = qobject_cast<SpaceTemplateCard*>(all->itemsView()->itemWidget(2));
        QVERIFY(card);
        // Index 2 is work 3, built without size, type or title, so the card shows the substitutes
        // for both texts.
        QCOMPARE(card->titleText(), QStringLiteral("未命名"));
        QCOMPARE(card->badgeText(), QStringLiteral("卡片"));
        QVERIFY(qAbs(card->height() - card->width()) <= 1); // no size: square
        // 300 x 320
        auto* tall = qobject_cast<SpaceTemplateCard*>(all->itemsView()->itemWidget(1));
        QVERIFY(tall);
        // 320 / 300 is about 1.07. The tolerance absorbs whole-pixel rounding and still tells the
        // card from one in the next height step, 380 / 300 or about 1.27.
        QVERIFY(qAbs(double(tall->height()) / tall->width() - 320.0 / 300.0) < 0.05);

        m_page->headerButton(QStringLiteral("分享导入"))->click();
        QCOMPARE(m_fake->toasts, QStringList{"暂未开放"});
        m_page->headerButton(QStringLiteral("分组管理"))->click();
        QCOMPARE(m_fake->groupManages, QList<SpaceEnum>{SpaceEnum::space_template});

        // a tap on a work opens its dialog
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        QCOMPARE(m_fake->workDetails.size(), 1);
        // The card clicked is the one at index 2, hence id 3.
        QCOMPARE(m_fake->workDetails.at(0).id, std::optional<qint64>(3));
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + "/space_template_1280.png"));

        // the untitled chip selects its group's list
        works()->groupBar()->chips().at(2)->click();
        QCoreApplication::processEvents();
        // The view for group 7 is looked up only after the click and the pending events, by which
        // time the page has created it.
        QVERIFY(works()->listView(7));
        QCOMPARE(works()->templateLogic()->state.currentIndex, 2);
        // A newly shown list starts its first load after a pause, so the single work is awaited.
        QVERIFY(QTest::qWaitFor([&] { return works()->listView(7)->listLogic()->loadedIds().size() == 1; }));
    }

    void editModeHidesTheChips() {
        open(640);
        TemplateListDesktopView* all = loadedAll();
        QVERIFY(all);
        // the asset space's edit mode leaves the template chips alone
        auto& assetHome = Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>(m_fake->deps()));
        assetHome.changeEditState();
        QCoreApplication::processEvents();
        // Two home logics now share the window's scope and the fake. The chips must follow the
        // template home's edit state only.
        QVERIFY(works()->groupBar());

        m_page->headerButton(QStringLiteral("批量编辑"))->click();
        QCoreApplication::processEvents();
        QVERIFY(m_home->state.isEdit.value());
        // The chip bar is removed and not just hidden, so groupBar() returns null. The user cannot
        // change the group while works are selected.
        QVERIFY(!works()->groupBar());
        for (const char* text : {"退出管理", "全选", "移动到", "删除选中"})
            QVERIFY2(m_page->headerButton(QString::fromUtf8(text)), text);
        // At this width the expected sizes go through Wi(), so the comparison uses the scaled
        // values and not the plain pixels of the wide test.
        QCOMPARE(m_page->headerButton(QStringLiteral("移动到"))->size(), QSize(Wi(90), Wi(31)));
        QCOMPARE(m_page->headerButton(QStringLiteral("删除选中"))->size(), QSize(Wi(102), Wi(31)));
        QVERIFY(!m_page->headerButton(QStringLiteral("批量编辑")));
        QVERIFY(m_page->quotaText().isEmpty());

        // nothing selected: move and delete open nothing
        m_page->headerButton(QStringLiteral("移动到"))->click();
        m_page->headerButton(QStringLiteral("删除选中"))->click();
        QVERIFY(m_fake->moves.isEmpty());
        QVERIFY(m_fake->confirms.isEmpty());

        m_page->headerButton(QStringLiteral("全选"))->click();
        QCoreApplication::processEvents();
        QCOMPARE(m_home->state.selectIds.size(), 12);
        QVERIFY(m_page->findChild<QLabel*>(QStringLiteral("checked")));
        QWidget* card = all->itemsView()->itemWidget(0);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        // All 12 works were selected, so one click on a card takes its work out and leaves 11.
        QCOMPARE(m_home->state.selectIds.size(), 11);
        QVERIFY(m_page->findChild<QLabel*>(QStringLiteral("unchecked")));
        QVERIFY(m_fake->workDetails.isEmpty());
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + "/space_template_edit_640.png"));

        // The fake records the question and the test never confirms it. Nothing is deleted, and
        // the 11 works are still selected for the move that follows.
        m_page->headerButton(QStringLiteral("删除选中"))->click();
        QCOMPARE(m_fake->confirms.size(), 1);
        m_page->headerButton(QStringLiteral("移动到"))->click();
        QCOMPARE(m_fake->moves.size(), 1);

        // choosing "我的空间" again ends edit mode with an empty selection and shows the chips
        m_home->onRefreshGroup();
        // The refresh fetches the groups again with the same pause as at the start, so that step
        // has to run before the chips are checked.
        settle();
        QVERIFY(!m_home->state.isEdit.value());
        QVERIFY(m_home->state.selectIds.isEmpty());
        QVERIFY(works()->groupBar());
        QVERIFY(m_page->headerButton(QStringLiteral("批量编辑")));
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + "/space_template_640.png"));
    }
};

MIVORA_TEST(TstSpaceTemplatePage)
#include "tst_space_template_page.moc"
