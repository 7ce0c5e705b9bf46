/*
 * Tests how the mask chooser lists masks and puts them on the selected picture. A test builds an
 * editor, a MaskService that answers the requests, and a SelectMaskDialogLogic or the whole dialog
 * over both. It presses a cell, then compares the element's box, clip path and mask id and the
 * number of steps taken. Cell lists are either loaded through the fake paging or written straight
 * into maskState(), which needs no request. Editor, service and logic are declared in that order,
 * so the logic is destroyed first, while what it refers to still exists.
 */
#include "fake_asset_provider.h"
#include "media_test_util.h"
#include "test_kit.h"
#include "test_wait.h"
#include "widget/dialog/vuvorozo/image_mask_setting_dialog.h"
#include "widget/dialog/vuvorozo/select_mask_dialog_logic.h"

#include <QAbstractButton>
#include <QScrollArea>

namespace {
AssetsEntity maskAsset(qint64 id) {
    AssetsEntity a;
    a.id = id;
    a.fileName = QStringLiteral("mask%1").arg(id);
    a.fileUrl = QStringLiteral("mask/%1.svg").arg(id);
    return a;
}

// The service's masks, the files behind them and what the chooser showed.
struct MaskService {
    std::vector<TagEntity> tags;
    int masks = 0;                    // masks of every tag, ids 1..masks
    bool fails = false;               // the mask list request fails
    QHash<QString, QByteArray> files; // by address suffix ("mask/3.svg")
    // Holds the files that loadImageFile writes; they are removed together with this object.
    QTemporaryDir dir;
    QStringList toasts;
    // Delayed calls are kept here and not run, so a test decides when one happens by calling the
    // entry itself.
    std::vector<std::function<void()>> later;
    // Up by one on show and down by one on dismiss, so 0 after an action means that shows and
    // dismissals balance.
    int loading = 0;

    testkit::FakeAssetProvider* api = nullptr; // the provider deps() put in Get last
    MaskService() = default;
    // The lambdas from deps() hold this object's address, so it must stay where it is; deleting
    // the copies rules out moves too.
    MaskService(const MaskService&) = delete;
    MaskService& operator=(const MaskService&) = delete;
    ~MaskService() { Get::removeInstance(api); } // its replies reach into this object

    // The files, timers and overlays; the tags and masks go to a fake asset provider put in Get here.
    SelectMaskActions deps() {
        // api is null until this line has run, so a test that sets further replies must call
        // deps() first.
        api = &testkit::FakeAssetProvider::install();
        api->on.getMaskTags.replies([this]() -> QCoro::Task<std::vector<TagEntity>> { co_return tags; });
        api->on.getAssetMaskList.replies(
            [this](Json query) -> QCoro::Task<std::optional<PagingData<AssetsEntity>>> {
                if (fails)
                    co_return std::nullopt;
                // The query's offset is a page number counted from 1, not a row. With 51 masks and
                // limit 50, page 1 gives ids 1 to 50; page 2 starts at (2 - 1) * 50 + 1 = 51 and
                // stops at min(51, 100) = 51.
                const qint64 offset = query["offset"].get<qint64>(), limit = query["limit"].get<qint64>();
                PagingData<AssetsEntity> page;
                page.total = masks;
                std::vector<AssetsEntity> list;
                for (qint64 id = (offset - 1) * limit + 1; id <= std::min<qint64>(masks, offset * limit);
                     ++id)
                    list.push_back(maskAsset(id));
                page.list = std::move(list);
                co_return page;
            });
        SelectMaskActions d;
        d.loadImageFile = [this](QString url) -> QCoro::Task<std::optional<QString>> {
            // Matched by the end of the address, so a base address put in front of "mask/3.svg"
            // makes no difference. A mask without an entry gives nullopt, which is how a failed
            // download is played.
            for (auto it = files.begin(); it != files.end(); ++it)
                if (url.endsWith(it.key())) {
                    // The slash is replaced because dir has no "mask" subdirectory to write into:
                    // "mask/3.svg" becomes "mask_3.svg".
                    const QString path = dir.filePath(QString(it.key()).replace('/', '_'));
                    QFile f(path);
                    f.open(QIODevice::WriteOnly);
                    f.write(it.value());
                    co_return path;
                }
            co_return std::nullopt;
        };
        d.later = [this](int, QObject*, std::function<void()> fn) { later.push_back(std::move(fn)); };
        d.showLoading = [this] { ++loading; };
        d.dismissLoading = [this] { --loading; };
        d.toast = [this](const QString& t) { toasts << t; };
        return d;
    }
};

TagEntity maskTag(qint64 id, const QString& name) {
    TagEntity t;
    t.id = id;
    t.name = name;
    return t;
}

// Needs a list to be set already, since value() throws on an empty optional. A cell without a name
// appears as an empty string.
QStringList maskNames(SelectMaskDialogLogic& logic) {
    QStringList out;
    for (const AssetsEntity& a : logic.maskState().list.value())
        out << a.fileName.value_or(QString());
    return out;
}

// 200 wide and 100 high, so a box fitted to it becomes 2:1. The d attribute comes first in the
// path, as the parser requires.
const QByteArray kWideMask = R"(<svg><path d="M0 0 H200 V100 H0 Z"/></svg>)";

// The custom tab's one cell pressed, as the chooser lists it (the clear cell first).
void pressCustomCell(SelectMaskDialogLogic& logic) {
    // Tab and cells are set by hand, so neither onInit() nor a page request is needed before the
    // press.
    logic.maskState().tagId = SelectMaskDialogLogic::kCustomTagId;
    logic.maskState().list = QList<AssetsEntity>{AssetsEntity{}, AssetsEntity{}};
    testkit::waitFor(logic.clickCell(1));
}
// The editor of one 300 × 100 picture without a mask, selected.
desktest::EditHarness plainEditor() {
    desktest::EditHarness h = mediatest::editor({mediatest::picture(1, 300, 100, 100, 100)});
    h.tap(0);
    return h;
}
// A 300 × 100 box of a picture of that size wearing library mask 3 (a 3:1 path).
Widgets maskedPicture(qint64 id, double pictureWidth = 100, double pictureHeight = 100) {
    Widgets e = mediatest::picture(id, 300, 100, pictureWidth, pictureHeight);
    e.clipPath = std::vector<QString>{"M0 0 H30 V10 H0 Z"};
    e.clipPathId = 3;
    return e;
}
// The editor of that one picture, selected, with the steps so far taken.
desktest::EditHarness maskedEditor(double pictureWidth = 100, double pictureHeight = 100) {
    desktest::EditHarness h = mediatest::editor({maskedPicture(1, pictureWidth, pictureHeight)});
    h.tap(0);
    // Empties the step count after the tap, so a test's next takeSteps() covers only its own
    // action.
    h.takeSteps();
    return h;
}
} // namespace

class TstMaskChooser : public QObject {
    Q_OBJECT
private slots:
    void tabsAndFirstPages() {
        auto h = plainEditor();
        MaskService service;
        service.tags = {maskTag(5, "形状"), maskTag(6, "文字")};
        service.masks = 2;
        SelectMaskDialogLogic logic(h.logic.get(), h.at(0), service.deps());
        logic.onInit();
        // The tags arrive through a coroutine, so the controller has to be waited for and cannot
        // be checked right after onInit().
        QTRY_VERIFY(logic.maskState().tabController);
        QCOMPARE(logic.maskState().tagId, qint64(5));
        QCOMPARE(logic.maskState().tagList.back().name, std::optional<QString>("自定义"));
        QCOMPARE(logic.maskState().tagList.back().id, std::optional<qint64>(-1));
        QCOMPARE(service.later.size(), std::size_t(1)); // page 1 again 200 ms after the tags
        service.later.front()();
        QTRY_COMPARE(maskNames(logic), (QStringList{"清除蒙版", "mask1", "mask2"}));
        // Index 2 is the custom tab, after the two service tags. The fake ignores which tag is
        // asked for, so masks 1 and 2 are listed here as well, with the custom cell behind them.
        logic.clickTab(2);
        QTRY_COMPARE(maskNames(logic), (QStringList{"清除蒙版", "mask1", "mask2", "自定义蒙版"}));
        service.fails = true;
        logic.clickTab(0);
        // The clear cell is put in even when the request fails, so a mask can still be removed.
        QTRY_COMPARE(maskNames(logic), QStringList{"清除蒙版"});
        QCOMPARE(logic.maskState().status, EmptyPageType::normal); // never the empty-list view
    }

    // The made-up cells do not count against the service's total: the 51st mask loads.
    void allFiftyOneMasksLoad() {
        auto h = plainEditor();
        MaskService service;
        service.tags = {maskTag(5, "形状")};
        service.masks = 51;
        SelectMaskDialogLogic logic(h.logic.get(), h.at(0), service.deps());
        logic.onInit();
        QTRY_VERIFY(logic.maskState().tabController);
        testkit::waitFor(logic.refreshData());
        // The clear cell plus 50 masks make 51 entries, the same number as the service's total.
        // Comparing the list's size with the total would end the paging here and lose mask 51.
        QCOMPARE(logic.maskState().list.value().size(), 51);
        QVERIFY(logic.maskState().hasMore);
        testkit::waitFor(logic.loadMoreData());
        QCOMPARE(logic.maskState().list.value().size(), 52);
        QCOMPARE(logic.maskState().list.value().back().id, std::optional<qint64>(51));
        QVERIFY(!logic.maskState().hasMore);
    }

    void clearingRefitsToTheContent_data() {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QSizeF>("after");
        // The refitted box keeps the side that lets it cover the old 300 × 100 one. A 1:1 picture
        // keeps the width 300 and grows to 300 high; a 4:1 picture keeps the height 100 and grows
        // to 400 wide.
        QTest::newRow("1:1") << QSizeF(100, 100) << QSizeF(300, 300);
        QTest::newRow("4:1") << QSizeF(400, 100) << QSizeF(400, 100);
    }
    void clearingRefitsToTheContent() {
        QFETCH(QSizeF, picture);
        QFETCH(QSizeF, after);
        auto h = maskedEditor(picture.width(), picture.height());
        MaskService service;
        SelectMaskDialogLogic logic(h.logic.get(), h.at(0), service.deps());
        logic.maskState().list = QList<AssetsEntity>{AssetsEntity{}, maskAsset(3)};
        testkit::waitFor(logic.clickCell(0));
        QCOMPARE(QSizeF(h.at(0).width, h.at(0).height), after);
        QVERIFY(!h.at(0).clipPath && !h.at(0).clipPathId);
        // Dropping the mask and resizing the box count as one step together.
        QCOMPARE(h.takeSteps(), 1);
    }

    void tapsThatChangeNothing() {
        Widgets plain = mediatest::picture(1, 300, 100, 100, 100);
        Widgets masked = maskedPicture(2);
        auto h = mediatest::editor({plain, masked});
        MaskService service;
        for (const int index : {0, 1}) {
            h.tap(index);
            h.takeSteps();
            // The whole element is compared as JSON, so a change to a field that no check names is
            // noticed too.
            const std::string before = h.at(index).toJson().dump();
            SelectMaskDialogLogic logic(h.logic.get(), h.at(index), service.deps());
            logic.maskState().list = QList<AssetsEntity>{AssetsEntity{}, maskAsset(3)};
            // Cell 1 offers mask 3, which only the second picture wears.
            QCOMPARE(logic.isMarked(1), index == 1);
            testkit::waitFor(logic.clickCell(index == 0 ? 0 : 1)); // clear on no mask; the marked one
            QCOMPARE(h.at(index).toJson().dump(), before);
            QCOMPARE(h.takeSteps(), 0);
        }
    }

    // The old mask and its proportion go first, then the box takes the new mask's proportion.
    void newMaskRestoresTheProportionFirst() {
        auto h = maskedEditor();
        MaskService service;
        service.files.insert("mask/8.svg", kWideMask);
        SelectMaskDialogLogic logic(h.logic.get(), h.at(0), service.deps());
        logic.maskState().list = QList<AssetsEntity>{AssetsEntity{}, maskAsset(8)};
        testkit::waitFor(logic.clickCell(1));
        // The 1:1 picture first takes the 300 × 100 box back to 300 × 300; the 2:1 mask then keeps
        // the width and gives 300 × 100 / 200 = 150 high.
        QCOMPARE(QSizeF(h.at(0).width, h.at(0).height), QSizeF(300, 150));
        QCOMPARE(h.at(0).clipPathId, std::optional<qint64>(8));
        QCOMPARE(*h.at(0).clipPath, std::vector<QString>{"M0 0 H200 V100 H0 Z"});
        QCOMPARE(h.takeSteps(), 1);
        QCOMPARE(service.loading, 0);
        QVERIFY(logic.isMarked(1));
    }

    void maskFilesWithoutPathsKeepTheMask_data() {
        QTest::addColumn<QByteArray>("svg"); // empty: the download fails
        QTest::newRow("download fails") << QByteArray();
        // The path has a d attribute, but fill stands before it, so no path is found in the file.
        QTest::newRow("no path with d first")
            << QByteArray(R"(<svg><path fill="red" d="M0 0 H2 V2 Z"/></svg>)");
        // An ordinary literal, because a raw one would keep \xff and \xfe as text and not as the
        // two bytes that break the decoding.
        QTest::newRow("not UTF-8") << QByteArray("<svg><path d=\"M0 0 H2 V2 Z\xff\xfe\"/></svg>");
    }
    void maskFilesWithoutPathsKeepTheMask() {
        QFETCH(QByteArray, svg);
        auto h = maskedEditor();
        const std::string before = h.at(0).toJson().dump();
        MaskService service;
        // Leaving the entry out makes loadImageFile return nullopt; an empty entry would be a
        // download that succeeds with an empty file.
        if (!svg.isEmpty())
            service.files.insert("mask/9.svg", svg);
        SelectMaskDialogLogic logic(h.logic.get(), h.at(0), service.deps());
        logic.maskState().list = QList<AssetsEntity>{AssetsEntity{}, maskAsset(9)};
        testkit::waitFor(logic.clickCell(1));
        QCOMPARE(h.at(0).toJson().dump(), before);
        QCOMPARE(service.toasts, QStringList{"蒙版加载失败"});
        QCOMPARE(service.loading, 0);
        QCOMPARE(h.takeSteps(), 0);
    }

    void pathsWithAnotherAttributeFirstAreSkipped() {
        auto h = plainEditor();
        MaskService service;
        // The second path is skipped for its leading fill. The third has two spaces before d and
        // is still read, and the results keep the file's order.
        service.files.insert("mask/2.svg",
                             R"(<svg><path d="M0 0 H1 V1 Z"/><path fill="#000" d="M0 0 H2 V2 Z"/>)"
                             R"(<path  d="M1 1 H3 V3 Z"/></svg>)");
        SelectMaskDialogLogic logic(h.logic.get(), h.at(0), service.deps());
        QCOMPARE(testkit::waitFor(logic.downLoadImage(maskAsset(2))),
                 (QStringList{"M0 0 H1 V1 Z", "M1 1 H3 V3 Z"}));
    }

    // A cancelled pick on the custom tab leaves the library mask and its mark.
    void cancelledCustomPickChangesNothing() {
        auto h = maskedEditor();
        const std::string before = h.at(0).toJson().dump();
        // No picked image means that the picker was closed without a choice.
        h.fakes.pickedImage.reset();
        h.logic->commandServices = h.fakes.services();
        MaskService service;
        SelectMaskDialogLogic logic(h.logic.get(), h.at(0), service.deps());
        pressCustomCell(logic);
        QCOMPARE(h.at(0).toJson().dump(), before);
        QCOMPARE(h.takeSteps(), 0);
    }

    void customMaskDropsTheLibraryId() {
        auto h = maskedEditor();
        FilesEntity picked;
        picked.file = "/ok/mine.png";
        picked.width = 10;
        picked.height = 10;
        h.fakes.pickedImage = picked;
        h.logic->commandServices = h.fakes.services();
        MaskService service;
        SelectMaskDialogLogic logic(h.logic.get(), h.at(0), service.deps());
        // Set after the logic is built, because deps() in the line above is what fills
        // service.api.
        service.api->on.pngToSvg.returns(QStringList{"M0 0 H10 V10 H0 Z"});
        pressCustomCell(logic);
        QTRY_VERIFY(!h.at(0).clipPathId);
        QCOMPARE(*h.at(0).clipPath, std::vector<QString>{"M0 0 H10 V10 H0 Z"});
        // The custom cell was given no id and the element has none left; two missing ids must not
        // pass for a match.
        QVERIFY(!logic.isMarked(1));
    }

    void dialogListsCellsAndSavesAGrab() {
        auto h = plainEditor();
        MaskService service;
        service.tags = {maskTag(5, "形状")};
        service.masks = 9;
        service.files.insert("mask/1.svg", kWideMask);
        ImageMaskSettingDialog* dialog = ImageMaskSettingDialog::create(*h.logic, service.deps());
        // Declared after the editor and the service, so the dialog is deleted before both.
        std::unique_ptr<ImageMaskSettingDialog> owner(dialog);
        QTRY_VERIFY(dialog->maskLogic()->maskState().tabController);
        testkit::waitFor(dialog->maskLogic()->refreshData());
        // Nine masks and the clear cell.
        QTRY_COMPARE(dialog->cells().size(), 10);
        dialog->show();
        QCoreApplication::processEvents();
        const QImage shot = dialog->grab().toImage();
        QVERIFY(shot.save(testkit::outputDir() + "/mask_chooser.png"));
        // a white dialog, the grid's empty space included; seven columns fit without scroll bars
        auto* scroll = dialog->findChild<QScrollArea*>();
        QVERIFY(scroll && scroll->widget()->minimumSizeHint().width() <= scroll->viewport()->width());
        const double dpr = dialog->devicePixelRatioF();
        // Widget positions are in logical pixels and the grab is in device pixels, hence the
        // factor dpr. This point lies near the bottom edge, below the cells.
        QCOMPARE(shot.pixelColor(QPoint(dialog->width() / 2, dialog->height() - Wi(30)) * dpr),
                 QColor(Qt::white));
        QCOMPARE(shot.pixelColor(QPoint(dialog->width() * 3 / 4, Wi(23)) * dpr), QColor(Qt::white));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
MIVORA_TEST(TstMaskChooser)
#include "tst_mask_chooser.moc"
