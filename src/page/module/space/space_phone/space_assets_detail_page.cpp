/*
 * Shows one asset from top to bottom: an app bar, a preview chosen by the asset's kind, a strip of
 * facts and a bar of actions. The page keeps no asset data of its own: build() reads the
 * controller's state, and taps on the title, share and move controls call the controller. Without
 * a controller or its arguments only the app bar is laid out above an empty page, which is why the
 * preview and the bottom bar use the controller without checking it.
 */
#include "page/module/space/space_phone/space_assets_detail_page.h"

#include "common/utils/string_util.h"
#include "page/module/space/space_detail/space_assets_detail_desktop_page.h"
#include "page/module/space/space_detail/space_assets_detail_logic.h"
#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_home/space_phone_parts.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"
#include "widget/page_back.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_spinner.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <limits>

SpaceAssetsDetailPage::SpaceAssetsDetailPage(QWidget* parent)
    : Page(parent) {
    // Qt does not register resources compiled into a static library by itself; this call does it
    // before the icons are loaded.
    Q_INIT_RESOURCE(space_assets);
    setObjectName(QStringLiteral("spaceAssetsDetailPage"));
    // A plain widget paints its Window colour only with auto fill on, so the white palette below
    // depends on this.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // May be null; the page then has no controller bound and build() stops after the app bar.
    m_logic = logicAs<SpaceAssetsDetailLogic>();
    if (m_logic)
        setLogic(m_logic);
}

// Finds a button by object name at any depth. Visibility is tested relative to this page, so a
// hidden button of the same name is passed over, while the lookup still works when the page itself
// is not on screen yet.
QAbstractButton* SpaceAssetsDetailPage::control(const QString& name) const {
    for (QAbstractButton* b : findChildren<QAbstractButton*>(name))
        if (b->isVisibleTo(this))
            return b;
    return nullptr;
}

void SpaceAssetsDetailPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildAppBar());
    if (!m_logic || !m_logic->hasArguments()) {
        col->addStretch(1); // no argument: an empty page
        return;
    }
    // The only stretching row here, so the preview takes all the height the bars and the facts
    // leave over.
    col->addWidget(buildPreview(), 1);
    const SpaceAssetsDetailState& s = m_logic->state;
    // Fonts get no facts strip; for the other kinds the second argument of factsBox() tells it
    // whether the asset is a video.
    if (s.spaceEnum != SpaceEnum::space_asset_font) {
        auto* strip = new QWidget(this);
        auto* sl = new QVBoxLayout(strip);
        sl->setContentsMargins(Wi(14), Wi(10), Wi(14), Wi(10));
        sl->addWidget(SpaceAssetsDetailDesktopPage::factsBox(
            s.assetEntity, s.spaceEnum == SpaceEnum::space_asset_video, strip));
        col->addWidget(strip);
    }
    col->addWidget(buildBottomBar());
}

QWidget* SpaceAssetsDetailPage::buildAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("detailAppBar"));
    bar->setFixedHeight(Wi(48));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Wi(8), 0, Wi(8), 0);
    row->setSpacing(0);
    QAbstractButton* back = SpaceHeader::chevronBack(bar);
    back->setObjectName(QStringLiteral("back"));
    // the shared page-back step: a showing loading overlay goes first, then the page
    connect(back, &QAbstractButton::clicked, this, [] { PageBack::debounced(); });
    row->addWidget(back);
    row->addStretch(1);
    // The title needs the asset, so without arguments the bar holds just the back arrow.
    if (m_logic && m_logic->hasArguments()) {
        QAbstractButton* title = SpaceHeader::bareButton(bar);
        title->setObjectName(QStringLiteral("title"));
        auto* tl = new QHBoxLayout(title);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(Wi(4));
        const QString text = SpaceAssetsDetailLogic::titleText(m_logic->state.assetEntity);
        auto* label = new UiLabel(QString(), UiTextStyles::navigationTitleTextStyle(), title);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("titleText"));
        // Shortened with the label's own font metrics, so the label must already have its style; a
        // title wider than 220 scaled units ends in an ellipsis.
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, Wi(220)));
        // The press has to reach the title button under the label.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        tl->addWidget(label);
        tl->addWidget(
            SpaceHeader::iconLabel(QStringLiteral("assets/images/svg/card/icon_title_edit.svg"), 16, title));
        // The button keeps the whole title while the label shows the shortened one, so text() on
        // the button is never elided.
        title->setText(text);
        QPointer<SpaceAssetsDetailLogic> logic(m_logic);
        // The controller is the receiver, so Qt drops the connection when it is destroyed.
        connect(title, &QAbstractButton::clicked, logic, &SpaceAssetsDetailLogic::askTitle);
        row->addWidget(title);
    }
    row->addStretch(1);
    // Offsets the back arrow on the left. Without it the two equal stretches would centre the
    // title in the room right of the arrow, not in the bar.
    row->addSpacing(Wi(30));
    return bar;
}

// Picks the preview by kind. It needs a controller with arguments, which build() has checked
// before calling.
QWidget* SpaceAssetsDetailPage::buildPreview() {
    const SpaceAssetsDetailState& s = m_logic->state;
    const AssetsEntity& a = s.assetEntity;
    // With nothing to preview an empty widget of the same name still fills the middle, so the
    // bottom bar stays at the bottom.
    if (!SpaceAssetsDetailLogic::hasPreview(a, s.spaceEnum)) {
        auto* empty = new QWidget(this);
        empty->setObjectName(QStringLiteral("previewArea"));
        return empty;
    }
    constexpr double fill = std::numeric_limits<double>::infinity();
    switch (s.spaceEnum) {
    case SpaceEnum::space_asset_image: {
        UiLoadImage::Args args;
        args.url = StringUtil::oss(a.fileUrl.value_or(QString()));
        args.loadType = LoadType::network;
        args.fit = BoxFit::fitWidth;
        args.width = fill;
        args.height = fill;
        auto* image = new UiLoadImage(args, this);
        image->setObjectName(QStringLiteral("previewArea"));
        return image;
    }
    case SpaceEnum::space_asset_video: {
        // Both conditions must hold, the ready mark and an existing player widget; otherwise the
        // spinner below is shown.
        if (QWidget* player =
                s.videoReady ? SpaceAssetsDetailDesktopPage::videoWidget(s.videoController.get()) : nullptr) {
            // The player widget is not created here but taken from the video controller and moved
            // under the page, which becomes its parent.
            QWidget* video = keep(QStringLiteral("video"), this, [player](QWidget* page) {
                player->setParent(page);
                return player;
            });
            // Changing a widget's parent hides it in Qt, even if it was visible before, so it has
            // to be shown again.
            video->show();
            return video;
        }
        auto* wait = new QWidget(this);
        wait->setObjectName(QStringLiteral("previewArea"));
        auto* wl = new QVBoxLayout(wait);
        auto* ring = new UiSpinner(ThemeConfig::primaryColor(), W(3), wait);
        ring->setFixedSize(Wi(32), Wi(32));
        wl->addWidget(ring, 0, Qt::AlignCenter);
        return wait;
    }
    case SpaceEnum::space_asset_font: {
        auto* area = new QWidget(this);
        area->setObjectName(QStringLiteral("previewArea"));
        auto* al = new QVBoxLayout(area);
        UiLoadImage::Args args;
        args.url = StringUtil::oss(a.coverUrl.value_or(QString()));
        args.loadType = LoadType::network;
        args.fit = BoxFit::fitWidth;
        // Two thirds of the screen: a logical width of 390 gives a cover 260 wide. No height is
        // set.
        args.width = ScreenUtil::instance().logicalSize().width() / 1.5;
        al->addWidget(new UiLoadImage(args, area), 0, Qt::AlignCenter);
        return area;
    }
    default:
        return new QWidget(this);
    }
}

// Builds the share button at its own width and the move button over the rest. Like the preview, it
// relies on build() having checked the controller.
QWidget* SpaceAssetsDetailPage::buildBottomBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("detailBottomBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Wi(14), Wi(8), Wi(14), Wi(12));
    row->setSpacing(Wi(14));
    QPointer<SpaceAssetsDetailLogic> logic(m_logic);

    QAbstractButton* share = SpaceHeader::shareButton(44, UiTextStyles::textBlack12Style(), bar);
    connect(share, &QAbstractButton::clicked, logic, &SpaceAssetsDetailLogic::toAssetsSharePage);
    row->addWidget(share);

    auto* move = new UiButton(QString(), UiButtonStyle::themeButtonStyle(), std::nullopt, bar);
    // The object name is what control() searches by, as the button's own text stays empty and a
    // child label shows the words.
    move->setObjectName(QStringLiteral("移动到"));
    move->setText(QString());
    move->setFixedHeight(Wi(44));
    move->setCursor(Qt::PointingHandCursor);
    auto* ml = new QHBoxLayout(move);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(Wi(6));
    // This stretch and the one after the label keep the words in the middle of the button.
    ml->addStretch(1);
    auto* moveText = new UiLabel(QStringLiteral("移动到"), UiTextStyles::textWhite15MediumStyle(), move);
    moveText->setAttribute(Qt::WA_TransparentForMouseEvents);
    ml->addWidget(moveText);
    ml->addStretch(1);
    connect(move, &QAbstractButton::clicked, logic, &SpaceAssetsDetailLogic::fileMoveTo);
    row->addWidget(move, 1);
    return bar;
}

SpaceAssetsDetailLogic* SpaceAssetsDetailPage::detailLogic() const {
    return m_logic;
}
