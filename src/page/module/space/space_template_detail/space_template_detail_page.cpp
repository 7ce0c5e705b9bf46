/*
 * Lays out the phone page of one saved work: an app bar, the zoomable picture and a bottom bar of
 * actions. build creates the bars anew but obtains the picture through keep, so a rebuild with the
 * same cover reuses it. The buttons hold no state of their own; clicks go to
 * SpaceTemplateDetailLogic, and the title is read from it while building. Without a logic only the
 * app bar is shown.
 */
#include "page/module/space/space_template_detail/space_template_detail_page.h"

#include "common/base/connect_detached.h"
#include "common/utils/string_util.h"
#include "page/module/space/space_detail/space_assets_detail_desktop_page.h"
#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_template_detail/space_template_detail_logic.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"
#include "widget/page_back.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

SpaceTemplateDetailPage::SpaceTemplateDetailPage(QWidget* parent)
    : Page(parent) {
    // Qt does not register resources compiled into a static library by itself; this makes the
    // icons available before any are loaded.
    Q_INIT_RESOURCE(space_assets);
    setObjectName(QStringLiteral("spaceTemplateDetailPage"));
    // The palette's Window colour is painted only when the background is filled automatically.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF8, 0xF8, 0xFA));
    setPalette(pal);
    m_logic = logicAs<SpaceTemplateDetailLogic>();
    if (m_logic)
        setLogic(m_logic);
}

SpaceTemplateDetailLogic* SpaceTemplateDetailPage::detailLogic() const {
    return m_logic;
}

QAbstractButton* SpaceTemplateDetailPage::control(const QString& name) const {
    // A name can match more than one button among the descendants. isVisibleTo tests visibility
    // relative to this page, so a button is found even while the page itself is not on screen.
    for (QAbstractButton* b : findChildren<QAbstractButton*>(name))
        if (b->isVisibleTo(this))
            return b;
    return nullptr;
}

void SpaceTemplateDetailPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildAppBar(this));
    if (!m_logic) {
        // The stretch takes the free height and keeps the app bar at the top.
        col->addStretch(1);
        return;
    }
    const QString cover = m_logic->entity().thumbnailUrl.value_or(QString());
    // the picture is kept while its address stays, so a zoom survives a rename
    QWidget* picture = keep(QStringLiteral("picture:") + cover, this, [cover](QWidget* parent) {
        // An empty cover stays an empty address and is not run through StringUtil::oss.
        QWidget* w = SpaceAssetsDetailDesktopPage::panZoomImage(
            cover.isEmpty() ? QString() : StringUtil::oss(cover), parent);
        w->setObjectName(QStringLiteral("workPicture"));
        return w;
    });
    // The picture is the only item with a stretch factor, so it takes all height the two bars
    // leave.
    col->addWidget(picture, 1);
    col->addWidget(buildBottomBar(this));
}

QWidget* SpaceTemplateDetailPage::buildAppBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("detailAppBar"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, Qt::white);
    bar->setPalette(pal);
    bar->setFixedHeight(Wi(48));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Wi(4), 0, Wi(14), 0);
    row->setSpacing(0);
    // The back handler can run after the logic is gone, so it captures a guarded pointer; with
    // null it goes straight to leaving the page.
    QPointer<SpaceTemplateDetailLogic> logic(m_logic);

    auto* lead = new QWidget(bar);
    lead->setFixedWidth(Wi(38));
    auto* ll = new QHBoxLayout(lead);
    ll->setContentsMargins(0, 0, 0, 0);
    QAbstractButton* back = SpaceHeader::chevronBack(lead);
    back->setObjectName(QStringLiteral("back"));
    // a running preload is stopped first and the page stays; otherwise the page is left
    connect(back, &QAbstractButton::clicked, this, PageBack::guard([logic] {
                if (logic && logic->stopPreload())
                    return;
                PageBack::run();
            }));
    ll->addWidget(back);
    row->addWidget(lead);
    row->addStretch(1);

    QAbstractButton* title = SpaceHeader::bareButton(bar);
    title->setObjectName(QStringLiteral("title"));
    auto* tl = new QHBoxLayout(title);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(Wi(3));
    const QString text = m_logic ? m_logic->shownTitle() : QString();
    // Created empty because the text can be shortened only once the label's font, and so its
    // metrics, is known.
    auto* label = new UiLabel(QString(), UiTextStyles::navigationTitleTextStyle(), title);
    // A title is user text: as plain text, characters such as < and > are shown and not read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("titleText"));
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, Wi(200)));
    // The label covers part of the button; letting mouse events through makes a click on the text
    // count as a click on the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    tl->addWidget(label);
    tl->addWidget(
        SpaceHeader::iconLabel(QStringLiteral("assets/images/svg/card/icon_title_edit.svg"), 13, title));
    // The button keeps the full title, while the label inside shows it cut to Wi(200).
    title->setText(text);
    // Without a logic Qt makes no connection, so the title is shown empty and a click has no
    // effect.
    connect(title, &QAbstractButton::clicked, logic, &SpaceTemplateDetailLogic::askTitleName);
    row->addWidget(title);
    row->addStretch(1);

    QAbstractButton* copy = SpaceHeader::bareButton(bar);
    copy->setObjectName(QStringLiteral("复制"));
    copy->setText(QStringLiteral("复制"));
    auto* cl = new QHBoxLayout(copy);
    cl->setContentsMargins(0, 0, 0, 0);
    auto* copyText = new UiLabel(QStringLiteral("复制"), UiTextStyles::textTheme14MediumStyle(), copy);
    copyText->setAttribute(Qt::WA_TransparentForMouseEvents);
    cl->addWidget(copyText);
    // The row's right margin already supplies Wi(14) of the Wi(38) that goes with the text.
    // Unscaled, a text 28 wide gives 38 - 14 + 28 = 52, which reaches 66 from the bar's edge with
    // the margin.
    copy->setFixedWidth(Wi(38) - Wi(14) + copyText->sizeHint().width());
    connect(copy, &QAbstractButton::clicked, logic, &SpaceTemplateDetailLogic::copySpaceTemplate);
    row->addWidget(copy);
    return bar;
}

QWidget* SpaceTemplateDetailPage::buildBottomBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("detailBottomBar"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, Qt::white);
    bar->setPalette(pal);
    bar->setFixedHeight(Wi(72));
    auto* row = new QHBoxLayout(bar);
    // The vertical margins leave 72 - 12 - 12 = 48, the height of the buttons, so changing one of
    // these figures means changing the others.
    row->setContentsMargins(Wi(14), Wi(12), Wi(14), Wi(12));
    row->setSpacing(0);
    QPointer<SpaceTemplateDetailLogic> logic(m_logic);

    QAbstractButton* share = SpaceHeader::shareButton(48, UiTextStyles::textColor50505aAnd12Style(), bar);
    connect(share, &QAbstractButton::clicked, logic, &SpaceTemplateDetailLogic::toTemplateSharePage);
    row->addWidget(share);
    row->addSpacing(Wi(12));

    auto* save = new UiButton(QStringLiteral("保存图片"), UiButtonStyle::outlinedButtonD5d5daR8(),
                              UiTextStyles::textBlack15MediumStyle(), bar);
    save->setObjectName(QStringLiteral("保存图片"));
    save->setFixedHeight(Wi(48));
    connectDetached(save, &QAbstractButton::clicked, logic, &SpaceTemplateDetailLogic::saveImage,
                    QStringLiteral("saved work cover export"));
    // Save and edit both have stretch 1 and share the width left over by the share button and the
    // gaps.
    row->addWidget(save, 1);
    row->addSpacing(Wi(11));

    auto* edit = new UiButton(QStringLiteral("编辑草稿"), UiButtonStyle::themeButtonStyleR8(),
                              UiTextStyles::textWhite15MediumStyle(), bar);
    edit->setObjectName(QStringLiteral("编辑草稿"));
    edit->setFixedHeight(Wi(48));
    // startDownloadSources returns void and detaches its own task, so a plain connect is enough,
    // unlike saveImage above.
    connect(edit, &QAbstractButton::clicked, logic, &SpaceTemplateDetailLogic::startDownloadSources);
    row->addWidget(edit, 1);
    return bar;
}
