/*
 * Tests the input rows on their own, with callbacks that collect what each one reports. Two stages
 * are kept apart: what typing leaves in a field, as bounds and character filters act at once, and
 * what is committed when the field is left. The fields only report; whether a commit changes
 * anything is for the caller to decide. Slider rows report every move and, separately, the end of
 * a change, which a manual timer lets the test release by hand.
 */
#include "manual_step_timer.h"
#include "order_test_util.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/common_widget/no_bg_input_widget.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/common_widget/property_switch_widget.h"
#include "page/module/vuvorozo/common_widget/suffix_input_widget.h"
#include "res/theme_config.h"
#include "test_kit.h"

#include <QSignalSpy>

class TstPropertyInputs : public QObject {
    Q_OBJECT
private slots:
    // What typing leaves in a position field (bounds −10000..10000, showing "12") and what leaving
    // the field then commits.
    void suffixFieldFiltersAndCommits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("commits");
        // clang-format off
        QTest::newRow("too large")    << "20000"     << "10000.0" << QStringList{"10000.0"};
        // the bound is written first, then cut to the field's seven characters
        QTest::newRow("too small")    << "-20000"    << "-10000." << QStringList{"-10000."};
        QTest::newRow("letters")      << "12a"       << "12"      << QStringList{"12"};
        // The whole input is refused, not just the letter: dropping only the "e" would have left
        // 15.
        QTest::newRow("exponent")     << "1e5"       << "12"      << QStringList{"12"};
        QTest::newRow("pasted lines") << "3\n4"      << "12"      << QStringList{"12"};
        // Committed as raw text although it is no number, so the receiver has to cope with it.
        QTest::newRow("lone minus")   << "-"         << "-"       << QStringList{"-"};
        QTest::newRow("lone point")   << "."         << "."       << QStringList{"."};
        QTest::newRow("decimal")      << "12.5"      << "12.5"    << QStringList{"12.5"};
        // An empty field may be left empty, but it commits nothing.
        QTest::newRow("empty")        << ""          << ""        << QStringList{};
        // The limit of seven characters counts the point and simply cuts; nothing is rounded.
        QTest::newRow("too long")     << "1234.5678" << "1234.56" << QStringList{"1234.56"};
        // clang-format on
    }
    void suffixFieldFiltersAndCommits() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, commits);
        QStringList got;
        SuffixInputWidget field;
        field.setValues({"12", 10000, -10000, {84, 33}, [&got](const QString& t) { got << t; }, "X", true});
        field.typeText(typed);
        // Read before leaving, to show that bounds and filters already work while typing.
        QCOMPARE(field.text(), shown);
        ordertest::leave(&field);
        QCOMPARE(got, commits);
    }

    void leavingUnchangedStillCommits() {
        QStringList got;
        SuffixInputWidget field;
        field.setValues({"12", 10000, 0, {84, 33}, [&got](const QString& t) { got << t; }, "W", true});
        // The field doesn't compare with its starting text: each leave commits again. A receiver
        // that must not act on unchanged text has to check this itself.
        ordertest::leave(&field);
        ordertest::leave(&field);
        QCOMPARE(got, (QStringList{"12", "12"}));
    }

    void disabledFieldTakesNoFocus() {
        SuffixInputWidget field;
        field.setValues({"12", 10000, 0, {84, 33}, {}, "W", false});
        QVERIFY(!field.isEnabled());
        // Besides being disabled, the field is taken out of the Tab order.
        QCOMPARE(field.focusPolicy(), Qt::NoFocus);
    }

    // A rebuild with the same value keeps what is being typed; a new value replaces it.
    void newValueReplacesTypingOnlyWhenItDiffers() {
        SuffixInputWidget field;
        SuffixInputWidget::Values v{"12", 10000, -10000, {84, 33}, {}, "X", true};
        field.setValues(v);
        field.typeText("45");
        // The new value is compared with the last one handed in, not with the text on display.
        // Comparing "12" with the typed "45" would wipe out the typing.
        field.setValues(v);
        QCOMPARE(field.text(), QString("45"));
        v.text = "13";
        field.setValues(v);
        QCOMPARE(field.text(), QString("13"));
    }

    void noBgFieldCommitsWholeNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<double>>("commits");
        QTest::newRow("half up") << "2.5" << QList<double>{3};
        // Halves go away from zero, −2.5 to −3; always rounding up would give −2.
        QTest::newRow("half down") << "-2.5" << QList<double>{-3};
        QTest::newRow("whole") << "7" << QList<double>{7};
        QTest::newRow("empty") << "" << QList<double>{};
        QTest::newRow("letters") << "ab" << QList<double>{};
        // Unlike the suffix field, this one hands over numbers, so text that is none is held back.
        QTest::newRow("lone minus") << "-" << QList<double>{};
        // Cut at five characters while typing, not rounded or bounded.
        QTest::newRow("cut to five") << "123456" << QList<double>{12345};
    }
    void noBgFieldCommitsWholeNumbers() {
        QFETCH(QString, typed);
        QFETCH(QList<double>, commits);
        QList<double> got;
        NoBgInputWidget field;
        field.setValues("0", [&got](double v) { got << v; });
        field.typeText(typed);
        ordertest::leave(&field);
        QCOMPARE(got, commits);
    }

    void inputWidgetCommitsEmptyOnlyWhenAllowed() {
        for (const bool allowEmpty : {false, true}) {
            QStringList got;
            InputWidget w(InputWidget::Keyboard::multiline);
            InputWidget::Values v;
            v.size = {212, 124};
            v.text = "旧描述";
            v.onChanged = [&got](const QString& t) { got << t; };
            v.allowEmpty = allowEmpty;
            w.setValues(v);
            // The cast holds because the multiline keyboard makes the editor a QPlainTextEdit.
            auto* edit = static_cast<QPlainTextEdit*>(w.editor());
            edit->setPlainText("");
            ordertest::leave(edit);
            // When empty text isn't allowed, leaving reports nothing at all; otherwise it reports
            // one empty string.
            QCOMPARE(got, allowEmpty ? QStringList{""} : QStringList{});
            edit->setPlainText("第一行\n第二行");
            ordertest::leave(edit);
            QCOMPARE(got.last(), QString("第一行\n第二行"));
        }
    }

    // Many moves report one by one; the end comes once, 50 ms after the release; a committed field
    // reports both at once.
    void sliderDragEndsOnceAndFieldGivesBoth() {
        // Only records the delayed calls, so the test can look at the time between release and end
        // without waiting.
        auto timer = std::make_shared<testkit::ManualStepTimer>();
        QList<double> moves;
        QList<double> ends;
        ProgressInputWidget row(nullptr, timer);
        row.setValues(
            {[&moves](double v) { moves << v; }, "角度", 360, 0, 45, [&ends](double v) { ends << v; }});
        row.resize(300, 25);
        row.show();
        QCOMPARE(row.field()->text(), QString("45.0"));
        PropertySlider* s = row.slider();
        QTest::mousePress(s, Qt::LeftButton, {}, QPoint(10, 12));
        for (int x = 11; x < 60; ++x)
            QTest::mouseMove(s, QPoint(x, 12));
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(60, 12));
        // 49 moves are sent, from x = 11 to 59; the bound leaves room for a few that report
        // nothing.
        QVERIFY(moves.size() >= 40);
        QVERIFY(ends.isEmpty());
        // One pending call for the whole drag, not one for each move.
        QCOMPARE(timer->pending.size(), std::size_t(1));
        QCOMPARE(timer->pending.front().ms, ProgressInputWidget::kEndDelayMs);
        timer->fireAll();
        QCOMPARE(ends.size(), 1);
        // The end carries the value of the last move, so a receiver may store it without having
        // followed the moves.
        QCOMPARE(ends.front(), moves.last());

        moves.clear();
        ends.clear();
        row.field()->typeText("29");
        ordertest::leave(row.field());
        QCOMPARE(moves, QList<double>{29});
        QCOMPARE(ends, QList<double>{29});
        // A commit from the field doesn't go through the delay, so nothing may be left that would
        // report a second end.
        QVERIFY(timer->pending.empty());
    }

    void sliderRowWithoutEndStillReports() {
        QList<double> moves;
        ProgressInputWidget* row =
            progressInputWidget([&moves](double v) { moves << v; }, "透明度", 100, 0, 100);
        // The row is made without a parent, so the test has to own it.
        std::unique_ptr<QWidget> owner(row);
        QCOMPARE(row->field()->text(), QString("100.0"));
        row->field()->typeText("150");
        // The upper bound of 100 acts during typing, before any commit.
        QCOMPARE(row->field()->text(), QString("100.0"));
        row->field()->typeText("50");
        ordertest::leave(row->field());
        QCOMPARE(moves, QList<double>{50});
    }

    // The field paints its own box: light grey at rest, edged in the primary colour while focused.
    void sliderFieldShowsItsBoxAndFocusOutline() {
        ProgressInputWidget row;
        row.setValues({[](double) {}, "字间距", 100, 0, 0, {}});
        row.resize(300, 25);
        row.show();
        CommitLineEdit* field = row.field();
        QVERIFY(!field->hasFocus());
        // Half the height keeps clear of the corners: x = 0 hits the outline, x = 3 the fill
        // behind it.
        const QPoint edge(0, field->height() / 2);
        const QPoint inside(3, field->height() / 2);
        const QImage rest = field->grab().toImage();
        QCOMPARE(rest.pixelColor(edge), QColor(0xF2, 0xF4, 0xF8));
        QCOMPARE(rest.pixelColor(inside), QColor(0xF2, 0xF4, 0xF8));
        // A widget has keyboard focus only in an active window, so the window is activated and
        // waited for first.
        row.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&row));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        const QImage focused = field->grab().toImage();
        QCOMPARE(focused.pixelColor(edge), ThemeConfig::primaryColor());
        QCOMPARE(focused.pixelColor(inside), QColor(0xF2, 0xF4, 0xF8));
    }

    void switchRowAsksAndShowsTheValue() {
        int taps = 0;
        PropertySwitchWidget* w =
            buildPropertySwitchWidget("是否允许", "快捷编辑", true, [&taps] { ++taps; });
        std::unique_ptr<QWidget> owner(w);
        // The label is the first two arguments joined without a space.
        QCOMPARE(w->text(), QString("是否允许快捷编辑"));
        w->tap();
        QCOMPARE(taps, 1);
        QVERIFY(w->value()); // the caller flips its field and rebuilds
    }
};

MIVORA_TEST(TstPropertyInputs)
#include "tst_property_inputs.moc"
