/*
 * Clicks through the filter dialog and checks what arrives in the page's filterList. A
 * FilterDeskTopLogic is given one group and its index, the dialog offers that group's tags as
 * choices, and picks stay out of the page until the done button is clicked. Harness, logic and
 * dialog are made in that order, as each is handed to the next and has to outlive it.
 */
#include "../../dynamic_box/dynamic_box_harness.h"
#include "test_kit.h"
#include "widget/dialog/vuvorozo/filter_desk_top_dialog.h"
#include "widget/ui_button.h"

namespace {

// Without a value, t.value is left as TagEntity makes it rather than set to an empty string.
TagEntity filterTag(qint64 id, const QString& name, const QString& value = {}) {
    TagEntity t;
    t.id = id;
    t.name = name;
    if (!value.isEmpty())
        t.value = value;
    return t;
}

// The order matters, as the tests name a group by its index: 0 colour, 1 format, 2 style, 3 label.
// Format and label start with a choice made; colour and style start with none.
std::vector<FilterEntity> filterGroups() {
    FilterEntity color{QStringLiteral("颜色"), FilterType::color, QList<TagEntity>{}, std::nullopt,
                       std::nullopt};
    color.child = QList<TagEntity>{filterTag(11, "红", "#FF0000"), filterTag(12, "白", "#FFFFFF"),
                                   filterTag(13, "蓝", "#0000FF")};
    FilterEntity format{QStringLiteral("版式"), FilterType::format, QList<TagEntity>{}, std::nullopt,
                        std::nullopt};
    format.child = QList<TagEntity>{filterTag(21, "横版"), filterTag(22, "竖版"), filterTag(23, "方版"),
                                    filterTag(24, "长图")};
    // The format group keeps its single choice in selectId, while the others collect theirs in the
    // selectIds list.
    format.selectId = 22;
    FilterEntity style{QStringLiteral("风格"), FilterType::style, QList<TagEntity>{}, std::nullopt,
                       std::nullopt};
    style.child = QList<TagEntity>{filterTag(31, "简约"), filterTag(32, "复古")};
    FilterEntity label{QStringLiteral("标签"), FilterType::tag, QList<TagEntity>{}, std::nullopt,
                       std::nullopt};
    label.child = QList<TagEntity>{filterTag(41, "节日"), filterTag(42, "生日")};
    // The leading 0 is no tag's id; it stays at the front of the list whichever tags are switched
    // on or off.
    label.selectIds = QList<qint64>{0, 42};
    return {color, format, style, label};
}

} // namespace

class TstFilterDeskTopDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Taps are positions in choices(), not tag ids. The ids column counts only where idsAbsent is
    // false, and -1 in selectId matches the value_or(-1) of the comparison.
    void choicesReachThePageOnlyOnDone_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QString>("end"); // done, reset+done, outside
        QTest::addColumn<bool>("idsAbsent");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("selectId"); // -1: absent
        // Positions 0 and 2 are tags 11 and 13, and the list made for them starts with 0, hence
        // {0, 11, 13}.
        QTest::newRow("two colours") << 0 << QList<int>{0, 2} << "done" << false << QList<qint64>{0, 11, 13}
                                     << -1LL;
        // A reset leaves selectIds absent, not {0}.
        QTest::newRow("choose, reset, done")
            << 0 << QList<int>{1} << "reset+done" << true << QList<qint64>{} << -1LL;
        QTest::newRow("outside click")
            << 0 << QList<int>{0, 1} << "outside" << true << QList<qint64>{} << -1LL;
        // Position 1 is tag 22, already chosen, so the tap takes the choice away and selectId ends
        // up absent.
        QTest::newRow("the chosen format again")
            << 1 << QList<int>{1} << "done" << true << QList<qint64>{} << -1LL;
        QTest::newRow("another format") << 1 << QList<int>{2} << "done" << true << QList<qint64>{} << 23LL;
        QTest::newRow("reset clears the format")
            << 1 << QList<int>{} << "reset+done" << true << QList<qint64>{} << -1LL;
        // The second tap undoes the first but leaves {0} behind, unlike a reset.
        QTest::newRow("a style twice")
            << 2 << QList<int>{0, 0} << "done" << false << QList<qint64>{0} << -1LL;
        // Tag 41 goes on and off again, while 42, chosen from the start, is untouched.
        QTest::newRow("a label twice")
            << 3 << QList<int>{0, 0} << "done" << false << QList<qint64>{0, 42} << -1LL;
        QTest::newRow("a label off") << 3 << QList<int>{1} << "done" << false << QList<qint64>{0} << -1LL;
    }
    void choicesReachThePageOnlyOnDone() {
        QFETCH(int, group);
        QFETCH(QList<int>, taps);
        QFETCH(QString, end);
        QFETCH(bool, idsAbsent);
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, selectId);
        boxtest::Harness h;
        h.s().filterList = filterGroups();
        // This is a copy, so it still holds the old state once the page has changed.
        const FilterEntity before = h.s().filterList[std::size_t(group)];
        {
            FilterDeskTopLogic logic(h.logic.get(), before, group);
            auto* dialog = new FilterDeskTopDialog(&logic);
            dialog->show();
            for (int i : taps) {
                // An index past the end gives null here, so a wrong row fails at the check instead
                // of crashing in the click.
                QWidget* choice = dialog->choices().value(i);
                QVERIFY(choice);
                QTest::mouseClick(choice, Qt::LeftButton, {}, choice->rect().center());
                // nothing reaches the page before "完成"
                QCOMPARE(h.s().filterList[std::size_t(group)].toJson(), before.toJson());
            }
            if (end.startsWith("reset"))
                QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
            if (end.endsWith("done")) {
                // The dialog may be deleted only after the click returns, so the pointer is polled
                // until it clears; the logic has to live until then.
                QPointer<FilterDeskTopDialog> gone(dialog);
                QTest::mouseClick(dialog->doneButton(), Qt::LeftButton);
                QTRY_VERIFY(!gone); // "完成" closes
            } else {
                delete dialog; // closed from outside
            }
        }
        const FilterEntity& after = h.s().filterList[std::size_t(group)];
        // For these rows the whole group must be unchanged, so the id columns are not looked at.
        if (end == "outside") {
            QCOMPARE(after.toJson(), before.toJson());
            return;
        }
        QCOMPARE(!after.selectIds.has_value(), idsAbsent);
        if (!idsAbsent)
            QCOMPARE(*after.selectIds, ids);
        QCOMPARE(after.selectId.value_or(-1), selectId);
        QCOMPARE(after.title, before.title);
        QCOMPARE(after.child->size(), before.child->size());
    }

    void theFormatRowShowsAtMostThree_data() {
        QTest::addColumn<int>("tags");
        QTest::addColumn<int>("buttons");
        QTest::newRow("four tags") << 4 << 3;
        QTest::newRow("two tags") << 2 << 2;
        QTest::newRow("none") << 0 << 0;
    }
    void theFormatRowShowsAtMostThree() {
        QFETCH(int, tags);
        QFETCH(int, buttons);
        boxtest::Harness h;
        h.s().filterList = filterGroups();
        // With 0 the child list is empty but still present, so the dialog is tested on an empty
        // list, not an absent one.
        h.s().filterList[1].child = h.s().filterList[1].child->mid(0, tags);
        FilterDeskTopLogic logic(h.logic.get(), h.s().filterList[1], 1);
        FilterDeskTopDialog dialog(&logic);
        QCOMPARE(dialog.choices().size(), buttons);
        // The second button is tag 22, chosen in filterGroups(), and exists only from two tags
        // upwards.
        if (buttons >= 2)
            QCOMPARE(dialog.choices()[1]->property("chosen").toBool(), true);
    }
};

MIVORA_TEST(TstFilterDeskTopDialog)
#include "tst_filter_desk_top_dialog.moc"
