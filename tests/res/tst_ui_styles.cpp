/*
 * Checks the app's named text, button and box styles, and the theme data, against tables of
 * expected colours, sizes, radii and borders. The table tests come in pairs: a _data function
 * fills rows, and Qt Test runs the function of the same name once for each row. Lengths scale with
 * the window width set through setWidth, where 1280 gives the tables' own numbers. Theme-coloured
 * styles fall back to 0xFF1965E5 until startSession registers a GlobalBloc; init and cleanup reset
 * width and registry around each test.
 */
#include "test_kit.h"
#include "test_wait.h"

#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/service/sp_service.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/ui_button.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

namespace {

// qFatal ends the whole test program, so a misspelt name in a table can't pass as one failed row,
// and as it doesn't return, no return follows it. s.get() builds the style at this moment, with
// the width and theme then in force.
TextStyle textStyle(const QString& name) {
    for (const auto& s : UiTextStyles::all())
        if (name == QLatin1String(s.name))
            return s.get();
    qFatal("no text style %s", qPrintable(name));
}
ButtonStyle buttonStyle(const QString& name) {
    for (const auto& s : UiButtonStyle::all())
        if (name == QLatin1String(s.name))
            return s.get();
    qFatal("no button style %s", qPrintable(name));
}
BoxDecoration decoration(const QString& name) {
    for (const auto& s : UiDecorations::all())
        if (name == QLatin1String(s.name))
            return s.get();
    qFatal("no decoration %s", qPrintable(name));
}
// The height follows the width in the ratio 1280 to 812, so both directions scale alike: 640 gives
// 640 by 406, and 2560 gives 2560 by 1624.
void setWidth(double w) {
    ScreenUtil::instance().setLogicalSize(QSizeF(w, w * 812 / 1280));
}
} // namespace

// One object runs all the test functions, so they share m_dir and the prefs.ini in it, and the
// folder goes when the object does. Registered services don't outlive a test, because cleanup
// removes them.
class TestUiStyles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // a session whose theme colour the test can change
    void startSession() {
        auto sp =
            std::make_unique<SpService>(std::make_unique<MemorySecretStore>(), m_dir.filePath("prefs.ini"));
        // init has to finish before the move on the next line, after which sp is empty and Get
        // owns the service.
        testkit::waitFor(sp->init());
        Get::put<SpService>(std::move(sp));
        Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so a width left by an
    // earlier one, such as 640, doesn't carry over.
    void init() { setWidth(1280); }
    void cleanup() { Get::removeAll(); }

    // A set drops repeats, so 86 names in the set and 86 entries in the list together show that no
    // text style name occurs twice. For buttons and decorations only the count is checked. Adding
    // a style means raising its number here.
    void namesAreCompleteAndUnique() {
        QSet<QString> names;
        for (const auto& s : UiTextStyles::all())
            names.insert(QLatin1String(s.name));
        QCOMPARE(names.size(), 86);
        QCOMPARE(UiTextStyles::all().size(), size_t(86));
        QCOMPARE(UiButtonStyle::all().size(), size_t(22));
        QCOMPARE(UiDecorations::all().size(), size_t(16));
    }

    // 0 can stand for the theme colour because the fixed colours in the rows have alpha 0xFF and
    // so can't be 0.
    void textStyles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("color"); // 0: the theme colour
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight"); // 0: not set
        QTest::addColumn<QString>("family");
        const QString R = FontFamilies::regular, M = FontFamilies::medium, B = FontFamilies::bold;
        struct Row {
            const char* n;
            QRgb c;
            double s;
            int w;
            QString f;
        };
        // Family and weight are set apart from each other: textBlack14MediumStyle has the medium
        // family and weight 500, textBlack11MediumStyle the family alone.
        const Row rows[] = {
            {"textBlack9Style", 0xFF333333, 9, 0, R},
            {"desktopTextStyle", 0xFF333333, 17, 0, R},
            {"textBlack18Style", 0xFF333333, 18, 0, R},
            {"textBlack14MediumStyle", 0xFF333333, 14, 500, M},
            {"navigationTitleTextStyle", 0xFF333333, 17, 500, M},
            {"navigationTitleTextDeskTopStyle", 0xFF333333, 17, 500, M},
            {"textBlack28MediumStyle", 0xFF333333, 28, 500, M},
            {"textBlack11MediumStyle", 0xFF333333, 11, 0, M},
            {"textBlack13MediumStyle", 0xFF333333, 13, 0, M},
            {"textBlack24MediumStyle", 0xFF333333, 24, 0, M},
            {"textBlack16BoldStyle", 0xFF333333, 16, 700, B},
            {"textBlack28BoldStyle", 0xFF333333, 28, 700, B},
            {"textWhite15Style", 0xFFFFFFFF, 15, 0, R},
            {"textWhite10StyleMedium", 0xFFFFFFFF, 10, 500, M},
            {"textWhite11StyleMedium", 0xFFFFFFFF, 11, 500, M},
            {"textWhite20MediumStyle", 0xFFFFFFFF, 20, 500, M},
            {"textWhite12MediumStyle", 0xFFFFFFFF, 12, 0, M},
            {"textWhite24StyleBold", 0xFFFFFFFF, 24, 700, B},
            {"textTheme10Style", 0, 10, 0, R},
            {"textTheme16MediumStyle", 0, 16, 500, M},
            {"textTheme24BoldStyle", 0, 24, 700, B},
            {"hint9Style", 0xFF99999A, 9, 0, R},
            {"text959595And12Style", 0xFF99999A, 12, 0, R},
            {"text959595And15Style", 0xFF99999A, 15, 0, R},
            {"desktopPlaceHolderStyle", 0xFF99999A, 17, 0, R},
            {"hint22Style", 0xFF99999A, 22, 0, R},
            {"hint11Style", 0xFF99999A, 11, 400, R},
            {"text66666aAnd15Style", 0xFF66666A, 15, 0, R},
            {"text66666aAnd13MediumStyle", 0xFF66666A, 13, 500, M},
            {"text66666aAnd12MediumStyle", 0xFF66666A, 12, 0, M},
            {"textColor50505aAnd10Style", 0xFF50505A, 10, 0, R},
            {"text646464And14Style", 0xFF646464, 14, 0, R},
            {"text6a6a6aAnd12Style", 0xFF6A6A6A, 12, 0, R},
            {"textB2b2b2And11Style", 0xFFB2B2B2, 11, 0, R},
        };
        for (const Row& r : rows)
            QTest::newRow(r.n) << QString(r.n) << r.c << r.s << r.w << r.f;
    }
    void textStyles() {
        QFETCH(QString, name);
        QFETCH(QRgb, color);
        QFETCH(double, size);
        QFETCH(int, weight);
        QFETCH(QString, family);
        const TextStyle t = textStyle(name);
        QCOMPARE(t.color.rgba(), color ? color : 0xFF1965E5);
        QCOMPARE(t.fontSize, size);
        // value_or turns an unset weight into the table's 0, so a style that starts to set one
        // fails here.
        QCOMPARE(t.fontWeight.value_or(0), weight);
        QCOMPARE(t.fontFamily, family);
        // The style has to be fetched again, as t keeps the size it was built with. Half the width
        // gives half the size without rounding: 9 becomes 4.5.
        setWidth(640);
        QCOMPARE(textStyle(name).fontSize, size / 2);
    }

    // toFont starts from the base font and changes the families only when the style names one. A
    // named family replaces the whole list, so the base family doesn't stay behind it as a
    // fallback.
    void aStyleWithoutFamilyKeepsTheBaseFont() {
        QFont base;
        base.setFamilies({QStringLiteral("Noto Sans CJK SC")});
        const QFont plain = TextStyle{Qt::black, 13, {}, {}}.toFont(base);
        QCOMPARE(plain.families(), base.families());
        QCOMPARE(plain.pixelSize(), 13);
        const QFont named = TextStyle{Qt::black, 13, {}, QStringLiteral("DejaVu Sans")}.toFont(base);
        QCOMPARE(named.families(), QStringList{QStringLiteral("DejaVu Sans")});
    }

    void sameStyleUnderTwoNames() {
        QCOMPARE(UiTextStyles::text959595And14Style(), UiTextStyles::hint14Style());
    }

    // The markers differ by column: for the background 0 is the theme colour and 1 transparent,
    // for the border 0 is none and 1 the theme colour. Lengths are those at width 1280.
    void buttonStyles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRgb>("background"); // 0: the theme colour; 1: transparent
        QTest::addColumn<QRgb>("foreground"); // 0: default
        QTest::addColumn<QRgb>("border");     // 0: none; 1: the theme colour
        QTest::addColumn<double>("borderWidth");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QRgb>("highlight"); // 0: from the foreground
        using K = ButtonStyle::Kind;
        struct Row {
            const char* n;
            K k;
            QRgb bg, fg, b;
            double bw, r;
            QRgb h;
        };
        // A row gives either a foreground or a highlight, and buttonStyles relies on it: without a
        // highlight it reads the style's foreground.
        const Row rows[] = {
            {"themeButtonStyle", K::text, 0, 0xFFFFFFFF, 0, 0, 6, 0},
            {"themeButtonStyleR5", K::text, 0, 0xFFFFFFFF, 0, 0, 5, 0},
            {"themeButtonStyleR8", K::text, 0, 0xFFFFFFFF, 0, 0, 8, 0},
            {"themeLightButtonStyle", K::text, 0x1F1965E5, 0xFFFFFFFF, 0, 0, 6, 0},
            {"outlinedButtonThemeLight", K::text, 0x1F1965E5, 0xFFFFFFFF, 1, 2, 6, 0},
            {"whiteButtonStyle", K::text, 0xFFFFFFFF, 0xFF333333, 0, 0, 8, 0},
            {"whiteButtonStyleR4", K::text, 0xFFFFFFFF, 0xFF333333, 0, 0, 4, 0},
            {"whiteAndBlackTextButtonStyle", K::text, 0xFFFFFFFF, 0xFF333333, 0, 0, 8, 0},
            {"buttonF1f2f4R4Style", K::text, 0xFFF1F2F4, 0xFF333333, 0, 0, 4, 0},
            {"buttonF1f2f4R6Style", K::text, 0xFFF1F2F4, 0xFF333333, 0, 0, 6, 0},
            {"buttonF1f2f4R8Style", K::text, 0xFFF1F2F4, 0xFF333333, 0, 0, 8, 0},
            {"buttonF8f8faStyle", K::text, 0xFFF8F8FA, 0xFF50505A, 0, 0, 6, 0},
            {"outlinedButtonD5d5daR6", K::outlined, 0xFFFFFFFF, 0xFF333333, 0xFFD5D5DA, 0.5, 6, 0},
            {"outlinedButtonD5d5daR8", K::outlined, 0xFFFFFFFF, 0xFF333333, 0xFFD5D5DA, 0.5, 8, 0},
            {"outlinedButtonD5d5daR10W1", K::outlined, 0xFFFFFFFF, 0xFF333333, 0xFFD5D5DA, 1, 10, 0},
            {"buttonD5d5daR6", K::outlined, 0xFFFFFFFF, 0xFF333333, 0, 0, 6, 0},
            {"desktopButtonF2F4F8", K::desktop, 1, 0, 0, 0, 6, 0xFFF2F4F8},
            {"desktopButtonF2F4F8R4", K::desktop, 1, 0, 0, 0, 4, 0xFFF2F4F8},
            {"desktopButtonF4F6FB", K::desktop, 1, 0, 0, 0, 6, 0xFFF4F6FB},
            {"desktopButtonF4F6FBR8", K::desktop, 1, 0, 0, 0, 8, 0xFFF4F6FB},
            {"desktopButtonE1E1E6R4", K::desktop, 1, 0, 0, 0, 4, 0xFFE1E1E6},
            {"desktopButtonD5D5DAR8", K::desktop, 1, 0, 0xFFD5D5DA, 0.7, 8, 0xFFF8F8FA},
        };
        for (const Row& r : rows)
            QTest::newRow(r.n) << QString(r.n) << int(r.k) << r.bg << r.fg << r.b << r.bw << r.r << r.h;
    }
    void buttonStyles() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QRgb, background);
        QFETCH(QRgb, foreground);
        QFETCH(QRgb, border);
        QFETCH(double, borderWidth);
        QFETCH(double, radius);
        QFETCH(QRgb, highlight);
        setWidth(2560); // lengths double: every one goes through W
        const ButtonStyle s = buttonStyle(name);
        QCOMPARE(int(s.kind), kind);
        const QRgb bg = background == 0 ? 0xFF1965E5 : background == 1 ? 0x00000000 : background;
        QCOMPARE(s.background.rgba(), bg);
        // This comes before the reads of s.foreground because reading an empty optional is
        // undefined. A failed QCOMPARE returns from the function, so those reads aren't reached.
        QCOMPARE(s.foreground.has_value(), foreground != 0);
        if (foreground)
            QCOMPARE(s.foreground->rgba(), foreground);
        QCOMPARE(s.border.has_value(), border != 0);
        if (border) {
            QCOMPARE(s.border->color.rgba(), border == 1 ? 0xFF1965E5 : border);
            QCOMPARE(s.border->width, borderWidth * 2);
        }
        QCOMPARE(s.radius, radius * 2);
        QCOMPARE(s.minimumSize, QSizeF(0, 0));
        // Just one style has padding. These are the doubled values, so at width 1280 it is 10 at
        // the sides and 9 above and below.
        const QMarginsF pad =
            name == "whiteAndBlackTextButtonStyle" ? QMarginsF(20, 18, 20, 18) : QMarginsF();
        QCOMPARE(s.padding, pad);
        using St = ButtonStyle::State;
        if (highlight) {
            // desktop kind: fully opaque highlight in every interactive state, no splash
            for (St st : {St::hovered, St::focused, St::pressed})
                QCOMPARE(s.overlayColor(st).rgba(), highlight);
            QVERIFY(!s.splash);
        } else {
            // The overlay is the foreground's RGB with a new alpha. White text gives 0x14FFFFFF on
            // hover, about 8% opaque, and 0x1AFFFFFF, about 10%, on focus and press.
            const QRgb fg = s.foreground->rgba() & 0xFFFFFF;
            QCOMPARE(s.overlayColor(St::hovered).rgba(), (0x14u << 24) | fg);
            QCOMPARE(s.overlayColor(St::focused).rgba(), (0x1Au << 24) | fg);
            QCOMPARE(s.overlayColor(St::pressed).rgba(), (0x1Au << 24) | fg);
        }
        QCOMPARE(s.overlayColor(St::idle).alpha(), 0);
    }

    // Here 0 means no fill and 1 the theme colour, unlike the button table's background. One
    // radius serves both upper corners and one both lower ones, so whiteRoundTop14, with 14 and 0,
    // is rounded at the top only.
    void decorations_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("fill"); // 0: none, 1: the theme colour
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("borderWidth"); // 0: none
        QTest::addColumn<int>("align");          // 0 inside, 1 outside
        QTest::addColumn<bool>("shadow");
        struct Row {
            const char* n;
            QRgb f;
            double t, b, bw;
            int a;
            bool s;
        };
        const Row rows[] = {
            {"whiteRound8", 0xFFFFFFFF, 8, 8, 0, 0, false},
            {"whiteRound10", 0xFFFFFFFF, 10, 10, 0, 0, false},
            {"whiteRoundedDesktop", 0xFFFFFFFF, 12, 12, 0, 0, false},
            {"whiteRoundTop14", 0xFFFFFFFF, 14, 0, 0, 0, false},
            {"whiteRoundTop16", 0xFFFFFFFF, 16, 0, 0, 0, false},
            {"primaryRound8", 1, 8, 8, 0, 0, false},
            {"f1f2f4Round6", 0xFFF1F2F4, 6, 6, 0, 0, false},
            {"f1f2f4Round8", 0xFFF1F2F4, 8, 8, 0, 0, false},
            {"f1f2f6Round8", 0xFFF2F2F6, 8, 8, 0, 0, false},
            {"colorF8F8FARound6", 0xFFF8F8FA, 6, 6, 0, 0, false},
            {"colorF8F8FARound8", 0xFFF8F8FA, 8, 8, 0, 0, false},
            {"colorF8F8FARound14", 0xFFF8F8FA, 14, 14, 0, 0, false},
            {"d5d5daOutLineBorder", 0, 6, 6, 0.5, 1, false},
            {"d5d5daOutLineBorderR12", 0, 12, 12, 0.5, 0, false},
            {"desktopDialogBoxDecoration", 0xFFFFFFFF, 6, 6, 0.3, 0, true},
            {"desktopDialogBoxDecorationR12", 0xFFFFFFFF, 12, 12, 0.3, 0, true},
        };
        for (const Row& r : rows)
            QTest::newRow(r.n) << QString(r.n) << r.f << r.t << r.b << r.bw << r.a << r.s;
    }
    void decorations() {
        QFETCH(QString, name);
        QFETCH(QRgb, fill);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(double, borderWidth);
        QFETCH(int, align);
        QFETCH(bool, shadow);
        setWidth(640);
        const BoxDecoration d = decoration(name);
        QCOMPARE(d.color.has_value(), fill != 0);
        if (fill)
            QCOMPARE(d.color->rgba(), fill == 1 ? 0xFF1965E5 : fill);
        // At width 640 the radii halve: whiteRoundTop14 gives 7, 7, 0, 0. The extra parentheses
        // keep the macro from taking the commas inside the braces as argument separators.
        QCOMPARE(d.radii, (CornerRadii{top / 2, top / 2, bottom / 2, bottom / 2}));
        QCOMPARE(d.border.has_value(), borderWidth > 0);
        if (d.border) {
            QCOMPARE(d.border->color.rgba(), 0xFFD5D5DAu);
            QCOMPARE(d.border->width, borderWidth / 2);
            QCOMPARE(int(d.border->align), align);
        }
        // With shadow false the list only has to differ from blackShadowDesktop; this doesn't
        // demand that it is empty.
        QCOMPARE(d.shadows == UiColors::blackShadowDesktop(), shadow);
    }

    // borderLine gives the middle of the stroke. With a stroke of 4 it lies 2 outside the box, at
    // (98, 98) sized 204 by 104, or 2 inside, at (102, 102) sized 196 by 96, so the band touches
    // the box's edge in both cases.
    void outsideBorderLiesBeyondTheBox() {
        setWidth(1280 * 8); // W(0.5) = 4
        const QRectF box(100, 100, 200, 100);
        const QRectF out = UiDecorations::d5d5daOutLineBorder().borderLine(box);
        QCOMPARE(out, box.adjusted(-2, -2, 2, 2)); // band from the edge to 4 beyond it
        const QRectF in = UiDecorations::d5d5daOutLineBorderR12().borderLine(box);
        QCOMPARE(in, box.adjusted(2, 2, -2, -2));
    }

    // Each style is asked for anew after the colour is set, because a style is a value that holds
    // the colour it was built with.
    void themeColouredStylesFollowTheSession() {
        startSession();
        QCOMPARE(UiTextStyles::textTheme14Style().color.rgba(), 0xFF1965E5u);
        GlobalBloc::to().state().themeColor.set(UiColors::themeColorSupport()[3].swatch); // red
        const QRgb red = 0xFFF44336;
        QCOMPARE(UiTextStyles::textTheme14Style().color.rgba(), red);
        QCOMPARE(UiButtonStyle::themeButtonStyle().background.rgba(), red);
        QCOMPARE(UiDecorations::primaryRound8().color->rgba(), red);
        QCOMPARE(UiButtonStyle::outlinedButtonThemeLight().border->color.rgba(), red);
        // The light background is a fixed tint: it keeps 0x1F1965E5 in a red session, while the
        // border of outlinedButtonThemeLight above turns red.
        QCOMPARE(UiButtonStyle::themeLightButtonStyle().background.rgba(), 0x1F1965E5u);
    }

    // Without any session the styles take the theme colour they are given; the session's colour
    // only reaches them while a session runs.
    void themeColourIsAnInput() {
        QVERIFY(!Get::isRegistered<GlobalBloc>());
        const ColorSwatch red = UiColors::themeColorSupport()[3].swatch;
        QCOMPARE(UiTextStyles::textTheme14Style(red.primary).color.rgba(), red.primary.rgba());
        QCOMPARE(UiTextStyles::textBlack14Style(red.primary).color.rgba(), 0xFF333333u);
        QCOMPARE(UiButtonStyle::themeButtonStyle(red.primary).background.rgba(), red.primary.rgba());
        // This style sets no foreground of its own, so effectiveForeground gives the theme colour
        // passed in.
        QCOMPARE(UiButtonStyle::desktopButtonF2F4F8(red.primary).effectiveForeground().rgba(),
                 red.primary.rgba());
        // The second argument asks for the dark theme, whose cursor takes shade 700 of the swatch
        // instead of its primary.
        QCOMPARE(ThemeConfig::themeData(red, true).cursorColor.rgba(), red.shade(700).rgba());
        QCOMPARE(UiTextStyles::textTheme14Style().color.rgba(), 0xFF1965E5u);

        startSession();
        GlobalBloc::to().state().themeColor.set(red);
        QCOMPARE(ThemeConfig::primaryColor().rgba(), red.primary.rgba());
        // Ends the session in the middle of the test to show that the red isn't kept; the primary
        // must fall back to the default.
        Get::removeAll();
        QCOMPARE(ThemeConfig::primaryColor().rgba(), 0xFF1965E5u);
    }

    // In both rows the selection has the cursor's RGB with alpha 0x3C, so when one expected colour
    // changes the other has to follow.
    void themeVariants_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("cursor");
        QTest::addColumn<QRgb>("selection");
        QTest::newRow("light") << false << 0xFF1965E5u << 0x3C1965E5u;
        QTest::newRow("dark") << true << 0xFF3A7BCBu << 0x3C3A7BCBu;
    }
    void themeVariants() {
        QFETCH(bool, dark);
        QFETCH(QRgb, cursor);
        QFETCH(QRgb, selection);
        const ThemeData t = ThemeConfig::themeData(dark);
        QCOMPARE(t.dark, dark);
        QCOMPARE(t.primaryColor.rgba(), 0xFF1965E5u);
        QCOMPARE(t.splashColor.rgba(), 0x321965E5u);
        QCOMPARE(t.highlightColor.rgba(), 0x321965E5u);
        QCOMPARE(t.cursorColor.rgba(), cursor);
        QCOMPARE(t.selectionColor.rgba(), selection);
        QCOMPARE(t.selectionHandleColor.rgba(), selection);
        QCOMPARE(t.scaffoldBackgroundColor.alpha(), 0);
        QCOMPARE(t.errorColor.rgba(), 0xFFF44336u);
        QCOMPARE(t.shadowColor.rgba(), 0xFFDEDEDEu);
        QCOMPARE(t.hintColor.alpha(), 90);
        QVERIFY(!t.inputBorders);
    }

    // Stores true under the key of the colour index and expects the theme to stay light, so a
    // chosen swatch isn't read as a wish for the dark theme. The write is waited for, so that
    // themeData runs after it.
    void swatchIndexIsNotADarkFlag() {
        startSession();
        testkit::waitFor(SpService::to().setBool(SpKeys::kThemeColorIndex, true));
        QVERIFY(!ThemeConfig::themeData().dark);
    }

    void desktopButtonHighlightsWithoutInk_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ink");
        QTest::newRow("text") << "themeButtonStyle" << true;
        QTest::newRow("outlined") << "outlinedButtonD5d5daR6" << true;
        QTest::newRow("desktop") << "desktopButtonF2F4F8" << false;
    }
    // The button is held down while the checks run, because they look at the pressed state, and
    // released after them. The text and outlined kinds start a splash; the desktop kind must reach
    // the same state without one.
    void desktopButtonHighlightsWithoutInk() {
        QFETCH(QString, name);
        QFETCH(bool, ink);
        UiButton b(QStringLiteral("按钮"), buttonStyle(name));
        b.resize(100, 40);
        b.show();
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(b.hasSplash(), ink);
        QCOMPARE(b.visualState(), ButtonStyle::State::pressed);
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(20, 20));
    }
};

MIVORA_TEST(TestUiStyles)
#include "tst_ui_styles.moc"
