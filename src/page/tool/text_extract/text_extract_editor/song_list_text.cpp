/*
 * Sorts, deduplicates, splits and counts the lines of a text, ordering Chinese lines by the first
 * letter of their pinyin. letterKey() finds that letter in steps: it converts the head of the line
 * to simplified characters, looks for a listed word, and only then asks ICU how the first
 * character is read. The ICU transliterators and a cache of letters sit in one shared converter
 * behind a mutex. sortLines() builds on letterKey(); the other functions need no pinyin.
 */
#include "page/tool/text_extract/text_extract_editor/song_list_text.h"

#include <QDebug>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <vector>

namespace {

// Words whose first syllable differs from the usual reading of their first character, longest
// first where one starts another. Only the first letter matters for sorting, so the list keeps
// the words whose first letter changes (and a few common ones the tool's users asked about).
struct SongListPhrase {
    // Compared with the converted line head, so entries have to be in simplified characters.
    const char16_t* word;
    // Lower case, like the letters from readingLetter(), so both kinds of key sort together.
    char16_t key;
};
// Searched from the top, and the first match wins. A line starting with 重庆 gets 'c' here, while 重
// by its usual reading zhòng would sort under 'z'.
const SongListPhrase kSongListPhrases[] = {
    {u"重庆", u'c'},   {u"重来", u'c'}, {u"重逢", u'c'}, {u"重新", u'c'}, {u"重生", u'c'}, {u"重温", u'c'},
    {u"重阳", u'c'},   {u"重回", u'c'}, {u"重返", u'c'}, {u"重演", u'c'}, {u"重复", u'c'}, {u"重启", u'c'},
    {u"重聚", u'c'},   {u"重归", u'c'}, {u"重见", u'c'}, {u"长安", u'c'}, {u"长城", u'c'}, {u"长江", u'c'},
    {u"长歌", u'c'},   {u"长相", u'c'}, {u"长亭", u'c'}, {u"长夜", u'c'}, {u"长久", u'c'}, {u"长街", u'c'},
    {u"长路", u'c'},   {u"长情", u'c'}, {u"长发", u'c'}, {u"长风", u'c'}, {u"长恨", u'c'}, {u"长河", u'c'},
    {u"长空", u'c'},   {u"长沙", u'c'}, {u"长春", u'c'}, {u"长白", u'c'}, {u"长眠", u'c'}, {u"单于", u'c'},
    {u"朝阳", u'c'},   {u"朝霞", u'z'}, {u"朝夕", u'z'}, {u"朝花", u'z'}, {u"朝气", u'z'}, {u"朝暮", u'z'},
    {u"乐队", u'y'},   {u"乐团", u'y'}, {u"乐器", u'y'}, {u"乐曲", u'y'}, {u"乐章", u'y'}, {u"乐谱", u'y'},
    {u"乐坛", u'y'},   {u"行业", u'h'}, {u"行家", u'h'}, {u"行列", u'h'}, {u"行情", u'h'}, {u"调皮", u't'},
    {u"调整", u't'},   {u"调节", u't'}, {u"调和", u't'}, {u"弹琴", u't'}, {u"弹唱", u't'}, {u"弹奏", u't'},
    {u"弹吉他", u't'}, {u"会计", u'k'}, {u"便宜", u'p'}, {u"给予", u'j'}, {u"率先", u's'}, {u"率领", u's'},
    {u"传记", u'z'},   {u"校对", u'j'}, {u"咖喱", u'g'}, {u"厦门", u'x'}, {u"降服", u'x'}, {u"藏族", u'z'},
    {u"藏青", u'z'},   {u"解放", u'j'},
};

// ICU's transliterators are costly to make and not safe to share between threads unlocked.
class SongListPinyinConverter {
public:
    // Built on the first Chinese line that needs a key, then reused; C++ makes the initialisation
    // of a local static thread-safe.
    static SongListPinyinConverter& instance() {
        static SongListPinyinConverter c;
        return c;
    }
    QString toSimplified(const QString& s) {
        // The pointer is set only in the constructor, so it can be tested before the lock is
        // taken.
        if (!m_hantHans)
            return s;
        icu::UnicodeString u(reinterpret_cast<const UChar*>(s.utf16()), static_cast<int32_t>(s.size()));
        QMutexLocker lock(&m_mutex);
        m_hantHans->transliterate(u);
        return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
    }
    // The first letter of the character's first listed reading, or 0 when ICU gives none.
    char16_t readingLetter(char32_t cp) {
        QMutexLocker lock(&m_mutex);
        // A stored 0 is a hit as well, so a character without a reading is not transliterated
        // again.
        if (auto it = m_letters.constFind(cp); it != m_letters.constEnd())
            return *it;
        char16_t letter = 0;
        if (m_hanLatin) {
            icu::UnicodeString u = icu::UnicodeString(static_cast<UChar32>(cp));
            m_hanLatin->transliterate(u);
            // Only the first character that is not a space counts: it gives the letter or ends the
            // loop. For "zhòng" the 'z' is taken at once.
            for (int32_t i = 0; i < u.length() && letter == 0; ++i) {
                char16_t c = u.charAt(i);
                if (c == u' ')
                    continue;
                // ü and its toned forms are written v; the others lose their tone marks
                icu::UnicodeString one(c);
                if (c == u'ü' || c == u'Ü' || (c >= 0x01D5 && c <= 0x01DC))
                    one = icu::UnicodeString(u'v');
                else if (m_latinAscii)
                    m_latinAscii->transliterate(one);
                // When Latin-ASCII is missing, the character is tested as it stands, so a toned
                // vowel such as ā gives no letter.
                const char16_t plain = one.length() > 0 ? one.charAt(0) : 0;
                if ((plain >= u'a' && plain <= u'z') || (plain >= u'A' && plain <= u'Z'))
                    letter = plain >= u'A' && plain <= u'Z' ? char16_t(plain - u'A' + u'a') : plain;
                else
                    break;
            }
        }
        m_letters.insert(cp, letter);
        return letter;
    }

private:
    SongListPinyinConverter() {
        UErrorCode e = U_ZERO_ERROR;
        m_hantHans.reset(icu::Transliterator::createInstance("Hant-Hans", UTRANS_FORWARD, e));
        if (U_FAILURE(e))
            m_hantHans.reset();
        // ICU calls do nothing when handed a failed code, so it is reset before each creation. One
        // missing transliterator then disables only its own step.
        e = U_ZERO_ERROR;
        m_hanLatin.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, e));
        if (U_FAILURE(e))
            m_hanLatin.reset();
        e = U_ZERO_ERROR;
        m_latinAscii.reset(icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, e));
        if (U_FAILURE(e))
            m_latinAscii.reset();
        if (!m_hanLatin)
            qWarning() << "pinyin: ICU has no Han-Latin transliterator; Chinese lines sort by character";
    }

    // Guards the transliterate calls and m_letters.
    QMutex m_mutex;
    std::unique_ptr<icu::Transliterator> m_hantHans;
    std::unique_ptr<icu::Transliterator> m_hanLatin;
    std::unique_ptr<icu::Transliterator> m_latinAscii;
    QHash<char32_t, char16_t> m_letters;
};

// Goes by Unicode script, so Han characters outside the basic plane count too, while kana and
// Latin letters do not.
bool isSongListHan(char32_t cp) {
    UErrorCode e = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(cp), &e) == USCRIPT_HAN && U_SUCCESS(e);
}

// Enough of the line's start for the longest listed word, not cutting a surrogate pair.
QString songListLineHead(const QString& line) {
    // Counted in UTF-16 units and twice the longest listed word (弹吉他, three), so the conversion
    // cost does not grow with the line.
    constexpr int kHead = 6;
    int n = std::min<int>(kHead, static_cast<int>(line.size()));
    // If the sixth unit is the first half of a pair, seven units are taken.
    if (n < line.size() && n > 0 && line.at(n - 1).isHighSurrogate())
        ++n;
    return line.left(n);
}

} // namespace

namespace SongListText {

char16_t letterKey(const QString& line) {
    if (line.isEmpty())
        return 0;
    const char16_t first = line.at(0).unicode();
    const char32_t cp = line.at(0).isHighSurrogate() && line.size() > 1 && line.at(1).isLowSurrogate()
                            ? QChar::surrogateToUcs4(line.at(0), line.at(1))
                            : first;
    // Case is kept: "Apple" gets 'A' (65) and, in A to Z order, comes before "apple" and every
    // pinyin key, which start at 'a' (97).
    if (!isSongListHan(cp))
        return first;
    // Converting before the word search lets 重慶 match the entry 重庆.
    const QString simple = SongListPinyinConverter::instance().toSimplified(songListLineHead(line));
    for (const SongListPhrase& p : kSongListPhrases)
        if (simple.startsWith(QStringView(p.word)))
            return p.key;
    // Conversion can change the first character, so its code point is read again from the
    // converted text.
    const QChar s0 = simple.isEmpty() ? QChar(first) : simple.at(0);
    const char32_t scp =
        s0.isHighSurrogate() && simple.size() > 1 ? QChar::surrogateToUcs4(s0, simple.at(1)) : s0.unicode();
    const char16_t letter = SongListPinyinConverter::instance().readingLetter(scp);
    // A Han line without a letter falls back to its first unit, which lies above 'z', so in A to Z
    // order it follows the pinyin keys.
    return letter ? letter : first;
}

QString sortLines(const QString& text, std::optional<bool> lengthOrder, std::optional<bool> letterOrder) {
    struct Line {
        // A view into the caller's text, which stays unchanged until the result has been built.
        QStringView text;
        char16_t key = 0;
    };
    std::vector<Line> lines;
    for (QStringView piece : QStringView(text).split(u'\n'))
        if (!piece.isEmpty())
            lines.push_back({piece, 0});
    // Keys are worked out once per line here, not again in each comparison of the sort.
    if (letterOrder)
        for (Line& l : lines)
            l.key = letterKey(l.text.toString());

    // one comparison does both: length first (when asked), then the key inside a length run
    auto less = [&](const Line& a, const Line& b) {
        if (lengthOrder && a.text.size() != b.text.size())
            return *lengthOrder ? a.text.size() > b.text.size() : a.text.size() < b.text.size();
        if (letterOrder && a.key != b.key)
            return *letterOrder ? a.key < b.key : a.key > b.key;
        // Equal lines must compare false both ways, as the sort requires; stable_sort then leaves
        // them in input order.
        return false;
    };
    if (lengthOrder || letterOrder)
        std::stable_sort(lines.begin(), lines.end(), less);

    QString out;
    // Enough for any result, since lines are only reordered or dropped.
    out.reserve(text.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += u'\n';
        out += lines[i].text;
    }
    return out;
}

QString removeDuplicateLines(const QString& text) {
    // Holds views into text, compared by content, so no line is copied.
    QSet<QStringView> seen;
    QString out;
    out.reserve(text.size());
    // Testing out for emptiness would not do, because the first kept line may be empty: "\na"
    // gives "" and "a" and has to come back as "\na".
    bool any = false;
    for (QStringView piece : QStringView(text).split(u'\n')) {
        if (seen.contains(piece))
            continue;
        seen.insert(piece);
        if (any)
            out += u'\n';
        out += piece;
        any = true;
    }
    return out;
}

QString breakLines(const QString& text) {
    static const QRegularExpression marks(QStringLiteral("[,，。!！?？;；]"));
    QString out = text;
    // The mark is replaced, not kept. "A, B" becomes "A\n B" here and "A\n\nB" after the next
    // step, with an empty line between.
    out.replace(marks, QStringLiteral("\n"));
    out.replace(u' ', u'\n');
    return out;
}

int lineCount(const QString& text) {
    // A final break opens one more line: "a\nb\n" has two breaks and counts 3.
    return text.isEmpty() ? 0 : static_cast<int>(text.count(u'\n')) + 1;
}

} // namespace SongListText
