#pragma once
// The phone collage page's controller: builds the collage from the pictures the page was opened
// with and changes its layout, ratio, frame, spacing, corner radius and background.
#include "page/tool/collage/logic/collage_controller.h"
#include "page/tool/collage/logic/collage_state.h"

#include <QBrush>
#include <QColor>
#include <optional>

class CollageLogic : public CollageController {
    Q_OBJECT
public:
    static inline const QString kReadFailed = QStringLiteral("图片读取失败");
    static inline const QString kTooFewPictures = QStringLiteral("至少选择两张图片");

    explicit CollageLogic(CollageDeps deps = {});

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

    // The canvas's left-to-right background gradient, evenly spaced; none without colours.
    static std::optional<QGradientStops> gradient(const std::optional<CollageTemplateEntity>& doc,
                                                  const QColor& fallback = Qt::white);
};

// The route argument type under "data".
using CollagePictureList = std::vector<FilesEntity>;
