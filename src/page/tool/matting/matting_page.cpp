/*
 * Builds the phone background-removal page and connects its banner and upload button to the
 * controller. The binding has to register the controller first, because the page's constructor
 * looks it up and build() connects to it. build() stacks the banner and the two example pictures
 * in a scrolling column, puts the upload button in a separate bar, and hands both to the scaffold.
 */
#include "page/tool/matting/matting_page.h"

#include "common/base/connect_detached.h"
#include "page/tool/tool_routes.h"
#include "page/tool/view_parts/phone_tool_parts.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_colors.h"
#include "widget/page_parts.h"
#include "widget/ui_button.h"
#include "widget/ui_scaffold.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

void MattingBinding::dependencies(ToolFlowActions deps) {
    // Has to come before the next line, which moves deps into the controller.
    PhoneToolParts::routeThroughRouter(deps);
    Get::put<MattingLogic>(std::make_unique<MattingLogic>(std::move(deps)));
}

MattingPage::MattingPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("MattingPage"));
    // Kept under its own type as well as handed to the base, because build() connects to methods
    // of MattingLogic.
    m_logic = logicAs<MattingLogic>();
    setLogic(m_logic);
}

void MattingPage::build() {
    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = PhoneToolParts::scrollBody(&col);
    col->setContentsMargins(Wi(14), 0, Wi(14), Wi(14));
    col->addSpacing(Wi(12));
    auto* banner = new PhoneToolParts::TutorialBanner(QStringLiteral("如何抠图？点击查看"));
    connect(banner, &QAbstractButton::clicked, m_logic, &MattingLogic::toHelperCenterPage);
    m_banner = banner;
    col->addWidget(banner);
    col->addSpacing(Wi(12));
    QWidget* before = PhoneToolParts::squarePicture(QStringLiteral("/images/matting_original.png"), W(2));
    before->setObjectName(QStringLiteral("before"));
    col->addWidget(before);
    QWidget* result = PhoneToolParts::resultRow(QStringLiteral("提取结果"));
    result->setFixedHeight(Wi(49));
    col->addWidget(result);
    QWidget* after = PhoneToolParts::squarePicture(QStringLiteral("/images/matting_changed.png"), W(2));
    after->setObjectName(QStringLiteral("after"));
    col->addWidget(after);
    // Takes up spare height, so the pictures stay together at the top of a tall screen.
    col->addStretch(1);

    // Kept apart from the scroll column, so the upload button does not scroll away with the
    // pictures.
    auto* bar = new QWidget;
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(Wi(14), 0, Wi(14), Wi(12));
    auto* upload = new UiButton(QStringLiteral("上传图片"), UiButtonStyle::themeButtonStyleR8(),
                                UiTextStyles::textWhite15MediumStyle(), bar);
    upload->setObjectName(QStringLiteral("upload"));
    upload->setFixedHeight(Wi(48));
    // onTap returns a coroutine task instead of void, hence connectDetached here and a plain
    // connect for the banner.
    connectDetached(upload, &QAbstractButton::clicked, m_logic, &MattingLogic::onTap,
                    QStringLiteral("matting"));
    m_upload = upload;
    bl->addWidget(upload);

    UiScaffold::Args a;
    a.title = ToolRoutes::mattingPage.title;
    a.backgroundColor = QColor::fromRgba(UiColors::panelFill);
    a.body = scroll;
    a.bottomBar = bar;
    PageParts::fill(this, std::move(a));
}
