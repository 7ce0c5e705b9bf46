/*
 * Builds the two views of one catalogue template and the hooks that connect them to the window.
 * Each show() opens an overlay through DialogRoute; the view's constructor then registers a
 * controller, hands it to the base class with setLogic() and calls rebuild(). build() lays out the
 * card entity the view was given, adds what the controller's state holds of the full record, and
 * wires the buttons to the controller. Closing the detail and opening the editor come back as
 * callbacks that dismiss the overlay by its tag, so the tag given to the overlay and the one given
 * to the hooks must be the same.
 */
#include "page/tabbar/tabbar_home/detail/template_detail_dialogs.h"

#include "common/base/connect_detached.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "model/asset/tag_entity.h"
#include "page/login/desktop/desktop_login_dialog.h"
#include "page/tabbar/tabbar_home/detail/template_detail_dialog_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/app_dialogs.h"
#include "widget/dialog/common/report_dialogs.h"
#include "widget/dialog/common/saver_progress_dialog.h"
#include "widget/dialog/home/dialog_close_button.h"
#include "widget/dialog_route.h"
#include "widget/extend_wrap/custom_wrap.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

// Q_INIT_RESOURCE has to be used outside any namespace, hence a static function here and not one
// in the anonymous namespace below. Both constructors call it before the first build, so the icon
// resources are registered by the time a widget asks for them.
static void initTemplateDetailAssets() {
    Q_INIT_RESOURCE(detail_assets);
}

namespace {
constexpr const char* kFavoriteOn = "assets/images/svg/common/icon_favourites.svg";
constexpr const char* kFavoriteOff = "assets/images/svg/common/icon_un_favourites.svg";
constexpr const char* kColorText = "assets/images/svg/card/icon_color_text.svg";
constexpr const char* kStyleText = "assets/images/svg/card/icon_style_text.svg";
constexpr const char* kShareIcon = "assets/images/svg/common/icon_share.svg";
constexpr const char* kReportIcon = "assets/images/svg/common/report.svg";
const QColor kTagOrange(0xFF, 0x8A, 0x3D);

// One swatch or chip: its tag's colour, a grey border when white, the name in small white text.
class DetailTagChip : public QWidget {
public:
    // The size is fixed so the wrapping layout places chips of equal size. The tooltip carries the
    // whole name, because the painted text may be shortened; a colour swatch has an empty text and
    // so shows no tooltip.
    DetailTagChip(QColor color, QString text, QSize size, double fontSize, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
        , m_text(std::move(text))
        , m_fontSize(fontSize) {
        setFixedSize(size);
        setToolTip(m_text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts a one-pixel pen in the middle of the outermost pixels: a 28
        // wide chip draws from 0.5 to 27.5, so the border isn't cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A white chip would vanish on a white page, so it alone gets an outline; other colours
        // are drawn without a pen.
        p.setPen(m_color == QColor(Qt::white) ? QPen(QColor(0xD5, 0xD5, 0xDA), 1) : Qt::NoPen);
        p.setBrush(m_color);
        // The corner radius follows the height, a quarter of it: a 16 high swatch gets a radius of
        // 4.
        p.drawRoundedRect(r, height() / 4.0, height() / 4.0);
        if (m_text.isEmpty())
            return;
        QFont f = font();
        // setPixelSize() takes whole pixels, so the size is cut, not rounded (8.1 gives 8), and it
        // is held at 6 or more however small the scale.
        f.setPixelSize(std::max(6, int(m_fontSize)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QColor m_color;
    QString m_text;
    double m_fontSize;
};

// A row: the label badge, then the wrapping chips, over a faint ground.
class DetailTagRow : public QWidget {
public:
    DetailTagRow(QColor ground, QWidget* parent)
        : QWidget(parent)
        , m_ground(ground) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The alpha is changed on a copy. m_ground stays opaque for the next paint, and the badge,
        // filled with the same colour at full strength, stands out from the 8 percent ground.
        QColor c = m_ground;
        c.setAlphaF(0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rect()), W(4), W(4));
    }

private:
    QColor m_ground;
};

// Shared builder of both tag rows. The sizes here and in chip are design sizes, multiplied by
// scale before W() or Wi() converts them: at 0.9 a 36 by 18 chip goes in as 32.4 by 16.2. With
// named false the chips get an empty text and become plain swatches.
QWidget* detailTagRow(const std::vector<TagEntity>& tags, double scale, QColor ground, const char* icon,
                      bool named, QSizeF chip, QWidget* parent) {
    auto* row = new DetailTagRow(ground, parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(Wi(6 * scale), Wi(6 * scale), Wi(6 * scale), Wi(6 * scale));
    h->setSpacing(Wi(8 * scale));
    auto* badge = new UiBox(BoxDecoration{ground, CornerRadii::all(W(4 * scale)), {}, {}}, row);
    auto* bl = new QHBoxLayout(badge);
    bl->setContentsMargins(Wi(4 * scale), Wi(2 * scale), Wi(4 * scale), Wi(2 * scale));
    UiLoadImage::Args a;
    a.url = QString::fromLatin1(icon);
    a.loadType = LoadType::svg;
    a.fit = BoxFit::contain;
    a.width = W(28 * scale);
    a.height = W(14 * scale);
    a.placeholder.clear();
    bl->addWidget(new UiLoadImage(a, badge));
    // Aligned to the top, so the badge stays beside the first line when the chips wrap onto
    // several.
    h->addWidget(badge, 0, Qt::AlignTop);
    auto* chips = new QWidget(row);
    auto* wrap = new CustomWrap(std::nullopt, W(6 * scale), W(6 * scale), chips);
    wrap->setContentsMargins(0, 0, 0, 0);
    // Worked out once for the row, so the chips share one size whatever the length of their names.
    const QSize size(Wi(chip.width() * scale), Wi(chip.height() * scale));
    for (const TagEntity& t : tags)
        wrap->addWidget(new DetailTagChip(TemplateDetailTags::colorOf(t),
                                          named ? t.name.value_or(QString()) : QString(), size, W(9 * scale),
                                          chips));
    // The stretch gives the chips the width left by the badge, and that is the width they wrap in.
    h->addWidget(chips, 1);
    return row;
}

// Makes the cover from the entity's thumbnail, first expanded by oss() and then turned into a
// thumbnail address. A missing or empty address skips both steps and leaves the url of Args at its
// default.
UiLoadImage* detailCover(const TemplateEntity& entity, std::optional<double> width,
                         std::optional<double> height, BoxFit fit, QWidget* parent) {
    UiLoadImage::Args a;
    const QString url = entity.thumbnailUrl.value_or(QString());
    if (!url.isEmpty())
        a.url = StringUtil::thumbnail(StringUtil::oss(url));
    a.loadType = LoadType::network;
    a.fit = fit;
    a.width = width;
    a.height = height;
    a.radius = W(8);
    return new UiLoadImage(a, parent);
}

// The fallback title replaces a missing title; one that is present but empty is shown as it is.
QString detailTitleOf(const TemplateEntity& e) {
    return e.title.value_or(QStringLiteral("卡片名称"));
}

// Creates the controller and gives its ownership to the registry under the tag made from the key.
// The returned pointer is borrowed, which is why the views keep it in a QPointer and test it
// before building.
TemplateDetailDialogLogic* detailPutLogic(const TemplateEntity& entity, const QString& key,
                                          TemplateDetailActions deps) {
    const QString tag = TemplateDetailDialogLogic::tagFor(key);
    return &Get::put<TemplateDetailDialogLogic>(
        std::make_unique<TemplateDetailDialogLogic>(entity, std::move(deps)), tag);
}
} // namespace

// A tag without a value takes the same path as one with an empty value, so hexToColor() decides
// the fallback in both cases.
QColor TemplateDetailTags::colorOf(const TagEntity& tag) {
    return StringUtil::hexToColor(tag.value.value_or(QString()));
}

// Swatches without names: the colour itself is the information, so the chips are smaller than
// those of styleRow().
QWidget* TemplateDetailTags::colorRow(const std::vector<TagEntity>& tags, double scale, QWidget* parent) {
    auto* row = detailTagRow(tags, scale, ThemeConfig::primaryColor(), kColorText, false, {28, 16}, parent);
    row->setObjectName(QStringLiteral("colorRow"));
    return row;
}

// Named chips, 36 by 18 instead of 28 by 16, to leave room for the text.
QWidget* TemplateDetailTags::styleRow(const std::vector<TagEntity>& tags, double scale, QWidget* parent) {
    auto* row = detailTagRow(tags, scale, kTagOrange, kStyleText, true, {36, 18}, parent);
    row->setObjectName(QStringLiteral("styleRow"));
    return row;
}

// Sets just the three progress hooks; the loaders, path and font hooks stay empty for
// PreloadDeps::withDefaults() to fill. The same tag passes through showing, finding and closing,
// which is how the three reach one dialog.
PreloadDeps preloadWindowDeps() {
    PreloadDeps d;
    d.showProgress = [](QString tag, std::function<void()> onClosed) {
        SaverProgressDialog::show(tag, std::move(onClosed));
    };
    d.findProgress = &SaverProgressDialog::logicOf;
    d.closeProgress = [](QString tag) {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissTag(tag);
    };
    return d;
}

// The lambdas outlive this call, so they hold their own copy of the overlay tag. The login and
// admin checks and the loading hooks are left empty here.
TemplateDetailActions templateDetailWindowDeps(const QString& overlayTag) {
    TemplateDetailActions d;
    d.showLogin = [] { DesktopLoginDialog::show(); };
    d.showReport = [] { ReportTemplateDialog::show(); };
    d.closeDetail = [overlayTag] {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissTag(overlayTag);
    };
    // The detail is dismissed before the route is pushed, so the editor takes its place. Without
    // an overlay host or a router the step concerned is skipped.
    d.openEditor = [overlayTag](const QString& route, const QVariant& arguments) {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissTag(overlayTag);
        if (Router* router = Router::instance())
            router->toNamed(route, arguments);
    };
    d.preload = preloadWindowDeps();
    return d;
}

// ---- desktop dialog

TemplateDetailDesktopDialog::TemplateDetailDesktopDialog(TemplateEntity entity, TemplateDetailActions deps,
                                                         QWidget* parent)
    : DetailDesktopFrame(kTag, parent)
    , m_entity(std::move(entity)) {
    // The order counts: resources first, then the controller, then the admin flag, then rebuild().
    // build() returns at once without m_logic and reads m_admin to decide on the edit button.
    initTemplateDetailAssets();
    // Uses m_entity because the parameter was moved from in the initialiser list. The empty key
    // gives the tag "null", which fits a dialog that show() opens one at a time.
    m_logic = detailPutLogic(m_entity, {}, std::move(deps));
    // the role is read once, when the dialog opens
    m_admin = m_logic->isAdmin();
    setLogic(m_logic);
    rebuild();
}

// Returns null when there is no overlay host or when this dialog is already showing, so a second
// click doesn't stack another one.
TemplateDetailDesktopDialog* TemplateDetailDesktopDialog::show(const TemplateEntity& entity) {
    OverlayHost* host = OverlayHost::instance();
    if (!host || host->isShowing(kTag))
        return nullptr;
    QPointer<TemplateDetailDesktopDialog> made;
    OverlayOptions o = DialogRoute::defaults();
    o.tag = kTag;
    // The builder captures locals by reference, so it relies on open() running it before show()
    // returns.
    DialogRoute::open(
        [&] {
            made = new TemplateDetailDesktopDialog(entity, templateDetailWindowDeps(kTag));
            return made.data();
        },
        {}, o);
    return made;
}

QString TemplateDetailDesktopDialog::titleText() const {
    return detailTitleOf(m_entity);
}

// Works with or without the full record: until the state holds one, the tag rows are left out and
// the favourite button shows its off icon. m_logic turns null when the controller is destroyed,
// hence the test.
void TemplateDetailDesktopDialog::build() {
    if (!m_logic)
        return;
    const auto& detail = m_logic->state().detail;
    QWidget* column = nullptr;
    QVBoxLayout* v = buildFrame(m_entity.thumbnailUrl, &column);
    auto* title = new UiLabel(titleText(), UiTextStyles::textBlack20MediumStyle(), column);
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    m_title = title;
    v->addWidget(title);
    // Cleared first because this build may add no rows, and the accessors must not hand out rows
    // of an earlier build.
    m_colorRow = nullptr;
    m_styleRow = nullptr;
    // A list that is present but empty still gets its row, with the badge and no chips; a missing
    // list gets none.
    if (detail && detail->colors) {
        m_colorRow = TemplateDetailTags::colorRow(*detail->colors, 1.0, column);
        v->addWidget(m_colorRow);
    }
    if (detail && detail->styles) {
        m_styleRow = TemplateDetailTags::styleRow(*detail->styles, 1.0, column);
        v->addWidget(m_styleRow);
    }
    // Takes up the spare height, so the button bar sits at the bottom of the column however few
    // tags there are.
    v->addStretch(1);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(Wi(10));
    // Unknown counts as not a favourite, whether the record is missing or just lacks the field.
    const bool favorite = detail && detail->isFavorite.value_or(false);
    auto* fav = detailIconButton(favorite ? kFavoriteOn : kFavoriteOff, 24, 8, column);
    fav->setObjectName(QStringLiteral("favorite"));
    fav->setProperty("favorite", favorite);
    m_favorite = fav;
    QPointer<TemplateDetailDialogLogic> logic = m_logic;
    // favoriteTemplate() returns a coroutine task that a plain connect() would drop, so it goes
    // through connectDetached() with a name for the operation. The other buttons call ordinary
    // void methods.
    connectDetached(fav, &QAbstractButton::clicked, logic.data(),
                    &TemplateDetailDialogLogic::favoriteTemplate, QStringLiteral("favourite template"));
    bar->addWidget(fav);
    auto* use = actionButton(QStringLiteral("立即使用"), true, QStringLiteral("use"), column);
    connect(use, &QAbstractButton::clicked, logic, &TemplateDetailDialogLogic::toUseTemplatePage);
    m_use = use;
    bar->addWidget(use, 1);
    // Stays null for a user who isn't an admin, so editButton() tells whether the button exists.
    m_edit = nullptr;
    if (m_admin) {
        auto* edit = actionButton(QStringLiteral("编辑模板"), false, QStringLiteral("edit"), column);
        connect(edit, &QAbstractButton::clicked, logic, &TemplateDetailDialogLogic::toTemplateEditPage);
        m_edit = edit;
        bar->addWidget(edit, 1);
    }
    v->addLayout(bar);
    addCloseButton();
}

// ---- phone sheet

TemplateDetailDialog::TemplateDetailDialog(TemplateEntity entity, QString key, TemplateDetailActions deps,
                                           QWidget* parent)
    : Page(parent)
    , m_entity(std::move(entity))
    , m_key(std::move(key)) {
    // As in the desktop dialog, the resources and the controller must be in place before
    // rebuild(), because build() gives up without m_logic.
    initTemplateDetailAssets();
    // Reads the members, since the entity and key parameters have already been moved into them.
    m_logic = detailPutLogic(m_entity, m_key, std::move(deps));
    setLogic(m_logic);
    rebuild();
}

TemplateDetailDialog* TemplateDetailDialog::show(const TemplateEntity& entity) {
    OverlayHost* host = OverlayHost::instance();
    if (!host)
        return nullptr;
    // A new key per call lets several sheets exist side by side. It serves twice: a key K
    // registers the controller under K and the overlay under "TemplateDetailDialog:K", so closing
    // one sheet leaves the others open.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString overlayTag = QStringLiteral("TemplateDetailDialog:") + key;
    QPointer<TemplateDetailDialog> made;
    OverlayOptions o = DialogRoute::defaults();
    o.tag = overlayTag;
    o.alignment = Qt::AlignBottom | Qt::AlignHCenter;
    DialogRoute::open(
        [&] {
            made = new TemplateDetailDialog(entity, key, templateDetailWindowDeps(overlayTag));
            // The constructor has already called rebuild() by now, so build() takes its widths
            // from the host and not from this widget.
            made->setFixedWidth(host->width());
            return made.data();
        },
        {}, o);
    return made;
}

void TemplateDetailDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Just the top corners are rounded; the lower edge meets the bottom of the window.
    p.drawPath(BoxDecoration::roundedPath(QRectF(rect()), CornerRadii::top(W(16))));
}

void TemplateDetailDialog::build() {
    if (!m_logic)
        return;
    const auto& detail = m_logic->state().detail;
    // A widget accepts one layout at a time, so the previous one has to be gone before build()
    // runs again.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, Wi(8), 0, 0);
    v->setSpacing(0);
    auto* handle = new UiBox(BoxDecoration{QColor(0xD5, 0xD5, 0xDA), CornerRadii::all(W(2)), {}, {}}, this);
    handle->setObjectName(QStringLiteral("grabHandle"));
    handle->setFixedSize(Wi(36), Wi(4));
    v->addWidget(handle, 0, Qt::AlignHCenter);
    v->addSpacing(Wi(8));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QWidget* host = OverlayHost::instance();
    const int screen = host ? host->height() : Wi(800);
    // Keeps room for the handle, the button bar and a gap above the sheet, but grants the scroll
    // area at least Wi(120). If Wi() kept numbers unchanged, a height of 800 would allow 640;
    // handle, divider and bar add 93, leaving 67 free above.
    scroll->setMaximumHeight(std::max(Wi(120), screen - Wi(160)));
    m_scroll = scroll;
    auto* content = new QWidget(scroll);
    auto* c = new QVBoxLayout(content);
    c->setContentsMargins(Wi(16), 0, Wi(16), Wi(12));
    c->setSpacing(Wi(12));
    // the cover keeps its own aspect ratio over the full width
    const double w = m_entity.width.value_or(0), hgt = m_entity.height.value_or(0);
    // The subtracted 32 is the left and right margin of the content, 16 each; the two must change
    // together.
    const int coverWidth = (host ? host->width() : Wi(375)) - Wi(32);
    // The product is computed in double before it is cut to whole pixels: a 600 by 900 card at
    // width 343 gives 514. If either dimension is missing or zero the cover is square, which also
    // avoids dividing by zero.
    const int coverHeight = w > 0 && hgt > 0 ? int(coverWidth * hgt / w) : coverWidth;
    auto* cover = detailCover(m_entity, coverWidth, coverHeight, BoxFit::cover, content);
    cover->setObjectName(QStringLiteral("cover"));
    cover->setFixedSize(coverWidth, coverHeight);
    c->addWidget(cover);
    auto* title = new UiLabel(detailTitleOf(m_entity), UiTextStyles::textBlack16MediumStyle(), content);
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    c->addWidget(title);
    if (detail && detail->colors)
        c->addWidget(TemplateDetailTags::colorRow(*detail->colors, 0.9, content));
    if (detail && detail->styles)
        c->addWidget(TemplateDetailTags::styleRow(*detail->styles, 0.9, content));
    // The content is handed over after its layout is filled; the scroll area then owns it.
    scroll->setWidget(content);
    v->addWidget(scroll);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:#EEEEEE"));
    v->addWidget(divider);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setFixedHeight(Wi(72));
    auto* b = new QHBoxLayout(bar);
    b->setContentsMargins(Wi(12), 0, Wi(16), 0);
    b->setSpacing(Wi(4));
    QPointer<TemplateDetailDialogLogic> logic = m_logic;
    // Puts an icon button over its caption and appends the pair to the bar, so the order of the
    // calls below is the order on screen. It captures by reference and must not be kept beyond
    // build().
    auto labelled = [&](const char* icon, const QString& text, const QString& name) {
        auto* btn = detailIconButton(icon, 22, 8, bar);
        btn->setObjectName(name);
        btn->setToolTip(text);
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        col->addWidget(btn, 0, Qt::AlignHCenter);
        col->addWidget(new UiLabel(text, UiTextStyles::textBlack10Style(), bar), 0, Qt::AlignHCenter);
        b->addLayout(col);
        return btn;
    };
    m_share = labelled(kShareIcon, QStringLiteral("分享"), QStringLiteral("share"));
    const QString thumbnail = m_entity.thumbnailUrl.value_or(QString());
    // The address is captured by value, so the click doesn't depend on the entity.
    connect(m_share, &QAbstractButton::clicked, this, [thumbnail] { ShareDialog::show(thumbnail); });
    const bool favorite = detail && detail->isFavorite.value_or(false);
    m_favorite =
        labelled(favorite ? kFavoriteOn : kFavoriteOff, QStringLiteral("收藏"), QStringLiteral("favorite"));
    m_favorite->setProperty("favorite", favorite);
    connectDetached(m_favorite, &QAbstractButton::clicked, logic.data(),
                    &TemplateDetailDialogLogic::favoriteTemplate, QStringLiteral("favourite template"));
    m_report = labelled(kReportIcon, QStringLiteral("举报"), QStringLiteral("report"));
    connect(m_report, &QAbstractButton::clicked, logic, &TemplateDetailDialogLogic::reportContent);
    b->addSpacing(Wi(8));
    auto* use = new UiButton(QStringLiteral("立即使用"), UiButtonStyle::themeButtonStyleR8(),
                             UiTextStyles::textWhite15MediumStyle(), bar);
    use->setObjectName(QStringLiteral("use"));
    use->setFixedHeight(Wi(44));
    connect(use, &QAbstractButton::clicked, logic, &TemplateDetailDialogLogic::toUseTemplatePage);
    m_use = use;
    // The use button takes the width the three icon columns leave.
    b->addWidget(use, 1);
    v->addWidget(bar);
}
