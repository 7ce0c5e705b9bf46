/*
 * Builds the widgets of the space pages' header bars: packaged icons, buttons made of an icon and
 * a text, and the complete rows that hold them. The composite buttons lay out child labels of
 * their own, and those labels let the mouse through so that a click lands on the button. Nothing
 * here keeps state: a row shows the values it was given when built, and the caller builds it again
 * to show others. The actions reach the home through QPointer guards, so a click after the home is
 * gone does nothing.
 */
#include "page/module/space/space_home/space_header.h"

#include "page/module/space/space_home/space_home_base.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"
#include "widget/ui_button.h"
#include "widget/ui_chevron.h"
#include "widget/ui_label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// QAbstractButton leaves paintEvent() pure virtual, so some override has to exist. The empty one
// keeps the click handling and leaves the drawing to the child widgets.
class SpaceHeaderBareButton : public QAbstractButton {
public:
    explicit SpaceHeaderBareButton(QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};
} // namespace

// The parent must not be null, since its device pixel ratio decides how finely the icon is drawn.
// The ratio is read once, here; a label that later moves to a screen with another ratio keeps the
// pixmap it has.
QLabel* SpaceHeader::iconLabel(const QString& path, double side, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(SpaceIcons::pixmap(path, QSizeF(W(side), W(side)), parent->devicePixelRatioF()));
    l->setFixedSize(Wi(side), Wi(side));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QWidget* SpaceHeader::videoNotice(double sideMargin, QWidget* parent) {
    auto* notice = new QWidget(parent);
    notice->setObjectName(QStringLiteral("videoNotice"));
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(Wi(sideMargin), 0, Wi(sideMargin), 0);
    row->setSpacing(Wi(4));
    row->addWidget(iconLabel(QStringLiteral("assets/images/svg/common/warn_round.svg"), 15, notice));
    row->addWidget(new UiLabel(QStringLiteral("仅支持添加60秒内的视频"),
                               UiTextStyles::textBlack13Style().copyWith(QColor(0xFA, 0x6F, 0x19)), notice));
    row->addStretch(1);
    return notice;
}

// UiButton gets an empty text because the icon and the label in the row form its face. The text
// still becomes the object name, by which the desktop page's headerButton() finds the button, and
// the accessible name. Equal stretches on both sides keep the pair centred when width exceeds what
// it needs.
UiButton* SpaceHeader::button(const QString& icon, const QString& text, bool filled, double width,
                              QWidget* parent) {
    ButtonStyle st = filled ? UiButtonStyle::themeButtonStyleR8() : UiButtonStyle::outlinedButtonD5d5daR8();
    auto* b = new UiButton(QString(), st, std::nullopt, parent);
    b->setObjectName(text);
    b->setAccessibleName(text);
    b->setFixedSize(Wi(width), Wi(31));
    b->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(Wi(6), 0, Wi(6), 0);
    row->setSpacing(Wi(4));
    row->addStretch(1);
    row->addWidget(iconLabel(icon, 16, b));
    auto* label =
        new UiLabel(text, filled ? UiTextStyles::textWhite13Style() : UiTextStyles::textBlack13Style(), b);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    row->addStretch(1);
    return b;
}

QAbstractButton* SpaceHeader::bareButton(QWidget* parent) {
    return new SpaceHeaderBareButton(parent);
}

QAbstractButton* SpaceHeader::chevronBack(QWidget* parent) {
    QAbstractButton* back = bareButton(parent);
    back->setFixedSize(Wi(30), Wi(30));
    auto* l = new QHBoxLayout(back);
    l->setContentsMargins(0, 0, 0, 0);
    auto* chevron = new UiChevron(QColor(0x19, 0x19, 0x19), W(22), back);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(chevron, 0, Qt::AlignCenter);
    return back;
}

QAbstractButton* SpaceHeader::shareButton(double width, const TextStyle& textStyle, QWidget* parent) {
    QAbstractButton* share = bareButton(parent);
    share->setObjectName(QStringLiteral("分享"));
    // Not painted, as the bare button draws nothing: the visible text is the label added below,
    // and this one serves code that asks the button for its text.
    share->setText(QStringLiteral("分享"));
    share->setFixedSize(Wi(width), Wi(48));
    auto* col = new QVBoxLayout(share);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Wi(2));
    col->addWidget(iconLabel(QStringLiteral("assets/images/svg/common/icon_share.svg"), 20, share), 0,
                   Qt::AlignHCenter);
    auto* text = new UiLabel(QStringLiteral("分享"), textStyle, share);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(text, 0, Qt::AlignHCenter);
    return share;
}

void SpaceHeader::styleHost(QWidget* host) {
    host->setFixedHeight(Wi(kHeight));
    // A plain child widget does not paint its background by itself; without this flag the white
    // set in the palette would not show.
    host->setAutoFillBackground(true);
    QPalette pal = host->palette();
    pal.setColor(QPalette::Window, Qt::white);
    host->setPalette(pal);
}

// The host must not have a layout yet, as this installs one. The receiver is the context of each
// click connection, so the clicks stop acting once it is destroyed, even if the row outlives it.
void SpaceHeader::buildEditRow(QWidget* host, QObject* receiver, bool allSelected, double checkSide,
                               EditActions actions) {
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(Wi(20), 0, Wi(20), 0);
    row->setSpacing(Wi(10));
    auto wire = [receiver](QAbstractButton* b, std::function<void()> action) {
        QObject::connect(b, &QAbstractButton::clicked, receiver, [action = std::move(action)] {
            // A caller may leave members of EditActions empty; calling an empty std::function
            // would throw, so such a button simply does nothing.
            if (action)
                action();
        });
    };

    ButtonStyle plain = UiButtonStyle::whiteButtonStyle();
    auto* back = new UiButton(QString(), plain, std::nullopt, host);
    back->setObjectName(QStringLiteral("退出管理"));
    back->setCursor(Qt::PointingHandCursor);
    auto* backRow = new QHBoxLayout(back);
    backRow->setContentsMargins(0, 0, Wi(6), 0);
    backRow->setSpacing(Wi(4));
    backRow->addWidget(
        iconLabel(QStringLiteral("assets/images/svg/card/desktop/icon_arrow_left.svg"), 18, back));
    auto* backText = new UiLabel(QStringLiteral("退出管理"), UiTextStyles::textBlack15MediumStyle(), back);
    backText->setAttribute(Qt::WA_TransparentForMouseEvents);
    backRow->addWidget(backText);
    // The width comes from the row's size hint, so this has to follow the adding of the icon and
    // the text; measured earlier, it would miss them.
    back->setFixedSize(backRow->sizeHint().width() + Wi(4), Wi(31));
    wire(back, std::move(actions.leave));
    row->addWidget(back);
    row->addStretch(1);

    auto* all = new UiButton(QString(), plain, std::nullopt, host);
    all->setObjectName(QStringLiteral("全选"));
    all->setCursor(Qt::PointingHandCursor);
    auto* allRow = new QHBoxLayout(all);
    allRow->setContentsMargins(0, 0, 0, 0);
    allRow->setSpacing(Wi(6));
    // The icon and its object name are fixed for the life of this row. A change of the select-all
    // state shows only after the row is built again.
    QLabel* mark = iconLabel(allSelected ? QStringLiteral("assets/images/svg/home/desktop/icon_check.svg")
                                         : QStringLiteral("assets/images/svg/home/desktop/icon_uncheck.svg"),
                             checkSide, all);
    mark->setObjectName(allSelected ? QStringLiteral("checked") : QStringLiteral("unchecked"));
    allRow->addWidget(mark);
    auto* allText = new UiLabel(QStringLiteral("全选"), UiTextStyles::textBlack14Style(), all);
    allText->setAttribute(Qt::WA_TransparentForMouseEvents);
    allRow->addWidget(allText);
    all->setFixedSize(allRow->sizeHint().width() + Wi(4), Wi(31));
    wire(all, std::move(actions.selectAll));
    row->addWidget(all);
    // A spacer adds to the layout's own spacing: 10 + 10 leaves 20 design units between "全选" and
    // "移动到", against 10 between the two buttons that follow.
    row->addSpacing(Wi(10));

    UiButton* move = button(QStringLiteral("assets/images/svg/common/move_file.svg"),
                            QStringLiteral("移动到"), false, 90, host);
    wire(move, std::move(actions.move));
    row->addWidget(move);
    UiButton* del = button(QStringLiteral("assets/images/svg/card/icon_delete.svg"),
                           QStringLiteral("删除选中"), true, 102, host);
    wire(del, std::move(actions.remove));
    row->addWidget(del);
}

// Each closure holds its own guarded pointer and tests it when clicked, so the result may be kept
// longer than the home lives.
SpaceHeader::EditActions SpaceHeader::editActions(SpaceHomeBase* home) {
    QPointer<SpaceHomeBase> logic(home);
    EditActions actions;
    actions.leave = [logic] {
        if (logic)
            logic->changeEditState();
    };
    actions.selectAll = [logic] {
        if (logic)
            logic->changeAllSelect();
    };
    actions.move = [logic] {
        if (logic)
            logic->moveFilesTo();
    };
    actions.remove = [logic] {
        if (logic)
            logic->deleteFiles();
    };
    return actions;
}

void SpaceHeader::addHomeButtons(QBoxLayout* row, QWidget* host, SpaceHomeBase* home) {
    QPointer<SpaceHomeBase> logic(home);
    // This helper captures by reference but runs only inside this function. The click handler,
    // which lives on, copies the action instead; the button is its context, so the connection goes
    // with the button.
    auto add = [&](const char* icon, const QString& text, std::function<void()> action) {
        UiButton* b = button(QString::fromLatin1(icon), text, false, 102, host);
        QObject::connect(b, &QAbstractButton::clicked, b, [action] { action(); });
        row->addWidget(b);
    };
    add("assets/images/svg/common/input_tag.svg", QStringLiteral("分享导入"), [logic] {
        if (logic)
            logic->deps()->toast(QStringLiteral("暂未开放"));
    });
    add("assets/images/svg/common/setting.svg", QStringLiteral("分组管理"), [logic] {
        if (logic)
            logic->toGroupManage();
    });
    add("assets/images/svg/home/desktop/icon_space_edit.svg", QStringLiteral("批量编辑"), [logic] {
        if (logic)
            logic->changeEditState();
    });
}
