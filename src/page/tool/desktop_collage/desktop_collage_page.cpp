/*
 * Builds the desktop collage page's widgets and keeps them in step with the logic's state. build()
 * makes the fixed parts: top bar, canvas area, right bar, drawer and left bar. After that
 * onUpdated runs applyState, which compares the state with what was last applied and rebuilds the
 * drawer content or the right panel only when the tab, the panel kind or the selected cell has
 * changed. Input goes the other way, from the widgets into the logic. The body has no layout:
 * layoutBody places its children by hand, because the drawer slides over the canvas and beneath
 * the left bar.
 */
#include "page/tool/desktop_collage/desktop_collage_page.h"

#include "common/base/connect_detached.h"
#include "common/utils/color_util.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/tool/collage/render/collage_renderer.h"
#include "page/tool/collage/view/collage_canvas.h"
#include "page/tool/desktop_collage/desktop_collage_crop_widget.h"
#include "page/tool/desktop_collage/desktop_collage_logic.h"
#include "page/tool/desktop_collage/desktop_collage_setting_widget.h"
#include "page/tool/desktop_collage/desktop_collage_template_list.h"
#include "page/tool/view_parts/tool_view_parts.h"
#include "res/screen_util.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_lines.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

// Has to stay outside the anonymous namespace below: Q_INIT_RESOURCE declares a generated function
// of global scope, and inside a namespace it would name a different one that does not exist. The
// call matters when the resources are linked from a static library, where the linker may drop
// their own registration.
static void initDesktopCollageAssets() {
    Q_INIT_RESOURCE(desktop_collage_assets);
}

namespace {

const QColor kDesktopCollageLine(0xE1, 0xE1, 0xE6);
// Fills the current tab and also the frame around the picture in the preview box.
const QColor kDesktopCollageTabOn(0xF2, 0xF4, 0xF8);
const QColor kDesktopCollageAreaFill(0xE8, 0xEA, 0xEE);

// A white widget with a thin line on one edge.
class DesktopCollageWhiteBox : public QWidget {
public:
    // The line is painted over the outermost pixel of the box itself. A layout inside must
    // therefore leave one pixel free on that edge, which the builders below do with a 1 in their
    // contents margins.
    enum class Edge { none, right, bottom, left };
    DesktopCollageWhiteBox(Edge edge, QWidget* parent)
        : QWidget(parent)
        , m_edge(edge) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        switch (m_edge) {
        case Edge::right:
            p.fillRect(QRect(width() - 1, 0, 1, height()), kDesktopCollageLine);
            break;
        case Edge::bottom:
            p.fillRect(QRect(0, height() - 1, width(), 1), kDesktopCollageLine);
            break;
        case Edge::left:
            p.fillRect(QRect(0, 0, 1, height()), kDesktopCollageLine);
            break;
        case Edge::none:
            break;
        }
    }

private:
    Edge m_edge;
};

// A button that is only its icon.
class DesktopCollageIconButton : public QAbstractButton {
public:
    DesktopCollageIconButton(const QString& asset, QSize size, int iconSide, QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(size);
        m_icon = ToolViewParts::icon(asset, iconSide, std::nullopt, devicePixelRatioF());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Centring needs logical pixels. A pixmap made for a screen ratio of 2 counts 40 device
        // pixels for a 20 px icon; in a 34 px button that would give an offset of -3 instead of 7.
        const QSizeF s = m_icon.deviceIndependentSize();
        p.drawPixmap(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), m_icon);
    }

private:
    QPixmap m_icon;
};

// A left-bar tab: the icon over its label, shaded while current.
class DesktopCollageTabButton : public QAbstractButton {
public:
    // Also used for the crop button of the picture panel. Nothing calls setCurrent there, so that
    // button keeps the grey, unshaded look.
    DesktopCollageTabButton(const QString& asset, const QString& label, QSize size, int iconSide,
                            QWidget* parent)
        : QAbstractButton(parent) {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(size);
        m_icon = ToolViewParts::icon(asset, iconSide, std::nullopt, devicePixelRatioF());
    }
    void setCurrent(bool current) {
        // Set before the comparison, so the property exists after the first call even for a tab
        // that starts, and stays, not current.
        setProperty("current", current);
        if (m_current != current) {
            m_current = current;
            update();
        }
    }
    bool isCurrent() const { return m_current; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_current) {
            p.setPen(Qt::NoPen);
            p.setBrush(kDesktopCollageTabOn);
            p.drawRoundedRect(rect(), W(6), W(6));
        }
        const QSizeF s = m_icon.deviceIndependentSize();
        const double gap = W(3);
        const double labelHeight = W(17);
        // Icon, gap and label are centred as one block. At a scale of 1 a 48 px tab with an 18 px
        // icon gives (48 - 18 - 3 - 17) / 2 = 5, so the label runs from 26 to 43.
        const double top = (height() - s.height() - gap - labelHeight) / 2;
        p.drawPixmap(QPointF((width() - s.width()) / 2, top), m_icon);
        const TextStyle style = m_current
                                    ? UiTextStyles::textBlack12MediumStyle()
                                    : UiTextStyles::textBlack12Style().copyWith(QColor(0x99, 0x99, 0x9A));
        p.setFont(style.toFont(font()));
        p.setPen(style.color);
        p.drawText(QRectF(0, top + s.height() + gap, width(), labelHeight), Qt::AlignCenter, text());
    }

private:
    QPixmap m_icon;
    bool m_current = false;
};

// The drawer's handle: a white tab with rounded corners and the arrow, pointing right while the
// drawer is closed.
class DesktopCollageDrawerHandle : public QAbstractButton {
public:
    explicit DesktopCollageDrawerHandle(QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(Wi(27), Wi(88));
        m_arrow = ToolViewParts::icon(QStringLiteral("assets/images/svg/card/desktop/icon_arrow_left.svg"),
                                      Wi(10), std::nullopt, devicePixelRatioF());
    }
    void setMirrored(bool mirrored) {
        if (m_mirrored != mirrored) {
            m_mirrored = mirrored;
            update();
        }
    }
    bool mirrored() const { return m_mirrored; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(QPen(kDesktopCollageLine, 1));
        p.setBrush(Qt::white);
        // A pen is drawn half to each side of its path. Moving the outline in by half a pixel puts
        // the 1 px border wholly inside the widget, on whole pixels.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), W(6), W(6));
        const double side = W(10);
        const QRectF arrow(width() - W(2) - side, (height() - side) / 2, side, side);
        // The flip goes through the arrow's own centre so that it stays in place. Scaling by -1
        // alone would mirror it about x = 0: an arrow from 15 to 25 would land at -25 to -15,
        // outside the handle.
        if (m_mirrored) {
            p.translate(arrow.center());
            p.scale(-1, 1);
            p.translate(-arrow.center());
        }
        // The source rectangle counts the pixmap's device pixels, hence size() here and not the
        // device-independent size.
        p.drawPixmap(arrow, m_arrow, QRectF(QPointF(0, 0), m_arrow.size()));
    }

private:
    QPixmap m_arrow;
    bool m_mirrored = false;
};

// The 212 x 124 box of the background or cell picture: the picture fitted inside its margin (white
// without one), dimmed, with the two buttons at its foot.
class DesktopCollagePreviewBox : public QWidget {
public:
    explicit DesktopCollagePreviewBox(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("previewBox"));
        setFixedSize(Wi(212), Wi(124));
    }
    // syncRightPanel calls this on every update that finds the background or picture panel
    // showing, so the comparison keeps the picture from being loaded again each time. Only the
    // path is compared: a different picture needs a different path. An empty path drops the
    // picture, and the box is then painted white inside.
    void setPath(const QString& path) {
        if (path == m_path)
            return;
        m_path = path;
        m_picture =
            path.isEmpty() ? QImage() : CollageRenderer::loadLocal(path, size() * devicePixelRatioF());
        update();
    }
    const QString& path() const { return m_path; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double radius = W(6);
        QPainterPath outline;
        outline.addRoundedRect(rect(), radius, radius);
        p.fillPath(outline, kDesktopCollageTabOn);
        const QRectF inner = QRectF(rect()).adjusted(W(6), W(6), -W(6), -W(6));
        if (m_picture.isNull()) {
            p.fillRect(inner, Qt::white);
        } else {
            // Scales up as well as down. At a scale of 1 the inner field is 200 x 112, so a 400 x
            // 400 picture becomes 112 x 112 and starts at x = 6 + 100 - 56 = 50.
            QSizeF fit = m_picture.size();
            fit.scale(inner.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(inner.center() - QPointF(fit.width() / 2, fit.height() / 2), fit), m_picture);
        }
        // Comes last so that the veil covers frame and picture alike. The two buttons are child
        // widgets, painted after their parent, and keep their full brightness.
        p.fillPath(outline, QColor(0, 0, 0, qRound(255 * 0.1)));
    }

private:
    QString m_path;
    QImage m_picture;
};

// The background colour swatch.
class DesktopCollageSwatch : public QAbstractButton {
public:
    explicit DesktopCollageSwatch(QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(QStringLiteral("swatch"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(Wi(52), Wi(22));
    }
    void setColor(const QColor& c) {
        if (c != m_color) {
            m_color = c;
            update();
        }
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = W(0.7);
        p.setBrush(m_color);
        p.setPen(QPen(QColor(0, 0, 0, qRound(255 * 0.14)), w));
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), W(4), W(4));
    }

private:
    QColor m_color = Qt::white;
};

// The canvas's surroundings: a tap there clears the selection like one beside the cells.
class DesktopCollagePaintingArea : public QWidget {
public:
    DesktopCollagePaintingArea(QPointer<DesktopCollageLogic> logic, QWidget* parent)
        : QWidget(parent)
        , m_logic(std::move(logic)) {
        setObjectName(QStringLiteral("paintingArea"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), kDesktopCollageAreaFill);
    }
    // Accepting the press makes this widget the one that receives the release. QWidget's own
    // handler ignores a press, which would pass both on to the parent, and the selection would
    // stay.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release is delivered here even when the pointer has left the widget, so a press
        // dragged out of the area is dropped instead of clearing the selection.
        if (m_logic && rect().contains(e->position().toPoint()))
            m_logic->clearFocus();
    }

private:
    QPointer<DesktopCollageLogic> m_logic;
};

UiButton* desktopCollageWhiteButton(const QString& label, QWidget* parent) {
    auto* b =
        new UiButton(label, UiButtonStyle::whiteButtonStyleR4(), UiTextStyles::textBlack12Style(), parent);
    // The label doubles as the object name, so buttons within one panel need different labels to
    // be found apart by name.
    b->setObjectName(label);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(Wi(98), Wi(31));
    return b;
}

QWidget* desktopCollageHeader(const QString& title, QWidget* parent) {
    auto* header = new QWidget(parent);
    header->setFixedHeight(Wi(48));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(Wi(14), 0, Wi(14), 0);
    row->addWidget(new UiLabel(title, UiTextStyles::textBlack14MediumStyle(), header));
    row->addStretch(1);
    return header;
}

// The preview box with its two buttons at the bottom left and right.
DesktopCollagePreviewBox* desktopCollagePreview(QWidget* parent, UiButton** upload, UiButton** gallery) {
    // The box owns both buttons; the out-parameters, which must not be null, only lend them to the
    // caller for connecting.
    auto* box = new DesktopCollagePreviewBox(parent);
    *upload = desktopCollageWhiteButton(QStringLiteral("上传图片"), box);
    *gallery = desktopCollageWhiteButton(QStringLiteral("图库"), box);
    // The constructor's setFixedSize has already resized the box, so its height is right before
    // any layout has run. At a scale of 1 the buttons sit at y = 124 - 6 - 31 = 87, one at x = 6
    // and the other at 212 - 6 - 98 = 108.
    const int y = box->height() - Wi(6) - (*upload)->height();
    (*upload)->move(Wi(6), y);
    (*gallery)->move(box->width() - Wi(6) - (*gallery)->width(), y);
    return box;
}

} // namespace

DesktopCollagePage::DesktopCollagePage(QWidget* parent)
    : Page(parent) {
    // Comes before build(), whose icons are loaded from asset paths.
    initDesktopCollageAssets();
    setObjectName(QStringLiteral("DesktopCollagePage"));
    // The lookup asks for the shared controller type and the cast narrows it. A controller of
    // another class gives null here, and then applyState and the handlers that test m_logic do
    // nothing.
    m_logic = qobject_cast<DesktopCollageLogic*>(logicAs<CollageController>());
    setLogic(m_logic);
}

DesktopCollageLogic* DesktopCollagePage::collageLogic() const {
    return m_logic;
}
CollageCanvas* DesktopCollagePage::canvas() const {
    return m_canvas;
}
DesktopCollageTemplateList* DesktopCollagePage::templateList() const {
    return m_templateList;
}
DesktopCollageSettingWidget* DesktopCollagePage::settingWidget() const {
    return m_settingWidget;
}
DesktopCollageCropWidget* DesktopCollagePage::cropWidget() const {
    return m_cropWidget;
}
ProgressInputWidget* DesktopCollagePage::opacityRow() const {
    return m_opacityRow;
}

// Returns the base class because the tab's own class is local to this source file. An index other
// than 0 or 1 gives null instead of reading past the array.
QAbstractButton* DesktopCollagePage::tabButton(int index) const {
    return index >= 0 && index < 2 ? m_tabs[index].data() : nullptr;
}

bool DesktopCollagePage::drawerArrowMirrored() const {
    // The local widget classes have no Q_OBJECT, so qobject_cast cannot tell them apart and
    // dynamic_cast is needed. A missing handle reads as not mirrored.
    auto* handle = dynamic_cast<DesktopCollageDrawerHandle*>(m_handle.data());
    return handle && handle->mirrored();
}

QColor DesktopCollagePage::swatchColor() const {
    // Only the background panel has a swatch. While a cell is selected the pointer is null and the
    // result is an invalid colour, which differs from the white of an unset background.
    auto* swatch = dynamic_cast<DesktopCollageSwatch*>(m_swatch.data());
    return swatch ? swatch->color() : QColor();
}

QString DesktopCollagePage::previewPath() const {
    // An empty string has two meanings: there is no preview box, as in crop mode, or the box shows
    // no picture.
    auto* box = dynamic_cast<DesktopCollagePreviewBox*>(m_preview.data());
    return box ? box->path() : QString();
}

void DesktopCollagePage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildTopBar());
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    // From here on a resize of the body runs layoutBody, which tests m_body alone and uses the
    // area, canvas, bars and drawer unchecked. Nothing may resize the body until buildLeftBar
    // below has returned.
    m_body->installEventFilter(this);
    col->addWidget(m_body, 1);

    m_area = new DesktopCollagePaintingArea(m_logic, m_body);
    m_canvas = new CollageCanvas(CollageCanvas::kDesktopFallback, m_area);
    // The canvas works out the scale and the state just records it. No update is asked for, since
    // nothing on this page is drawn from that value.
    connect(m_canvas.data(), &CollageCanvas::viewScaleChanged, this, [this](double viewScale) {
        if (m_logic)
            m_logic->state().viewScale = viewScale;
    });
    m_rightBar = new QScrollArea(m_body);
    m_rightBar->setObjectName(QStringLiteral("rightBar"));
    m_rightBar->setFrameShape(QFrame::NoFrame);
    // The panel is stretched to the bar's width and at least its height, so a short panel still
    // paints its white ground to the bottom while a tall one scrolls vertically.
    m_rightBar->setWidgetResizable(true);
    m_rightBar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rightBar->setStyleSheet(QStringLiteral("QScrollArea{background:#FFFFFF;}"));
    buildDrawer(m_body);
    buildLeftBar(m_body);

    // everything below is made anew from the state
    m_contentTab = -2;
    // These markers get values the apply methods never choose: the tab is reduced to 0, 1 or -1
    // and so never equals -2, and the panel kind is never none. Both contents are thus built on
    // the first pass. Were the old values kept, a second build() would find nothing changed and
    // leave the new bars empty.
    m_rightKind = RightPanel::none;
    m_rightCell.reset();
    m_drawerPlaced = false;
    // State before geometry: applyDrawer sets m_drawerTarget, which layoutBody then uses to place
    // the drawer.
    applyState(false);
    layoutBody();
}

QWidget* DesktopCollagePage::buildTopBar() {
    auto* bar = new DesktopCollageWhiteBox(DesktopCollageWhiteBox::Edge::bottom, this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setFixedHeight(Wi(kTopBarHeight));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Wi(14), 0, Wi(14), 1);
    row->setSpacing(Wi(8));
    auto* back = new DesktopCollageIconButton(
        QStringLiteral("assets/images/svg/common/icon_desktop_back.svg"), QSize(Wi(34), Wi(34)), Wi(20), bar);
    back->setObjectName(QStringLiteral("back"));
    back->setAccessibleName(QStringLiteral("返回"));
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (m_logic)
            m_logic->deps().back();
    });
    m_back = back;
    row->addWidget(back);
    auto* icon = new QLabel(bar);
    icon->setPixmap(
        ToolViewParts::icon(QStringLiteral("assets/images/svg/tool/desktop_collage_menu_border.svg"), Wi(18),
                            std::nullopt, devicePixelRatioF()));
    row->addWidget(icon);
    auto* title = new UiLabel(QStringLiteral("拼图"), UiTextStyles::textBlack16MediumStyle(), bar);
    title->setObjectName(QStringLiteral("title"));
    row->addWidget(title);
    row->addStretch(1);
    auto* save = new UiButton(QStringLiteral("保存为图片"), UiButtonStyle::themeButtonStyle(),
                              UiTextStyles::textWhite13Style(), bar);
    save->setObjectName(QStringLiteral("save"));
    save->setCursor(Qt::PointingHandCursor);
    save->setFixedSize(Wi(102), Wi(34));
    // With the logic as receiver the connection ends when the logic is destroyed, so no test is
    // needed here as in the lambdas.
    connect(save, &QAbstractButton::clicked, m_logic, &DesktopCollageLogic::startExport);
    m_save = save;
    row->addWidget(save);
    return bar;
}

QWidget* DesktopCollagePage::buildLeftBar(QWidget* parent) {
    auto* bar = new DesktopCollageWhiteBox(DesktopCollageWhiteBox::Edge::right, parent);
    bar->setObjectName(QStringLiteral("leftBar"));
    auto* col = new QVBoxLayout(bar);
    col->setContentsMargins(Wi(4), Wi(10), Wi(4) + 1, 0);
    col->setSpacing(Wi(8));
    // The position in these arrays is the tab index used by the logic and by applyDrawerContent,
    // where 0 brings the template list and 1 the settings. Reordering them changes what a button
    // opens.
    const QString icons[2] = {QStringLiteral("assets/images/svg/tool/desktop_collage_menu_template.svg"),
                              QStringLiteral("assets/images/svg/tool/desktop_collage_title.svg")};
    const QString labels[2] = {QStringLiteral("模版"), QStringLiteral("边框")};
    for (int i = 0; i < 2; ++i) {
        auto* tab = new DesktopCollageTabButton(icons[i], labels[i], QSize(Wi(58), Wi(48)), Wi(18), bar);
        tab->setObjectName(QStringLiteral("tab:") + labels[i]);
        connect(tab, &QAbstractButton::clicked, this, [this, i] {
            if (m_logic)
                m_logic->onTabChanged(i);
        });
        col->addWidget(tab, 0, Qt::AlignHCenter);
        m_tabs[i] = tab;
    }
    col->addStretch(1);
    m_leftBar = bar;
    return bar;
}

QWidget* DesktopCollagePage::buildDrawer(QWidget* parent) {
    // The strip carries panel and handle together, so one move shifts both. It is wider than the
    // panel by the handle's overhang: when it is shifted left by the panel's width, the panel ends
    // at the left bar's right edge and the overhang stays in view for reopening.
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("drawer"));
    auto* panel = new DesktopCollageWhiteBox(DesktopCollageWhiteBox::Edge::right, strip);
    panel->setObjectName(QStringLiteral("drawerPanel"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 1, 0);
    col->setSpacing(0);
    auto* handle = new DesktopCollageDrawerHandle(strip);
    handle->setObjectName(QStringLiteral("drawerHandle"));
    connect(handle, &QAbstractButton::clicked, this, [this] {
        if (!m_logic)
            return;
        if (m_logic->state().drawerOpen)
            m_logic->closeDrawer();
        else
            m_logic->openDrawer();
    });
    m_drawer = strip;
    m_drawerPanel = panel;
    m_handle = handle;
    // Only the position is animated, which leaves layoutBody free to change the strip's height in
    // the middle of a slide. The strip is also the animation's parent, so they are destroyed
    // together.
    m_slide = new QPropertyAnimation(strip, "pos", strip);
    m_slide->setDuration(kDrawerSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    return strip;
}

// Watches the body and not the page, because the body gets its size only once the page's column
// has taken off the top bar. The event is always passed on, so the body still handles its own
// resize.
bool DesktopCollagePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::Resize)
        layoutBody();
    return Page::eventFilter(watched, event);
}

void DesktopCollagePage::layoutBody() {
    if (!m_body)
        return;
    const int w = m_body->width();
    const int h = m_body->height();
    const int left = Wi(kLeftBarWidth);
    const int right = Wi(kRightBarWidth);
    // In a window narrower than both bars the remainder is negative: bars of 70 and 240 in a body
    // of 300 would leave -10. The area is then held at width 0.
    m_area->setGeometry(left, 0, std::max(0, w - left - right), h);
    const int margin = Wi(kCanvasMargin);
    m_canvas->setGeometry(m_area->rect().adjusted(margin, margin, -margin, -margin));
    m_rightBar->setGeometry(w - right, 0, right, h);
    const int panelWidth = Wi(kDrawerWidth);
    const int handleWidth = m_handle->width();
    const int stripWidth = panelWidth + Wi(kHandleOverhang);
    m_drawer->resize(stripWidth, h);
    m_drawerPanel->setGeometry(0, 0, panelWidth, h);
    m_handle->move(stripWidth - handleWidth, (h - m_handle->height()) / 2);
    m_handle->raise();
    // During a slide the animation sets the position, and a move here would make the drawer jump
    // to its end. Once it has stopped, left + m_drawerTarget is the same place the slide ends at.
    if (m_slide->state() != QAbstractAnimation::Running)
        m_drawer->move(left + m_drawerTarget, 0);
    m_leftBar->setGeometry(0, 0, left, h);
    // The order of the two calls counts. The drawer goes above the canvas and the right bar, then
    // the left bar above the drawer, so that the closed panel disappears beneath it.
    m_drawer->raise();
    m_leftBar->raise();
}

// The list of what changed is ignored and the whole state applied. That stays cheap because the
// steps below compare first and leave unchanged parts alone.
void DesktopCollagePage::onUpdated(const QStringList&) {
    applyState(true);
}

void DesktopCollagePage::applyState(bool animate) {
    // Covers an update that comes before build() has made the body, and a page without a desktop
    // logic.
    if (!m_logic || !m_body)
        return;
    const DesktopCollageState& s = m_logic->state();
    for (int i = 0; i < 2; ++i)
        if (auto* tab = dynamic_cast<DesktopCollageTabButton*>(m_tabs[i].data()))
            tab->setCurrent(s.tabIndex == i);
    applyDrawer(animate);
    applyDrawerContent();
    applyRightBar();
}

void DesktopCollagePage::applyDrawer(bool animate) {
    const bool open = m_logic->state().drawerOpen;
    // An offset from the open position, which is the left bar's right edge: 0 when open, minus the
    // panel's width when closed.
    const int target = open ? 0 : -Wi(kDrawerWidth);
    if (auto* handle = dynamic_cast<DesktopCollageDrawerHandle*>(m_handle.data()))
        handle->setMirrored(!open);
    // Unrelated updates during a slide end here, so they neither restart it nor cut it short.
    // m_drawerPlaced lets the first call through even when the target already matches the stored
    // one.
    if (target == m_drawerTarget && m_drawerPlaced)
        return;
    m_drawerTarget = target;
    const QPoint to(Wi(kLeftBarWidth) + target, 0);
    m_slide->stop();
    if (animate && m_drawerPlaced && isVisible()) {
        // Starts from wherever the drawer is now. A second click in the middle of a slide
        // therefore turns it round on the spot instead of jumping to one of the ends first.
        m_slide->setStartValue(m_drawer->pos());
        m_slide->setEndValue(to);
        m_slide->start();
    } else {
        m_drawer->move(to);
    }
    m_drawerPlaced = true;
}

void DesktopCollagePage::applyDrawerContent() {
    const DesktopCollageState& s = m_logic->state();
    // Every index besides 0 and 1 becomes -1, so going from 3 to 5, say, rebuilds nothing.
    const int tab = s.tabIndex == 0 || s.tabIndex == 1 ? s.tabIndex : -1;
    if (tab == m_contentTab)
        return;
    m_contentTab = tab;
    if (QWidget* old = m_drawerContent) {
        m_drawerPanel->layout()->removeWidget(old);
        // deleteLater waits for the event loop. Without hiding it now, the old content would still
        // be painted in the panel along with the new one until then.
        old->hide();
        old->deleteLater();
    }
    m_drawerContent = nullptr;
    m_templateList = nullptr;
    m_settingWidget = nullptr;
    // The callbacks keep this guarded copy and not the page, and do nothing once the logic is
    // gone.
    QPointer<DesktopCollageLogic> logic = m_logic;
    // The new panel gets the document's values once, on entering the tab. Later updates with the
    // same tab return above and do not reach it from here. Without a document all of these values
    // are passed as nullopt.
    const std::optional<CollageTemplateEntity>& doc = s.templateEntity;
    if (tab == 0) {
        m_templateList = new DesktopCollageTemplateList(
            s.indexPath, doc ? doc->scaleEntity : std::nullopt,
            [logic](const CollageLayoutEntity& layout, IndexPath indexPath) {
                if (logic)
                    logic->onTemplateChanged(layout, indexPath);
            },
            [logic](const ScaleEntity& scale) {
                if (logic)
                    logic->onScaleChanged(scale);
            },
            m_drawerPanel);
        m_drawerContent = m_templateList;
    } else if (tab == 1) {
        m_settingWidget = new DesktopCollageSettingWidget(
            doc ? doc->margin : std::nullopt, doc ? doc->padding : std::nullopt,
            doc ? doc->radius : std::nullopt,
            [logic](double margin, double padding, double radius) {
                if (logic)
                    logic->onLayoutValueChanged(margin, padding, radius);
            },
            m_drawerPanel);
        m_drawerContent = m_settingWidget;
    } else {
        m_drawerContent = new QWidget(m_drawerPanel);
    }
    m_drawerPanel->layout()->addWidget(m_drawerContent);
    // A widget created under a parent that is already visible starts out hidden.
    m_drawerContent->show();
}

void DesktopCollagePage::applyRightBar() {
    const DesktopCollageState& s = m_logic->state();
    RightPanel kind = RightPanel::background;
    // cropMode counts only together with a selection; without one the background panel shows
    // whatever the flag says.
    if (s.selectedId)
        kind = s.cropMode ? RightPanel::crop : RightPanel::picture;
    // The cell is compared as well as the kind, so selecting another cell makes a fresh panel. For
    // the same cell only the values are refreshed: the opacity row calls the logic's update from
    // its own callback, and a rebuild at that moment would replace the row while it is being used.
    if (kind == m_rightKind && s.selectedId == m_rightCell) {
        syncRightPanel();
        return;
    }
    m_rightKind = kind;
    m_rightCell = s.selectedId;
    // Each builder sets only the pointers of its own panel. The others must be null, or
    // syncRightPanel would write into the old panel, which lives on until the event loop deletes
    // it.
    m_swatch = nullptr;
    m_preview = nullptr;
    m_opacitySection = nullptr;
    m_opacityRow = nullptr;
    m_cropWidget = nullptr;
    // the old panel may be running the click that replaced it
    if (QWidget* old = m_rightBar->takeWidget()) {
        // takeWidget has handed the panel's ownership over. Calling setWidget on a filled area
        // would delete the old panel at once.
        old->hide();
        old->deleteLater();
    }
    switch (kind) {
    case RightPanel::background:
        m_rightPanel = buildBackgroundPanel();
        break;
    case RightPanel::picture:
        m_rightPanel = buildPicturePanel();
        break;
    case RightPanel::crop:
    // none does not occur here, since kind was set above to background, picture or crop.
    case RightPanel::none:
        m_rightPanel = buildCropPanel();
        break;
    }
    // The scroll area takes ownership at this point, which is why the background and picture
    // panels are created without a parent.
    m_rightBar->setWidget(m_rightPanel);
    syncRightPanel();
}

QWidget* DesktopCollagePage::buildBackgroundPanel() {
    auto* panel = new DesktopCollageWhiteBox(DesktopCollageWhiteBox::Edge::left, nullptr);
    panel->setObjectName(QStringLiteral("backgroundPanel"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(1, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(desktopCollageHeader(QStringLiteral("背景"), panel));
    col->addWidget(new UiHorizontalLine(1, kDesktopCollageLine, 0, panel));

    auto* picture = new QWidget(panel);
    auto* pc = new QVBoxLayout(picture);
    pc->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    pc->setSpacing(Wi(10));
    pc->addWidget(new UiLabel(QStringLiteral("背景图"), UiTextStyles::textBlack12Style(), picture));
    UiButton* upload = nullptr;
    UiButton* gallery = nullptr;
    m_preview = desktopCollagePreview(picture, &upload, &gallery);
    pc->addWidget(m_preview);
    QPointer<DesktopCollageLogic> logic = m_logic;
    // This slot is a coroutine that returns a QCoro::Task, so it goes through connectDetached; the
    // gallery slot returns nothing and takes a plain connect.
    connectDetached(upload, &QAbstractButton::clicked, logic,
                    &DesktopCollageLogic::setBackgroundImageFromFile,
                    QStringLiteral("collage background picture"));
    connect(gallery, &QAbstractButton::clicked, logic, &DesktopCollageLogic::openBackgroundGallery);
    col->addWidget(picture);
    col->addWidget(new UiHorizontalLine(1, kDesktopCollageLine, 0, panel));

    auto* colorRow = new QWidget(panel);
    colorRow->setFixedHeight(Wi(55));
    auto* cr = new QHBoxLayout(colorRow);
    cr->setContentsMargins(Wi(14), 0, Wi(14), 0);
    cr->addWidget(new UiLabel(QStringLiteral("背景色"), UiTextStyles::textBlack12Style(), colorRow));
    cr->addStretch(1);
    auto* swatch = new DesktopCollageSwatch(colorRow);
    // The swatch may be captured as a bare pointer because it is also the sender: the lambda runs
    // only on its own click. It is passed along as the anchor for the colour chooser.
    connect(swatch, &QAbstractButton::clicked, this, [logic, swatch] {
        if (logic)
            logic->setBackgroundColor(swatch);
    });
    m_swatch = swatch;
    cr->addWidget(swatch);
    col->addWidget(colorRow);
    col->addWidget(new UiHorizontalLine(1, kDesktopCollageLine, 0, panel));
    col->addStretch(1);
    return panel;
}

QWidget* DesktopCollagePage::buildPicturePanel() {
    auto* panel = new DesktopCollageWhiteBox(DesktopCollageWhiteBox::Edge::left, nullptr);
    panel->setObjectName(QStringLiteral("picturePanel"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(1, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(desktopCollageHeader(QStringLiteral("图片"), panel));
    col->addWidget(new UiHorizontalLine(1, kDesktopCollageLine, 0, panel));
    QPointer<DesktopCollageLogic> logic = m_logic;

    auto* tools = new QWidget(panel);
    auto* tr = new QHBoxLayout(tools);
    tr->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    auto* crop =
        new DesktopCollageTabButton(QStringLiteral("assets/images/svg/tool/desktop_collage_photo.svg"),
                                    QStringLiteral("裁剪"), QSize(Wi(46), Wi(46)), Wi(16), tools);
    crop->setObjectName(QStringLiteral("crop"));
    // The button is there for an empty cell too; the logic decides whether crop mode begins. If it
    // does, the next applyState replaces this panel with the crop panel.
    connect(crop, &QAbstractButton::clicked, logic, &DesktopCollageLogic::willShowCropOrderWidget);
    tr->addWidget(crop);
    tr->addStretch(1);
    col->addWidget(tools);
    col->addWidget(new UiHorizontalLine(1, kDesktopCollageLine, 0, panel));

    auto* picture = new QWidget(panel);
    auto* pc = new QVBoxLayout(picture);
    pc->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    pc->setSpacing(Wi(10));
    pc->addWidget(new UiLabel(QStringLiteral("替换图片"), UiTextStyles::textBlack12Style(), picture));
    UiButton* upload = nullptr;
    UiButton* gallery = nullptr;
    m_preview = desktopCollagePreview(picture, &upload, &gallery);
    pc->addWidget(m_preview);
    connectDetached(upload, &QAbstractButton::clicked, logic, &DesktopCollageLogic::replaceImage,
                    QStringLiteral("collage cell picture"));
    connect(gallery, &QAbstractButton::clicked, logic, &DesktopCollageLogic::openCellGallery);
    col->addWidget(picture);

    // The line above the row belongs to the section, so hiding the section for an empty cell
    // leaves no stray line. The row gets its value and callback later, from syncRightPanel.
    m_opacitySection = new QWidget(panel);
    auto* oc = new QVBoxLayout(m_opacitySection);
    oc->setContentsMargins(0, 0, 0, 0);
    oc->setSpacing(0);
    oc->addWidget(new UiHorizontalLine(1, kDesktopCollageLine, 0, m_opacitySection));
    m_opacityRow = new ProgressInputWidget(m_opacitySection);
    m_opacityRow->setObjectName(QStringLiteral("透明度"));
    auto* holder = new QWidget(m_opacitySection);
    auto* hr = new QHBoxLayout(holder);
    hr->setContentsMargins(Wi(14), Wi(16), Wi(14), Wi(16));
    hr->addWidget(m_opacityRow);
    oc->addWidget(holder);
    col->addWidget(m_opacitySection);
    col->addStretch(1);
    return panel;
}

QWidget* DesktopCollagePage::buildCropPanel() {
    QPointer<DesktopCollageLogic> logic = m_logic;
    // syncRightPanel skips the crop panel, so this widget gets no values from the page after it is
    // built; it is given the logic itself besides the three callbacks. An absent angle is handed
    // on as it is, and the logic picks the one to end with.
    m_cropWidget = new DesktopCollageCropWidget(
        m_logic,
        [logic](int degrees) {
            if (logic)
                logic->onRotationChanged(degrees);
        },
        [logic](std::optional<int> degrees) {
            if (logic)
                logic->onDesktopRotationChangeEnd(degrees);
        },
        [logic](double step) {
            if (logic)
                logic->setScale(step);
        });
    return m_cropWidget;
}

void DesktopCollagePage::syncRightPanel() {
    const DesktopCollageState& s = m_logic->state();
    const std::optional<CollageTemplateEntity>& doc = s.templateEntity;
    auto* preview = dynamic_cast<DesktopCollagePreviewBox*>(m_preview.data());
    if (m_rightKind == RightPanel::background) {
        if (preview)
            preview->setPath(doc && doc->backgroundImage ? *doc->backgroundImage : QString());
        if (auto* swatch = dynamic_cast<DesktopCollageSwatch*>(m_swatch.data())) {
            // White stands both for a missing document and for a document without a background
            // colour.
            QColor color = Qt::white;
            if (doc && doc->backgroundColor)
                color = ColorUtil::hexToColor(*doc->backgroundColor, Qt::white);
            swatch->setColor(color);
        }
        return;
    }
    if (m_rightKind != RightPanel::picture)
        return;
    CollageItemLayoutEntity* cell = m_logic->findSelectWidget();
    // hasPicture being true also means that cell is not null, which the opacity lines below rely
    // on when they read cell->id.
    const bool hasPicture = cell && cell->imageEntity && !cell->imageEntity->path.isEmpty();
    if (preview)
        preview->setPath(hasPicture ? cell->imageEntity->path : QString());
    if (m_opacitySection)
        m_opacitySection->setVisible(hasPicture);
    if (m_opacityRow && hasPicture) {
        // The fraction is shown as a percentage rounded up, so 0.304 becomes 31. The small
        // subtraction absorbs floating-point noise: 0.07 * 100 comes out as 7.000000000000001,
        // which a bare ceil would turn into 8.
        const double opacity = m_logic->getSelectedWidgetOpacityAtId(cell->id);
        // a hair below the next whole number is that number: 0.3 x 100 is not 31
        const double shown = std::ceil(opacity * 100 - 1e-9);
        QPointer<DesktopCollageLogic> logic = m_logic;
        // Reverses the conversion above: 45 in the row is passed to the logic as 0.45, and if that
        // is stored unchanged the following update shows 45 again, so the number does not creep
        // while the user adjusts it.
        m_opacityRow->setValues({[logic](double v) {
                                     if (!logic)
                                         return;
                                     logic->changeWidgetTransparency(v / 100);
                                     logic->update();
                                 },
                                 QStringLiteral("透明度"), 100, 0, shown, nullptr});
    }
}
