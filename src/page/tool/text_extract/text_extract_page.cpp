/*
 * Builds the phone page for reading song titles from a picture and registers the controller behind
 * it. The binding has to run before the page is constructed, since the constructor looks the
 * controller up and keeps a pointer to its state. build() then stacks banner, sample picture and
 * sample titles in a scroll body, puts two buttons in a bottom bar, and hands both to the
 * scaffold. Taps go straight to the controller; the page itself holds no reading logic.
 */
#include "page/tool/text_extract/text_extract_page.h"

#include "common/base/connect_detached.h"
#include "page/tool/tool_routes.h"
#include "page/tool/view_parts/phone_tool_parts.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_colors.h"
#include "widget/page_parts.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_scaffold.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

void TextExtractBinding::dependencies(ToolFlowActions deps) {
    // Has to come before the move below, after which deps no longer holds the actions.
    PhoneToolParts::routeThroughRouter(deps);
    Get::put<TextExtractLogic>(std::make_unique<TextExtractLogic>(std::move(deps)));
}

TextExtractPage::TextExtractPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("TextExtractPage"));
    m_logic = logicAs<TextExtractLogic>();
    // Points into the controller's own state, so it is valid only while the controller lives.
    // Without a controller it is null, and build() falls back to an empty text.
    m_state = m_logic ? &m_logic->state : nullptr;
    setLogic(m_logic);
}

void TextExtractPage::build() {
    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = PhoneToolParts::scrollBody(&col);
    col->setContentsMargins(Wi(12), 0, Wi(12), Wi(14));
    col->addSpacing(Wi(12));
    auto* banner = new PhoneToolParts::TutorialBanner(QStringLiteral("如何识别歌单内容？点击查看"));
    connect(banner, &QAbstractButton::clicked, m_logic, &TextExtractLogic::toHelperCenterPage);
    m_banner = banner;
    col->addWidget(banner);
    col->addSpacing(Wi(12));
    QWidget* sample =
        PhoneToolParts::squarePicture(QStringLiteral("/images/helper_center/text_extract_thumb.png"), W(2));
    sample->setObjectName(QStringLiteral("samplePicture"));
    sample->setFixedSize(Wi(347), Wi(347));
    col->addWidget(sample, 0, Qt::AlignHCenter);
    col->addSpacing(Wi(14));
    col->addWidget(PhoneToolParts::resultRow(QStringLiteral("识别结果")));
    col->addSpacing(Wi(10));

    BoxDecoration card;
    card.color = Qt::white;
    card.radii = CornerRadii::all(W(6));
    auto* box = new UiBox(card);
    box->setObjectName(QStringLiteral("sampleCard"));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    const QString text = m_state ? m_state->text : QString();
    // Turns each space of the sample into a line break: "稻香 半生" becomes two lines. Two spaces in a
    // row would give a blank line, so the state's text has to keep single separators.
    m_sample = new UiLabel(text.split(QLatin1Char(' ')).join(QLatin1Char('\n')),
                           UiTextStyles::textBlack14Style(), box);
    m_sample->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_sample->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bl->addWidget(m_sample);
    col->addWidget(box);
    col->addStretch(1);

    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Wi(14), 0, Wi(14), Wi(12));
    row->setSpacing(Wi(13));
    auto* sort = new UiButton(QStringLiteral("歌单排序"), UiButtonStyle::outlinedButtonD5d5daR8(),
                              UiTextStyles::textBlack15MediumStyle(), bar);
    sort->setObjectName(QStringLiteral("sort"));
    sort->setFixedHeight(Wi(48));
    connect(sort, &QAbstractButton::clicked, m_logic, &TextExtractLogic::toSortPage);
    auto* upload = new UiButton(QStringLiteral("上传图片"), UiButtonStyle::themeButtonStyleR8(),
                                UiTextStyles::textWhite15MediumStyle(), bar);
    upload->setObjectName(QStringLiteral("upload"));
    upload->setFixedHeight(Wi(48));
    // onTap returns a coroutine task instead of void, so it goes through connectDetached with a
    // label for the run, while the banner and the sort button use a plain connect.
    connectDetached(upload, &QAbstractButton::clicked, m_logic, &TextExtractLogic::onTap,
                    QStringLiteral("song list reading"));
    m_sort = sort;
    m_upload = upload;
    // Equal stretch factors share the bar's width evenly between the two buttons.
    row->addWidget(sort, 1);
    row->addWidget(upload, 1);

    UiScaffold::Args a;
    a.title = ToolRoutes::textExtractPage.title;
    a.backgroundColor = QColor::fromRgba(UiColors::panelFill);
    a.body = scroll;
    a.bottomBar = bar;
    PageParts::fill(this, std::move(a));
}
