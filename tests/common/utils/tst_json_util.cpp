#include "common/utils/json_util.h"
#include "test_kit.h"

namespace {
enum class Kind { card, song };
struct Rec {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<double> width;
    std::optional<Kind> kind;
    std::optional<std::vector<qint64>> ids;
    template <class V> void visit(V& v) {
        v("id", id);
        v("name", name);
        v("width", width);
        v("kind", kind);
        v("ids", ids);
    }
    static Rec fromJson(const Json& j) { return json::readRecord<Rec>(j); }
    Json toJson() const { return json::writeRecord(*this); }
};
} // namespace

template <> struct json::EnumNames<Kind> { static constexpr std::array names{"card", "song"}; };

class TstJsonUtil : public QObject {
    Q_OBJECT
private slots:
    void writesEveryKeyInOrderWithNulls() {
        Rec r;
        r.width = 1000.0;
        QCOMPARE(json::dump(r.toJson()),
                 QByteArray(R"({"id":null,"name":null,"width":1000.0,"kind":null,"ids":null})"));
    }
    void readsIntegersFromAnyNumber() {
        auto j = json::parse(QByteArray(R"({"id":12.9,"name":"a","kind":"song","ids":[1,2.0]})")).value;
        QVERIFY(j);
        Rec r = Rec::fromJson(*j);
        QCOMPARE(*r.id, 12);
        QCOMPARE(*r.name, QString("a"));
        QCOMPARE(*r.kind, Kind::song);
        QCOMPARE(r.ids->size(), std::size_t(2));
    }
    void strictReadFailsOnWrongTypeOrUnknownName() {
        QString err;
        QVERIFY(!json::readRecordStrict<Rec>(*json::parse(QByteArray(R"({"name":3})")).value, &err));
        QVERIFY(!err.isEmpty());
        QVERIFY(!json::readRecordStrict<Rec>(*json::parse(QByteArray(R"({"kind":"x"})")).value));
        QVERIFY(json::readRecordStrict<Rec>(*json::parse(QByteArray(R"({"kind":"card"})")).value));
    }
    void parseNeverThrows() {
        QVERIFY(!json::parse(QByteArray("{\"a\":")).ok());
        QVERIFY(!json::parse(QByteArray(100000, '[')).ok());
        QVERIFY(!json::parse(QByteArray()).ok());
        QVERIFY(Rec::fromJson(Json::array()).id == std::nullopt);
    }
};
MIVORA_TEST(TstJsonUtil)
#include "tst_json_util.moc"
