/*
 * Checks the JSON kit from two sides. Small records describe their fields once in visit, which
 * serves both reading and writing; the tests read them from text, leniently or strictly, and
 * compare the fields or the text written back. The kit's parser is held against the library's own
 * parser, first on chosen edge cases and then on generated documents, and has to give the same
 * value or the same error text. The expected results of those comparisons come from the library at
 * run time, so they aren't spelled out in the tables.
 */
#include "common/utils/json_util.h"
#include "test_kit.h"

#include <QRandomGenerator>
#include <functional>

namespace {
enum class Kind { card, song };
// Each field is optional, so a key that is absent or unusable shows up as an empty field instead
// of a default that could pass for real data. The order of the calls in visit is the order of the
// keys when the record is written.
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
struct Inner {
    std::optional<qint64> n;
    template <class V> void visit(V& v) { v("n", n); }
    static Inner fromJson(const Json& j) { return json::readRecord<Inner>(j); }
    // Calls the strict reader without an error pointer, so a caller learns that the inner record
    // failed but not which field did.
    static std::optional<Inner> tryFromJson(const Json& j) { return json::readRecordStrict<Inner>(j); }
    Json toJson() const { return json::writeRecord(*this); }
};

// Fields of every kind the kit reads, one of them required.
struct Outer {
    // This field and size are plain values, not optionals. When a lenient read can't fill them
    // they keep these initial values, and that is what the tables expect to see written back.
    qint64 must = 0;
    double size = 1;
    std::optional<Kind> kind;
    std::optional<std::vector<qint64>> ids;
    std::optional<Inner> inner;
    template <class V> void visit(V& v) {
        // Marks a key whose absence makes a strict read fail. The other fields may be missing in
        // either mode.
        v.required("must", must);
        v("size", size);
        v("kind", kind);
        v("ids", ids);
        v("inner", inner);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
// What the library's own parser makes of input: the document, or its error text.
std::pair<std::optional<Json>, QString> libraryParse(const QByteArray& input) {
    // The library reports bad input by throwing. Catching it here gives a pair that lines up with
    // the kit's ParseResult: a value with an empty error, or no value and the message.
    try {
        return {Json::parse(input.constBegin(), input.constEnd()), QString()};
    } catch (const std::exception& e) {
        return {std::nullopt, QString::fromUtf8(e.what())};
    }
}
} // namespace

// Names are matched to enumerators by position, so this list must keep the order of Kind: "song"
// is second and reads as Kind::song. The specialization stands outside the unnamed namespace
// because C++ allows one only in a namespace that encloses the template.
template <> struct json::EnumNames<Kind> { static constexpr std::array names{"card", "song"}; };

class TstJsonUtil : public QObject {
    Q_OBJECT
private slots:
    void writesEveryKeyInOrderWithNulls() {
        // Only width is set. The unset fields must still appear, as null, and 1000.0 must keep its
        // fraction instead of turning into 1000.
        Rec r;
        r.width = 1000.0;
        QCOMPARE(json::dump(r.toJson()),
                 QByteArray(R"({"id":null,"name":null,"width":1000.0,"kind":null,"ids":null})"));
    }
    void readsIntegersFromAnyNumber() {
        // Integer fields take reals too and drop the fraction: 12.9 becomes 12, and the 2.0 in the
        // list counts as a valid item.
        auto j = json::parse(QByteArray(R"({"id":12.9,"name":"a","kind":"song","ids":[1,2.0]})")).value;
        QVERIFY(j);
        Rec r = Rec::fromJson(*j);
        QCOMPARE(*r.id, 12);
        QCOMPARE(*r.name, QString("a"));
        QCOMPARE(*r.kind, Kind::song);
        QCOMPARE(r.ids->size(), std::size_t(2));
    }
    // Fields are looked up from where the last one was found: any order of the document's keys,
    // keys it lacks and keys the record does not know read as the record's own order does.
    void readsFieldsInAnyKeyOrder_data() {
        QTest::addColumn<QByteArray>("input");
        // The hardest order for a search that goes on from the last hit: each field after the
        // first lies before the one just found.
        QTest::newRow("reversed") << QByteArray(R"({"ids":[4],"kind":"song","width":2.5,"name":"n","id":7})");
        QTest::newRow("shuffled, unknown keys")
            << QByteArray(R"({"x":0,"name":"n","ids":[4],"y":1,"id":7,"kind":"song","width":2.5})");
        QTest::newRow("in order") << QByteArray(R"({"id":7,"name":"n","width":2.5,"kind":"song","ids":[4]})");
    }
    void readsFieldsInAnyKeyOrder() {
        QFETCH(QByteArray, input);
        const Rec r = Rec::fromJson(*json::parse(input).value);
        QCOMPARE(r.id, std::optional<qint64>(7));
        QCOMPARE(r.name, std::optional<QString>("n"));
        QCOMPARE(r.width, std::optional<double>(2.5));
        QCOMPARE(r.kind, std::optional<Kind>(Kind::song));
        QCOMPARE(r.ids, std::optional<std::vector<qint64>>(std::vector<qint64>{4}));
        // Here id is the second key, name and width are missing, and kind is the first key. The
        // two misses must not end the search, which has to come back round to the start to find
        // kind.
        const Rec sparse = Rec::fromJson(*json::parse(QByteArray(R"({"kind":"card","id":1})")).value);
        QCOMPARE(sparse.id, std::optional<qint64>(1));
        QVERIFY(!sparse.name && !sparse.width && !sparse.ids);
        QCOMPARE(sparse.kind, std::optional<Kind>(Kind::card));
    }
    void strictReadFailsOnWrongTypeOrUnknownName() {
        QString err;
        QVERIFY(!json::readRecordStrict<Rec>(*json::parse(QByteArray(R"({"name":3})")).value, &err));
        QVERIFY(!err.isEmpty());
        // The error pointer may be left out. The line after this one reads the same key with a
        // known name, which shows that the name is what fails here.
        QVERIFY(!json::readRecordStrict<Rec>(*json::parse(QByteArray(R"({"kind":"x"})")).value));
        QVERIFY(json::readRecordStrict<Rec>(*json::parse(QByteArray(R"({"kind":"card"})")).value));
    }
    // One reader, two settings: lenient reads what it can use, strict refuses the record and
    // says where.
    void strictnessDecidesWhatABadValueDoes_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("lenient");
        QTest::addColumn<QString>("strictError"); // empty: the strict read gives the same record
        // What is written when must is 1 and each other field keeps its initial value. Rows whose
        // bad value is simply ignored by the lenient read share it.
        const QByteArray base = R"({"must":1,"size":1.0,"kind":null,"ids":null,"inner":null})";
        QTest::newRow("all good")
            << QByteArray(R"({"must":1,"size":2,"kind":"song","ids":[1],"inner":{"n":3}})")
            << QByteArray(R"({"must":1,"size":2.0,"kind":"song","ids":[1],"inner":{"n":3}})") << QString();
        // For a plain field null means "not given", even in a strict read: size stays 1.0 and no
        // error is raised.
        QTest::newRow("null keeps the default")
            << QByteArray(R"({"must":1,"size":null})") << base << QString();
        QTest::newRow("unknown keys ignored") << QByteArray(R"({"must":1,"other":[1]})") << base << QString();
        QTest::newRow("wrong scalar")
            << QByteArray(R"({"must":1,"size":"big"})") << base << "size: expected a number";
        QTest::newRow("unknown name")
            << QByteArray(R"({"must":1,"kind":"poster"})") << base << "kind: unknown name";
        // The lenient read drops the bad item and keeps its neighbours, so the list shrinks to
        // two. The strict error gives the item's index in the input, counted from zero.
        QTest::newRow("bad list item")
            << QByteArray(R"({"must":1,"ids":[1,"x",3]})")
            << QByteArray(R"({"must":1,"size":1.0,"kind":null,"ids":[1,3],"inner":null})")
            << "ids[1]: expected a number";
        QTest::newRow("not a list") << QByteArray(R"({"must":1,"ids":{}})") << base << "ids: expected a list";
        // An inner object with a bad field still yields an inner record with n empty. In the next
        // row the value is no object at all, so inner itself stays null.
        QTest::newRow("nested wrong type")
            << QByteArray(R"({"must":1,"inner":{"n":"x"}})")
            << QByteArray(R"({"must":1,"size":1.0,"kind":null,"ids":null,"inner":{"n":null}})")
            << "inner: wrong value inside";
        QTest::newRow("nested not an object")
            << QByteArray(R"({"must":1,"inner":5})") << base << "inner: expected an object";
        QTest::newRow("required missing")
            << QByteArray(R"({"size":2})")
            << QByteArray(R"({"must":0,"size":2.0,"kind":null,"ids":null,"inner":null})") << "must: required";
        // 1e30 is far beyond the 64-bit maximum of about 9.2e18. Unlike 12.9, which is cut to 12,
        // it can't be brought into range by dropping a fraction, so the lenient read leaves must
        // at 0.
        QTest::newRow("integer out of range")
            << QByteArray(R"({"must":1e30})")
            << QByteArray(R"({"must":0,"size":1.0,"kind":null,"ids":null,"inner":null})")
            << "must: number out of range";
    }
    void strictnessDecidesWhatABadValueDoes() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, lenient);
        QFETCH(QString, strictError);
        const Json j = *json::parse(input).value;
        // A lenient read must produce a record for each row, even the one that lacks the required
        // key.
        auto loose = json::readRecord<Outer>(j, json::Strictness::lenient);
        QVERIFY(loose);
        QCOMPARE(json::dump(loose->toJson()), lenient);
        QString err;
        auto strict = json::readRecordStrict<Outer>(j, &err);
        QCOMPARE(strict.has_value(), strictError.isEmpty());
        // A strict read that succeeds must agree with the lenient one. On failure only the start
        // of the message is compared, so the kit may add detail after it.
        if (strict)
            QCOMPARE(json::dump(strict->toJson()), lenient);
        else
            QVERIFY2(err.startsWith(strictError), qPrintable(err));
    }

    // The parse builds its own documents; they must be the library's, member order, repeated keys,
    // number kinds and error texts included.
    void parseBuildsWhatTheLibraryBuilds_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("nested") << QByteArray(
            R"({"b":1,"a":{"z":[1,2.0,-3,18446744073709551615,{"k":null}],"y":{}},"c":[],"d":"\u4e2d\n"})");
        QTest::newRow("repeated key") << QByteArray(R"({"a":1,"b":{"x":1},"a":{"n":[2]},"b":3})");
        // ab and ba have the same length but are different keys, while ab and the empty key do
        // repeat. Telling repeats by length alone would merge the wrong members.
        QTest::newRow("keys of one length") << QByteArray(R"({"ab":1,"ba":2,"ab":3,"":4,"":5,"a":6})");
        QTest::newRow("many members") << [] {
            QByteArray b = "{";
            // Each round ends with a comma, so the last member is added after the loop to close
            // the object properly.
            for (int i = 0; i < 300; ++i)
                b += QByteArray("\"k") + QByteArray::number(i) + "\":{\"v\":[" + QByteArray::number(i) +
                     ",{\"w\":true}]},";
            b += "\"end\":false}";
            return b;
        }();
        QTest::newRow("array of objects") << QByteArray(R"([{"a":1},{"a":2,"b":[[],[{}]]},[]])");
        QTest::newRow("scalar") << QByteArray(" 1000.0 ");
        QTest::newRow("string") << QByteArray(R"("中文")");
        QTest::newRow("truncated") << QByteArray(R"({"a":[1,2)");
        QTest::newRow("trailing") << QByteArray(R"({"a":1} x)");
        QTest::newRow("bad literal") << QByteArray(R"({"a":tru})");
        QTest::newRow("bad utf-8") << QByteArray("{\"a\":\"\xff\"}");
        // Numbers at the edges of their kinds, and what is no number.
        const char* numbers[] = {"0",
                                 "-0",
                                 "1e5",
                                 "1E+2",
                                 "-1.5e-3",
                                 "0.1",
                                 "2.0",
                                 "9223372036854775807",
                                 "-9223372036854775808",
                                 "-9223372036854775809",
                                 "18446744073709551616",
                                 "123456789012345678901234567890",
                                 "1e308",
                                 "1e400",
                                 "-1e400",
                                 "1e-400",
                                 "4.9e-324",
                                 "01",
                                 "1.",
                                 ".5",
                                 "+1",
                                 "1e",
                                 "-",
                                 "1.e3",
                                 "-01",
                                 "00"};
        // The brackets put each number inside a list, so a number that breaks off, such as 1e, is
        // followed by a closing bracket and not by the end of the input.
        for (const char* n : numbers)
            QTest::newRow(qPrintable(QStringLiteral("number %1").arg(QLatin1String(n))))
                << QByteArray("[") + n + QByteArray("]");
        // Escapes, surrogates, UTF-8 sequences at their edges, control bytes.
        const QByteArray strings[] = {
            "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"",
            "\"\\u00e9\\u4E2D\\u0000\"",
            "\"\\ud83d\\ude00\"",
            "\"\\ud83d\"",
            "\"\\ude00\"",
            "\"\\ud83d\\u0041\"",
            "\"\\u12g4\"",
            "\"\\x\"",
            "\"\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf\"",
            "\"\xc0\x80\"",
            "\"\xc1\xbf\"",
            "\"\xe0\x9f\xbf\"",
            "\"\xed\xa0\x80\"",
            "\"\xf0\x8f\xbf\xbf\"",
            "\"\xf4\x90\x80\x80\"",
            "\"\xf5\x80\x80\x80\"",
            "\"\xe4\xb8\"",
            "\"a\x01\"",
            "\"a\x7f\"",
            "\"open"};
        // The rows are numbered because the texts hold raw bytes that make poor row names. The
        // last text has no closing quote, so the brace added after it becomes part of the
        // unfinished string.
        int k = 0;
        for (const QByteArray& text : strings)
            QTest::newRow(qPrintable(QStringLiteral("string %1").arg(k++)))
                << QByteArray("{\"s\":") + text + "}";
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{\"a\":1}");
        QTest::newRow("space around") << QByteArray(" \t\r\n{ \"a\" : [ 1 , true , null , false ] } \n");
        QTest::newRow("literal cut") << QByteArray("[tr");
        QTest::newRow("missing comma") << QByteArray(R"([{"a":1}{"b":2}])");
        QTest::newRow("trailing comma") << QByteArray(R"({"a":1,})");
        QTest::newRow("key not a string") << QByteArray(R"({a:1})");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("only space") << QByteArray("  ");
        QTest::newRow("two values") << QByteArray("1 2");
    }
    void parseBuildsWhatTheLibraryBuilds() {
        QFETCH(QByteArray, input);
        const auto [expected, expectedError] = libraryParse(input);
        const json::ParseResult got = json::parse(input);
        // Errors are compared first, so a mismatch prints both messages. A failed QCOMPARE leaves
        // the function, which means the values further down are read only when both parsers
        // succeeded.
        QCOMPARE(got.error, expectedError);
        QCOMPARE(got.ok(), expected.has_value());
        if (expected) {
            QVERIFY(*got.value == *expected);
            QCOMPARE(json::dump(*got.value), json::dump(*expected));
            // Each number keeps its kind: 2.0 stays a real, the largest unsigned stays unsigned.
            QCOMPARE(QByteArray::fromStdString(got.value->dump()),
                     QByteArray::fromStdString(expected->dump()));
        }
    }

    // Generated documents, about a third of them with a byte changed, read as the library reads
    // them: the same values and number kinds, or the same error.
    void parseAgreesWithTheLibraryOnGeneratedInput() {
        // The fixed seed makes a build generate the same documents on each run, so a failure can
        // be repeated.
        QRandomGenerator rng(20261217);
        const char* atoms[] = {"0",
                               "-0",
                               "12",
                               "-7",
                               "3.25",
                               "1e3",
                               "-2E-2",
                               "18446744073709551615",
                               "18446744073709551616",
                               "-9223372036854775809",
                               "true",
                               "false",
                               "null",
                               "\"\"",
                               "\"a\\\"b\"",
                               "\"\\u00e9\\ud83d\\ude00\"",
                               "\"\xe4\xb8\xad\"",
                               "\"\\n\\t\\/\""};
        const char* keys[] = {"a", "b", "id", "\\u0061", "\xe4\xb8\xad", "", "k\\\\"};
        const char* spaces[] = {"", " ", "\n", "\t ", "\r\n"};
        // Builds one random value as text and calls itself for the children, which is why it is a
        // std::function: a lambda stored in auto can't name itself in its own body.
        std::function<QByteArray(int)> value = [&](int depth) -> QByteArray {
            const auto space = [&] { return QByteArray(spaces[rng.bounded(5)]); };
            // 0 picks a ready-made atom, 1 a list and 2 an object. Below depth 3 the bound is 1,
            // so the pick has to be 0 and the recursion ends with atoms at depth 4 at the latest.
            const int pick = int(rng.bounded(depth > 3 ? 1 : 3));
            if (pick == 0)
                return atoms[rng.bounded(int(std::size(atoms)))];
            const int n = int(rng.bounded(4));
            QByteArray b(pick == 1 ? "[" : "{");
            for (int i = 0; i < n; ++i) {
                if (i)
                    b += ",";
                b += space();
                if (pick == 2)
                    b += QByteArray("\"") + keys[rng.bounded(int(std::size(keys)))] + "\"" + space() + ":";
                b += space() + value(depth + 1) + space();
            }
            return b + (pick == 1 ? "]" : "}");
        };
        const char inserted[] = "{}[],:\"\\e.-0";
        for (int round = 0; round < 3000; ++round) {
            QByteArray input = value(0);
            if (rng.bounded(3) == 0 && !input.isEmpty()) {
                // The bound is exclusive, so the position is that of an existing byte: an
                // insertion lands before a byte and never after the last one.
                const int at = int(rng.bounded(int(input.size())));
                switch (rng.bounded(3)) {
                case 0:
                    // The new byte can be any value, including zero, broken UTF-8 or the byte
                    // already there. A changed document may therefore still be valid, and the
                    // library decides what to expect.
                    input[at] = char(rng.bounded(256));
                    break;
                case 1:
                    input.remove(at, 1);
                    break;
                default:
                    // The array's size counts the closing zero byte of the literal; subtracting 1
                    // keeps that byte from being picked.
                    input.insert(at, inserted[rng.bounded(int(std::size(inserted)) - 1)]);
                }
            }
            const auto [expected, expectedError] = libraryParse(input);
            const json::ParseResult got = json::parse(input);
            // There are no data rows here, so the input itself is the failure message that
            // identifies the document.
            QVERIFY2(got.error == expectedError, input.constData());
            QVERIFY2(got.ok() == expected.has_value(), input.constData());
            if (expected)
                QVERIFY2(got.value->dump() == expected->dump(), input.constData());
        }
    }

    void parseNeverThrows() {
        QVERIFY(!json::parse(QByteArray("{\"a\":")).ok());
        // 100,000 open lists that are never closed. The parser must report failure in its result,
        // without exhausting the stack on the way down or letting an exception out.
        QVERIFY(!json::parse(QByteArray(100000, '[')).ok());
        QVERIFY(!json::parse(QByteArray()).ok());
        // A list where a record is expected gives an empty record in a lenient read, not an
        // exception.
        QVERIFY(Rec::fromJson(Json::array()).id == std::nullopt);
    }
};
MIVORA_TEST(TstJsonUtil)
#include "tst_json_util.moc"
