/*
 * Checks that card documents and edit drafts keep their content through reading and writing,
 * mostly by comparing exact text. Fixture files go through CardDocumentReader in both directions,
 * while authoring and card drafts are built in memory and checked on the map that toJson gives.
 * Bad input must be refused on both the document and the draft path. The tests share no state, so
 * they can run alone and in any order.
 */
#include "model/vuvorozo/card_document_reader.h"
#include "reader_cases.h"
#include "test_kit.h"
#include <QFile>

namespace {
QByteArray fixture(const char* name) {
    // MIVORA_TEST_DATA_DIR has to be a string literal, because it is joined to "/card/" at compile
    // time.
    QFile f(QStringLiteral(MIVORA_TEST_DATA_DIR "/card/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Whitespace at both ends is cut, such as a final newline, since the tests compare these bytes
    // exactly with what the writer produces.
    return f.readAll().trimmed();
}
} // namespace

class TstCardDocumentReader : public QObject {
    Q_OBJECT
private slots:
    void fixtureRoundTripsByteForByte() {
        const QByteArray bytes = fixture("full_card.json");
        // A fixture that could not be opened comes back empty and stops the test here, before it
        // can look like a reader error.
        QVERIFY(!bytes.isEmpty());
        auto r = CardDocumentReader::read(bytes);
        QVERIFY2(r.ok(), qPrintable(r.detail));
        // A failed QCOMPARE leaves the test function, so this count also guards the access to
        // widgets[0] below.
        QCOMPARE(r.value->widgets.size(), std::size_t(4));
        QCOMPARE(r.value->widgets[0]->textWidget->content, QStringLiteral("第一行\n第二行"));
        // Equal bytes also pin key order, number format and nulls, which a comparison of parsed
        // values would let through.
        QCOMPARE(CardDocumentReader::write(*r.value), bytes);
    }

    // Outside input that is not a usable card gives a message for the user and a detail for the
    // log, never a document.
    void badInputIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        for (const auto& c : badInputCases())
            QTest::newRow(c.name) << c.bytes;
    }
    void badInputIsRefused() {
        QFETCH(QByteArray, bytes);
        auto r = CardDocumentReader::read(bytes);
        QVERIFY(!r.ok());
        // Any of the three messages will do, so a case does not depend on which check refuses it
        // first.
        const QStringList messages{CardDocumentReader::messageCorrupt(),
                                   CardDocumentReader::messageTooLarge(),
                                   CardDocumentReader::messageInvalid()};
        QVERIFY2(messages.contains(r.message), qPrintable(r.message));
        QVERIFY(!r.detail.isEmpty());
    }

    void bareDraftRoundTripsByteForByte() {
        const QByteArray bytes = fixture("bare_draft.json");
        auto r = CardDocumentReader::readDraft(bytes);
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QCOMPARE(r.value->pageType, int(CardEditDraft::barePage));
        QCOMPARE(r.value->document->width, 2000.0);
        QCOMPARE(*r.value->document->backgroundColor, QStringLiteral("#FFFFFF"));
        QCOMPARE(CardDocumentReader::writeDraft(*r.value), bytes);
        // The prefix is spelled out here, so a change made to both the writer and the fixture
        // still fails.
        QVERIFY(CardDocumentReader::writeDraft(*r.value).startsWith(
            R"({"object":{"pageType":2,"templateType":"card")"));
    }

    void authoringDraftWithoutTagsOrRecord() {
        CardTemplateEntity doc;
        doc.width = 10;
        doc.height = 20;
        CardEditDraft d = CardEditDraft::authoring(std::nullopt, TemplateType::song, {}, doc);
        QCOMPARE(json::dump(d.toJson()), QByteArray(kAuthoringDraft));
        // toJson gives the map without the outer "object" key that writeDraft adds, so fromJson
        // takes it directly.
        auto back = CardEditDraft::fromJson(d.toJson());
        QVERIFY(back);
        QCOMPARE(back->pageType, int(CardEditDraft::authoringPage));
        QCOMPARE(*back->templateDetail->type, TemplateType::song);
    }

    void authoringDraftKeepsOpenedNameAndChosenTags() {
        TemplateDetailEntity opened;
        opened.id = 7;
        opened.title = QStringLiteral("原名");
        opened.status = QStringLiteral("online");
        CardEditDraft::AuthoringFilters f;
        f.colorIds = std::vector<qint64>{3, 4};
        f.ratioId = 9;
        CardEditDraft d = CardEditDraft::authoring(opened, TemplateType::card, f, CardTemplateEntity{});
        const Json data = d.toJson()["data"];
        QCOMPARE(json::dump(data["colorIds"]), QByteArray("[3,4]"));
        // The single ratio id 9 is written as a list, and the style nobody chose becomes [0], not
        // an empty list.
        QCOMPARE(json::dump(data["ratioIds"]), QByteArray("[9]"));
        QCOMPARE(json::dump(data["styleIds"]), QByteArray("[0]"));
        QCOMPARE(json::dump(data["title"]), QByteArray("\"原名\""));
        // The title of the opened record is carried over, but its "online" status is not.
        QVERIFY(data["status"].is_null());
    }

    void cardDraftStartedFromTemplate() {
        CardTemplateEntity doc;
        doc.width = 10;
        doc.height = 20;
        CardEditDraft d = CardEditDraft::card(std::nullopt, TemplateType::card, doc);
        const Json j = d.toJson();
        QCOMPARE(json::dump(j["pageType"]), QByteArray("1"));
        QCOMPARE(json::dump(j["data"]), QByteArray(kCardDraftData));
    }

    // A bare draft restores with card for any template type but card, song and poster.
    void bareDraftTemplateType_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("restored");
        QTest::newRow("song") << "song" << int(TemplateType::song);
        QTest::newRow("poster") << "poster" << int(TemplateType::poster);
        QTest::newRow("search") << "search" << int(TemplateType::card);
        QTest::newRow("unknown") << "video" << int(TemplateType::card);
    }
    void bareDraftTemplateType() {
        QFETCH(QString, stored);
        QFETCH(int, restored);
        // The draft is built as card, so the song and poster rows pass only if the stored text is
        // really read. Replacing just this key leaves it as the only cause of the result.
        Json map = CardEditDraft::bare(TemplateType::card, CardTemplateEntity{1, 1}).toJson();
        map["templateType"] = stored;
        auto d = CardEditDraft::fromJson(map);
        QVERIFY(d);
        QCOMPARE(int(d->templateType), restored);
    }

    void badDraftsAreRefused() {
        // The first input has no "object" key; the others have one and must fail on what is inside
        // it.
        QVERIFY(!CardDocumentReader::readDraft("{}").ok());
        QVERIFY(!CardDocumentReader::readDraft(R"({"object":{"pageType":5,"data":{}}})").ok());
        QVERIFY(!CardDocumentReader::readDraft(R"({"object":{"pageType":2,"data":{"width":1}}})").ok());
        QVERIFY(!CardDocumentReader::readDraft(R"({"object":{"pageType":1,"data":{}}})").ok()); // no card
    }
};

MIVORA_TEST(TstCardDocumentReader)
#include "tst_card_document_reader.moc"
