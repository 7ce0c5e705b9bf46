#pragma once
// The desktop collage page's controller: starts from a 2 x 2 grid of empty cells and adds to the
// shared collage controller the left-bar tab and drawer, ratio, spacing, border and corner radius,
// the background, the crop mode of the selected cell and the export as a PNG file.
#include "model/collage/index_path.h"
#include "page/tool/collage/logic/collage_controller.h"
#include "page/tool/desktop_collage/desktop_collage_state.h"
#include "widget/dialog/vuvorozo/color_result.h"

#include <QCoroTask>
#include <functional>
#include <optional>

class QWidget;

// What the desktop page needs from outside beyond CollageActions: the save (whose dialog reports
// its own outcome) and the window's dialogs; the binding installs them, tests install fakes.
// Without a renderPng the saved picture is drawn from the controller's snapshot.
struct DesktopCollageActions : CollageExportActions {
    // The cloud picker for pictures; every picked, downloaded asset goes to onPicked.
    std::function<void(std::function<void(const AssetsEntity&)> onPicked)> openGallery;
    // The colour chooser as a popover beside anchor; every change goes to onChanged.
    std::function<void(QWidget* anchor, std::optional<QString> color,
                       std::optional<std::vector<QString>> gradient,
                       std::function<void(const ColorResult&)> onChanged)>
        openColorChooser;

    DesktopCollageActions withDefaults() &&;
};

class DesktopCollageLogic : public CollageController {
    Q_OBJECT
public:
    static inline const QString kNotFilled = QStringLiteral("请检查模版是否全部添加!");
    static inline const QString kExporting = QStringLiteral("正在导出中...");
    static inline const QString kExported = QStringLiteral("导出成功");
    static inline const QString kExportedHint = QStringLiteral("图片已导出，请前往本地查看");

    explicit DesktopCollageLogic(CollageActions deps = {}, DesktopCollageActions desktopDeps = {});

    DesktopCollageState& state() { return static_cast<DesktopCollageState&>(viewModel()); }
    const DesktopCollageState& state() const { return static_cast<const DesktopCollageState&>(viewModel()); }
    const DesktopCollageActions& desktopDeps() const { return m_desktopDeps; }

    void onInit() override;
    // Applies a layout of the table: every cell empty, the background and ratio kept (1:1 when
    // there was none), frame, spacing and radius dropped, the selection cleared.
    void onTemplateChanged(const CollageLayoutEntity& layout, IndexPath indexPath);
    void clearData();

    // The start layout, built by hand: a row of two stacked pairs (the table's first layout for
    // four pictures).
    static CollageLayoutEntity startLayout();

    // --- drawer and tabs ---
    // Tabs 0 and 1 open the drawer on their panel; any other index closes it.
    void onTabChanged(int index);
    void openDrawer();

    // --- ratio, spacing, border, radius ---
    // Frame and spacing cleared, radius kept, dragged borders undone, every picture fitted anew.
    void onScaleChanged(const ScaleEntity& scale);
    // Values stored to one decimal; only a new border undoes the dragged borders.
    void onLayoutValueChanged(double margin, double padding, double radius);
    // v formatted with one digit after the point and read back.
    static double roundToTenth(double v);

    // --- crop mode ---
    // Only for a selected cell that has a picture.
    void willShowCropOrderWidget();
    void onRotationChanged(int degrees);
    // Leaves crop mode at degrees, else at the rotation crop mode began with, else 0.
    void onDesktopRotationChangeEnd(std::optional<int> degrees);

    // --- background ---
    // A local picture over the colour and gradient, which stay.
    QCoro::Task<void> setBackgroundImageFromFile();
    // A cloud picture instead of colour and gradient.
    void setBackgroundAsset(const AssetsEntity& asset);
    // A solid colour or a gradient from the colour chooser; the picture goes.
    void applyBackgroundColor(const ColorResult& result);
    // Opens the colour chooser beside the swatch.
    void setBackgroundColor(QWidget* swatch);
    void openBackgroundGallery();
    void openCellGallery();

    // --- export ---
    // Every cell must hold a picture; then the collage is saved as a PNG file (runExport).
    QCoro::Task<void> exportImage();
    void startExport();

private:
    void init();

    DesktopCollageActions m_desktopDeps;
};
