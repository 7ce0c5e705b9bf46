/*
 * Lets the user pick a solid colour, a gradient or a texture in a popover and passes the changes
 * to the opener's callback. show() creates the dialog, builds the content of the current tab and
 * sizes it. Preset taps, edits and drags go to m_state, which returns an optional result; send()
 * hands that to m_changes together with sync(), which brings the widgets in line with the state. A
 * tab change rebuilds the content instead. The grids, the gradient bar and the texture box paint
 * straight from m_state, so it has to change before they are repainted.
 */
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"

#include "common/base/task_guard.h"
#include "common/utils/color_util.h"
#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/source/text_styles/text_asset_pickers.h"
#include "widget/dialog/vuvorozo/color_cell_grid.h"
#include "widget/dialog/vuvorozo/color_picker_slider.h"
#include "widget/ui_button.h"
#include "widget/ui_cupertino_sliding_segmented_control.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
// One character per preset cell, whether it is marked: what a preset grid's look depends on.
template <class Marked> QByteArray marksOf(qsizetype count, Marked marked) {
    // Three cells with only the middle one marked give "010". sync() compares such strings to tell
    // whether a grid has to repaint.
    QByteArray marks;
    for (qsizetype i = 0; i < count; ++i)
        marks += marked(i) ? '1' : '0';
    return marks;
}

// The box is white where w stands: w fills itself white, so the repaints a palette drag makes in
// it on every move stop at w instead of also repainting the box behind it.
void paintsOwnWhite(QWidget* w) {
    // Both roles are set because a plain widget fills itself with Window, while a line edit draws
    // its field with Base.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

constexpr int kColorGridColumns = 8;
constexpr double kColorGridGap = 4;

// A field with the thin #d5d5da outline that turns primary while it has the focus.
class ColorFieldInput : public QLineEdit {
public:
    explicit ColorFieldInput(QWidget* parent)
        : QLineEdit(parent) {
        // The native frame and, on macOS, the native focus ring are off, since paintEvent draws
        // the outline itself.
        setFrame(false);
        setAlignment(Qt::AlignCenter);
        setMaxLength(ColorSelectDesktopState::kMaxTextLength);
        setAttribute(Qt::WA_MacShowFocusRect, false);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QLineEdit::paintEvent(e);
        // The outline is drawn once for its size and colour: the text under it changes on every
        // palette move.
        const double w = std::max(0.7, W(0.7)), radius = W(6), dpr = devicePixelRatioF();
        const QColor color = hasFocus() ? StringUtil::primaryColor() : QColor(0xD5, 0xD5, 0xDA);
        // The key holds what the outline depends on, so a focus change, a resize or a screen with
        // another pixel ratio redraws it. A new input to the drawing must be added here, or the
        // old picture stays.
        const Outline key{size(), dpr, color.rgba(), w, radius};
        if (m_outline.isNull() || key != m_outlineKey) {
            // The image is sized in device pixels and then told its ratio, so the drawing below
            // stays in widget units: a 50 by 26 field at ratio 2 gets a 100 by 52 image.
            m_outline = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            m_outline.setDevicePixelRatio(dpr);
            m_outline.fill(Qt::transparent);
            QPainter o(&m_outline);
            o.setRenderHint(QPainter::Antialiasing);
            o.setPen(QPen(color, w));
            // A pen is centred on its path, so moving the path in by half the pen width keeps the
            // whole line inside the image.
            o.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
            m_outlineKey = key;
        }
        QPainter p(this);
        p.drawImage(QPointF(0, 0), m_outline);
    }
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        update();
    }

private:
    struct Outline {
        QSize size;
        double dpr = 0;
        QRgb color = 0;
        double width = 0, radius = 0;
        bool operator==(const Outline&) const = default;
    };
    QImage m_outline;
    Outline m_outlineKey;
};

// The ring of a marked cell: a primary frame of 1.5 with a thin white ring inside.
void paintColorCellMark(QPainter& p, const QRectF& box, double radius) {
    // The outer path lies 0.75 inside the box, so the frame covers 0 to 1.5 from the edge. The
    // inner path lies another 1.25 in, at 2.0, and its pen of 1 covers 1.5 to 2.5: the rings touch
    // without overlapping.
    const double ring = 1.5;
    const QRectF outer = box.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(StringUtil::primaryColor(), ring));
    p.drawRoundedRect(outer, radius, radius);
    const QRectF inner = outer.adjusted(ring / 2 + 0.5, ring / 2 + 0.5, -ring / 2 - 0.5, -ring / 2 - 0.5);
    p.setPen(QPen(Qt::white, 1));
    p.drawRoundedRect(inner, std::max(0.0, radius - ring), std::max(0.0, radius - ring));
}

// A weak dark line for cells that would blend into the white dialog. The 0.35 is half the pen
// width and keeps the line inside the cell.
void paintFaintOutline(QPainter& p, const QRectF& box, double radius) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 36), 0.7));
    p.drawRoundedRect(box.adjusted(0.35, 0.35, -0.35, -0.35), radius, radius);
}

// A stop without a colour previews as white. Its opacity is not read here.
QColor colorOfStop(const ColorStop& s) {
    return s.hasColor() ? StringUtil::hexToColor(*s.color) : QColor(Qt::white);
}

// A grid of 8 square cells with gaps of 4, painted from a callback and tapped by index.
class ColorCellGrid : public ColorCellGridBase {
public:
    ColorCellGrid(int count, PaintCell paint, std::function<void(int)> onTap, QWidget* parent)
        : ColorCellGridBase(count, std::move(paint), std::move(onTap), parent) {
        setObjectName(QStringLiteral("ColorCellGrid"));
    }
    // Eight cells share the width with seven gaps: at a width of 260 and a gap of 4 a side is (260
    // - 28) / 8 = 29. The floor of 1 keeps the side positive while the grid is very narrow.
    double cellSide() const {
        return std::max(1.0, (width() - W(kColorGridGap) * (kColorGridColumns - 1)) / kColorGridColumns);
    }
    // Cells run left to right, then down. With a side of 29 and a gap of 4, cell 9 is in column 1,
    // row 1 and starts at (33, 33).
    QRectF cellRect(int i) const override {
        const double side = cellSide(), gap = W(kColorGridGap);
        return QRectF((i % kColorGridColumns) * (side + gap), (i / kColorGridColumns) * (side + gap), side,
                      side);
    }
    // Rounds up: 20 cells take (20 + 7) / 8 = 3 rows, and an empty grid takes none.
    int rows() const { return (count() + kColorGridColumns - 1) / kColorGridColumns; }
    bool hasHeightForWidth() const override { return true; }
    // Works from the width it is asked about, because a layout asks before it resizes the grid. 20
    // cells at 260 need 3 * 29 + 2 * 4 = 95. Rounding up keeps the last row from being cut.
    int heightForWidth(int w) const override {
        const double side = (w - W(kColorGridGap) * (kColorGridColumns - 1)) / kColorGridColumns;
        return int(std::ceil(rows() * side + std::max(0, rows() - 1) * W(kColorGridGap)));
    }
    QSize sizeHint() const override {
        const int w = Wi(ColorSelectDesktopDialog::kWidth - 2 * ColorSelectDesktopDialog::kPadding);
        return {w, heightForWidth(w)};
    }
};

// The gradient strip with its two handles.
class ColorGradientBar : public QWidget {
public:
    ColorGradientBar(const ColorSelectDesktopState& state, std::function<void(int)> onHandle, QWidget* parent)
        : QWidget(parent)
        , m_state(state)
        , m_onHandle(std::move(onHandle)) {
        setObjectName(QStringLiteral("ColorGradientBar"));
        setFixedHeight(Wi(26));
    }
    // The handle centres sit on the two ends of the strip, which paintEvent draws with the same
    // inset of 8. Changing one inset alone would move the handles off the ends of the gradient.
    QRectF handleRect(int i) const {
        const double s = W(14), inset = W(8);
        const double cx = i == 0 ? inset : width() - inset;
        return QRectF(cx - s / 2, (height() - s) / 2, s, s);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double inset = W(8), h = W(8);
        const QRectF strip(inset, (height() - h) / 2, std::max(0.0, width() - 2 * inset), h);
        QLinearGradient g(strip.topLeft(), strip.topRight());
        const auto& stops = m_state.stops;
        // Stops are spread evenly, so three of them land at 0, 0.5 and 1.
        for (std::size_t i = 0; i < stops.size(); ++i)
            g.setColorAt(stops.size() == 1 ? 0.0 : double(i) / double(stops.size() - 1),
                         colorOfStop(stops[i]));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(strip, h / 2, h / 2);
        // Each handle is painted back to front: shadow, white plate, the stop's colour, then the
        // ring if it is the selected one.
        for (int i = 0; i < 2; ++i) {
            const QRectF r = handleRect(i);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 40));
            p.drawRoundedRect(r.translated(0, W(1)).adjusted(-1, -1, 1, 1), W(3), W(3));
            p.setBrush(Qt::white);
            p.drawRoundedRect(r, W(3), W(3));
            p.setBrush(colorOfStop(stops[std::size_t(i)]));
            p.drawRoundedRect(r.adjusted(W(2), W(2), -W(2), -W(2)), W(2), W(2));
            if (m_state.selectedStop == i) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(StringUtil::primaryColor(), W(2)));
                p.drawRoundedRect(r.adjusted(-W(1), -W(1), W(1), W(1)), W(4), W(4));
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The hit area is larger than the handle by 4 on each side, 22 instead of 14 at a scale of
        // 1. The first match returns, so one release selects at most one handle.
        for (int i = 0; i < 2; ++i)
            if (handleRect(i).adjusted(-W(4), -W(4), W(4), W(4)).contains(e->position())) {
                m_onHandle(i);
                return;
            }
    }

private:
    const ColorSelectDesktopState& m_state;
    std::function<void(int)> m_onHandle;
};

// The texture box: the working texture's picture fitted inside, a light veil over it.
class ColorTextureBox : public QWidget {
public:
    ColorTextureBox(const ColorSelectDesktopState& state, QWidget* parent)
        : QWidget(parent)
        , m_state(state) {
        setObjectName(QStringLiteral("ColorTextureBox"));
        setFixedSize(Wi(212), Wi(124));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        // The clip is set before anything is filled, so background, picture and veil all get the
        // rounded corners.
        clip.addRoundedRect(rect(), W(6), W(6));
        p.setClipPath(clip);
        p.fillRect(rect(), QColor(0xF1, 0xF2, 0xF4));
        const QString file = m_state.texture ? m_state.texture->imgLocalFile.value_or(QString()) : QString();
        // The file is decoded only when its path changes, not on each repaint. The image is
        // emptied first, so an absent texture or a failed read leaves just the background and the
        // veil.
        if (file != m_file) {
            m_file = file;
            m_image = QImage();
            if (!file.isEmpty()) {
                QImageReader reader(file);
                reader.setAutoTransform(true);
                const QSize s = reader.size();
                // The reduced size must be set before read(), so that a wide picture is never held
                // in full: 4096 by 3072 comes out as 1024 by 768.
                if (s.isValid() && s.width() > 1024)
                    reader.setScaledSize(s.scaled(1024, 1024, Qt::KeepAspectRatio));
                m_image = reader.read();
            }
        }
        if (!m_image.isNull()) {
            const QRectF inner = QRectF(rect()).adjusted(W(6), W(6), -W(6), -W(6));
            // At a scale of 1 the inner box is 200 by 112, so a 1024 by 768 picture is limited by
            // its height and drawn about 149 by 112, centred.
            QSizeF s = QSizeF(m_image.size()).scaled(inner.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(inner.center() - QPointF(s.width() / 2, s.height() / 2), s), m_image);
        }
        p.fillRect(rect(), QColor(0, 0, 0, 26));
    }

private:
    const ColorSelectDesktopState& m_state;
    QString m_file;
    QImage m_image;
};

} // namespace

// Q_INIT_RESOURCE declares an external function and cannot be used inside a namespace, so this
// helper stands outside the one above.
static void initColorDialogResource() {
    Q_INIT_RESOURCE(color_dialog_assets);
}

void initColorDialogAssets() {
    // The comma expression registers the resource while the static is initialised, which C++ does
    // once even when several threads call this.
    static const bool done = (initColorDialogResource(), true);
    (void)done;
}

// Works on a copy and fills in only the picture chooser. openGallery stays empty when the caller
// gave none, and the gallery button then does nothing.
ColorSelectDesktopActions ColorSelectDesktopActions::withDefaults() const {
    ColorSelectDesktopActions d = *this;
    if (!d.selectSingleImage)
        d.selectSingleImage = [] { return FilePickerUtil::selectSingleImage(); };
    return d;
}

ColorSelectDesktopDialog::ColorSelectDesktopDialog(ColorSelectOptions options, OnChanged onChanged,
                                                   DynamicBoxLogic* box, ColorSelectDesktopActions deps,
                                                   QWidget* parent)
    : Page(parent)
    , m_state(std::move(options))
    , m_changes(std::move(onChanged))
    , m_box(box)
    , m_deps(deps.withDefaults()) {
    setObjectName(QStringLiteral("ColorSelectDesktopDialog"));
    initColorDialogAssets();
    m_hsv = HsvColor::fromColor(m_state.currColor());
}

ColorSelectDesktopDialog* ColorSelectDesktopDialog::show(QWidget* anchor, PopoverSide side,
                                                         ColorSelectOptions options, OnChanged onChanged,
                                                         DynamicBoxLogic* box,
                                                         ColorSelectDesktopActions deps) {
    auto* d = new ColorSelectDesktopDialog(std::move(options), std::move(onChanged), box, std::move(deps));
    // The content has to exist before fitSize() measures it, and the size is set before the host
    // gets the popover to place.
    d->rebuild();
    d->fitSize();
    if (OverlayHost* host = OverlayHost::instance()) {
        PopoverOptions po;
        po.anchor = anchor;
        po.side = side;
        po.tag = QStringLiteral("ColorSelectDesktopDialog");
        host->showPopover(d, po);
    } else {
        // The static show() hides the one inherited from QWidget, so the base call is spelled out.
        // Without an overlay host the dialog opens as a window of its own.
        d->QWidget::show();
    }
    return d;
}

void ColorSelectDesktopDialog::paintEvent(QPaintEvent*) {
    const double dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // The decoration is drawn again only when the size in device pixels or the ratio changes;
    // other repaints just copy the image.
    if (m_boxLook.size() != pixels || m_boxLook.devicePixelRatio() != dpr) {
        m_boxLook = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_boxLook.setDevicePixelRatio(dpr);
        m_boxLook.fill(Qt::transparent);
        QPainter b(&m_boxLook);
        b.setRenderHint(QPainter::Antialiasing);
        UiDecorations::desktopDialogBoxDecoration().paint(b, rect());
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_boxLook);
}

void ColorSelectDesktopDialog::fitSize() {
    // Activating the layout first applies its pending changes, such as the widgets of a tab just
    // built, so the heights below are current.
    if (QLayout* l = layout())
        l->activate();
    const int w = Wi(kWidth);
    // The height of the grids depends on their width, so the layout is asked for its height at the
    // fixed dialog width. The size hint is a lower limit for the result.
    const int h =
        layout() && layout()->hasHeightForWidth() ? layout()->heightForWidth(w) : sizeHint().height();
    resize(w, std::max(h, sizeHint().height()));
}

void ColorSelectDesktopDialog::build() {
    // The entries belong to the previous content; the build functions below register their own
    // widgets again through addPainted().
    m_painted.clear();
    const int pad = Wi(kPadding);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Wi(10));
    // The layout must not set the dialog's size limits, because fitSize() decides the size after
    // each build.
    col->setSizeConstraint(QLayout::SetNoConstraint);
    buildTitleRow(col);
    buildTabs(col);
    if (m_state.tab == ColorSelectDesktopState::textureTab) {
        buildTexture(col);
    } else {
        // The solid and gradient tabs share the palette, the hex field and the recommended
        // colours. They differ in this row and in the presets at the end.
        if (m_state.tab == ColorSelectDesktopState::gradientTab)
            buildGradientRow(col);
        buildPaletteBlock(col);
        buildHexField(col);
        buildRecommended(col);
        if (m_state.tab == ColorSelectDesktopState::solidTab)
            buildSolidPresets(col);
        else
            buildGradientPresets(col);
    }
    col->addStretch();
    // Widgets obtained through keep() get their first values inside a factory function; the
    // closing sync() brings them to the present state whether or not the factory ran in this
    // build.
    sync();
}

void ColorSelectDesktopDialog::buildTitleRow(QVBoxLayout* col) {
    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 0, 0, 0);
    title->addWidget(new UiLabel(QStringLiteral("颜色"), UiTextStyles::textBlack14MediumStyle(), this));
    title->addStretch();
    UiLoadImage::Args icon;
    icon.url = QStringLiteral("assets/images/svg/card/icon_close.svg");
    icon.width = W(12);
    icon.height = W(12);
    icon.fit = BoxFit::contain;
    icon.loadType = LoadType::svg;
    auto* close = new UiIconButton(icon, {}, this);
    close->setObjectName(QStringLiteral("colorDialogClose"));
    close->setFixedSize(Wi(12), Wi(12));
    // Closing sends no result. Without an overlay host the click does nothing.
    connect(close, &QAbstractButton::clicked, this, [] {
        if (OverlayHost* host = OverlayHost::instance())
            host->closeAllPopovers();
    });
    title->addWidget(close);
    col->addLayout(title);
}

void ColorSelectDesktopDialog::buildTabs(QVBoxLayout* col) {
    const QList<int> tabs = m_state.tabs();
    if (!tabs.isEmpty()) {
        m_tabs = keep("tabs", this, [this, tabs](QWidget* p) {
            // The names are indexed by tab value, so the values must stay 0, 1 and 2 in the order
            // solid, gradient, texture.
            static const QString names[] = {QStringLiteral("纯色"), QStringLiteral("渐变"),
                                            QStringLiteral("纹理")};
            UiCupertinoSlidingSegmentedControl::Args a;
            for (int t : tabs)
                a.segments << qMakePair(t, names[t]);
            a.selectedValue = m_state.tab;
            a.rowHeight = 34;
            // The callback holds a guarded pointer, so a selection reported after the dialog is
            // gone is dropped.
            QPointer<ColorSelectDesktopDialog> self(this);
            a.onValueSelected = [self](int v) {
                if (self)
                    self->chooseTab(v);
            };
            return new UiCupertinoSlidingSegmentedControl(a, p);
        });
        m_tabs->setFixedHeight(Wi(34));
        col->addWidget(m_tabs);
    }
}

void ColorSelectDesktopDialog::buildTexture(QVBoxLayout* col) {
    const int contentWidth = Wi(kWidth - 2 * kPadding);
    auto* boxWidget = new ColorTextureBox(m_state, this);
    // The buttons lie inside the picture box, over the picture; the stretch above their row pushes
    // them to its lower edge.
    auto* buttons = new QHBoxLayout(boxWidget);
    buttons->setContentsMargins(Wi(6), 0, Wi(6), Wi(6));
    buttons->setSpacing(Wi(4));
    buttons->addStretch();
    auto* upload = new UiButton(QStringLiteral("上传图片"), UiButtonStyle::whiteButtonStyleR4(),
                                UiTextStyles::textBlack12Style(), boxWidget);
    auto* gallery = new UiButton(QStringLiteral("图库"), UiButtonStyle::whiteButtonStyleR4(),
                                 UiTextStyles::textBlack12Style(), boxWidget);
    for (UiButton* b : {upload, gallery}) {
        b->setFixedHeight(Wi(31));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    upload->setObjectName(QStringLiteral("colorUpload"));
    gallery->setObjectName(QStringLiteral("colorGallery"));
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(4));
    row->addWidget(upload);
    row->addWidget(gallery);
    auto* v = new QVBoxLayout;
    v->addStretch();
    v->addLayout(row);
    buttons->addLayout(v, 1);
    connect(upload, &QAbstractButton::clicked, this, [this] { uploadPicture(); });
    connect(gallery, &QAbstractButton::clicked, this, [this] { openGallery(); });
    addPainted(boxWidget);
    col->addWidget(boxWidget);
    // The texture list works on the box logic. Without it the tab offers only upload and gallery.
    if (m_box) {
        m_texture = keep("texture", this, [this](QWidget* p) {
            QPointer<ColorSelectDesktopDialog> self(this);
            return new TextTextureWidget(
                m_box, !m_state.options().isStroke,
                [self](const AssetsEntity& a) {
                    if (self)
                        self->pickTexture(a);
                },
                m_deps.textureDeps, p);
        });
        m_texture->setFixedSize(contentWidth, Wi(216));
        col->addWidget(m_texture);
    }
}

void ColorSelectDesktopDialog::buildGradientRow(QVBoxLayout* col) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* bar = new ColorGradientBar(
        m_state, [this](int i) { tapHandle(i); }, this);
    addPainted(bar);
    row->addWidget(bar, 1);
    row->addSpacing(Wi(11));
    UiLoadImage::Args swapIcon;
    swapIcon.url = QStringLiteral("assets/images/svg/card/icon_interchange.svg");
    swapIcon.width = W(16);
    swapIcon.height = W(16);
    swapIcon.fit = BoxFit::contain;
    swapIcon.loadType = LoadType::svg;
    auto* swap = new UiIconButton(swapIcon, {}, this);
    swap->setObjectName(QStringLiteral("colorSwap"));
    swap->setFixedSize(Wi(16), Wi(16));
    connect(swap, &QAbstractButton::clicked, this, [this] { tapSwap(); });
    row->addWidget(swap);
    row->addSpacing(Wi(11));
    m_angle = keep("angle", this, [this](QWidget* p) {
        auto* f = new ColorFieldInput(p);
        f->setObjectName(QStringLiteral("colorAngleField"));
        f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        f->setText(m_state.angleText);
        // textEdited fires for the user's typing but not for setText(), so sync() can write the
        // field without starting another edit.
        connect(f, &QLineEdit::textEdited, this, [this](const QString& t) { editAngle(t); });
        auto* degree = new QLabel(QStringLiteral("°"), f);
        degree->setObjectName(QStringLiteral("degreeSign"));
        UiLabel::apply(degree, UiTextStyles::textBlack10Style());
        // Clicks on the sign pass through to the field beneath it.
        degree->setAttribute(Qt::WA_TransparentForMouseEvents);
        return f;
    });
    m_angle->setFixedSize(Wi(50), Wi(26));
    // The sign is looked up by name because it is created inside the factory. Its place is worked
    // out after the field has its fixed size: right-aligned with a margin of 3.
    if (auto* degree = m_angle->findChild<QLabel*>(QStringLiteral("degreeSign"))) {
        degree->adjustSize();
        degree->move(m_angle->width() - degree->width() - Wi(3), Wi(1));
    }
    row->addWidget(m_angle);
    col->addLayout(row);
}

void ColorSelectDesktopDialog::buildPaletteBlock(QVBoxLayout* col) {
    const bool showOpacity =
        m_state.tab == ColorSelectDesktopState::solidTab || m_state.options().showClearColor;
    m_block = keep("palette", this, [this, showOpacity](QWidget* p) {
        ColorPaletteBlock::Metrics metrics;
        metrics.width = kWidth - 2 * kPadding;
        metrics.paletteHeight = 124;
        metrics.sliderHeight = 14;
        metrics.paletteGap = 10;
        metrics.opacityGap = 10;
        ColorPaletteBlock::Hooks hooks;
        // Colour and opacity moves are reported as not final; letting go runs endDrag(), which
        // ends the series in m_changes.
        hooks.color = [this](const HsvColor& c) { changeColor(c, false); };
        hooks.opacity = [this](double v) { changeOpacity(v, false); };
        hooks.dragEnd = [this] { endDrag(); };
        return new ColorPaletteBlock(m_hsv, m_hsv.alpha, showOpacity, metrics, std::move(hooks), p);
    });
    // Set again outside the factory, because the value can differ between the solid and the
    // gradient tab while the factory holds the one from its own build.
    m_block->setOpacityShown(showOpacity);
    paintsOwnWhite(m_block);
    col->addWidget(m_block);
}

void ColorSelectDesktopDialog::buildHexField(QVBoxLayout* col) {
    const int contentWidth = Wi(kWidth - 2 * kPadding);
    m_hex = keep("hex", this, [this](QWidget* p) {
        auto* f = new ColorFieldInput(p);
        f->setObjectName(QStringLiteral("colorHexField"));
        f->setText(m_state.hexText);
        connect(f, &QLineEdit::textEdited, this, [this](const QString& t) { editHex(t); });
        return f;
    });
    paintsOwnWhite(m_hex);
    m_hex->setFixedSize(contentWidth, Wi(30));
    col->addWidget(m_hex);
}

void ColorSelectDesktopDialog::buildRecommended(QVBoxLayout* col) {
    const QList<int> rec = m_state.recommendedShown();
    if (rec.isEmpty())
        return;
    col->addWidget(new UiLabel(QStringLiteral("推荐颜色"), UiTextStyles::textBlack12Style(), this));
    // rec holds positions in the full recommendedColors list, so cell i is translated through
    // rec[i] for painting, marking and tapping: with rec = {0, 3}, cell 1 stands for entry 3. The
    // callbacks outlive this function and therefore capture rec by value.
    auto* grid = new ColorCellGrid(
        int(rec.size()),
        [this, rec](QPainter& p, const QRectF& r, int i) {
            const std::vector<QString>& entry = m_state.options().recommendedColors[std::size_t(rec[i])];
            const double radius = W(4);
            p.setPen(Qt::NoPen);
            // A single colour is handled apart because the gradient positions below divide by
            // entry.size() - 1, which would be 0.
            if (entry.size() == 1) {
                const QColor c = StringUtil::hexToColor(entry[0]);
                p.setBrush(c);
                p.drawRoundedRect(r, radius, radius);
                const bool marked = m_state.recommendedMarked(rec[i]);
                // White without a mark would vanish on the white dialog; a marked cell already has
                // its ring.
                if (c == QColor(Qt::white) && !marked)
                    paintFaintOutline(p, r, radius);
                if (marked)
                    paintColorCellMark(p, r, radius);
                return;
            }
            QLinearGradient g(r.topLeft(), r.topRight());
            for (std::size_t k = 0; k < entry.size(); ++k)
                g.setColorAt(double(k) / double(entry.size() - 1), StringUtil::hexToColor(entry[k]));
            p.setBrush(g);
            p.drawRoundedRect(r, radius, radius);
            if (m_state.recommendedMarked(rec[i]))
                paintColorCellMark(p, r, radius);
        },
        [this, rec](int i) { tapRecommendedCell(rec[i]); }, this);
    grid->setObjectName(QStringLiteral("recommendedGrid"));
    // A palette move can change which entry matches the current colour. Reporting the marks lets
    // sync() repaint the grid only when that happens.
    addPainted(grid, [this, rec] {
        return marksOf(rec.size(), [&](qsizetype i) { return m_state.recommendedMarked(rec[i]); });
    });
    col->addWidget(grid);
}

void ColorSelectDesktopDialog::buildSolidPresets(QVBoxLayout* col) {
    col->addWidget(new UiLabel(QStringLiteral("颜色预设"), UiTextStyles::textBlack12Style(), this));
    // The state decides which presets are offered, so a cell's place in the grid can differ from
    // its preset number. The callbacks translate through cells first.
    const QList<int> cells = m_state.solidCells();
    auto* grid = new ColorCellGrid(
        int(cells.size()),
        [this, cells](QPainter& p, const QRectF& r, int i) {
            const int cell = cells[i];
            const double radius = W(4);
            const bool marked = m_state.solidMarked(cell);
            if (cell == 0) {
                static QSvgRenderer clearIcon(
                    QStringLiteral(":/assets/images/svg/card/desktop/icon_clear_color.svg"));
                const QRectF iconBox(r.center() - QPointF(W(11.5), W(11.5)), QSizeF(W(23), W(23)));
                // Twice the logical size, 46 pixels for an icon of 23, keeps the icon sharp on
                // dense screens.
                QImage img(iconBox.size().toSize() * 2, QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                {
                    // The enclosing block ends this painter before the image is drawn onto the
                    // grid.
                    QPainter ip(&img);
                    clearIcon.render(&ip);
                    if (marked) {
                        // SourceIn keeps the icon's transparency and replaces its colour. It needs
                        // the separate transparent image: on an opaque background it would fill
                        // the whole square.
                        ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
                        ip.fillRect(img.rect(), StringUtil::primaryColor());
                    }
                }
                p.drawImage(iconBox, img);
                if (marked) {
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(StringUtil::primaryColor(), 0.7));
                    p.drawRoundedRect(r.adjusted(0.35, 0.35, -0.35, -0.35), radius, radius);
                } else {
                    paintFaintOutline(p, r, radius);
                }
                return;
            }
            const QColor c =
                StringUtil::hexToColor(ColorSelectDesktopState::kSolidPresets[std::size_t(cell)]);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(r, radius, radius);
            // The outline is tied to preset number 2, not to its colour, so reordering
            // kSolidPresets would give it to another colour.
            if (cell == 2 && !marked)
                paintFaintOutline(p, r, radius);
            if (marked)
                paintColorCellMark(p, r, radius);
        },
        [this, cells](int i) { tapSolidCell(cells[i]); }, this);
    grid->setObjectName(QStringLiteral("solidGrid"));
    addPainted(grid, [this, cells] {
        return marksOf(cells.size(), [&](qsizetype i) { return m_state.solidMarked(cells[i]); });
    });
    col->addWidget(grid);
}

void ColorSelectDesktopDialog::buildGradientPresets(QVBoxLayout* col) {
    col->addWidget(new UiLabel(QStringLiteral("渐变预设"), UiTextStyles::textBlack12Style(), this));
    // Entry 0 of the table is left out, so position i in the grid is preset i + 1. Painting,
    // marking and tapping must all use this shift, or the ring would appear beside the tapped
    // cell.
    const int count = int(ColorSelectDesktopState::kGradientPresets.size()) - 1;
    auto* grid = new ColorCellGrid(
        count,
        [this](QPainter& p, const QRectF& r, int i) {
            const auto& [start, end] = ColorSelectDesktopState::kGradientPresets[std::size_t(i + 1)];
            const double radius = W(4);
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, StringUtil::hexToColor(start));
            g.setColorAt(1, StringUtil::hexToColor(end));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(r, radius, radius);
            if (m_state.gradientMarked(i + 1))
                paintColorCellMark(p, r, radius);
        },
        [this](int i) { tapGradientCell(i + 1); }, this);
    grid->setObjectName(QStringLiteral("gradientGrid"));
    addPainted(grid, [this, count] {
        return marksOf(count, [&](qsizetype i) { return m_state.gradientMarked(int(i) + 1); });
    });
    col->addWidget(grid);
}

// With a look function the widget is repainted only when the function's result changes; without
// one, each sync() repaints it.
void ColorSelectDesktopDialog::addPainted(QWidget* w, std::function<QByteArray()> look) {
    Painted p{w, std::move(look), {}};
    if (p.look)
        p.shown = p.look(); // a new widget paints when it shows
    m_painted.push_back(std::move(p));
}

void ColorSelectDesktopDialog::sync() {
    if (m_tabs && m_tabs->selectedValue() != m_state.tab)
        m_tabs->setSelectedValue(m_state.tab);
    ColorPaletteBlock::showChosen(m_block, m_hex, m_state.hexText, m_hsv, m_state.currColor(),
                                  m_state.currOpacity());
    // Comparing first matters while the user types, since setText() moves the cursor to the end
    // and drops the selection and the undo history.
    if (m_angle && m_angle->text() != m_state.angleText)
        m_angle->setText(m_state.angleText);
    for (Painted& p : m_painted) {
        if (!p.widget)
            continue;
        if (p.look) {
            QByteArray now = p.look();
            if (now == p.shown)
                continue;
            p.shown = std::move(now);
        }
        p.widget->update();
    }
}

// An absent result is passed on too, along with sync() as the refresh step. fromDrag tells
// m_changes the moves of a drag from single changes.
void ColorSelectDesktopDialog::send(std::optional<ColorResult> r, bool fromDrag) {
    m_changes.send(r, fromDrag, [this] { sync(); });
}

void ColorSelectDesktopDialog::chooseTab(int tab) {
    if (tab == m_state.tab)
        return;
    // The order matters: the new tab determines the current colour, the palette's HSV value
    // follows from it, and the rebuild uses both. fitSize() comes last because the tabs differ in
    // height. Nothing is sent to the opener here.
    m_state.selectTab(tab);
    // The old hue goes along because a grey, black or white colour has no hue of its own.
    m_hsv = HsvColor::fromColor(m_state.currColor(), m_hsv.hue);
    rebuild();
    fitSize();
}

void ColorSelectDesktopDialog::tapSolidCell(int cell) {
    send(m_state.tapSolidPreset(cell));
}

void ColorSelectDesktopDialog::tapGradientCell(int cell) {
    send(m_state.tapGradientPreset(cell));
}

// index counts in the full recommended list, not in the grid, since the tap callback has already
// translated it.
void ColorSelectDesktopDialog::tapRecommendedCell(int index) {
    send(m_state.tapRecommended(index));
}

// Selecting a handle does not alter the gradient, so the opener gets nothing. The palette, the hex
// field and the handle's ring still have to follow, hence the direct sync().
void ColorSelectDesktopDialog::tapHandle(int stop) {
    m_state.tapHandle(stop);
    sync();
}

void ColorSelectDesktopDialog::tapSwap() {
    send(m_state.swapStops());
}

void ColorSelectDesktopDialog::editHex(const QString& text) {
    // The filter gets the last accepted text and the new one and returns what to keep. When that
    // differs from what was typed, the field and the state disagree until sync() writes the kept
    // text back.
    const QString kept = ColorSelectDesktopState::filterHexText(m_state.hexText, text);
    send(m_state.setHexText(kept));
}

void ColorSelectDesktopDialog::editAngle(const QString& text) {
    const QString kept = ColorSelectDesktopState::filterAngleText(m_state.angleText, text);
    send(m_state.setAngleText(kept));
}

void ColorSelectDesktopDialog::changeColor(const HsvColor& color, bool isFinal) {
    // The palette's HSV value is taken over before the conversion to RGB, in which greys lose
    // their hue and black also its saturation.
    ColorPaletteBlock::take(m_hsv, color);
    QColor c = color.toColor();
    // Opacity travels separately through changeOpacity(), so the colour goes out opaque whatever
    // alpha the HSV value carries.
    c.setAlphaF(1);
    const std::optional<ColorResult> r = m_state.changeColor(c, isFinal);
    send(r, !isFinal);
}

void ColorSelectDesktopDialog::changeOpacity(double opacity, bool isFinal) {
    send(m_state.changeOpacity(opacity, isFinal), !isFinal);
}

void ColorSelectDesktopDialog::endDrag() {
    m_changes.endDrag();
}

void ColorSelectDesktopDialog::uploadPicture() {
    guardTask(this, m_deps.selectSingleImage(), [this](Picked<FilesEntity> picked) {
        if (!picked.ok())
            return; // cancelled: the picker shows its own message where it has one
        // An uploaded picture becomes a texture with only its local path and size filled in; the
        // other fields keep their defaults.
        AssetsEntity a;
        a.imgLocalFile = picked.value->file;
        a.width = picked.value->width;
        a.height = picked.value->height;
        pickTexture(a);
    });
}

void ColorSelectDesktopDialog::openGallery() {
    if (!m_deps.openGallery)
        return;
    // The gallery may answer after the dialog has closed; the guarded pointer then drops the asset
    // instead of calling into a deleted object.
    QPointer<ColorSelectDesktopDialog> self(this);
    m_deps.openGallery(this, [self](AssetsEntity asset) {
        if (self)
            self->pickTexture(asset);
    });
}

// The texture list, the upload and the gallery all end here, so a texture reaches the state and
// the opener in the same way whatever its source.
void ColorSelectDesktopDialog::pickTexture(const AssetsEntity& asset) {
    send(m_state.pickTexture(asset));
}
