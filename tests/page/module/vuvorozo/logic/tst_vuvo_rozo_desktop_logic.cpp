/*
 * Exercises the card editor's logic without its page: a QVariant argument goes into a harness, the
 * harness opens the logic, and the test reads back state, toasts, popovers and step counts.
 * AddHarness opens a template for authoring, while EditHarness opens blank canvases, drafts, space
 * cards and template records. Test functions build their own harnesses, so editor state does not
 * carry over, but the clock source and the stored draft are set through static calls and must be
 * put back by the test that changes them. Several tests call takeSteps() before the action under
 * test so that the next count covers that action alone.
 */
#include "desk_harness.h"
#include "test_kit.h"

using namespace desktest;

// Qt Test runs a slot once for each row added by the slot of the same name ending in _data. The
// column names and types declared there must match the QFETCH lines, or the fetch fails at run
// time.
class TstVuvoRozoDesktopLogic : public QObject {
    Q_OBJECT
private slots:
    void newTemplateKeepsTheSquareDocument() {
        AddHarness h(QVariant::fromValue(TemplateType::poster));
        QVERIFY(!h.logic->openFailed());
        QCOMPARE(h.s().pageType, 0);
        QCOMPARE(h.s().templateType, TemplateType::poster);
        QCOMPARE(h.s().templateInfo.width, 1000.0);
        QCOMPARE(h.s().templateInfo.height, 1000.0);
        // The comparison is case sensitive: a new template is expected in lower case, while the
        // blank canvas test expects "#FFFFFF".
        QCOMPARE(h.s().templateInfo.backgroundColor, std::optional<QString>("#ffffff"));
        QCOMPARE(h.s().documentScale, 1.0); // no initData for a new template
        QCOMPARE(h.rail(), (QStringList{"加图", "加字", "加视频", "素材库", "图层调整"}));
        // QCOMPARE returns from the slot on a mismatch, so this size check also guards the index
        // on the next line.
        QCOMPARE(h.s().templateMenu.size(), std::size_t(2));
        QCOMPARE(h.s().templateMenu[1].menuName, std::optional<QString>("删除模板"));
    }

    // Opening must copy the elements as well as the document that lists them. The test moves an
    // element inside the editor and then reads the argument again; an element shared between the
    // two would show the new position there.
    void recordsOpenAsCopies() {
        CardTemplateEntity doc = cardWith({element(11, WidgetType::text, 10, 10, 100, 40)});
        const QVariant record = templateRecord(TemplateType::song, doc);
        AddHarness add(record);
        QCOMPARE(add.s().templateName, QString("夏日歌单"));
        QCOMPARE(add.s().templateDescription, QString("清爽"));
        QVERIFY(add.s().templateDetail.has_value());
        QCOMPARE(add.rail().last(), QString("文本区域"));
        QVERIFY(add.logic->editElement(11, [](Widgets& w) { w.x = 500; }));
        // Reads the record that was passed in, not the editor: x became 500 in the editor and must
        // still be 10 here.
        QCOMPARE(record.value<TemplateDetailEntity>().structureData->widgets[0]->x, 10.0);

        EditHarness edit(spaceCard(TemplateType::song, doc));
        QCOMPARE(edit.s().pageType, 1);
        QCOMPARE(edit.s().spaceDetail->title, std::optional<QString>("我的歌单"));
        // Comparing the JSON covers the whole document at once, so a field lost or altered while
        // opening shows up without being listed here.
        QCOMPARE(edit.s().templateInfo.toJson(), doc.toJson());
        QVERIFY(edit.logic->editElement(11, [](Widgets& w) { w.y = 500; }));
        QCOMPARE(doc.widgets[0]->y, 10.0);

        EditHarness used(templateRecord(std::nullopt, doc)); // no type: a card
        QCOMPARE(used.s().templateType, TemplateType::card);
        // The kind of argument decides which detail is filled, not the harness: a template record
        // opened for editing still sets templateDetail and leaves spaceDetail empty.
        QVERIFY(used.s().templateDetail.has_value());
        QVERIFY(!used.s().spaceDetail.has_value());
    }

    // Both arguments are plain maps and both open as page type 2. The blank one describes a canvas
    // by its size, the draft one carries a finished document.
    void blankCanvasAndDraftMaps() {
        EditHarness blank(blankCanvas(TemplateType::song));
        QCOMPARE(blank.s().pageType, 2);
        QCOMPARE(blank.s().templateInfo.width, 2000.0);
        QCOMPARE(blank.s().templateInfo.height, 2000.0);
        QCOMPARE(blank.s().templateInfo.backgroundColor, std::optional<QString>("#FFFFFF"));
        QVERIFY(blank.s().templateInfo.widgets.empty());

        CardTemplateEntity doc = cardWith({element(5, WidgetType::image, 0, 0, 50, 50)}, 800, 600);
        // The draft map has no width or height of its own, so the 800 × 600 size can only come
        // from the document under templateEntity.
        QVariantMap draft;
        draft.insert("isDraft", true);
        draft.insert("type", QVariant::fromValue(TemplateType::poster));
        draft.insert("templateEntity", QVariant::fromValue(doc));
        EditHarness restored(draft);
        QCOMPARE(restored.s().pageType, 2);
        QCOMPARE(restored.s().templateType, TemplateType::poster);
        QCOMPARE(restored.s().templateInfo.toJson(), doc.toJson());
    }

    // Each row spoils one thing the opening code depends on, starting from an argument that is
    // otherwise well formed where there is one. The authoring column picks the harness, because
    // the two ways in accept different arguments.
    void badArgumentsLeaveWithAToast_data() {
        QTest::addColumn<bool>("authoring");
        QTest::addColumn<QVariant>("argument");
        QVariantMap noType = blankCanvas(TemplateType::song);
        noType.remove("type");
        QVariantMap noSize = blankCanvas(TemplateType::song);
        // The key stays present but its text does not convert to a number, so this row covers a
        // failed conversion and not an absent key.
        noSize.insert("width", QStringLiteral("wide"));
        QVariantMap draftWithoutDoc;
        draftWithoutDoc.insert("isDraft", true);
        draftWithoutDoc.insert("type", QVariant::fromValue(TemplateType::song));
        // The document is given as text that does not parse as JSON, where the draft that opens
        // correctly holds a CardTemplateEntity.
        draftWithoutDoc.insert("templateEntity", QStringLiteral("{broken"));
        QTest::newRow("edit: none") << false << QVariant();
        QTest::newRow("edit: foreign") << false << QVariant(QStringLiteral("hello"));
        QTest::newRow("edit: map without type") << false << QVariant(noType);
        QTest::newRow("edit: map without size") << false << QVariant(noSize);
        QTest::newRow("edit: unreadable draft") << false << QVariant(draftWithoutDoc);
        QTest::newRow("edit: record without document")
            << false << templateRecord(TemplateType::song, std::nullopt);
        QTest::newRow("add: none") << true << QVariant();
        QTest::newRow("add: record without document")
            << true << templateRecord(TemplateType::song, std::nullopt);
    }
    void badArgumentsLeaveWithAToast() {
        QFETCH(bool, authoring);
        QFETCH(QVariant, argument);
        // The lambda is generic because the two harnesses are separate types. A failing QVERIFY or
        // QCOMPARE returns from the lambda only, so anything added after check(h) would still run.
        auto check = [](auto& h) {
            QVERIFY(h.logic->openFailed());
            QCOMPARE(h.toasts, QStringList{VuvoRozoDesktopLogicMixin::kCannotOpen});
            QCOMPARE(h.leaves, 1);
            // An empty menu shows that opening stopped before the rail was built, so a failed page
            // offers no commands.
            QVERIFY(h.s().homeMenu.empty());
            h.logic->onReady(); // the page may still show once: the draft stays as stored
            h.takeSteps();
            QVERIFY(h.drafts.empty());
        };
        if (authoring) {
            AddHarness h(argument);
            check(h);
        } else {
            EditHarness h(argument);
            check(h);
        }
    }

    // The rail depends on two things at once. A space card gains 快捷编辑 before 图层调整, and a song card
    // gains 歌曲导入 there too when it comes from the space, or 文本区域 at the end when it is a blank
    // canvas. Order matters, since whole lists are compared.
    void railFollowsPageAndTemplateType_data() {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QStringList>("rail");
        const QStringList head{"加图", "加字", "加视频", "素材库"};
        QTest::newRow("blank song card")
            << QVariant(blankCanvas(TemplateType::song)) << head + QStringList{"图层调整", "文本区域"};
        QTest::newRow("blank poster")
            << QVariant(blankCanvas(TemplateType::poster)) << head + QStringList{"图层调整"};
        QTest::newRow("space song card") << spaceCard(TemplateType::song, cardWith({}))
                                         << head + QStringList{"快捷编辑", "歌曲导入", "图层调整"};
        QTest::newRow("space poster")
            << spaceCard(TemplateType::poster, cardWith({})) << head + QStringList{"快捷编辑", "图层调整"};
    }
    void railFollowsPageAndTemplateType() {
        QFETCH(QVariant, argument);
        QFETCH(QStringList, rail);
        EditHarness h(argument);
        QCOMPARE(h.rail(), rail);
        // Only the last entry is checked in the video and picture menus, so a new entry appended
        // to either one breaks these lines even if the rest is unchanged.
        QCOMPARE(h.s().videoEditMenu.back().menuName, std::optional<QString>("裁剪"));
        QCOMPARE(h.s().imageEditMenu.back().menuType, BottomMenu::matting);
        // The text menu must stay exactly one entry longer than the common element menu; the entry
        // itself is not checked.
        QCOMPARE(h.s().textEditMenu.size(), h.s().editMenu.size() + 1);
    }

    // The stored font size is 30 times the document scale, rounded up to a whole number. At 1.01
    // that is 30.3, stored as 31; at 1.1 it is 33, which must stay 33 and not be pushed to 34 by a
    // floating-point remainder.
    void addTextStoresTheRoundedUpSize_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("fontSize");
        QTest::newRow("1") << 1.0 << 30.0;
        QTest::newRow("2.5") << 2.5 << 75.0;
        QTest::newRow("1.01") << 1.01 << 31.0;
        QTest::newRow("1.1") << 1.1 << 33.0;
    }
    void addTextStoresTheRoundedUpSize() {
        QFETCH(double, scale);
        QFETCH(double, fontSize);
        EditHarness h(blankCanvas(TemplateType::song));
        // A fixed measured width keeps the expected box independent of the fonts installed on the
        // machine.
        h.fakes.measurer->fixedWidth = 200;
        h.s().documentScale = scale;
        testkit::waitFor(h.logic->addText());
        QCOMPARE(h.s().widgetList().size(), std::size_t(1));
        const Widgets& t = h.at(0);
        QCOMPARE(t.textWidget->fontSize, fontSize);
        QCOMPARE(t.textWidget->content, QString("在编辑栏填写文本"));
        QVERIFY(t.isQuickEdit);
        // The box is centred on the 2000 × 2000 canvas: (2000 - 200) / 2 = 900 and (2000 - 30) / 2
        // = 985. It is the same in every row, so the scale must affect the stored font size and
        // not the box.
        QCOMPARE(QRectF(t.x, t.y, t.width, t.height), QRectF(900, 985, 200, 30));
        QCOMPARE(h.s().selectIndex, 0);
        // Adding the text and selecting it count as one step together, so a single undo entry
        // covers both.
        QCOMPARE(h.takeSteps(), 1);
    }

    // A measured width of 900 exceeds the 600 limit, so the text takes two lines of 30, which
    // gives the expected height of 60.
    void addTextWrapsAtTheMaximumWidthAndNeverSharesAnId() {
        EditHarness h(blankCanvas(TemplateType::card));
        h.fakes.measurer->fixedWidth = 900;
        // Freezing the clock makes both additions happen at the same millisecond. An id taken from
        // the time alone would then be the same twice.
        Clock::setSource([] { return qint64(1'700'000'000'000); });
        testkit::waitFor(h.logic->addText());
        testkit::waitFor(h.logic->addText());
        // The real clock comes back before the comparisons, because a failing one returns at once
        // and would leave later tests with a frozen time.
        Clock::setSource({});
        QCOMPARE(h.at(0).width, 600.0);
        QCOMPARE(h.at(0).height, 60.0);
        QVERIFY(h.at(0).id != h.at(1).id);
    }

    // A tap on another element moves the selection, and a tap on the selected one clears it to -1.
    void clickOnTheSelectedElementDeselects() {
        EditHarness h(spaceCard(TemplateType::card, cardWith({element(1, WidgetType::text, 0, 0, 10, 10),
                                                              element(2, WidgetType::image, 0, 0, 10, 10)})));
        h.tap(1);
        QCOMPARE(h.s().selectIndex, 1);
        h.tap(0);
        QCOMPARE(h.s().selectIndex, 0);
        h.tap(0);
        QCOMPARE(h.s().selectIndex, -1);
        // During a picture crop a tap must not select, so the index stays at -1 although the
        // element exists.
        h.s().isImageCrop = true;
        h.tap(1);
        QCOMPARE(h.s().selectIndex, -1);
    }

    // Right alignment is canvas width minus element width with no clamping at zero: 1000 - 1500 =
    // -500. The left part of the element then lies outside the canvas.
    void alignRightOfAWideElementGoesNegative() {
        EditHarness h(
            spaceCard(TemplateType::card, cardWith({element(1, WidgetType::image, 10, 20, 1500, 100)})));
        h.tap(0);
        h.takeSteps();
        h.logic->updatePosition(PositionAlign::right);
        QCOMPARE(h.at(0).x, -500.0);
        QCOMPARE(h.at(0).y, 20.0);
        // The corner points and the selection box hold their own coordinates, so they have to move
        // together with x; otherwise the frame would be drawn at the old place.
        QCOMPARE(h.at(0).cornerPoint->front()[0], -500.0);
        QCOMPARE(h.s().selectBox->x, -500.0);
        QCOMPARE(h.takeSteps(), 1);
    }

    void alignCentreHMovesEveryGroupMemberAlike() {
        EditHarness h(
            spaceCard(TemplateType::card, cardWith({element(1, WidgetType::image, 0, 0, 100, 100),
                                                    element(2, WidgetType::text, 200, 300, 100, 50)})));
        // The drag starts outside both elements and ends beyond (300, 350), the far corner of the
        // second one, so both lie wholly inside the selected area.
        h.logic->onPanStartCanvas(QPointF(-10, -10));
        h.logic->onPanUpdateCanvas(QPointF(400, 400));
        h.logic->onPanEndCanvas();
        QCOMPARE(h.s().groupList.size(), std::size_t(2));
        h.takeSteps();
        const double x1 = h.at(0).x;
        const double x2 = h.at(1).x;
        h.logic->updatePosition(PositionAlign::centerH);
        // The first element sits at the group's left edge, so the shift is the centred left edge
        // minus x1. For a box 300 wide that is (1000 - 300) / 2 - 0 = 350. Both members must move
        // by this same amount, or the spacing inside the group would change.
        const double dx = (1000 - h.s().selectBox->width) / 2 - x1;
        QCOMPARE(h.at(0).x - x1, dx);
        QCOMPARE(h.at(1).x - x2, dx);
        QCOMPARE(h.at(1).y, 300.0);
        QCOMPARE(h.takeSteps(), 1);
    }

    // The new asset is 400 × 200. With a mask it is scaled by the smaller of the two side ratios:
    // in 100 × 300 that is 100 / 400, giving 100 × 50, and in 300 × 100 it is 100 / 200, giving
    // 200 × 100. Without a mask the asset's own size is stored.
    void updateImageFitsTheMaskedBox_data() {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("masked");
        QTest::addColumn<QSizeF>("picture");
        QTest::newRow("landscape into tall mask") << QSizeF(100, 300) << true << QSizeF(100, 50);
        QTest::newRow("landscape into wide mask") << QSizeF(300, 100) << true << QSizeF(200, 100);
        QTest::newRow("no mask: the asset's size") << QSizeF(300, 100) << false << QSizeF(400, 200);
    }
    void updateImageFitsTheMaskedBox() {
        QFETCH(QSizeF, box);
        QFETCH(bool, masked);
        QFETCH(QSizeF, picture);
        Widgets img = element(3, WidgetType::image, 0, 0, box.width(), box.height());
        // The offset and rotation start away from zero so that the checks below can show that
        // replacing the picture resets them.
        img.imageWidget->dx = 12;
        img.imageWidget->rotationAngle = 1;
        if (masked)
            img.clipPath = std::vector<QString>{"M0 0 L10 0 L10 10 Z"};
        EditHarness h(spaceCard(TemplateType::card, cardWith({img})));
        h.tap(0);
        h.takeSteps();
        AssetsEntity asset;
        asset.fileUrl = "asset/a.png";
        asset.imgLocalFile = "/cache/a.png";
        asset.width = 400;
        asset.height = 200;
        h.logic->updateImage(asset);
        const ImageWidget& p = *h.at(0).imageWidget;
        QCOMPARE(QSizeF(*p.width, *p.height), picture);
        QCOMPARE(p.imgUrl, std::optional<QString>("asset/a.png"));
        QCOMPARE(p.dx, std::optional<double>(0));
        QCOMPARE(p.rotationAngle, std::optional<double>(0));
        QCOMPARE(h.takeSteps(), 1);
    }

    void railCommands() {
        EditHarness h(spaceCard(TemplateType::song, cardWith({element(1, WidgetType::image, 0, 0, 10, 10)})));
        // The card holds only a picture at this point, so the command must answer with a toast and
        // open no theme dialog.
        h.logic->clickMenu(MenuEntity(BottomMenu::textArea));
        QCOMPARE(h.toasts, QStringList{"暂无可选文本主题"});
        QCOMPARE(h.themeDialogs, 0);
        h.logic->clickMenu(MenuEntity(BottomMenu::layer));
        QVERIFY(h.s().isShowLeftOrder.value());
        QCOMPARE(h.s().currentMenu.value().menuType, BottomMenu::layer);
        h.logic->clickMenu(MenuEntity(BottomMenu::canvas));
        QVERIFY(!h.s().isShowLeftOrder.value());
        // Nothing is awaited here, so the new text has to be in the list by the time clickMenu
        // returns. It is also what lets the next textArea command open the dialog.
        h.logic->clickMenu(MenuEntity(BottomMenu::text));
        QCOMPARE(h.s().widgetList().size(), std::size_t(2));
        h.logic->clickMenu(MenuEntity(BottomMenu::textArea));
        QCOMPARE(h.themeDialogs, 1);
    }

    void elementMenuCommands() {
        EditHarness h(spaceCard(TemplateType::card, cardWith({element(1, WidgetType::text, 0, 0, 10, 10),
                                                              element(2, WidgetType::image, 0, 0, 10, 10)})));
        // With no element selected yet, batch editing must not start.
        h.logic->clickMenuLevel2(MenuEntity(BottomMenu::batchEdit));
        QVERIFY(!h.s().isBatchEdit.value());
        // Only the address of this object matters: it is the anchor a popover is expected to be
        // handed.
        QObject button;
        h.tap(1);
        h.logic->clickMenuLevel2(MenuEntity(BottomMenu::flip), &button);
        h.logic->clickMenuLevel2(MenuEntity(BottomMenu::videoTrim), &button);
        QCOMPARE(h.popovers.size(), std::size_t(2));
        QCOMPARE(h.popovers[0].second, &button);
        QCOMPARE(h.popovers[1].second, nullptr); // placed at a window point
        h.logic->clickMenuLevel2(MenuEntity(BottomMenu::lock));
        QVERIFY(h.at(1).isLock);
        h.logic->clickMenuLevel2(MenuEntity(BottomMenu::crop));
        QVERIFY(h.s().isImageCrop.value());
        // Crop mode has to end before the taps below, since taps select nothing while it is on.
        h.s().isImageCrop = false;
        h.tap(1); // deselect
        h.tap(0);
        h.logic->clickMenuLevel2(MenuEntity(BottomMenu::batchEdit));
        QVERIFY(h.s().isBatchEdit.value());
        // The selected element becomes the first one marked for the batch, and the single
        // selection is dropped, so the two kinds of selection do not overlap.
        QVERIFY(h.at(0).isBatchEditSelect);
        QCOMPARE(h.s().selectIndex, -1);
    }

    // The uploads column counts upload attempts, while dismissed is used as a flag for whether the
    // loading indicator was closed. In the rows with an error the flag is 0, so the error is
    // expected in place of a dismissal.
    void cutOutUploadsALocalPictureFirst_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("local");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<int>("dismissed");
        QTest::newRow("nothing to cut") << ""
                                        << "" << 0 << QStringList{} << 1;
        QTest::newRow("upload fails") << ""
                                      << "/ok/fail.png" << 1 << QStringList{"抠图失败"} << 0;
        // This path fails with no upload attempted, unlike the row above, where the attempt is
        // made and counted before it fails.
        QTest::newRow("foreign file") << ""
                                      << "/etc/passwd" << 0 << QStringList{"抠图失败"} << 0;
        QTest::newRow("uploaded, then cut") << ""
                                            << "/ok/a.png" << 1 << QStringList{} << 1;
        // A picture that already has a url is cut from it directly, so its local file must not be
        // uploaded.
        QTest::newRow("remote picture") << "img/a.png"
                                        << "/ok/a.png" << 0 << QStringList{} << 1;
    }
    void cutOutUploadsALocalPictureFirst() {
        QFETCH(QString, url);
        QFETCH(QString, local);
        QFETCH(int, uploads);
        QFETCH(QStringList, errors);
        QFETCH(int, dismissed);
        Widgets img = element(2, WidgetType::image, 0, 0, 10, 10);
        if (!url.isEmpty())
            img.imageWidget->imgUrl = url;
        img.imageWidget->imgLocalFile = local;
        EditHarness h(spaceCard(TemplateType::card, cardWith({img})));
        h.fakes.failing.insert("/ok/fail.png");
        MattingImageEntity answer;
        answer.result = MattingImageEntity::Result{0, QStringLiteral("cut.png")};
        testkit::FakeToolProvider& tools = h.fakes.tools();
        // The tool's answer must be in place before matting() starts, because the call is made
        // while that task runs.
        tools.on.matting.returns(answer);
        h.tap(0);
        testkit::waitFor(h.logic->matting());
        QCOMPARE(int(h.fakes.uploads.size()), uploads);
        if (uploads)
            QCOMPARE(h.fakes.uploads[0].kind, ResourceType::asset_image);
        QCOMPARE(h.fakes.errors.contains("抠图失败"), errors.contains("抠图失败"));
        QCOMPARE(h.fakes.loadingShown, 1);
        // The tool is called exactly once when the row ends in a dismissal and the picture has a
        // url or a local path, and not at all otherwise. A failed upload must therefore stop the
        // work before the tool is reached.
        QCOMPARE(tools.on.matting.count(), dismissed && !(url.isEmpty() && local.isEmpty()) ? 1 : 0);
        QCOMPARE(h.fakes.loadingDismissed > 0, dismissed > 0);
    }

    // Three files tell the cases apart: one used by an open editor, one named only by the stored
    // draft, and one used by nobody. The cache is cleared three times, with one more owner gone
    // each time.
    void cacheClearingKeepsTheFilesOfOpenCardsAndTheDraft() {
        QTemporaryDir cache;
        for (const char* name : {"open.png", "draft.png", "loose.png"}) {
            QFile f(cache.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("png");
        }
        Widgets shown = element(2, WidgetType::image, 0, 0, 10, 10);
        shown.imageWidget->imgLocalFile = cache.filePath("open.png");
        Widgets drafted = element(3, WidgetType::image, 0, 0, 10, 10);
        drafted.imageWidget->imgLocalFile = cache.filePath("draft.png");
        {
            // This editor lives only in this block. Once it is destroyed, the stored draft alone
            // keeps draft.png in use.
            EditHarness draft(blankCanvas(TemplateType::card));
            draft.s().widgetList().push_back(WidgetRef(drafted));
            Json stored = Json::object();
            // The draft is placed under the "object" key before it is stored; without that wrapper
            // it would not have the layout this test hands to refreshStoredDraft.
            stored["object"] = draft.logic->buildDraft();
            CardFilesInUse::refreshStoredDraft(QString::fromStdString(stored.dump()));
        }
        {
            EditHarness h(spaceCard(TemplateType::card, cardWith({shown})));
            QVERIFY(h.logic->filesInUse().contains(cache.filePath("open.png")));
            FileUtils::cleanTempDirectory(cache.path());
            QVERIFY(QFile::exists(cache.filePath("open.png")));
            QVERIFY(QFile::exists(cache.filePath("draft.png")));
            QVERIFY(!QFile::exists(cache.filePath("loose.png")));
        }
        FileUtils::cleanTempDirectory(cache.path()); // the editor is gone; the draft stays
        QVERIFY(!QFile::exists(cache.filePath("open.png")));
        QVERIFY(QFile::exists(cache.filePath("draft.png")));
        // Clearing the stored draft releases its file for the last cleaning and also keeps this
        // draft from affecting tests that run later.
        CardFilesInUse::refreshStoredDraft(QString());
        FileUtils::cleanTempDirectory(cache.path());
        QVERIFY(!QFile::exists(cache.filePath("draft.png")));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc source has to be included below
// it or the build fails to link.
MIVORA_TEST(TstVuvoRozoDesktopLogic)
#include "tst_vuvo_rozo_desktop_logic.moc"
