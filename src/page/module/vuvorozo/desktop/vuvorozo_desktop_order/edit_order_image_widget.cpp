/*
 * Builds the rows for a selected picture and writes what the user enters in them back to the
 * element. Commits normalise the input, change the element through editSelected and, for blur and
 * border, rebuild so that the fields get the stored value. A change of selection first tries
 * refreshInPlace, which reuses the rows while their shape equals the one build recorded, and falls
 * back to a full build. The crop and shadow pages are layers over the rows, switched by the crop
 * flag of the logic and by m_isShowShadow.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_image_widget.h"

#include "common/base/task_guard.h"
#include "common/utils/regex_util.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/common_widget/suffix_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/color_swatch_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_crop_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/dialog/vuvorozo/color_receivers.h"
#include "widget/dialog/vuvorozo/color_result.h"
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

EditOrderImageWidget::EditOrderImageWidget(VuvoRozoDesktopLogicMixin& logic, EditOrderPanelActions deps,
                                           MediaPanelActions media, QWidget* parent)
    : MediaOrderPanel(logic, std::move(deps), std::move(media), parent) {
    setObjectName(QStringLiteral("EditOrderImageWidget"));
    // Crop mode has its own listener because the panel has to pass the new flag to the crop layer.
    // While the panel is parked the rebuild is only noted, and it runs when the panel shows again.
    logic.dynamicBoxState().isImageCrop.listen(this, [this] { rebuildWhenShown(); });
    rebuild();
}

// Cuts toward zero, so 7.9 shows as "7". NaN and infinity show as "0", as they have no valid
// conversion to an integer.
QString EditOrderImageWidget::blurShown(double sigma) {
    return std::isfinite(sigma) ? QString::number(qint64(std::trunc(sigma))) : QStringLiteral("0");
}

std::optional<double> EditOrderImageWidget::borderFromText(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return std::round(v * 10) / 10;
}

// Looks at direct children only and gives null when there is no crop page among them.
EditOrder2CropWidget* EditOrderImageWidget::cropPage() const {
    return findChild<EditOrder2CropWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Because the comparison uses the shown text, committing an untouched field changes nothing: a
// stored 5.7 shows as "5", and "5" coming back leaves 5.7 as it is. Text that is no finite number
// is dropped without an edit.
void EditOrderImageWidget::commitBlur(bool isX, const QString& text) {
    const Widgets* e = selected();
    if (!m_logic || !e || !e->imageWidget)
        return;
    const ImageWidget& img = *e->imageWidget;
    // compared as text: "5.0" on 5 writes 5 again
    if (text == blurShown(isX ? img.sigmaX : img.sigmaY))
        return;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return;
    // Rounds up before limiting: 4.2 is stored as 5, -3 as 0 and 250 as 100.
    const double sigma = std::clamp(std::ceil(v), 0.0, 100.0);
    m_logic->editSelected(
        [isX, sigma](Widgets& w) { (isX ? w.imageWidget->sigmaX : w.imageWidget->sigmaY) = sigma; },
        DynamicBoxLogic::Edit::step);
    rebuild();
}

void EditOrderImageWidget::commitBorderWidth(const QString& text) {
    const Widgets* e = selected();
    if (!m_logic || !e || !e->imageWidget)
        return;
    const std::optional<double> x = borderFromText(text);
    // Compared as an optional, so a width that was never set differs from 0, and committing 0
    // stores it. The test comes before the limit: 150 on a stored 100 passes it and writes 100
    // again.
    if (!x || e->imageWidget->borderWidth == x)
        return;
    const double v = std::clamp(*x, 0.0, 100.0);
    m_logic->editSelected([v](Widgets& w) { w.imageWidget->borderWidth = v; }, DynamicBoxLogic::Edit::step);
    rebuild();
}

void EditOrderImageWidget::setBorderColor(QWidget* anchor) {
    const Widgets* e = selected();
    if (!e || !e->imageWidget)
        return;
    // The colour callback can arrive after the panel is gone, so it holds a guarded pointer.
    QPointer<EditOrderImageWidget> self(this);
    media().openColor(anchor, ColorReceivers::imageBorderOptions(*e->imageWidget),
                      [self](const ColorResult& r) {
                          if (self)
                              self->applyBorderColor(r);
                      });
}

void EditOrderImageWidget::applyBorderColor(const ColorResult& result) {
    if (!m_logic)
        return;
    // Only a final result carries the step flag. The interim colours are written without it, so
    // trying out colours does not ask for an undo step each time.
    const bool applied = m_logic->editSelected(
        [&result](Widgets& w) {
            if (w.imageWidget)
                ColorReceivers::imageBorder(*w.imageWidget, result);
        },
        result.isFinal ? DynamicBoxLogic::EditFlags(DynamicBoxLogic::Edit::step)
                       : DynamicBoxLogic::EditFlags());
    // When no edit took place the rows already show the right colour.
    if (applied)
        rebuild();
}

void EditOrderImageWidget::deleteMask() {
    const Widgets* e = selected();
    if (!m_logic || !e || !e->imageWidget)
        return;
    m_maskHover = false;
    const ImageWidget& img = *e->imageWidget;
    // The proportion of the picture itself, not of the box: 1600 by 800 gives 2. It is worked out
    // before the edit and captured by value.
    const double pw = img.width.value_or(0), ph = img.height.value_or(0);
    // without a picture size there is no proportion: the box stays
    const double r = pw > 0 && ph > 0 ? pw / ph : 0;
    m_logic->editSelected([r](Widgets& w) {
        w.clipPath.reset();
        w.clipPathId.reset(); // a library id without its paths would mark a mask not applied
        const QSizeF box = media_panel::refitToContent({w.width, w.height}, r);
        w.width = box.width();
        w.height = box.height();
        // The corners come last because cornerPointsOf takes the whole element, which must already
        // hold the new width and height.
        w.cornerPoint.reset();
        w.cornerPoint = DynamicBoxLogic::cornerPointsOf(w);
    });
    saveData();
}

// Hiding goes through even without a shadow page action; only showing needs one.
void EditOrderImageWidget::showShadow(bool on) {
    if (on && !media().imageShadowPage)
        return; // no shadow page to show
    m_isShowShadow = on;
    rebuild();
}

// Clearing the flag is enough, with no rebuild here. Parking also notes at least a renewal, so
// when the panel shows again either refreshInPlace or build passes the cleared flag to the shadow
// layer.
void EditOrderImageWidget::onParked() {
    MediaOrderPanel::onParked();
    m_isShowShadow = false;
}

void EditOrderImageWidget::build() {
    // Emptied first and set again only after the last row. If build returns early, the empty shape
    // makes refreshInPlace refuse, and the next renewal builds in full.
    m_builtShape.clear();
    QWidget* body = nullptr;
    const std::vector<MenuEntity> menu =
        m_logic ? m_logic->dynamicBoxState().imageEditMenu : std::vector<MenuEntity>{};
    QVBoxLayout* col = beginBuild(QStringLiteral("图片"), menu, &body);
    if (m_logic && desk())
        addSubPages();
    const Widgets* e = selected();
    if (!m_logic || !e || !e->imageWidget) {
        col->addStretch(1);
        return;
    }
    // The rows are made from a copy, so img stays valid for the whole build whatever happens to
    // the element list.
    const Widgets element = *e;
    const ImageWidget& img = *element.imageWidget;
    geometrySection(body, col, false);
    col->addWidget(sectionLabel(QStringLiteral("替换素材"), body));
    col->addWidget(replaceSection(body, img));
    col->addWidget(orderDivider(body));
    col->addWidget(sectionLabel(QStringLiteral("透明度"), body));
    col->addWidget(opacityRow(body));
    col->addWidget(orderDivider(body));
    col->addWidget(sectionLabel(QStringLiteral("蒙版"), body));
    QPointer<EditOrderImageWidget> self(this);
    maskSection(body, col, element, [self] {
        if (self)
            self->deleteMask();
    });
    col->addWidget(orderDivider(body));
    col->addWidget(blurRow(body, img));
    col->addWidget(orderDivider(body));
    col->addWidget(sectionLabel(QStringLiteral("描边"), body));
    col->addLayout(borderRow(body, img));
    col->addWidget(orderDivider(body));
    col->addWidget(shadowEntry(body));
    col->addWidget(orderDivider(body));
    col->addStretch(1);
    m_builtShape = shapeOf(element);
}

// Two pictures may share rows only if their shapes are equal, so anything that adds or removes a
// row has to enter this string. An empty clip path counts as no mask. Callers must have checked
// m_logic.
QString EditOrderImageWidget::shapeOf(const Widgets& element) const {
    // with or without the mask preview
    const bool masked = element.clipPath && !element.clipPath->empty();
    return rowsShape(m_logic->dynamicBoxState().imageEditMenu, element,
                     masked ? QStringLiteral("M") : QString());
}

// Returning false makes renew() build the panel again. The preview and swatch pointers turn null
// when their widgets are destroyed, which also counts as rows that cannot be reused. showMask
// stands last, so it runs only after the other tests have passed.
bool EditOrderImageWidget::refreshInPlace() {
    const Widgets* e = selected();
    if (!m_logic || !e || !e->imageWidget || m_builtShape.isEmpty() || !body() || !m_replacePreview ||
        !m_borderSwatch || shapeOf(*e) != m_builtShape || !showMask(*e))
        return false;
    const ImageWidget& img = *e->imageWidget;
    // The crop or shadow flag may have changed although the rows have not.
    if (desk())
        addSubPages();
    m_replacePreview->setImage(previewPicture(img.imgLocalFile.value_or(QString())));
    opacityRow(body());
    // Called for the values they write into the kept fields; the returned widgets are already in
    // the column.
    blurRow(body(), img);
    showBorder(body(), img);
    return true;
}

// The crop page and, above it, the shadow page: made after it, raised at every build.
void EditOrderImageWidget::addSubPages() {
    QPointer<EditOrderImageWidget> self(this);
    // Both callers test desk() first, since the factories below dereference this pointer.
    VuvoRozoDesktopLogicMixin* d = desk();
    const EditOrderPanelActions pd = deps();
    const MediaPanelActions md = media();
    subPageLayer(
        QStringLiteral("image.crop"),
        [d, pd, md](QWidget* p) -> QWidget* { return new EditOrder2CropWidget(*d, pd, md, p); },
        m_logic->dynamicBoxState().isImageCrop.value());
    // Without the action there is no layer, in line with showShadow, which then refuses to switch
    // it on.
    if (md.imageShadowPage)
        subPageLayer(
            QStringLiteral("image.shadow"),
            [d, md, self](QWidget*) -> QWidget* {
                // The shadow page closes through this callback, which clears the flag and
                // rebuilds, so the flag and the layer stay in agreement.
                return md.imageShadowPage(*d, [self] {
                    if (self)
                        self->showShadow(false);
                });
            },
            m_isShowShadow);
}

QWidget* EditOrderImageWidget::replaceSection(QWidget* body, const ImageWidget& img) {
    QPointer<EditOrderImageWidget> self(this);
    FittedPicture* box = replaceBox(
        body, previewPicture(img.imgLocalFile.value_or(QString())),
        [self] {
            // The click handler cannot await the file picker, so the task runs on detached.
            if (self)
                startDetached(self->replaceFromFile(true), QStringLiteral("replace image"));
        },
        [self] {
            if (self)
                self->replaceFromGallery(1);
        });
    // Remembered so that refreshInPlace can swap the picture without making the box again.
    m_replacePreview = box;
    return box;
}

QWidget* EditOrderImageWidget::blurRow(QWidget* body, const ImageWidget& img) {
    QPointer<EditOrderImageWidget> self(this);
    // commitBlur rebuilds from within a field's own callback. The box and both fields are
    // therefore kept under their keys across builds and only receive new values.
    auto* blurBox = keep(QStringLiteral("image.blurBox"), body, [](QWidget* p) {
        auto* b = new FocusScopeBox(p);
        b->setProperty("kept", true);
        return b;
    });
    const auto blurField = [&](bool isX) {
        auto* f = keep(isX ? QStringLiteral("image.blurX") : QStringLiteral("image.blurY"), blurBox,
                       [](QWidget* p) { return new SuffixInputWidget(p); });
        f->setObjectName(isX ? QStringLiteral("blurX") : QStringLiteral("blurY"));
        f->setValues({blurShown(isX ? img.sigmaX : img.sigmaY),
                      100,
                      0,
                      {84, 33},
                      [self, isX](const QString& t) {
                          if (self)
                              self->commitBlur(isX, t);
                      },
                      isX ? QStringLiteral("X") : QStringLiteral("Y"),
                      true});
        return f;
    };
    SuffixInputWidget* bx = blurField(true);
    SuffixInputWidget* by = blurField(false);
    // Laid out on the first call only: on later calls the kept box still has its row, and Qt does
    // not accept a second layout on a widget.
    if (!blurBox->layout()) {
        auto* row = new QHBoxLayout(blurBox);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(QStringLiteral("模糊"), blurBox));
        row->addStretch(1);
        row->addWidget(bx);
        row->addWidget(by);
    }
    return blurBox;
}

QHBoxLayout* EditOrderImageWidget::borderRow(QWidget* body, const ImageWidget& img) {
    auto* row = new QHBoxLayout;
    // the column's spacing, which a nested row takes by default, would push the swatch past the
    // column's right edge
    row->setSpacing(Wi(4));
    row->addWidget(sectionLabel(QStringLiteral("粗细"), body));
    auto* swatch = new ColorSwatchWidget(body);
    swatch->setObjectName(QStringLiteral("borderSwatch"));
    swatch->setFixedSize(Wi(84), Wi(33));
    swatch->opensPopover(this, &EditOrderImageWidget::setBorderColor);
    // Must be set before showBorder below, which fills the swatch through this member.
    m_borderSwatch = swatch;
    row->addWidget(showBorder(body, img));
    row->addStretch(1);
    row->addWidget(swatch);
    return row;
}

// The thickness field, kept across builds, and the colour of the border row the last build made.
QWidget* EditOrderImageWidget::showBorder(QWidget* body, const ImageWidget& img) {
    QPointer<EditOrderImageWidget> self(this);
    auto* thickness = keep(QStringLiteral("image.border"), body, [](QWidget* p) {
        auto* w = new InputWidget(InputWidget::Keyboard::number, p);
        w->setProperty("kept", true);
        return w;
    });
    thickness->setObjectName(QStringLiteral("borderWidth"));
    std::shared_ptr<QValidator> validator(RegexUtil::validatorFormatter(0, 100));
    InputWidget::Values tv;
    tv.size = {84, 33};
    // One decimal, as borderFromText stores it, so text committed unchanged, such as "2.5", reads
    // back as the same number and causes no edit. An unset width shows as "0.0".
    tv.text = QString::number(img.borderWidth.value_or(0), 'f', 1);
    tv.inputFormatters = {TextFieldDialog::formatterFrom(validator)};
    tv.keyboardType = InputWidget::Keyboard::number;
    tv.textAlign = Qt::AlignHCenter;
    tv.textAlignVertical = Qt::AlignVCenter;
    tv.onChanged = [self](const QString& t) {
        if (self)
            self->commitBorderWidth(t);
    };
    thickness->setValues(std::move(tv));
    // Without a border colour the swatch gets the default fill, which also clears the colour of
    // the picture shown before.
    if (m_borderSwatch)
        m_borderSwatch->setFill(img.borderColor ? ColorSwatchWidget::Fill::solid(*img.borderColor, 1)
                                                : ColorSwatchWidget::Fill{});
    return thickness;
}

// The row that opens the shadow page.
QWidget* EditOrderImageWidget::shadowEntry(QWidget* body) {
    auto* shadowRow = new QPushButton(QStringLiteral("阴影"), body);
    shadowRow->setObjectName(QStringLiteral("shadowRow"));
    shadowRow->setFlat(true);
    shadowRow->setCursor(Qt::PointingHandCursor);
    shadowRow->setStyleSheet(QStringLiteral("QPushButton{text-align:left;border:none;color:#333333;}"));
    auto* arrow = new QLabel(QStringLiteral("›"), shadowRow);
    // The button draws its own text at the left; this layout only pushes the arrow to the right
    // edge.
    auto* arrowRow = new QHBoxLayout(shadowRow);
    arrowRow->setContentsMargins(0, 0, 0, 0);
    arrowRow->addStretch(1);
    arrowRow->addWidget(arrow);
    QPointer<EditOrderImageWidget> self(this);
    connect(shadowRow, &QPushButton::clicked, this, [self] {
        if (self)
            self->showShadow(true);
    });
    return shadowRow;
}
