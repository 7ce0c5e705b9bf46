#pragma once
// The phone collage page's controller: builds the collage from the pictures the page was opened
// with and changes its layout, ratio, frame, spacing, corner radius and background.
#include "page/tool/collage/logic/collage_controller.h"
#include "page/tool/collage/logic/collage_state.h"

#include <QBrush>
#include <QColor>
#include <functional>
#include <optional>

// The phone page's sheets, its picker, its routes and its save; the binding installs the window's,
// tests install fakes. Every sheet reports through the callbacks it is given.
struct CollagePageActions : CollageExportActions {
    // The layout sheet: picture count, applied layout index, the chosen index, the "比例" button and
    // the current ratio's title. Returns what closes it.
    std::function<std::function<void()>(int count, int index, std::function<void(int)> onLayout,
                                        std::function<void()> onRatio, std::optional<QString> ratioTitle)>
        openTemplateSheet;
    // The ratio sheet with the current ratio.
    std::function<void(std::function<void(const ScaleEntity&)> onRatio, std::optional<ScaleEntity> current)>
        openScaleSheet;
    // The border sheet with frame, spacing and radius; each change reports (frame, spacing, radius).
    std::function<void(std::optional<double> padding, std::optional<double> margin,
                       std::optional<double> radius, std::function<void(double, double, double)> onChanged)>
        openLayoutSheet;
    // The transparency sheet: every change, then the result it closes with (or nothing).
    std::function<void(double opacity, std::function<void(double)> onChanged,
                       std::function<void(std::optional<double>)> onResult)>
        openTransparencySheet;
    // The cloud picker for a background picture (type 0, not replacing).
    std::function<void(std::function<void(const AssetsEntity&)> onPicked)> openBackgroundPicker;
    std::function<void(const QString& path, const QVariant& arguments)> toNamed;

    CollagePageActions withDefaults() &&;
};

class CollageLogic : public CollageController {
    Q_OBJECT
public:
    static inline const QString kReadFailed = QStringLiteral("图片读取失败");
    static inline const QString kTooFewPictures = QStringLiteral("至少选择两张图片");

    static inline const QString kExporting = QStringLiteral("正在导出中...");
    static inline const QString kExported = QStringLiteral("导出成功");
    static inline const QString kExportedHint = QStringLiteral("图片已导出，请前往相册查看");

    explicit CollageLogic(CollageActions deps = {}, CollagePageActions pageDeps = {});

    CollageState& state() { return static_cast<CollageState&>(viewModel()); }
    const CollageState& state() const { return static_cast<const CollageState&>(viewModel()); }

    void onReady() override;
    // Reads the list of pictures under "data" of the route's argument map.
    void prepareImage();
    // Builds the collage: one picture is used twice; ratio 1:1 for four pictures, else 3:4.
    void initTemplateAtImage(std::vector<FilesEntity> pictures);
    // The layout at index of the current picture count's group; the current index does nothing.
    void onTemplateChanged(int index);
    // A padding change returns dragged borders to the flex shares; spacing and radius keep them.
    void onLayoutChanged(double padding, double margin, double radius);
    // A new ratio: frame and spacing cleared, radius kept, every picture fitted anew.
    void updateTemplateScale(const ScaleEntity& scale);
    // Opens the background colour sheet; its result goes to applyBackgroundColorResult.
    void setTemplateBackgroundColor();
    // {"curColor": {"color"}, "curColors": [{"color"}...]}: colour and gradient set, picture gone.
    void applyBackgroundColorResult(const std::optional<Json>& result);

    // --- CollageLogicMenuActions ---
    // What a bottom-menu entry does.
    void onActions(BottomMenu menu);
    // The back button of the picture and background menus.
    void onMenuBack() { clearFocus(); }
    // The border sheet after clearing the selection; its changes go to onLayoutChanged.
    void setBorderLayoutDialog();
    // A cloud picture as the background: its address (its local copy without one); the colour
    // goes, a gradient stays under it.
    void setBackgroundAsset(const AssetsEntity& asset);

    // "保存": the collage as a PNG file behind the progress dialog.
    QCoro::Task<void> exportImage();
    void startExport();
    // "如何拼图？点击查看": the tutorial page with its four steps.
    void toHelperCenterPage();
    const CollagePageActions& pageDeps() const { return m_pageDeps; }

    // The canvas's left-to-right background gradient, evenly spaced; none without colours.
    static std::optional<QGradientStops> gradient(const std::optional<CollageTemplateEntity>& doc,
                                                  const QColor& fallback = Qt::white);

private:
    CollagePageActions m_pageDeps;
};

// The route argument type under "data".
using CollagePictureList = std::vector<FilesEntity>;
