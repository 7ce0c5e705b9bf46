/*
 * Holds the desktop page's rules for the collage document: its starting layout, template changes,
 * spacing, crop mode, background and export. Methods that edit the document change state() and
 * then call update() so that listeners read it again. Dialogs and rendering are reached through
 * action tables given to the constructor. Answers from galleries, the colour chooser and the file
 * picker can arrive after the controller is gone, so they go through a QPointer.
 */
#include "page/tool/desktop_collage/desktop_collage_logic.h"

#include "common/base/task_guard.h"
#include "common/utils/file_picker_util.h"

#include <QPointer>
#include <cmath>

// Callable only on a temporary or moved table, because it moves the contents out of it.
DesktopCollageActions DesktopCollageActions::withDefaults() && {
    DesktopCollageActions d = std::move(*this);
    d.fillExportDefaults(true);
    return d;
}

DesktopCollageLogic::DesktopCollageLogic(CollageActions deps, DesktopCollageActions desktopDeps)
    : CollageController(std::make_unique<DesktopCollageState>(), std::move(deps))
    , m_desktopDeps(std::move(desktopDeps).withDefaults()) {
    // without a canvas renderer the saved picture is drawn from the same snapshot the canvas uses
    if (!m_desktopDeps.renderPng)
        m_desktopDeps.renderPng = [this](QObject*, double dpr) {
            // The same colour as CollageCanvas::kDesktopFallback; the two have to change together
            // if a collage without a background is to be saved as a canvas with that fallback
            // shows it.
            return collagePngOfSnapshot(*this, QColor(0xF1, 0xF2, 0xF4), dpr);
        };
}

void DesktopCollageLogic::onInit() {
    CollageController::onInit();
    init();
}

// Two columns side by side: cell 0 above cell 1 on the left, cell 2 above cell 3 on the right.
// Each cell gets an explicit margin of 0 on the sides facing its neighbours, and its outer margins
// stay unset. Cell 0, at the top left, has 0 on its right and bottom.
CollageLayoutEntity DesktopCollageLogic::startLayout() {
    const QString column = QStringLiteral("column");
    CollageLayoutEntity layout;
    layout.widgetName = QStringLiteral("row");
    layout.children = {
        CollageFlexEntity{column, {{0, 0}, {1, 0}}, 1, 0, std::nullopt, std::nullopt},
        CollageFlexEntity{column, {{2, 1}, {3, 1}}, 1, 1, std::nullopt, std::nullopt},
    };
    const auto cell = [](int id, int parentId, bool left, bool right, bool top, bool bottom) {
        CollageItemLayoutEntity c(1, id, parentId);
        if (left)
            c.marginLeft = 0.0;
        if (right)
            c.marginRight = 0.0;
        if (top)
            c.marginTop = 0.0;
        if (bottom)
            c.marginBottom = 0.0;
        return c;
    };
    layout.itemLayouts = {
        cell(0, 0, false, true, false, true),
        cell(1, 0, false, true, true, false),
        cell(2, 1, true, false, false, true),
        cell(3, 1, true, false, true, false),
    };
    return layout;
}

void DesktopCollageLogic::init() {
    const CollageLayoutEntity layout = startLayout();
    CollageTemplateEntity doc;
    doc.layoutEntity = layout;
    doc.backgroundColor = QStringLiteral("#ffffff");
    doc.scaleEntity = ScaleEntity{750, 750, 72, 72, QStringLiteral("1:1")};
    doc.padding = 0.0;
    doc.margin = 0.0;
    // The document must be in the state before the call below, which builds a new one and takes
    // only the background and the scale from the old. That is how the white background and the
    // 750x750 size survive; padding and margin are not carried over.
    state().templateEntity = std::move(doc);
    onTemplateChanged(layout, IndexPath{2, 0});
}

void DesktopCollageLogic::onTemplateChanged(const CollageLayoutEntity& layout, IndexPath indexPath) {
    DesktopCollageState& s = state();
    s.indexPath = indexPath;
    const std::optional<CollageTemplateEntity> old = s.templateEntity;
    CollageTemplateEntity doc;
    doc.layoutEntity = applyLayout(layout, nullptr);
    if (old) {
        doc.backgroundImage = old->backgroundImage;
        doc.gradient = old->gradient;
        doc.backgroundColor = old->backgroundColor;
        doc.scaleEntity = old->scaleEntity;
    }
    // Reached without a scale when there was no earlier document or it had none; the square
    // default makes sure that the new document has a size.
    if (!doc.scaleEntity)
        doc.scaleEntity = ScaleEntity{750, 750, std::nullopt, std::nullopt, QStringLiteral("1:1")};
    s.templateEntity = std::move(doc);
    // The selection refers to a cell of the previous layout, so it is cleared before listeners are
    // told.
    clearData();
    update();
}

void DesktopCollageLogic::clearData() {
    state().selectedId.reset();
    state().selectedKey.reset();
}

void DesktopCollageLogic::onTabChanged(int index) {
    state().tabIndex = index;
    update();
    if (index == 0 || index == 1)
        openDrawer();
    else
        closeDrawer();
}

void DesktopCollageLogic::openDrawer() {
    state().drawerOpen = true;
    update();
}

double DesktopCollageLogic::roundToTenth(double v) {
    // Infinity and NaN become 0 and so never reach the document. Finite values go through text:
    // 12.34 gives 12.3.
    if (!std::isfinite(v))
        return 0;
    return QString::number(v, 'f', 1).toDouble();
}

void DesktopCollageLogic::onScaleChanged(const ScaleEntity& scale) {
    applyScale(scale);
}

void DesktopCollageLogic::onLayoutValueChanged(double margin, double padding, double radius) {
    auto& doc = state().templateEntity;
    if (!doc)
        return;
    const double newPadding = roundToTenth(padding);
    // Compared before the new value is stored, and after rounding: going from 10 to 10.04 keeps
    // the recorded sizes, going to 10.1 clears them. Margin and radius do not affect them.
    if (newPadding != doc->padding.value_or(0))
        clearRecordedSizes();
    doc->padding = newPadding;
    doc->margin = roundToTenth(margin);
    doc->radius = roundToTenth(radius);
    update();
}

void DesktopCollageLogic::willShowCropOrderWidget() {
    // Crop mode needs a selected cell with a picture; otherwise nothing changes.
    CollageItemLayoutEntity* cell = findSelectWidget();
    if (!cell || !cell->imageEntity || cell->imageEntity->path.isEmpty())
        return;
    state().cropMode = true;
    // Kept for the whole of crop mode: the crop bar's reset button and an end without degrees both
    // return to it.
    state().cropStartRotation = cell->rotation.value_or(0);
    update();
    willSetRotation();
}

void DesktopCollageLogic::onRotationChanged(int degrees) {
    setRotation(degrees);
}

void DesktopCollageLogic::onDesktopRotationChangeEnd(std::optional<int> degrees) {
    state().cropMode = false;
    // No degrees means going back: a cell that entered at 30 and was turned to 90 is set to 30
    // again. Confirming 90 on that cell skips setRotation below.
    const int rotation = degrees ? *degrees : state().cropStartRotation.value_or(0);
    CollageItemLayoutEntity* cell = findSelectWidget();
    // Confirming the rotation the cell already has keeps the picture as it is: turning it again
    // would drop the zoom steps just made.
    if (!(degrees && cell && cell->rotation.value_or(0) == rotation))
        setRotation(rotation);
    update();
}

QCoro::Task<void> DesktopCollageLogic::setBackgroundImageFromFile() {
    QPointer<DesktopCollageLogic> self(this);
    // A local copy, so the function awaited below does not depend on the controller, which may be
    // destroyed during the wait. For the same reason self is tested before any member is touched.
    const auto pick = deps().pickImage;
    const std::optional<FilesEntity> file = co_await pick();
    if (!self || !file || file->file.isEmpty())
        co_return;
    auto& doc = state().templateEntity;
    if (!doc)
        co_return;
    doc->backgroundImage = file->file;
    update();
}

void DesktopCollageLogic::setBackgroundAsset(const AssetsEntity& asset) {
    // a picture still on its way has no local copy yet
    if (!asset.imgLocalFile || asset.imgLocalFile->isEmpty())
        return;
    auto& doc = state().templateEntity;
    if (!doc)
        return;
    doc->backgroundImage = *asset.imgLocalFile;
    // Gradient and colour are dropped so that the picture is the only background left in the
    // document.
    doc->gradient.reset();
    doc->backgroundColor.reset();
    update();
}

void DesktopCollageLogic::applyBackgroundColor(const ColorResult& result) {
    auto& doc = state().templateEntity;
    if (!doc)
        return;
    // A solid colour wins if the result carries both. One without a value clears the background
    // colour, and the gradient goes either way.
    if (result.curColor) {
        if (result.curColor->hasColor())
            doc->backgroundColor = *result.curColor->color;
        else
            doc->backgroundColor.reset();
        doc->gradient.reset();
    } else if (result.curColors) {
        std::vector<QString> colors;
        // Stops without a colour are left out, so three stops with one blank give a gradient of
        // two. If none has a colour the gradient is set but empty, which setBackgroundColor treats
        // as no gradient.
        for (const ColorStop& stop : *result.curColors)
            if (stop.hasColor())
                colors.push_back(*stop.color);
        doc->gradient = std::move(colors);
        doc->backgroundColor.reset();
    } else {
        return; // neither a colour nor a gradient: nothing this page draws
    }
    // Reached only once a colour or gradient was taken over, so an empty result leaves the
    // background picture in place.
    doc->backgroundImage.reset();
    update();
}

void DesktopCollageLogic::setBackgroundColor(QWidget* swatch) {
    if (!m_desktopDeps.openColorChooser)
        return;
    const auto& doc = state().templateEntity;
    std::optional<QString> color = doc ? doc->backgroundColor : std::nullopt;
    std::optional<std::vector<QString>> gradient;
    if (doc && doc->gradient && !doc->gradient->empty())
        gradient = doc->gradient;
    QPointer<DesktopCollageLogic> self(this);
    // Each result is applied to the document as it is when the result arrives, not to the values
    // copied for opening the chooser.
    m_desktopDeps.openColorChooser(swatch, color, gradient, [self](const ColorResult& result) {
        if (self)
            self->applyBackgroundColor(result);
    });
}

void DesktopCollageLogic::openBackgroundGallery() {
    if (!m_desktopDeps.openGallery)
        return;
    QPointer<DesktopCollageLogic> self(this);
    m_desktopDeps.openGallery([self](const AssetsEntity& asset) {
        if (self)
            self->setBackgroundAsset(asset);
    });
}

void DesktopCollageLogic::openCellGallery() {
    if (!m_desktopDeps.openGallery)
        return;
    QPointer<DesktopCollageLogic> self(this);
    // The picked asset goes to the cell's picture here, while openBackgroundGallery sends it to
    // the background through the same gallery action.
    m_desktopDeps.openGallery([self](const AssetsEntity& asset) {
        if (self)
            self->replaceImageAtFilePath(asset);
    });
}

void DesktopCollageLogic::startExport() {
    // Lets a caller that is no coroutine start the export without awaiting it.
    startDetached(exportImage(), QStringLiteral("DesktopCollageLogic::exportImage"));
}

QCoro::Task<void> DesktopCollageLogic::exportImage() {
    // A second start while an export runs ends here.
    if (isExporting())
        co_return;
    clearFocus();
    if (cells.empty())
        co_return;
    // One unfilled cell stops the export: with three of four filled, the message appears and
    // runExport is not reached.
    for (const auto& [id, cell] : cells) {
        if (!cell.imageEntity || cell.imageEntity->path.isEmpty()) {
            deps().toast(kNotFilled);
            co_return;
        }
    }
    co_await runExport(m_desktopDeps, CollageExportTexts{kExporting, kExported, kExportedHint});
}
