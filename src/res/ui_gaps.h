/*
 * Supplies fixed spacers for rows and columns. The named getters forward a design size to one of
 * two factories, which scale it with Wi and create the widget, so a change in how gaps are sized
 * or built belongs in those two.
 */
#pragma once
// Empty spacer boxes sized in design units; a new box on every access.
#include "res/screen_util.h"

#include <QWidget>

struct UiGaps {
    // Creates a spacer of width n and height 0, so it pushes neighbours in a row apart without
    // adding to the row's height. The widget has no parent: the caller owns it until a layout or
    // parent widget takes it over, and must delete it otherwise.
    static QWidget* hGap(double n);
    // The counterpart for columns, with width 0 and height n; the caller owns the result in the
    // same way.
    static QWidget* vGap(double n);
    static QWidget* hGap2() { return hGap(2); }
    // The underscore stands for the decimal point: 2.5 reaches Wi unrounded.
    static QWidget* hGap2_5() { return hGap(2.5); }
    static QWidget* hGap3() { return hGap(3); }
    static QWidget* hGap4() { return hGap(4); }
    static QWidget* hGap6() { return hGap(6); }
    static QWidget* hGap7() { return hGap(7); }
    static QWidget* hGap8() { return hGap(8); }
    static QWidget* hGap9() { return hGap(9); }
    static QWidget* hGap10() { return hGap(10); }
    static QWidget* hGap11() { return hGap(11); }
    static QWidget* hGap12() { return hGap(12); }
    static QWidget* hGap13() { return hGap(13); }
    static QWidget* hGap14() { return hGap(14); }
    static QWidget* hGap15() { return hGap(15); }
    static QWidget* hGap16() { return hGap(16); }
    static QWidget* hGap18() { return hGap(18); }
    static QWidget* hGap20() { return hGap(20); }
    static QWidget* hGap22() { return hGap(22); }
    static QWidget* hGap24() { return hGap(24); }
    static QWidget* hGap26() { return hGap(26); }
    static QWidget* hGap29() { return hGap(29); }
    static QWidget* hGap30() { return hGap(30); }
    static QWidget* hGap34() { return hGap(34); }
    static QWidget* hGap132() { return hGap(132); }
    static QWidget* hGap138() { return hGap(138); }
    // A widget can sit in only one place, so call the getter again for a further gap instead of
    // reusing the pointer.
    static QWidget* vGap2() { return vGap(2); }
    static QWidget* vGap3() { return vGap(3); }
    static QWidget* vGap4() { return vGap(4); }
    static QWidget* vGap5() { return vGap(5); }
    static QWidget* vGap6() { return vGap(6); }
    static QWidget* vGap7() { return vGap(7); }
    static QWidget* vGap8() { return vGap(8); }
    static QWidget* vGap10() { return vGap(10); }
    static QWidget* vGap11() { return vGap(11); }
    static QWidget* vGap12() { return vGap(12); }
    static QWidget* vGap14() { return vGap(14); }
    static QWidget* vGap15() { return vGap(15); }
    static QWidget* vGap16() { return vGap(16); }
    static QWidget* vGap18() { return vGap(18); }
    static QWidget* vGap20() { return vGap(20); }
    static QWidget* vGap21() { return vGap(21); }
    static QWidget* vGap22() { return vGap(22); }
    static QWidget* vGap23() { return vGap(23); }
    static QWidget* vGap24() { return vGap(24); }
    static QWidget* vGap25() { return vGap(25); }
    static QWidget* vGap26() { return vGap(26); }
    static QWidget* vGap28() { return vGap(28); }
    static QWidget* vGap30() { return vGap(30); }
    static QWidget* vGap32() { return vGap(32); }
    static QWidget* vGap34() { return vGap(34); }
    static QWidget* vGap38() { return vGap(38); }
    static QWidget* vGap40() { return vGap(40); }
    static QWidget* vGap45() { return vGap(45); }
    static QWidget* vGap57() { return vGap(57); }
    static QWidget* vGap62() { return vGap(62); }
    static QWidget* vGap111() { return vGap(111); }
};
