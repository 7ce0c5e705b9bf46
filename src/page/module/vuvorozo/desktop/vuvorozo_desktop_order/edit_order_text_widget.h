#pragma once
// The panel of one selected text: content, import switch, theme, font, size, fill, styles,
// alignment, spacing, opacity, stroke, curvature and the shadow sub-page. The batch text panel
// is the same panel over the marked texts (EditOrderBatchEditTextWidget); every write goes
// through the controller's text operations, which reach the selected or every marked text.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/color_swatch_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/panel_column.h"

class EditOrder2ShadowWidget;
class PanelIconButton;
class QPushButton;

class EditOrderTextWidget : public EditOrderPanel {
    Q_OBJECT
public:
    static constexpr double kMinSize = 1;
    static constexpr double kMaxSize = 400;
    enum class StyleButton { bold, italic, underline, lineThrough, direction };

    explicit EditOrderTextWidget(DynamicBoxLogic& logic, EditOrderPanelActions deps = {},
                                 QWidget* parent = nullptr);

    // The text shown: the selected one, or in batch mode the first marked text in list order.
    const Widgets* shownText() const;
    bool isBatch() const { return m_isBatch; }
    bool isShowShadow() const { return m_isShowShadow; }
    void setShowShadow(bool on);
    // The shadow sub-page, made the first time it is asked for.
    EditOrder2ShadowWidget* shadowPage();

    // The size as its field shows it: the whole part as a decimal ("24.0").
    static QString sizeText(double fontSize);
    // A swatch's fill: the loaded texture before the gradient before the colour (opaque). A
    // stroke without colour is white with the clear icon, or plain white (plainStroke).
    static ColorSwatchWidget::Fill colorPreview(const TextWidget& t, bool isStroke = false,
                                                bool plainStroke = false);

    // The controls' actions.
    void commitContent(const QString& text);
    void commitSize(const QString& text);
    void toggleImport();
    void clickStyle(StyleButton button);
    void clickAlign(TextAlignEnum align);
    void changeLetterSpacing(double sliderValue);
    void changeLineHeight(double sliderValue);
    void changeOpacity(double sliderValue);
    void changeStrokeWidth(double sliderValue);
    void changeCurvature(double sliderValue);
    // The end of a slider change: one undo step.
    void endChange();
    void pickTheme();
    void pickFont();
    void setFontColor(QWidget* anchor);
    void setFontStrokeColor(QWidget* anchor);
    // A colour result for the fill or the stroke of every text the panel edits.
    void applyColor(bool isStroke, const ColorResult& result);

protected:
    EditOrderTextWidget(DynamicBoxLogic& logic, bool isBatch, EditOrderPanelActions deps, QWidget* parent);
    void build() override;
    bool rebuildsOn(const QStringList& ids) const override;
    bool refreshInPlace() override;
    void resizeEvent(QResizeEvent* e) override;
    void onParked() override;

    QWidget* buildTextStyle(QWidget* parent);
    QWidget* buildTextAlign(QWidget* parent);

private:
    void buildHeader(class QVBoxLayout* outer, const Widgets& shown);
    void buildColumn(QWidget* content);
    QWidget* geometrySection();
    void addContentSection(class QVBoxLayout* col, QWidget* content);
    void addImportSection(class QVBoxLayout* col, QWidget* content);
    void addTextSettings(class QVBoxLayout* col, QWidget* content);
    class QHBoxLayout* sizeAndFillRow(QWidget* content);
    void addSlider(class QVBoxLayout* col, const QString& key);
    void addStrokeSection(class QVBoxLayout* col, QWidget* content);
    // Sets every value the rows show from the shown text; the rows stay as they are.
    void showValues(const Widgets& shown);
    void showSlider(const QString& key, const QString& title, double max, double min, double value,
                    void (EditOrderTextWidget::*change)(double));
    // After a step of the slider row key: the row shows the value the step wrote.
    void showSliderStep(const QString& key, double shownValue);
    // What decides which rows the panel has (not their values): a build for one shape shows any
    // text of that shape by showValues.
    QString shapeOf(const Widgets& shown) const;
    QWidget* shadowEntry(QWidget* content);
    void keepShadowPage();
    void placeShadowPage(bool animate);
    // The content field shows the shown text's content, whatever was typed.
    void showContent();
    // The ids of the texts a write reaches (the selected text, or every marked text).
    std::vector<qint64> targetIds() const;
    double spacingMax() const { return m_isBatch ? 400 : 100; }

    bool m_isBatch;
    bool m_isShowShadow = false;
    PanelColumn m_column;
    QPointer<EditOrder2ShadowWidget> m_shadowPage;
    // The rows' widgets that are made anew at each build but show the text's values.
    struct Shown {
        QPointer<QPushButton> theme;
        QPointer<QPushButton> font;
        QPointer<ColorSwatchWidget> fill;
        QPointer<ColorSwatchWidget> stroke;
        std::vector<QPointer<PanelIconButton>> styles;
        std::vector<QPointer<PanelIconButton>> aligns;
    } m_shown;
    // shapeOf() at the last build; empty when it showed no text.
    QString m_builtShape;
};
