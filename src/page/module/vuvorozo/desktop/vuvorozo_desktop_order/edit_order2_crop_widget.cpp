/*
 * Builds the crop pages for images and videos, which share the header, the zoom row and the button
 * style. Zoom presses run through a CropZoomRepeat, whose step callback looks up the crop editor
 * at that moment. The image page writes the angle to the shared rotation state and rebuilds when
 * it changes; the video page measures its presets on a copy of the element taken when the crop
 * starts. Leaving goes through exitImageCrop for images, while the video page ends crop mode
 * itself.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_crop_widget.h"

#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dynamic_box/view/crop_editors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
QPushButton* cropTextButton(const QString& label, QWidget* parent, bool filled = false) {
    auto* b = new QPushButton(label, parent);
    // The label doubles as the object name, so changing a button's text changes the name it is
    // found by.
    b->setObjectName(label);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(Wi(33));
    b->setStyleSheet(
        filled
            ? QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:%2px;}")
                  .arg(ThemeConfig::primaryColor().name())
                  .arg(Wi(4))
            : QStringLiteral("QPushButton{background:#F2F4F8;color:#333333;border:none;border-radius:%1px;}")
                  .arg(Wi(4)));
    return b;
}

// Header: back arrow and "裁剪".
QWidget* cropHeader(QWidget* parent, std::function<void()> onBack) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* backButton = new QPushButton(QStringLiteral("‹"), row);
    backButton->setObjectName(QStringLiteral("cropBack"));
    backButton->setFlat(true);
    backButton->setCursor(Qt::PointingHandCursor);
    backButton->setFixedSize(Wi(24), Wi(24));
    // With the row as context, the connection ends when the row is deleted.
    QObject::connect(backButton, &QPushButton::clicked, row, std::move(onBack));
    h->addWidget(backButton);
    h->addWidget(orderHeading(QStringLiteral("裁剪"), row));
    h->addStretch(1);
    return row;
}

// zoom belongs to the page and serves the buttons of one build after another, so it has to exist
// before the row is built.
QWidget* cropZoomRow(QWidget* parent, CropZoomRepeat& zoom) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("缩放"), row);
    h->addWidget(label);
    QPushButton* in = cropTextButton(QStringLiteral("放大"), row);
    in->setToolTip(QStringLiteral("长按放大"));
    QPushButton* out = cropTextButton(QStringLiteral("缩小"), row);
    out->setToolTip(QStringLiteral("长按缩小"));
    // The flag means "zoom out", hence false for the enlarging button.
    zoom.attach(in, false);
    zoom.attach(out, true);
    h->addWidget(in, 1);
    h->addWidget(out, 1);
    return row;
}

// A preset tile: the outline (or the source icon) in a 60 × 60 square, the label under it.
class CropPresetTile : public QAbstractButton {
public:
    // The highlight is fixed here and the tile has no setter for it, so a new choice shows once
    // the page is rebuilt with new tiles.
    CropPresetTile(const EditOrder2VideoCropWidget::Preset& preset, bool highlighted, QWidget* parent)
        : QAbstractButton(parent)
        , m_preset(preset)
        , m_on(highlighted) {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(Wi(60), Wi(80));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(0, 0, W(60), W(60));
        p.setPen(Qt::NoPen);
        p.setBrush(m_on ? QColor(0xE8, 0xF0, 0xFF) : QColor(0xF7, 0xF7, 0xF7));
        p.drawRoundedRect(tile, W(8), W(8));
        const QColor ink = m_on ? ThemeConfig::primaryColor() : QColor(0x66, 0x66, 0x66);
        const QSizeF s(W(m_preset.icon.width()), W(m_preset.icon.height()));
        // Centres the icon in the square: an 18 × 32 outline starts at x = (60 - 18) / 2 = 21 and
        // y = (60 - 32) / 2 = 14.
        const QRectF icon(tile.center() - QPointF(s.width() / 2, s.height() / 2), s);
        p.setPen(QPen(ink, W(2)));
        p.setBrush(Qt::NoBrush);
        if (m_preset.ratio > 0) {
            // Moved in by 1, half of the 2 wide pen, so the stroke stays inside the icon's box.
            p.drawRoundedRect(icon.adjusted(W(1), W(1), -W(1), -W(1)), W(2), W(2));
        } else {
            // the source icon: a frame with its corners marked
            p.drawRect(icon.adjusted(W(3), W(3), -W(3), -W(3)));
            p.drawLine(icon.topLeft(), icon.topLeft() + QPointF(W(5), 0));
            p.drawLine(icon.bottomRight(), icon.bottomRight() - QPointF(W(5), 0));
        }
        p.setPen(QColor(0x33, 0x33, 0x33));
        QFont f = font();
        // Qt wants a pixel size above zero, and a small scale could round the 12 down to 0.
        f.setPixelSize(std::max(1, qRound(sp(12))));
        p.setFont(f);
        p.drawText(QRectF(0, W(60), width(), height() - W(60)), Qt::AlignCenter, m_preset.label);
    }

private:
    EditOrder2VideoCropWidget::Preset m_preset;
    bool m_on;
};
} // namespace

// --- zoom repeat ---

CropZoomRepeat::CropZoomRepeat(std::function<void(bool)> step, QObject* parent)
    : QObject(parent)
    , m_step(std::move(step)) {
    // Two timers tell a click from a hold: m_hold fires once when the press has lasted
    // kLongPressMs, then m_repeat sends a step every kRepeatMs until the release.
    m_hold.setSingleShot(true);
    m_hold.setInterval(kLongPressMs);
    m_repeat.setInterval(kRepeatMs);
    connect(&m_hold, &QTimer::timeout, this, [this] { longPressStart(m_zoomOut); });
    connect(&m_repeat, &QTimer::timeout, this, &CropZoomRepeat::tick);
}

// The button is the sender and this object the context, so the connections end with whichever goes
// first. Buttons of an earlier build therefore need no detaching.
void CropZoomRepeat::attach(QAbstractButton* button, bool zoomOut) {
    QPointer<CropZoomRepeat> self(this);
    connect(button, &QAbstractButton::pressed, this, [self, zoomOut] {
        if (self)
            self->press(zoomOut);
    });
    connect(button, &QAbstractButton::released, this, [self] {
        if (self)
            self->release();
    });
}

// No step is taken here. It comes with the release if the press was short, or from the ticks if it
// was long.
void CropZoomRepeat::press(bool zoomOut) {
    m_zoomOut = zoomOut;
    m_held = false;
    m_repeat.stop();
    m_hold.start();
}

// Stopping m_hold matters when this is called directly and not from its timeout: release would
// otherwise find it active. The first step follows one kRepeatMs later, not at once.
void CropZoomRepeat::longPressStart(bool zoomOut) {
    m_hold.stop();
    m_zoomOut = zoomOut;
    m_held = true;
    m_repeat.start(); // a new hold replaces the timer of the last
}

void CropZoomRepeat::tick() {
    if (m_step)
        m_step(m_zoomOut);
}

void CropZoomRepeat::release() {
    // Has to be read before the stop below, after which the timer is inactive in any case. Still
    // active means the press was shorter than kLongPressMs, and that gives exactly one step; after
    // a long press the ticks have done the work and none is added.
    const bool wasClick = m_hold.isActive();
    m_hold.stop();
    m_repeat.stop();
    if (wasClick && !m_held && m_step)
        m_step(m_zoomOut);
    m_held = false;
}

// --- image crop page ---

EditOrder2CropWidget::EditOrder2CropWidget(VuvoRozoDesktopLogicMixin& logic, EditOrderPanelActions deps,
                                           MediaPanelActions media, QWidget* parent)
    : MediaOrderPanel(logic, std::move(deps), std::move(media), parent) {
    setObjectName(QStringLiteral("EditOrder2CropWidget"));
    QPointer<EditOrder2CropWidget> self(this);
    // Made before rebuild() at the end, because build() dereferences m_zoom.
    m_zoom = new CropZoomRepeat(
        [self](bool zoomOut) {
            if (!self)
                return;
            // Looked up for each step and not stored, so the step goes to the editor in use at
            // that moment, and is dropped if there is none.
            if (ImageCropEditor* editor = self->media().imageCropEditor(self->m_logic))
                editor->controllerUpdateScale(zoomOut);
        },
        this);
    DynamicBoxState& s = logic.dynamicBoxState();
    m_oldRotationAngle = s.imageRotation.value();
    s.isImageCrop.listen(this, [this] { cropModeChanged(); });
    // An angle set elsewhere, by reset() for instance, reaches the slider through this rebuild.
    s.imageRotation.listen(this, [this] { rebuildWhenShown(); });
    rebuild();
}

// Leaving the crop changes nothing here: the stored angle stays until the next crop starts.
void EditOrder2CropWidget::cropModeChanged() {
    // the angle to reset to is the one of the element whose crop starts now
    if (m_logic && m_logic->dynamicBoxState().isImageCrop.value())
        m_oldRotationAngle = m_logic->dynamicBoxState().imageRotation.value();
}

// The angle is kept in whole degrees, cut towards zero: 89.9 becomes 89. Non-finite values are
// turned away first, as converting them to int is undefined. A drag that stays within the same
// degree writes nothing to the state.
void EditOrder2CropWidget::rotate(double v) {
    if (!m_logic || !std::isfinite(v))
        return;
    const int r = int(std::trunc(v));
    Rx<int>& rotation = m_logic->dynamicBoxState().imageRotation;
    if (r != rotation.value())
        rotation = r;
}

// Brings back the angle from the start of the crop and, if there is an editor and a selected
// element, the scale. Flips are not undone.
void EditOrder2CropWidget::reset() {
    if (!m_logic)
        return;
    m_logic->dynamicBoxState().imageRotation = m_oldRotationAngle;
    if (ImageCropEditor* editor = media().imageCropEditor(m_logic))
        if (const Widgets* e = selected())
            editor->resetScale(*e);
}

void EditOrder2CropWidget::flip(bool horizontal) {
    const Widgets* e = selected();
    if (!m_logic || !e)
        return;
    // Copied first, so the argument does not depend on the selected element staying in place while
    // the flip changes it.
    const Widgets element = *e;
    if (horizontal)
        m_logic->horizontalFlip(element);
    else
        m_logic->verticalFlip(element);
}

// back and confirm differ just in the flag given to exitImageCrop, which does the rest of leaving
// the crop.
void EditOrder2CropWidget::back() {
    if (m_logic)
        m_logic->exitImageCrop(false);
}

void EditOrder2CropWidget::confirm() {
    if (m_logic)
        m_logic->exitImageCrop(true);
}

void EditOrder2CropWidget::build() {
    QVBoxLayout* col = column(this, 14);
    QPointer<EditOrder2CropWidget> self(this);
    col->addWidget(cropHeader(this, [self] {
        if (self)
            self->back();
    }));
    auto* adjust = new QHBoxLayout;
    adjust->addWidget(sectionLabel(QStringLiteral("图片调整"), this));
    adjust->addStretch(1);
    auto* resetButton = new QPushButton(QStringLiteral("↺"), this);
    resetButton->setObjectName(QStringLiteral("重置"));
    resetButton->setToolTip(QStringLiteral("重置"));
    resetButton->setFlat(true);
    resetButton->setCursor(Qt::PointingHandCursor);
    connect(resetButton, &QPushButton::clicked, this, &EditOrder2CropWidget::reset);
    adjust->addWidget(resetButton);
    col->addLayout(adjust);
    // Without a logic the page is still built, with the slider at 0.
    const int rotation = m_logic ? m_logic->dynamicBoxState().imageRotation.value() : 0;
    const std::shared_ptr<StepTimer> timer = deps().sliderEndTimer;
    auto* rotate = keep(QStringLiteral("crop.rotate"), this,
                        [timer](QWidget* p) { return new ProgressInputWidget(p, timer); });
    rotate->setObjectName(QStringLiteral("rotation"));
    // Values are set again on each build, which is how the slider picks up the current rotation.
    // The handler checks self because the slider can call it after the page is gone.
    rotate->setValues({[self](double v) {
                           if (self)
                               self->rotate(v);
                       },
                       QStringLiteral("旋转"), 360, 0, double(rotation), nullptr});
    col->addWidget(rotate);
    col->addWidget(cropZoomRow(this, *m_zoom));
    auto* flips = new QHBoxLayout;
    flips->addWidget(new QLabel(QStringLiteral("翻转"), this));
    QPushButton* h = cropTextButton(QStringLiteral("水平翻转"), this);
    QPushButton* v = cropTextButton(QStringLiteral("垂直翻转"), this);
    connect(h, &QPushButton::clicked, this, [self] {
        if (self)
            self->flip(true);
    });
    connect(v, &QPushButton::clicked, this, [self] {
        if (self)
            self->flip(false);
    });
    flips->addWidget(h, 1);
    flips->addWidget(v, 1);
    col->addLayout(flips);
    col->addWidget(orderDivider(this));
    QPushButton* ok = cropTextButton(QStringLiteral("确定并返回"), this, true);
    connect(ok, &QPushButton::clicked, this, &EditOrder2CropWidget::confirm);
    col->addWidget(ok);
    col->addStretch(1);
}

// --- video crop page ---

const std::vector<EditOrder2VideoCropWidget::Preset>& EditOrder2VideoCropWidget::presets() {
    // Ratios are width to height. The entry with ratio 0 stands for the video's own shape and must
    // stay first, since choosePreset goes by index 0 and the tile by the 0. The 9.0 and its like
    // keep the division from being done in whole numbers, where 9 / 16 would give 0 and pass for
    // that entry.
    static const std::vector<Preset> list{
        {QStringLiteral("原始"), 0, {18, 18}},        {QStringLiteral("1:1"), 1, {18, 18}},
        {QStringLiteral("9:16"), 9.0 / 16, {18, 32}}, {QStringLiteral("16:9"), 16.0 / 9, {32, 18}},
        {QStringLiteral("3:4"), 3.0 / 4, {18, 24}},   {QStringLiteral("4:3"), 4.0 / 3, {24, 18}}};
    return list;
}

// Fits ratio r into box, where v is the video's ratio and box is expected to have about that
// shape. A wider r keeps the full width and lowers the height; a narrower one keeps the height.
// With a 320 × 180 box and v = 16/9, r = 1 gives 180 × 180. With 180 × 320 and v = 9/16, r = 1
// gives 180 wide and 180 / 1 = 180 high.
QSizeF EditOrder2VideoCropWidget::presetSize(double r, const QSizeF& box, double v) {
    // Written as a negation so that NaN is caught along with zero and negative ratios; the whole
    // box is returned for them.
    if (!(r > 0) || !std::isfinite(r))
        return box;
    if (r >= v)
        return {box.width(), box.width() / r};
    return {box.height() * r, box.height()};
}

EditOrder2VideoCropWidget::EditOrder2VideoCropWidget(VuvoRozoDesktopLogicMixin& logic,
                                                     EditOrderPanelActions deps, MediaPanelActions media,
                                                     QWidget* parent)
    : MediaOrderPanel(logic, std::move(deps), std::move(media), parent) {
    setObjectName(QStringLiteral("EditOrder2VideoCropWidget"));
    QPointer<EditOrder2VideoCropWidget> self(this);
    m_zoom = new CropZoomRepeat(
        [self](bool zoomOut) {
            if (!self)
                return;
            if (VideoCropEditor* editor = self->media().videoCropEditor(self->m_logic))
                editor->controllerUpdateScale(zoomOut);
        },
        this);
    // With nothing selected the copy stays empty, and presets then change the highlight but size
    // nothing until a crop starts with a selection.
    if (const Widgets* e = selected())
        m_widgetInfo = *e;
    logic.dynamicBoxState().isVideoCrop.listen(this, [this] { cropModeChanged(); });
    rebuild();
}

// Reacts to the start of a crop and ignores its end, so back() has to rebuild by itself.
void EditOrder2VideoCropWidget::cropModeChanged() {
    if (!m_logic || !m_logic->dynamicBoxState().isVideoCrop.value())
        return;
    // the presets measure the element whose crop starts now
    const Widgets* e = selected();
    m_widgetInfo = e ? std::optional<Widgets>(*e) : std::nullopt;
    rebuild();
}

void EditOrder2VideoCropWidget::choosePreset(int index) {
    if (index < 0 || index >= int(presets().size()))
        return;
    // The highlight moves before the checks below, so the tile shows as chosen even when there is
    // no video to measure.
    m_ratioIndex = index;
    rebuild();
    if (!m_widgetInfo || !m_widgetInfo->videoWidget)
        return;
    const VideoWidget& v = *m_widgetInfo->videoWidget;
    // Both sides must be above zero, as the ratio is a division and presetSize divides by it
    // again. NaN fails the test too.
    if (!(v.width > 0) || !(v.height > 0))
        return;
    const double videoRatio = v.width / v.height;
    // "原始" uses the video's own ratio, so presetSize takes the full width: a 320 × 180 element
    // with a 1920 × 1080 video gets 320 × 180 back.
    const double r = index == 0 ? videoRatio : presets()[std::size_t(index)].ratio;
    const QSizeF size = presetSize(r, {m_widgetInfo->width, m_widgetInfo->height}, videoRatio);
    // The height goes first here, the reverse of QSizeF's order.
    if (VideoCropEditor* editor = media().videoCropEditor(m_logic))
        editor->correctedPosition(size.height(), size.width());
}

// Leaves without calling the editor's saveData and without an undo step. The preset goes back to
// "原始", and the explicit rebuild shows that, since cropModeChanged returns early once the flag is
// off.
void EditOrder2VideoCropWidget::back() {
    if (!m_logic)
        return;
    m_ratioIndex = 0;
    m_logic->dynamicBoxState().isVideoCrop = false;
    m_logic->announce(DynamicBoxLogic::Refresh::selection);
    rebuild();
}

void EditOrder2VideoCropWidget::confirm() {
    if (!m_logic)
        return;
    // The order matters: the editor saves while crop mode is still on, then the mode ends and the
    // selection is announced, and the undo step comes last so that it holds the saved crop.
    if (VideoCropEditor* editor = media().videoCropEditor(m_logic))
        editor->saveData();
    m_logic->dynamicBoxState().isVideoCrop = false;
    m_logic->announce(DynamicBoxLogic::Refresh::selection);
    m_logic->saveStepNode();
}

void EditOrder2VideoCropWidget::build() {
    QVBoxLayout* col = column(this, 14);
    QPointer<EditOrder2VideoCropWidget> self(this);
    col->addWidget(cropHeader(this, [self] {
        if (self)
            self->back();
    }));
    col->addWidget(cropZoomRow(this, *m_zoom));
    col->addWidget(orderDivider(this));
    col->addWidget(sectionLabel(QStringLiteral("尺寸裁剪"), this));
    auto* grid = new QGridLayout;
    grid->setSpacing(Wi(10));
    for (int i = 0; i < int(presets().size()); ++i) {
        // The page is rebuilt on a choice, so comparing with m_ratioIndex here is enough to move
        // the highlight.
        auto* tile = new CropPresetTile(presets()[std::size_t(i)], i == m_ratioIndex, this);
        tile->setObjectName(QStringLiteral("preset%1").arg(i));
        connect(tile, &QAbstractButton::clicked, this, [self, i] {
            if (self)
                self->choosePreset(i);
        });
        // Three tiles to a row: preset 4, "3:4", lands in row 1, column 1.
        grid->addWidget(tile, i / 3, i % 3);
    }
    col->addLayout(grid);
    col->addWidget(orderDivider(this));
    QPushButton* ok = cropTextButton(QStringLiteral("确定并返回"), this, true);
    connect(ok, &QPushButton::clicked, this, &EditOrder2VideoCropWidget::confirm);
    col->addWidget(ok);
    col->addStretch(1);
}
