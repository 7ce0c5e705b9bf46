/*
 * Checks that steps taken from a card with snapshot() keep their values and still cost little
 * memory. A step shares its elements with the live card through WidgetRef handles, and edit()
 * copies an element only while it is shared. The tests look at this from three sides: the written
 * JSON, the addresses of the elements and the heap in use. Elements with editing marks are the
 * exception, as the step needs its own cleared copy of them.
 */
#include "model/vuvorozo/card_template_entity.h"
#include "test_kit.h"
#include <set>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A card close to a real song list: lyrics texts with a decoded shader, masked pictures, shapes
// and clips.
CardTemplateEntity bigCard(int elements, const QImage& texture) {
    CardTemplateEntity doc;
    doc.width = 1080;
    doc.height = 1920;
    for (int i = 0; i < elements; ++i) {
        const qint64 id = 1700000000000 + i;
        Widgets w;
        // The four kinds take turns, so every index divisible by 4 is a text. The tests rely on
        // this when they edit the text of element 200.
        switch (i % 4) {
        case 0: {
            w = Widgets(id, WidgetType::text);
            // The long repeated text gives each element real weight on the heap, which the memory
            // comparison needs.
            TextWidget t(QStringLiteral("第%1行歌词 lyric line with some words\n").arg(i).repeated(12),
                         TextAxis::horizontal, 48);
            t.fontFamily = QStringLiteral("NotoSansCJK");
            t.fontShadow = std::vector<FontShadow>{FontShadow{QStringLiteral("#000000"), 0.5, 2, 2, 4}};
            t.fontShaderImage = texture;
            w.textWidget = t;
            break;
        }
        case 1:
            w = Widgets(id, WidgetType::image);
            w.imageWidget = ImageWidget{};
            w.imageWidget->imgLocalFile = QStringLiteral("/cache/images/%1.png").arg(i);
            w.clipPath = std::vector<QString>{QStringLiteral("M50 50 a25 25 0 1 0 50 0 ").repeated(20)};
            break;
        case 2:
            w = Widgets(id, WidgetType::shape);
            w.shapeWidget = ShapeWidget{};
            w.shapeWidget->centerSlice = std::vector<double>{20, 20, 180, 80};
            break;
        default:
            w = Widgets(id, WidgetType::video);
            w.videoWidget = VideoWidget{};
            w.videoWidget->videoUrl = QStringLiteral("asset/video/clip-%1.mp4").arg(i);
            break;
        }
        // The position equals the index, which is where the expected 200.0 for element 200 comes
        // from.
        w.x = i;
        w.cornerPoint = std::vector<std::vector<double>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};
        doc.widgets.push_back(std::move(w));
    }
    return doc;
}

// Bytes in use on the heap, where the C library can tell.
std::optional<qint64> heapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // mallinfo2 came with glibc 2.33, hence the version check above.
    return qint64(mallinfo2().uordblks);
#else
    return std::nullopt;
#endif
}

} // namespace

class TstCardSnapshots : public QObject {
    Q_OBJECT
private slots:
    void stepsStayAsTakenWhenTheLiveCardChanges() {
        QImage texture(64, 64, QImage::Format_ARGB32);
        texture.fill(Qt::blue);
        CardTemplateEntity live = bigCard(500, texture);
        // The text is taken before any step or edit, so it is the reference for what the steps
        // must still write.
        const QByteArray before = json::dump(live.toJson());

        std::vector<CardTemplateEntity> steps;
        for (int i = 0; i < 100; ++i)
            steps.push_back(live.snapshot());

        // The edit comes after the steps, so element 200 is shared and gets copied here. Do not
        // keep such a reference across a later snapshot: the element would be shared again, and a
        // write through it would reach the step.
        Widgets& edited = live.widgets[200].edit();
        edited.x = -7;
        edited.textWidget->content = QStringLiteral("改过");

        QCOMPARE(live.widgets[200]->x, -7.0);
        for (const CardTemplateEntity& step : steps) {
            QCOMPARE(step.widgets[200]->x, 200.0);
            QVERIFY(step.widgets[200].sharesWith(steps[0].widgets[200]));
        }
        for (int i : {0, 50, 99})
            QCOMPARE(json::dump(steps[std::size_t(i)].toJson()), before);

        // 500 elements shared by all steps, plus the one the edit copied.
        std::set<const Widgets*> distinct;
        // Elements are counted by address. The 100 steps hold 50,000 handles but lead to only 500
        // elements, and the live card adds the one that was copied.
        for (const CardTemplateEntity& step : steps)
            for (const WidgetRef& w : step.widgets)
                distinct.insert(&*w);
        for (const WidgetRef& w : live.widgets)
            distinct.insert(&*w);
        QCOMPARE(distinct.size(), std::size_t(501));

        // The copied element kept the decoded shader without copying its pixels.
        QCOMPARE(live.widgets[200]->textWidget->fontShaderImage.constBits(),
                 steps[0].widgets[200]->textWidget->fontShaderImage.constBits());
    }

    void hundredStepsCostLessThanOneCard() {
        if (!heapInUse())
            QSKIP("the C library does not report heap use");
        QImage texture(64, 64, QImage::Format_ARGB32);
        texture.fill(Qt::blue);
        // The texture already exists at this point, so its pixels are not counted in the cost of
        // the card.
        qint64 mark = *heapInUse();
        CardTemplateEntity live = bigCard(500, texture);
        const qint64 oneCard = *heapInUse() - mark;

        mark = *heapInUse();
        std::vector<CardTemplateEntity> steps;
        // Reserving avoids spare capacity from growth. The room for the 100 steps is still
        // counted, because the mark is taken before it.
        steps.reserve(100);
        for (int i = 0; i < 100; ++i)
            steps.push_back(live.snapshot());
        const qint64 hundredSteps = *heapInUse() - mark;

        qInfo("one card %lld bytes, 100 steps %lld bytes", oneCard, hundredSteps);
        // If another allocator serves the requests, these figures need not grow, and the
        // comparison below would mean nothing.
        if (oneCard <= 0)
            QSKIP("the allocator in use does not report heap use");
        QVERIFY2(hundredSteps < oneCard,
                 qPrintable(QStringLiteral("%1 >= %2").arg(hundredSteps).arg(oneCard)));
    }

    // Only elements with editing marks are copied; the step reads them without the marks and
    // without the lines song-list import handed over, while the live card keeps all of it.
    void stepsCopyOnlyMarkedElements() {
        CardTemplateEntity doc;
        for (qint64 id = 1; id <= 4; ++id) {
            Widgets w(id, WidgetType::text);
            w.textWidget = TextWidget(QStringLiteral("t"), TextAxis::horizontal, 20);
            doc.widgets.push_back(w);
        }
        // Element 0 stays unmarked, while each of the other three gets a different reason to be
        // copied.
        doc.widgets[1].edit().isMoveSelect = true;
        doc.widgets[2].edit().textWidget->importTexts = QStringList{QStringLiteral("line")};
        doc.widgets[3].edit().isHandleResizing = true;

        CardTemplateEntity step = doc.snapshot();
        QVERIFY(step.widgets[0].sharesWith(doc.widgets[0]));
        for (std::size_t i : {1, 2, 3})
            QVERIFY(!step.widgets[i].sharesWith(doc.widgets[i]));
        QVERIFY(!step.widgets[1]->isMoveSelect);
        QVERIFY(step.widgets[2]->textWidget->importTexts.isEmpty());
        QVERIFY(!step.widgets[3]->isHandleResizing);
        QVERIFY(doc.widgets[1]->isMoveSelect);
        QCOMPARE(doc.widgets[2]->textWidget->importTexts.size(), 1);

        // Restoring a step is another snapshot: it shares every element with the step.
        CardTemplateEntity restored = step.snapshot();
        for (std::size_t i = 0; i < 4; ++i)
            QVERIFY(restored.widgets[i].sharesWith(step.widgets[i]));
    }

    void handleWritesOnlyItsOwnValue() {
        WidgetRef a = Widgets(1, WidgetType::text);
        WidgetRef b = a;
        QVERIFY(a.isShared());
        a.edit().x = 5;
        QCOMPARE(b->x, 0.0);
        // The edit moved a to its own element, which leaves b alone with the old one.
        QVERIFY(!a.isShared());
        const Widgets* own = &*a;
        a.edit().x = 6; // no longer shared: written in place
        QCOMPARE(&*a, own);
        // Assigning a new value points b at another element and leaves a untouched.
        b = Widgets(2, WidgetType::image);
        QCOMPARE(b->id, qint64(2));
        QCOMPARE(a->id, qint64(1));
    }
};

MIVORA_TEST(TstCardSnapshots)
#include "tst_card_snapshots.moc"
