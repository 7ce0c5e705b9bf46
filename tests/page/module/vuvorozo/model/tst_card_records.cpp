/*
 * Checks the card's record types one by one, first their JSON form and then their copies. The JSON
 * tests run tables of cases through record_io::readAndWrite, which takes the record type by name
 * and gives either the written value or an error. The copy tests change a copy made by copyWith or
 * snapshot and then look at the source, which must stay as it was. Elements of a document sit
 * behind handles: they are read with -> and changed through edit(). The last tests pin the menu
 * names and the alignment arithmetic.
 */
#include "model/vuvorozo/enum/bottom_menu.h"
#include "model/vuvorozo/enum/position_align.h"
#include "model/vuvorozo/menu_entity.h"
#include "record_cases.h"
#include "record_io.h"
#include "test_kit.h"

class TstCardRecords : public QObject {
    Q_OBJECT
private slots:
    // The canonical write of a minimal input: every key, declaration order, nulls, ".0" kept; the
    // written text reads back to the same text.
    void canonicalWrites_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        for (const auto& c : canonicalWritesCases())
            QTest::newRow(c.name) << QString(c.record) << c.input << c.third;
    }
    void canonicalWrites() {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        // Two passes are needed. The first shows that the input gives the expected text, the
        // second that this text reads back to itself, so saving a card again does not change it.
        auto first = record_io::readAndWrite(record, input);
        // The error is shown and the test ends here if the read failed, because the next line
        // dereferences the result.
        QVERIFY2(first.written, qPrintable(first.error));
        QCOMPARE(json::dump(*first.written), expected);
        auto second = record_io::readAndWrite(record, expected);
        QVERIFY2(second.written, qPrintable(second.error));
        QCOMPARE(json::dump(*second.written), expected);
    }

    // Single reading rules, checked on the written value of one key (its text shows int vs double).
    void readingRules_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("written");
        for (const auto& c : readingRulesCases())
            QTest::newRow(c.name) << QString(c.record) << c.input << QString(c.third) << c.fourth;
    }
    void readingRules() {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QString, key);
        QFETCH(QByteArray, written);
        auto out = record_io::readAndWrite(record, input);
        QVERIFY2(out.written, qPrintable(out.error));
        const Json* v = json::find(*out.written, key.toUtf8().constData());
        // An absent key counts as "null" here. Whether a null key is really written is settled by
        // canonicalWrites, which compares the whole text.
        QCOMPARE(v ? json::dump(*v) : QByteArray("null"), written);
    }

    // Any of these fails the whole read, naming where.
    void strictFailures_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("where");
        for (const auto& c : strictFailuresCases())
            QTest::newRow(c.name) << QString(c.record) << c.input << QString(c.third);
    }
    void strictFailures() {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QString, where);
        auto out = record_io::readAndWrite(record, input);
        QVERIFY(!out.written);
        // Only the start of the error is fixed, so the wording after the location can change
        // without touching the table.
        QVERIFY2(out.error.startsWith(where), qPrintable(out.error));
    }

    void documentCopySharesNothing() {
        auto doc = *CardTemplateEntity::fromJson(*json::parse(QByteArray(kSharingDoc)).value);
        CardTemplateEntity copy = doc.copyWith();
        // edit() gives the copy an element of its own before handing out write access. The text
        // areas and the gradient below are written directly, so those containers must already be
        // separate after copyWith.
        copy.widgets[0].edit().x = 50;
        copy.widgets[0].edit().textWidget->content = QStringLiteral("x");
        (*copy.textAreas)[0].textWidget.fontSize = 40;
        (*copy.gradient)[0] = QStringLiteral("#ffffff");
        QCOMPARE(doc.widgets[0]->x, 0.0);
        // The source text has no content at all, so it must still be unset, not merely different
        // from "x".
        QVERIFY(!doc.widgets[0]->textWidget->content);
        QCOMPARE((*doc.textAreas)[0].textWidget.fontSize, 13.0);
        QCOMPARE((*doc.gradient)[0], QStringLiteral("#000000"));
    }

    void elementCopyRules() {
        Widgets w(1, WidgetType::text);
        w.x = 5;
        w.y = 6;
        w.textWidget = TextWidget(QStringLiteral("a"), TextAxis::horizontal, 20);
        // Shadows and corner points are nested containers, filled here so that a copy sharing them
        // would show up when the duplicate is changed below.
        w.textWidget->fontShadow = std::vector<FontShadow>{FontShadow{QStringLiteral("#000000")}};
        w.textWidget->importTexts = QStringList{QStringLiteral("line")};
        QImage texture(4, 4, QImage::Format_ARGB32);
        texture.fill(Qt::red);
        w.textWidget->fontShaderImage = texture;
        w.cornerPoint = std::vector<std::vector<double>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};
        // Both marks are set to true because copyWith treats them differently: the first is kept
        // and the second is reset.
        w.isMoveSelect = true;
        w.isHandleResizing = true;

        // The new id and type are passed in, while the position is taken over: the duplicate lies
        // at 5, 6, exactly on top of the original.
        Widgets dup = w.copyWith(2, WidgetType::text);
        QCOMPARE(dup.id, qint64(2));
        QCOMPARE(dup.x, 5.0);
        QCOMPARE(dup.y, 6.0);
        QVERIFY(dup.isMoveSelect);      // kept unless passed
        QVERIFY(!dup.isHandleResizing); // always starts false
        // The imported lines belong to the source only and are dropped even though no change asked
        // for it.
        QVERIFY(dup.textWidget->importTexts.isEmpty());
        // Equal cache keys mean that both QImage objects refer to the same pixel data.
        QCOMPARE(dup.textWidget->fontShaderImage.cacheKey(), texture.cacheKey()); // decoded once, shared
        (*dup.textWidget->fontShadow)[0].offsetX = 9;
        (*dup.cornerPoint)[0][0] = 99;
        QCOMPARE((*w.textWidget->fontShadow)[0].offsetX, 0.0);
        QCOMPARE((*w.cornerPoint)[0][0], 0.0);

        // Each change pairs a member pointer with its new value. The integer 40 ends up in a
        // double field, and a mark that would be kept can be cleared this way.
        Widgets moved = w.copyWith(1, WidgetType::text, {{&Widgets::x, 40}, {&Widgets::isMoveSelect, false}});
        QCOMPARE(moved.x, 40.0);
        QVERIFY(!moved.isMoveSelect);

        VideoWidget v;
        VideoWidget vc = v.copyWith();
        vc.cacheMaxCrop[0] = 0.5;
        QCOMPARE(v.cacheMaxCrop[0], 1.0);

        ImageWidget img;
        img.imageShadows = std::vector<ImageShadow>{ImageShadow{}};
        ImageWidget placed = img.copyWith({{&ImageWidget::dx, 3}, {&ImageWidget::width, 10}});
        (*placed.imageShadows)[0].blurRadius = 5;
        QCOMPARE(*placed.dx, 3.0);
        QCOMPARE(*placed.width, 10.0);
        // dy was neither set nor passed, so it stays empty and does not become 0 when dx is given.
        QVERIFY(!placed.dy);
        QCOMPARE((*img.imageShadows)[0].blurRadius, 0.0);
    }

    void snapshotClearsMarks() {
        CardTemplateEntity doc;
        Widgets w(1, WidgetType::image);
        w.imageWidget = ImageWidget{};
        w.isMoveSelect = true;
        w.isBatchEditSelect = true;
        doc.widgets.push_back(w);
        CardTemplateEntity step = doc.snapshot();
        QVERIFY(!step.widgets[0]->isMoveSelect);
        QVERIFY(!step.widgets[0]->isBatchEditSelect);
        // Clearing the marks happens in the step only; the live document keeps its selection.
        QVERIFY(doc.widgets[0]->isMoveSelect);
    }

    // Any field can be changed by copyWith without code of its own; its own rules still hold and
    // later changes win.
    void copyWithTakesAnyField() {
        TextWidget t(QStringLiteral("a"), TextAxis::horizontal, 20);
        t.importTexts = QStringList{QStringLiteral("line")};
        // The font size is listed twice and the changes apply in order, so 30 is overwritten by
        // 40. The content is not listed and stays "a".
        const TextWidget c = t.copyWith({{&TextWidget::fontColor, QStringLiteral("#112233")},
                                         {&TextWidget::fontSize, 30},
                                         {&TextWidget::fontSize, 40}});
        QCOMPARE(*c.fontColor, QStringLiteral("#112233"));
        QCOMPARE(c.fontSize, 40.0);
        QCOMPARE(*c.content, QStringLiteral("a"));
        QVERIFY(c.importTexts.isEmpty());

        Widgets w(1, WidgetType::text);
        w.textWidget = t;
        // This payload replaces the one in w as a whole. It does not go through the copying that
        // drops imported lines, so its single line is still there afterwards.
        TextWidget given(QStringLiteral("given"), TextAxis::vertical, 12);
        given.importTexts = QStringList{QStringLiteral("kept")};
        const Widgets d =
            w.copyWith(2, WidgetType::text, {{&Widgets::textWidget, given}, {&Widgets::opacity, 0.5}});
        QCOMPARE(*d.textWidget->content, QStringLiteral("given"));
        QCOMPARE(d.textWidget->importTexts.size(), 1); // the given payload as it is
        QCOMPARE(d.opacity, 0.5);

        // Changes can also be collected one at a time with set() and passed later, with the same
        // effect as the braced list.
        TemplateDetailEntity::Changes later;
        later.set(&TemplateDetailEntity::status, QStringLiteral("offline"));
        QCOMPARE(*TemplateDetailEntity{}.copyWith(later).status, QStringLiteral("offline"));
    }

    void carrierCopiesReplaceOnlyWhatIsGiven() {
        TemplateDetailEntity t;
        t.status = QStringLiteral("online");
        t.title = QStringLiteral("old");
        TemplateDetailEntity c = t.copyWith({{&TemplateDetailEntity::colorIds, std::vector<qint64>{4}},
                                             {&TemplateDetailEntity::title, QStringLiteral("new")}});
        QCOMPARE(*c.title, QStringLiteral("new"));
        // The status was not listed, so it must survive the change of the two fields beside it.
        QCOMPARE(*c.status, QStringLiteral("online"));
        QCOMPARE(c.colorIds->at(0), qint64(4));
        SpaceDetailEntity s;
        s.collectionId = 3;
        QCOMPARE(*s.copyWith().collectionId, qint64(3));
        QCOMPARE(*s.copyWith({{&SpaceDetailEntity::id, 8}}).id, qint64(8));
    }

    void menuEntryAndIds() {
        QCOMPARE(json::dump(MenuEntity(BottomMenu::canvas).toJson()), QByteArray(kMenuCanvas));
        // The table is indexed by the enumerator's value, so the enum and the names must keep the
        // same order.
        const auto& names = json::EnumNames<BottomMenu>::names;
        QCOMPARE(names.size(), std::size_t(54));
        // template and delete are C++ keywords, hence the underscore in the enumerators; the
        // stored names go without it.
        QCOMPARE(QString(names[static_cast<int>(BottomMenu::template_)]), QStringLiteral("template"));
        QCOMPARE(QString(names[static_cast<int>(BottomMenu::delete_)]), QStringLiteral("delete"));
        // The literal positions 8 and 53 catch an entry inserted or removed before them even when
        // enum and table were changed together. With 54 names, 53 is the last index.
        QCOMPARE(QString(names[8]), QStringLiteral("template"));
        QCOMPARE(QString(names[53]), QStringLiteral("videoPlaySetting"));
    }

    void positionGrid() {
        const QSizeF canvas(1000, 800);
        const QRectF box(10, 20, 200, 100);
        // Only one axis moves. Right gives x = 1000 - 200 = 800 and centerH gives (1000 - 200) / 2
        // = 400, both keeping y = 20. Bottom gives y = 800 - 100 = 700 and keeps x = 10.
        QCOMPARE(position_align::aligned(PositionAlign::right, canvas, box), QPointF(800, 20));
        QCOMPARE(position_align::aligned(PositionAlign::centerH, canvas, box), QPointF(400, 20));
        QCOMPARE(position_align::aligned(PositionAlign::bottom, canvas, box), QPointF(10, 700));
        QCOMPARE(position_align::label(position_align::kGridOrder[1]), QStringLiteral("水平居中"));
    }
};

MIVORA_TEST(TstCardRecords)
#include "tst_card_records.moc"
