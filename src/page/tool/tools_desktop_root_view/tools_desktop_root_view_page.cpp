/*
 * Shows one tool's panel and, over it, the result of a finished run. The page finds or registers
 * the controller shared by the pages of that tool, build() picks the panel from the tool value,
 * and clicks, hovering and typed text go to the controller or to the tool's coroutine. Changes
 * come back to onUpdated() as refresh keys: a hover or link change touches the existing widgets,
 * anything else rebuilds the page. What must outlast a rebuild therefore lives in the controller's
 * state or in a widget obtained through keep(). The result view belongs to no layout, so its
 * geometry is set by hand.
 */
#include "page/tool/tools_desktop_root_view/tools_desktop_root_view_page.h"

#include "common/base/task_guard.h"
#include "common/utils/string_util.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_desktop_view.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_logic.h"
#include "page/tool/tools_desktop_root_view/tools_desktop_root_view_logic.h"
#include "page/tool/video_extract/export_video_preview/export_video_preview_pages.h"
#include "page/tool/video_extract/extract_photos_preview/extract_photos_preview_pages.h"
#include "page/tool/view_parts/tool_view_parts.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_custom_dashed_painter.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares an external function and so cannot be used inside a namespace; that is
// why this helper stands at global scope, ahead of the anonymous namespace. The page's constructor
// calls it before build() asks for a picture.
static void initToolsDesktopRootViewAssets() {
    Q_INIT_RESOURCE(tools_desktop_root_view_assets);
}

namespace {

const QString kToolsLinkPlaceholder =
    QStringLiteral("请粘贴抖音、快手、小红书、头条等平台的素材分享链接到此文本框");
const QString kToolsSvg = QStringLiteral("assets/images/svg/tool/");
constexpr QRgb kToolsAccent = 0xFF1965E5;

BoxDecoration toolsOutlinedCard() {
    BoxDecoration d;
    d.color = Qt::white;
    d.radii = CornerRadii::all(W(12));
    d.border = BorderSide{QColor::fromRgba(UiColors::border), 1};
    return d;
}

// The dashed upload box with its "上传图片" face; a click anywhere runs the tool.
class ToolsUploadArea : public QWidget {
    Q_OBJECT
public:
    explicit ToolsUploadArea(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("uploadArea"));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("上传图片"));
        m_icon = ToolViewParts::icon(kToolsSvg + QStringLiteral("tool_encode.svg"), Wi(16), Qt::white,
                                     devicePixelRatioF());
    }
    // An unchanged value returns early, so applyHover() can pass the flag on after each build and
    // hover refresh without causing a needless repaint.
    void setDimmed(bool dimmed) {
        if (m_dimmed == dimmed)
            return;
        m_dimmed = dimmed;
        update();
    }
    bool dimmed() const { return m_dimmed; }

Q_SIGNALS:
    // The box only reports; the panel that creates it connects these signals to its own tool,
    // which lets the matting and the song panel share the class.
    void clicked();
    void hovered(bool inside);

protected:
    // Paints from back to front: the faint fill, the dashed line, the solid face, then icon and
    // label. The face keeps its 222 × 48 size and is centred in whatever width the row's layout
    // gives the box.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        QColor fill = QColor::fromRgba(kToolsAccent);
        fill.setAlphaF(0.03);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, W(12), W(12));
        QColor line = QColor::fromRgba(kToolsAccent);
        // uploadBorderOpacity() reports these same two values, so a change here has to be made
        // there as well.
        line.setAlphaF(m_dimmed ? 0.3 : 1.0);
        // the dashes run along the rounded outline, inside the box
        const double sw = W(1.5);
        QPainterPath outline;
        // A stroke lies half on each side of its path. Moving the path in by sw / 2 (0.75 for a
        // width of 1.5) keeps the outer half within the widget, which would otherwise clip it.
        outline.addRoundedRect(box.adjusted(sw / 2, sw / 2, -sw / 2, -sw / 2), W(12), W(12));
        QPen pen(line, sw);
        // The path is already cut into separate dashes, so the pen itself is solid and its caps
        // matter. A square cap would add 0.75 at both ends, turning a dash of 6 into 7.5 and a gap
        // of 4 into 2.5.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(UiCustomDashedPainter::dashPath(outline, {W(6), W(4)}));
        p.setPen(Qt::NoPen);
        // the face
        const QRectF face((width() - W(222)) / 2, (height() - W(48)) / 2, W(222), W(48));
        p.setBrush(ThemeConfig::primaryColor());
        p.drawRoundedRect(face, W(8), W(8));
        QFont f = font();
        f.setPixelSize(std::max(1, qRound(sp(15))));
        p.setFont(f);
        const QString label = QStringLiteral("上传图片");
        const double textW = QFontMetricsF(f).horizontalAdvance(label);
        const double iconW = W(16);
        // Icon, a gap of 6 and text are centred as one group. With a text width of 60 and an icon
        // of 16 the group is 82 wide, so it starts 41 left of the face's centre.
        const double x = face.center().x() - (iconW + 6 + textW) / 2;
        p.drawPixmap(QPointF(x, face.center().y() - iconW / 2), m_icon);
        p.setPen(Qt::white);
        // drawText() clips to its rectangle; the 2 extra pixels leave room for glyphs that reach
        // slightly past the measured width.
        p.drawText(QRectF(x + iconW + 6, face.top(), textW + 2, face.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, label);
    }
    // The release position decides: a press that is dragged out of the box and let go elsewhere
    // starts nothing, and neither does another mouse button.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            Q_EMIT clicked();
    }
    void enterEvent(QEnterEvent*) override { Q_EMIT hovered(true); }
    void leaveEvent(QEvent*) override { Q_EMIT hovered(false); }

private:
    QPixmap m_icon;
    bool m_dimmed = false;
};

// Reports the pointer entering and leaving it.
class ToolsHoverCard : public UiBox {
    Q_OBJECT
public:
    using UiBox::UiBox;

Q_SIGNALS:
    void hovered(bool inside);

protected:
    void enterEvent(QEnterEvent*) override { Q_EMIT hovered(true); }
    void leaveEvent(QEvent*) override { Q_EMIT hovered(false); }
};

// A w × h picture that lets the pointer through to the card under it.
UiLoadImage* toolsPicture(UiLoadImage::Args a, double w, double h, QWidget* parent) {
    // The picture gets the exact scaled size while the widget gets the rounded one, since widget
    // sizes are whole pixels.
    a.width = w;
    a.height = h;
    auto* img = new UiLoadImage(a, parent);
    img->setFixedSize(qRound(w), qRound(h));
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    return img;
}

UiLoadImage* toolsSvgPicture(const QString& asset, double w, double h, QWidget* parent) {
    UiLoadImage::Args a;
    a.url = asset;
    a.loadType = LoadType::svg;
    a.fit = BoxFit::contain;
    return toolsPicture(a, w, h, parent);
}

UiLoadImage* toolsNetworkPicture(const QString& url, double w, double h, double radius, QWidget* parent) {
    UiLoadImage::Args a;
    a.url = url;
    a.loadType = LoadType::network;
    a.fit = BoxFit::cover;
    a.radius = radius;
    return toolsPicture(a, w, h, parent);
}

} // namespace

// The flow actions matter only to the first page of a tool. When the tag is already registered,
// registerFor() keeps that controller and this page's m_deps.flow goes unused; the preview and
// compare actions stay with the page either way.
ToolsDesktopRootViewPage::ToolsDesktopRootViewPage(Tools tools, QWidget* parent,
                                                   ToolsDesktopRootViewActions deps)
    : Page(parent)
    , m_tools(tools)
    , m_tag(ToolsNames::name(tools))
    , m_deps(std::move(deps)) {
    initToolsDesktopRootViewAssets();
    setObjectName(QStringLiteral("ToolsDesktopRootViewPage"));
    if (!m_deps.videoPreview.makePlayer)
        m_deps.videoPreview.makePlayer = &makeQtPreviewPlayer;
    // one controller per tool for the run: a second page of the same tool finds the first's
    m_logic = &ToolsDesktopRootViewLogic::registerFor(m_tag, m_deps.flow);
    setLogic(m_logic);
    // The controller lives in the app scope and can outlive the page. Giving the page as the
    // connection's context makes Qt drop the connection when the page is destroyed.
    connect(m_logic, &ToolsDesktopRootViewLogic::linkFocusDropped, this, [this] {
        if (m_link)
            m_link->clearFocus();
    });
}

// Runs again for each rebuild(), so it must derive everything from the tool value and the
// controller's state and not rely on what an earlier build left behind.
void ToolsDesktopRootViewPage::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("toolPanel"));
    root->addWidget(m_panel);
    auto* col = new QVBoxLayout(m_panel);
    col->setContentsMargins(Wi(74), 0, Wi(74), 0);
    col->setSpacing(0);
    // Each tool fills only some of these, so they are cleared before the switch and the accessors
    // return null for parts the panel lacks. m_compare and m_link are not cleared here, because
    // their panels assign them from keep().
    m_upload = nullptr;
    m_songCard = nullptr;
    m_songExample = nullptr;
    m_paste = nullptr;
    m_extract = nullptr;
    switch (m_tools) {
    case Tools::matting:
        buildMattingPanel(m_panel, col);
        break;
    case Tools::text_extraction:
        buildSongPanel(m_panel, col);
        break;
    case Tools::video_extraction:
        buildLinkPanel(m_panel, col);
        break;
    default:
        break; // no panel of its own
    }
    col->addStretch(1);
    // A fresh upload box starts undimmed and a fresh song example visible, so the stored hover
    // flags have to be applied after the panel exists and before it is next painted.
    applyHover();
    // Made after the panel and parented to the page itself, not to the panel, so that it can cover
    // the whole page.
    m_result = buildResultView();
    placeResult();
}

// The block takes 142 design units in height: 70 for the logo and 72 for the subtitle area, whose
// text starts 8 below its top. All three panels use it, which keeps their cards at the same height
// on the page.
QWidget* ToolsDesktopRootViewPage::buildTitleBlock(QWidget* parent, const QString& logo,
                                                   const QString& subtitle) {
    auto* block = new QWidget(parent);
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(toolsSvgPicture(kToolsSvg + logo, W(198), W(70), block), 0, Qt::AlignLeft);
    auto* sub = new QWidget(block);
    sub->setFixedHeight(Wi(72));
    auto* subCol = new QVBoxLayout(sub);
    subCol->setContentsMargins(0, Wi(8), 0, 0);
    auto* text = new UiLabel(subtitle, UiTextStyles::text66666aAnd15Style(), sub);
    text->setObjectName(QStringLiteral("subtitle"));
    subCol->addWidget(text, 0, Qt::AlignTop | Qt::AlignLeft);
    col->addWidget(sub);
    return block;
}

void ToolsDesktopRootViewPage::buildMattingPanel(QWidget* panel, QBoxLayout* column) {
    column->addSpacing(Wi(54));
    column->addWidget(buildTitleBlock(panel, QStringLiteral("desktop_matting_logo.svg"),
                                      QStringLiteral("一键上传图片，智能消除背景")));
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(18));
    auto* card = new UiBox(toolsOutlinedCard(), panel);
    card->setFixedSize(Wi(318), Wi(318));
    // The compare widget comes from keep(), so a rebuild can put it into the new card instead of
    // starting it over. It is in no layout, hence the explicit geometry that fills the card.
    m_compare = keep(QStringLiteral("compare"), card,
                     [this](QWidget* p) { return new MattingImagePreviewWidget(p, m_deps.compare); });
    m_compare->setGeometry(0, 0, Wi(318), Wi(318));
    row->addWidget(card);
    auto* upload = new ToolsUploadArea(panel);
    upload->setFixedHeight(Wi(318));
    // The coroutine receives the controller as a QPointer and not the page, so a run does not
    // depend on this page staying alive and can notice that the controller is gone.
    connect(upload, &ToolsUploadArea::clicked, this, [this] {
        startDetached(MattingImageUtils::onMattingImageTap(m_logic), QStringLiteral("matting"));
    });
    // The flag is the inverse of the signal: pointer inside gives a full line, pointer gone gives
    // 0.3. As the flag starts out false, the line is also full until the pointer has left the box
    // once.
    connect(upload, &ToolsUploadArea::hovered, this, [this](bool inside) {
        if (m_logic)
            m_logic->setMattingUploadDimmed(!inside);
    });
    m_upload = upload;
    row->addWidget(upload, 1);
    column->addLayout(row);
    column->addSpacing(Wi(220));
}

void ToolsDesktopRootViewPage::buildSongPanel(QWidget* panel, QBoxLayout* column) {
    column->addSpacing(Wi(54));
    column->addWidget(buildTitleBlock(panel, QStringLiteral("song_logo.svg"),
                                      QStringLiteral("自动识别图片中的歌单信息，并优化排序歌单")));
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(18));
    BoxDecoration look = toolsOutlinedCard();
    // Removes the fill and leaves only the border and the rounded corners; the picture placed at
    // the card's origin supplies the background.
    look.color.reset();
    auto* card = new ToolsHoverCard(look, panel);
    card->setObjectName(QStringLiteral("songSampleCard"));
    card->setFixedSize(Wi(318), Wi(318));
    toolsNetworkPicture(StringUtil::ossApp(QStringLiteral("/images/helper_center/text_extract_thumb.png")),
                        W(318), W(318), W(12), card)
        ->move(0, 0);
    auto* tag =
        new UiBox(BoxDecoration{QColor(255, 255, 255, alphaOf(0.9)), CornerRadii::all(W(8)), {}, {}}, card);
    tag->setFixedSize(Wi(88), Wi(30));
    // Centred along the lower edge with a gap of 4: at scale 1 the tag sits at x = (318 - 88) / 2
    // = 115 and y = 318 - 4 - 30 = 284.
    tag->move((Wi(318) - Wi(88)) / 2, Wi(318) - Wi(4) - Wi(30));
    auto* tagRow = new QHBoxLayout(tag);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->addWidget(new UiLabel(QStringLiteral("识别结果"), UiTextStyles::textBlack13Style(), tag), 0,
                      Qt::AlignCenter);
    // Created after the picture and the tag, and later siblings lie on top, so the demonstration
    // covers both while it is visible. It starts hidden through the state's flag and appears while
    // the pointer is over the card.
    m_songExample =
        toolsSvgPicture(kToolsSvg + QStringLiteral("song_mouse_example.svg"), W(318), W(318), card);
    m_songExample->setObjectName(QStringLiteral("songMouseExample"));
    m_songExample->move(0, 0);
    connect(card, &ToolsHoverCard::hovered, this, [this](bool inside) {
        if (m_logic)
            m_logic->setSongExampleHidden(!inside);
    });
    m_songCard = card;
    row->addWidget(card);
    auto* upload = new ToolsUploadArea(panel);
    upload->setFixedHeight(Wi(318));
    connect(upload, &ToolsUploadArea::clicked, this, [this] {
        startDetached(SongListExtractUtils::onSongListExtractTap(m_logic), QStringLiteral("songList"));
    });
    connect(upload, &ToolsUploadArea::hovered, this, [this](bool inside) {
        if (m_logic)
            m_logic->setSongUploadDimmed(!inside);
    });
    m_upload = upload;
    row->addWidget(upload, 1);
    column->addLayout(row);
}

void ToolsDesktopRootViewPage::buildLinkPanel(QWidget* panel, QBoxLayout* column) {
    column->addSpacing(Wi(54));
    column->addWidget(buildTitleBlock(panel, QStringLiteral("asset_extract_logo.svg"),
                                      QStringLiteral("轻松一点，即可从各大平台提取高清图片和视频")));
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(18));

    auto* left = new UiBox(toolsOutlinedCard(), panel);
    left->setObjectName(QStringLiteral("platformCard"));
    left->setFixedSize(Wi(318), Wi(318));
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(0, Wi(18), 0, 0);
    leftCol->setSpacing(0);
    leftCol->addWidget(new UiLabel(QStringLiteral("支持平台"), UiTextStyles::textBlack16MediumStyle(), left),
                       0, Qt::AlignHCenter);
    leftCol->addSpacing(Wi(18));
    auto* grid = new QGridLayout;
    grid->setContentsMargins(Wi(32), 0, Wi(32), 0);
    grid->setHorizontalSpacing(Wi(64));
    grid->setVerticalSpacing(Wi(14));
    // three columns between the margins; a cell is 0.6 as wide as it is high
    const double cellW = (W(318) - 2 * W(32) - 2 * W(64)) / 3;
    // At scale 1 the columns share 318 - 64 - 128 = 126, so a cell is 42 wide, the same as its
    // icon, and 42 / 0.6 = 70 high.
    const double cellH = cellW / 0.6;
    int i = 0;
    for (const auto& platform : m_logic->state.platforms) {
        auto* cell = new QWidget(left);
        cell->setObjectName(QString(QStringLiteral("platform:") + platform.name));
        cell->setFixedSize(qRound(cellW), qRound(cellH));
        auto* cellCol = new QVBoxLayout(cell);
        cellCol->setContentsMargins(0, 0, 0, 0);
        cellCol->setSpacing(Wi(6));
        cellCol->addWidget(
            toolsNetworkPicture(StringUtil::ossApp(QStringLiteral("/images/platforms/") + platform.icon),
                                W(42), W(42), 0, cell),
            0, Qt::AlignHCenter);
        auto* name = new UiLabel(QString(), UiTextStyles::textBlack11Style(), cell);
        name->setAlignment(Qt::AlignHCenter);
        // The label is created empty because the shortening needs its own font metrics, which
        // exist only once the style is set. The tooltip carries the full name for a text that was
        // cut.
        name->setText(name->fontMetrics().elidedText(platform.name, Qt::ElideRight, qRound(cellW)));
        name->setToolTip(platform.name);
        cellCol->addWidget(name);
        cellCol->addStretch(1);
        // Fills row by row: index 7, the last of the eight default platforms, lands in row 7 / 3 =
        // 2, column 7 % 3 = 1.
        grid->addWidget(cell, i / 3, i % 3);
        ++i;
    }
    leftCol->addLayout(grid);
    leftCol->addStretch(1);
    row->addWidget(left);

    auto* right = new UiBox(toolsOutlinedCard(), panel);
    right->setObjectName(QStringLiteral("linkCard"));
    right->setFixedHeight(Wi(318));
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(0, 0, 0, Wi(20));
    rightCol->setSpacing(0);
    auto* fieldBox = new QVBoxLayout;
    fieldBox->setContentsMargins(Wi(14), Wi(18), Wi(14), Wi(18));
    // The factory seeds a new field with the controller's text, so a link typed before a switch to
    // another menu entry is there again. Everything set up once per field, such as the event
    // filter, belongs inside it.
    m_link = keep(QStringLiteral("link"), right, [this](QWidget* p) {
        auto* field = ToolViewParts::linkField(
            kToolsLinkPlaceholder, m_logic ? m_logic->state.linkController : QString(),
            [this](const QString& allowed) {
                if (m_logic)
                    m_logic->onLinkChanged(allowed);
            },
            p);
        field->installEventFilter(this);
        return field;
    });
    // Stands outside the factory so that the style is set on each build, including one where
    // keep() hands back an existing field.
    UiLabel::apply(m_link, UiTextStyles::textBlack14Style());
    fieldBox->addWidget(m_link);
    rightCol->addLayout(fieldBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, Wi(20), 0);
    buttons->setSpacing(Wi(13));
    buttons->addStretch(1);
    const QSize buttonSize(Wi(152), Wi(48));
    auto* paste = ToolViewParts::iconTextButton(
        QStringLiteral("粘贴链接"), kToolsSvg + QStringLiteral("tool_paste.svg"),
        UiButtonStyle::outlinedButtonD5d5daR8(), UiTextStyles::textBlack15MediumStyle(),
        QColor(0x33, 0x33, 0x33), buttonSize, Wi(16), right);
    paste->setObjectName(QStringLiteral("pasteButton"));
    // Pasting takes the controller by reference and runs at once, so it needs the null test;
    // extraction takes the QPointer itself and runs as a detached task.
    connect(paste, &QAbstractButton::clicked, this, [this] {
        if (m_logic)
            AssetsExtractUtils::assetsExtractWidgetOnPaste(*m_logic);
    });
    auto* extract = ToolViewParts::iconTextButton(
        QStringLiteral("提取"), kToolsSvg + QStringLiteral("tool_encode.svg"),
        UiButtonStyle::themeButtonStyleR8(), UiTextStyles::textWhite15MediumStyle(), Qt::white, buttonSize,
        Wi(16), right);
    extract->setObjectName(QStringLiteral("extractButton"));
    connect(extract, &QAbstractButton::clicked, this, [this] {
        startDetached(AssetsExtractUtils::assetsExtractWidgetOnExtract(m_logic), QStringLiteral("extract"));
    });
    m_paste = paste;
    m_extract = extract;
    buttons->addWidget(paste);
    buttons->addWidget(extract);
    rightCol->addLayout(buttons);
    row->addWidget(right, 1);
    column->addLayout(row);
    column->addSpacing(Wi(96));
}

// Returns the view for the controller's current result, or null when none is to be shown. Two
// things have to agree: the serial in the state, which decides when old preview controllers go,
// and the serial in the key, which decides when keep() makes a new widget.
QWidget* ToolsDesktopRootViewPage::buildResultView() {
    if (!m_logic || !m_logic->state.showResult)
        return nullptr;
    ToolsDesktopRootViewState& s = m_logic->state;
    const bool video = m_tools == Tools::video_extraction && s.isVideo;
    // Matting and asset extraction both use the photo preview's controller type; the tag keeps
    // their instances apart within one scope.
    const QString photoTag =
        m_tools == Tools::matting ? QStringLiteral("matting") : QStringLiteral("video_extraction");
    if (m_tools != Tools::matting && m_tools != Tools::text_extraction && m_tools != Tools::video_extraction)
        return nullptr;
    // The mark sits in the shared controller state, not in the page. A rebuild, or a second page
    // of the same tool, finds both numbers equal and leaves the controllers in use alone.
    if (s.resultViewSerial != s.resultSerial) {
        // a new result: the views of an earlier one keep controllers that would show it again
        Get::Scope* in = scope();
        if (m_tools == Tools::text_extraction) {
            if (auto* old = Get::findIn<TextExtractEditorLogic>(in, TextExtractEditorLogic::kTagExtract))
                Get::removeInstance(old);
        } else {
            if (auto* old = Get::findIn<ExtractPhotosPreviewLogic>(in, photoTag))
                Get::removeInstance(old);
            // One extraction may yield a video and the next one photos, so both kinds are removed
            // whichever the new result is.
            if (m_tools == Tools::video_extraction)
                if (auto* old = Get::findIn<ExportVideoPreviewLogic>(in))
                    Get::removeInstance(old);
        }
        // Has to happen once the old controllers are removed and before the view is made;
        // otherwise the next rebuild would take the same result for a new one and remove the
        // controller its view is using.
        s.resultViewSerial = s.resultSerial;
    }
    // For example, result 3 as a video gives "result:3:1". A rebuild asks for the same key and
    // gets the same view; the next run asks for "result:4:…" and gets a new one.
    const QString key = QStringLiteral("result:%1:%2").arg(s.resultSerial).arg(video ? 1 : 0);
    auto hide = [](const QString& tool) { ToolsDesktopRootViewLogic::hideResult(tool); };
    QWidget* view = keep(key, this, [&](QWidget* parent) -> QWidget* {
        switch (m_tools) {
        case Tools::text_extraction:
            return new TextExtractEditorDesktopView(s.recognisedText, QStringLiteral("0"), parent,
                                                    TextExtractEditorDesktopView::Deps{hide});
        case Tools::video_extraction:
            if (video)
                return new ExportVideoPreviewDesktopPage(
                    s.result, parent, ExportVideoPreviewDesktopPage::Deps{hide, m_deps.videoPreview});
            // An extraction that gave photos ends up in the same view as matting; only photoTag
            // tells the two apart.
            [[fallthrough]];
        default:
            return new ExtractPhotosPreviewDesktopPage(
                s.result, photoTag, parent, ExtractPhotosPreviewDesktopPage::Deps{hide, m_deps.photoPreview});
        }
    });
    view->setObjectName(view->objectName().isEmpty() ? QStringLiteral("resultView") : view->objectName());
    return view;
}

// Called after each build and on each resize, as no layout positions the view. Raising it keeps it
// above a panel that was created anew.
void ToolsDesktopRootViewPage::placeResult() {
    if (!m_result)
        return;
    m_result->setGeometry(rect());
    m_result->raise();
    m_result->show();
}

void ToolsDesktopRootViewPage::resizeEvent(QResizeEvent* e) {
    Page::resizeEvent(e);
    placeResult();
}

void ToolsDesktopRootViewPage::onUpdated(const QStringList& ids) {
    // The comparison is with the whole list: only a lone key takes the short way. An empty list,
    // or hover and link together, falls through to the rebuild.
    if (ids == QStringList{ToolsDesktopRootViewLogic::kHover}) {
        applyHover();
        return;
    }
    if (ids == QStringList{ToolsDesktopRootViewLogic::kLink}) {
        applyLink();
        return;
    }
    rebuild();
}

void ToolsDesktopRootViewPage::applyHover() {
    if (!m_logic)
        return;
    const ToolsDesktopRootViewState& s = m_logic->state;
    if (auto* area = qobject_cast<ToolsUploadArea*>(m_upload.data()))
        area->setDimmed(m_tools == Tools::matting ? s.mattingUploadDimmed : s.songUploadDimmed);
    if (m_songExample)
        m_songExample->setVisible(!s.songExampleHidden);
}

void ToolsDesktopRootViewPage::applyLink() {
    // Typed text is already in the state when the refresh arrives. Without the equality test
    // setPlainText() would reset the cursor and the undo history on each keystroke; with it, only
    // text set by the controller, such as a pasted link, is written.
    if (!m_link || !m_logic || m_link->toPlainText() == m_logic->state.linkController)
        return;
    m_link->setPlainText(m_logic->state.linkController);
    m_link->moveCursor(QTextCursor::End);
}

// Mirrors the field's focus into the state and passes the event on through the base class, so the
// field still handles it.
bool ToolsDesktopRootViewPage::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_link.data() && m_logic &&
        (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        m_logic->setLinkFocused(e->type() == QEvent::FocusIn);
    return Page::eventFilter(watched, e);
}

ToolsDesktopRootViewLogic* ToolsDesktopRootViewPage::toolLogic() const {
    return m_logic;
}

QPlainTextEdit* ToolsDesktopRootViewPage::linkField() const {
    return m_link;
}

QAbstractButton* ToolsDesktopRootViewPage::pasteButton() const {
    return m_paste;
}

QAbstractButton* ToolsDesktopRootViewPage::extractButton() const {
    return m_extract;
}

// A panel without an upload box reports 1.0.
double ToolsDesktopRootViewPage::uploadBorderOpacity() const {
    auto* area = qobject_cast<ToolsUploadArea*>(m_upload.data());
    return area && area->dimmed() ? 0.3 : 1.0;
}

#include "tools_desktop_root_view_page.moc"
