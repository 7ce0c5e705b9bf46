#pragma once
// The panel "点九图" of a selected nine-patch shape: preview, opacity, tint colour and, on the
// authoring and bare-document pages, the geometry section and the four insets of the stretchable
// centre.
#include "model/vuvorozo/shape_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/media_order_panel.h"

class ColorSwatchWidget;

class EditOrderShapeWidget : public MediaOrderPanel {
    Q_OBJECT
public:
    enum class Inset { left, top, right, bottom };

    explicit EditOrderShapeWidget(VuvoRozoDesktopLogicMixin& logic, EditOrderPanelActions deps = {},
                                  MediaPanelActions media = {}, QWidget* parent = nullptr);

    // What an inset field shows ("12.0") and its upper input limit, for the shape as it is.
    static double insetShown(const ShapeWidget& shape, Inset side);
    static double insetUpper(const ShapeWidget& shape, Inset side);
    // The centre slice after text is committed in a field; none when nothing changes.
    static std::optional<std::vector<double>> insetCommitted(const ShapeWidget& shape, Inset side,
                                                             const QString& text);

    void commitInset(Inset side, const QString& text);
    void setShapeColor(QWidget* anchor);
    void applyColor(const ColorResult& result);

protected:
    void build() override;
    // Another shape on the same page with the same menu shows its values in the same rows.
    bool refreshInPlace() override;

private:
    QWidget* patch9SettingWidget(const ShapeWidget& shape, QWidget* parent);
    QWidget* colorPreview(const ShapeWidget& shape, QWidget* parent);
    void showColor(const ShapeWidget& shape);

    // what the last build made for a shape: its rows' shape and the widgets that show values
    QString m_builtShape;
    QPointer<FittedPicture> m_preview;
    QPointer<ColorSwatchWidget> m_swatch;
};
