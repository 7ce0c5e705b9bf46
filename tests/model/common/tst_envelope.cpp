/*
 * Checks how JSON replies become typed values: the outer envelope, a page of items, the paging
 * query and the app version record. The table tests turn a text into JSON through J, pass it to
 * fromJson and flatten each optional to a sentinel such as -1, so a row can state a value or its
 * absence. The page is read alone first and then nested, with its own reader serving as the
 * envelope's data reader. Writing is compared as dumped text, which makes key order and null
 * fields part of what is checked.
 */
#include "model/asset/assets_entity.h"
#include "model/asset/tag_entity.h"
#include "model/common/app_version_entity.h"
#include "model/common/base_resp.h"
#include "model/common/paging_data.h"
#include "model/common/paging_params.h"
#include "test_kit.h"

namespace {
// Text that does not parse comes back as a JSON null instead of stopping the test, so the "not
// json" row reaches fromJson as null and has to be refused there.
Json J(const char* text) {
    auto r = json::parse(QByteArray(text));
    return r.value ? *r.value : Json(nullptr);
}
} // namespace

// Qt Test fills a slot such as page from the table built by page_data, and QFETCH finds a column
// by its name, so slot names and column names must change together.
class TstEnvelope : public QObject {
    Q_OBJECT
private slots:
    // A failed read is expected to leave nothing behind: the rows with ok false want code, msg and
    // data all empty, even where one of them was well formed.
    void envelope_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("code"); // -1: null
        QTest::addColumn<QString>("msg");
        QTest::addColumn<qint64>("dataId"); // -1: no data
        QTest::addColumn<int>("readerCalls");
        // Whole numbers written as 0.0 and 12.0 must read as the integers 0 and 12.
        QTest::newRow("code 0.0") << R"({"code":0.0,"msg":"ok","data":{"id":12.0}})" << true << 0ll << "ok"
                                  << 12ll << 1;
        QTest::newRow("error without data")
            << R"({"code":500,"msg":"服务器异常"})" << true << 500ll << "服务器异常" << -1ll << 0;
        // A null data counts as absent, so the reader is not called; the null msg shows as ""
        // through value_or below.
        QTest::newRow("null data") << R"({"code":0,"msg":null,"data":null})" << true << 0ll << "" << -1ll
                                   << 0;
        // No field is required: the read succeeds with code empty, which the test shows as -1.
        QTest::newRow("empty object") << "{}" << true << -1ll << "" << -1ll << 0;
        // The wrong kind of code ends the read before data is looked at, hence 0 reader calls
        // although data is present.
        QTest::newRow("code as text")
            << R"({"code":"0","data":{"id":1}})" << false << -1ll << "" << -1ll << 0;
        // 1e30 is far beyond a 64-bit integer (about 9.2e18) and must fail the read, not wrap or
        // saturate.
        QTest::newRow("huge code") << R"({"code":1e30})" << false << -1ll << "" << -1ll << 0;
        QTest::newRow("msg as number") << R"({"code":0,"msg":5})" << false << -1ll << "" << -1ll << 0;
        // Here the reader does run once, and its refusal fails the whole envelope: the valid code
        // 0 is expected back as -1.
        QTest::newRow("data of wrong kind")
            << R"({"code":0,"data":{"id":"x"}})" << false << -1ll << "" << -1ll << 1;
        QTest::newRow("data a list") << R"({"code":0,"data":[1]})" << false << -1ll << "" << -1ll << 1;
        QTest::newRow("array") << "[1,2]" << false << -1ll << "" << -1ll << 0;
        QTest::newRow("not json") << "<html>" << false << -1ll << "" << -1ll << 0;
    }
    void envelope() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, code);
        QFETCH(QString, msg);
        QFETCH(qint64, dataId);
        QFETCH(int, readerCalls);
        // Counted because dataId is -1 both when the reader is skipped and when it refuses.
        int calls = 0;
        auto r = BaseResp<AssetsEntity>::fromJson(J(text.toUtf8().constData()), [&](const Json& d) {
            ++calls;
            return AssetsEntity::tryFromJson(d);
        });
        QCOMPARE(r.ok(), ok);
        QCOMPARE(calls, readerCalls);
        QCOMPARE(r.code.value_or(-1), code);
        QCOMPARE(r.msg.value_or(QString()), msg);
        // -2 marks data that was read but has no id, so it cannot pass for missing data, which is
        // -1.
        QCOMPARE(r.data ? r.data->id.value_or(-2) : -1, dataId);
    }

    void dataMayBeAnyJson() {
        const auto identity = [](const Json& d) { return d; };
        auto r = BaseResp<Json>::fromJson(J(R"({"code":0,"data":[1,"a",{"b":null}]})"), identity);
        QVERIFY(r.ok());
        QCOMPARE(json::dump(*r.data), QByteArray(R"([1,"a",{"b":null}])"));
        // false is a value and not an absence, so it must arrive as data; the missing code does
        // not matter.
        QCOMPARE(json::dump(*BaseResp<Json>::fromJson(J(R"({"data":false})"), identity).data),
                 QByteArray("false"));
    }

    // at() throws for a key the object lacks. The exception must stay inside fromJson and turn
    // into a failed read without data.
    void aThrowingReaderFailsTheRead() {
        auto r = BaseResp<int>::fromJson(J(R"({"code":0,"data":{"a":1}})"),
                                         [](const Json& d) { return d.at("missing").get<int>(); });
        QVERIFY(!r.ok());
        QVERIFY(!r.data);
    }

    void page_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("items"); // -1: list null
        QTest::addColumn<qint64>("total");
        QTest::newRow("full page") << R"({"offset":1.0,"limit":10,"list":[{"id":1},{"id":2.0}],"total":25})"
                                   << true << 2 << 25ll;
        QTest::newRow("no list") << R"({"offset":1,"limit":10,"total":0})" << true << -1 << 0ll;
        // An empty list and a missing one stay distinct: 0 items here, -1 in the row above.
        QTest::newRow("empty list") << R"({"list":[],"total":null})" << true << 0 << -1ll;
        QTest::newRow("list not a list") << R"({"list":{"id":1}})" << false << -1 << -1ll;
        // The list alone would be fine, but the bad total drops it too.
        QTest::newRow("total as text") << R"({"list":[],"total":"25"})" << false << -1 << -1ll;
        // One bad item fails the page; the good item with id 1 is not kept as a partial list.
        QTest::newRow("bad item") << R"({"list":[{"id":1},{"name":3}]})" << false << -1 << -1ll;
        QTest::newRow("item not an object") << R"({"list":[7]})" << false << -1 << -1ll;
        QTest::newRow("not an object") << R"("page")" << false << -1 << -1ll;
    }
    void page() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, items);
        QFETCH(qint64, total);
        auto p = PagingData<TagEntity>::fromJson(J(text.toUtf8().constData()), &TagEntity::tryFromJson);
        QCOMPARE(p.ok(), ok);
        QCOMPARE(p.list ? int(p.list->size()) : -1, items);
        QCOMPARE(p.total.value_or(-1), total);
    }

    // reader() wraps the item reader into a function the envelope can call on data. In the second
    // case the 5 in place of a list fails the page, and that failure has to reach the envelope.
    void pageInsideEnvelope() {
        const Json body = J(
            R"({"code":0,"msg":"","data":{"offset":2,"limit":10,"list":[{"id":5,"name":"风景"}],"total":11}})");
        auto r = BaseResp<PagingData<TagEntity>>::fromJson(
            body, PagingData<TagEntity>::reader(&TagEntity::tryFromJson));
        QVERIFY(r.ok());
        QCOMPARE(*r.data->offset, 2);
        QCOMPARE(*r.data->list->at(0).name, QString("风景"));
        auto bad = BaseResp<PagingData<TagEntity>>::fromJson(
            J(R"({"code":0,"data":{"list":5}})"), PagingData<TagEntity>::reader(&TagEntity::tryFromJson));
        QVERIFY(!bad.ok());
    }

    void pageCopyAndWrite() {
        auto p = PagingData<TagEntity>::fromJson(J(R"({"offset":3,"limit":10,"list":[{"id":1}],"total":25})"),
                                                 &TagEntity::fromJson);
        TagEntity t;
        t.id = 9;
        // Only the list is replaced: it grows from one item to two while offset 3, limit 10 and
        // total 25 carry over.
        auto c = p.copyWith({t, t});
        QCOMPARE(c.list->size(), std::size_t(2));
        QCOMPARE(*c.offset, 3);
        QCOMPARE(*c.limit, 10);
        QCOMPARE(*c.total, 25);
        PagingData<TagEntity> empty;
        QCOMPARE(json::dump(empty.toJson([](const TagEntity& e) { return e.toJson(); })),
                 QByteArray(R"({"offset":null,"limit":null,"list":null,"total":null})"));
    }

    void pagingParams() {
        QCOMPARE(json::dump(PagingParams::create(3).toJson()), QByteArray(R"({"offset":3,"limit":10})"));
        PagingParams p = PagingParams::create(2);
        p.limit = 40;
        Json q = p.toJson();
        q["type"] = "space_asset_image"; // a list page adds its own filters to the query
        QCOMPARE(json::dump(q), QByteArray(R"({"offset":2,"limit":40,"type":"space_asset_image"})"));
        // A missing limit falls back to 10, the same default that create gives.
        const PagingParams r = PagingParams::fromJson(J(R"({"offset":4.0})"));
        QCOMPARE(r.offset, 4);
        QCOMPARE(r.limit, 10);
    }

    void appVersionRoundTrip() {
        const QByteArray full =
            R"({"isUpdate":true,"isForceUpdate":false,"versionNumber":"1.2.0","forceVersionNumber":"1.0.0",)"
            R"("versionRating":"major","packageSize":52428800,"updateTime":"2024-05-01 10:00:00",)"
            R"("updateContent":"1. 修复问题","downloadLink":"https://example.test/mivora.exe"})";
        // Reading and writing back must give the same bytes, so the key order of the text above is
        // the order toJson has to write.
        QCOMPARE(json::dump(AppVersionEntity::fromJson(J(full.constData())).toJson()), full);
        QCOMPARE(
            json::dump(AppVersionEntity().toJson()),
            QByteArray(
                R"({"isUpdate":null,"isForceUpdate":null,"versionNumber":null,"forceVersionNumber":null,)"
                R"("versionRating":null,"packageSize":null,"updateTime":null,"updateContent":null,)"
                R"("downloadLink":null})"));
        QCOMPARE(*AppVersionEntity::fromJson(J(R"({"packageSize":12.0})")).packageSize, 12);
        // The same wrong input goes through both readers: tryFromJson refuses the record, while
        // fromJson returns one with isUpdate left empty.
        QVERIFY(!AppVersionEntity::tryFromJson(J(R"({"isUpdate":"true"})")));
        QVERIFY(!AppVersionEntity::fromJson(J(R"({"isUpdate":"true"})")).isUpdate);
    }
};
MIVORA_TEST(TstEnvelope)
#include "tst_envelope.moc"
