#pragma once
// The panel "图片" of a selected image element: replace, opacity, mask, blur, border and the shadow
// row; the image crop page slides in over it in crop mode, the shadow list above that on request.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/media_order_panel.h"

class EditOrder2CropWidget;
class ColorSwatchWidget;

class EditOrderImageWidget : public MediaOrderPanel {
    Q_OBJECT
public:
    explicit EditOrderImageWidget(VuvoRozoDesktopLogicMixin& logic, EditOrderPanelActions deps = {},
                                  MediaPanelActions media = {}, QWidget* parent = nullptr);

    bool isShowShadow() const { return m_isShowShadow; }
    // What a blur field shows: the value cut to a whole number.
    static QString blurShown(double sigma);
    // The thickness a committed text stores (one decimal); none when the text is no number.
    static std::optional<double> borderFromText(const QString& text);

    void commitBlur(bool isX, const QString& text);
    void commitBorderWidth(const QString& text);
    void setBorderColor(QWidget* anchor);
    void applyBorderColor(const ColorResult& result);
    void deleteMask();
    void showShadow(bool on);
    EditOrder2CropWidget* cropPage() const;

protected:
    void build() override;
    // Another picture with the same rows (page, menu, lock, with or without a mask) shows its
    // values in them.
    bool refreshInPlace() override;
    void onParked() override;

private:
    void addSubPages();
    QString shapeOf(const Widgets& element) const;
    QWidget* replaceSection(QWidget* body, const ImageWidget& img);
    QWidget* blurRow(QWidget* body, const ImageWidget& img);
    class QHBoxLayout* borderRow(QWidget* body, const ImageWidget& img);
    QWidget* showBorder(QWidget* body, const ImageWidget& img);
    QWidget* shadowEntry(QWidget* body);

    bool m_isShowShadow = false;
    // what the last build made for a picture: its rows' shape and the widgets that show values
    QString m_builtShape;
    QPointer<FittedPicture> m_replacePreview;
    QPointer<ColorSwatchWidget> m_borderSwatch;
};
