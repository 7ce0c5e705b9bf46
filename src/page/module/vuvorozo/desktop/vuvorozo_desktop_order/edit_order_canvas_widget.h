#pragma once
// The panel of the right-hand column while nothing is selected: on the authoring page the
// template's tags and description first, then on every page the canvas size, the background
// picture and the background colour or gradient.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"

#include "model/catalogue/filter_entity.h"

#include <QImage>

class ColorSwatchWidget;

class EditOrderCanvasWidget : public EditOrderPanel {
    Q_OBJECT
public:
    static constexpr double kMaxSide = 10000;
    static constexpr double kSwatchWidth = 74;
    static constexpr double kSwatchStep = 8;

    explicit EditOrderCanvasWidget(DynamicBoxLogic& logic, EditOrderPanelActions deps = {},
                                   QWidget* parent = nullptr);

    // What the property buttons show (for the style and label groups: the names, or the placeholder).
    static std::vector<TagEntity> selectedColorTags(const FilterEntity& group);
    static QString tagNames(const FilterEntity& group, const QString& placeholder);
    // The proportion box of a layout tag value ("1_1", "3_4", other), design units.
    static QSizeF formatBox(const QString& value);

    void commitWidth(const QString& text) { commitSide(text, true); }
    void commitHeight(const QString& text) { commitSide(text, false); }
    void commitDescription(const QString& text);
    void selectFilter(int index);
    QCoro::Task<void> uploadPicture();
    void openGallery();
    void setBackgroundColor(QWidget* anchor);
    // A result of the colour popover: written at once, one undo step when it is final.
    void applyBackground(const std::function<void(CardTemplateEntity&)>& write, bool isFinal);

protected:
    void build() override;
    // Nothing here follows the selection: a change of the card comes with the document's key and
    // builds the panel again.
    bool refreshInPlace() override { return true; }

private:
    void commitSide(const QString& text, bool isWidth);
    QWidget* contentBox();
    QWidget* sizeRow(QWidget* content, const CardTemplateEntity& doc);
    QWidget* backgroundPicture(QWidget* content, const CardTemplateEntity& doc);
    class QHBoxLayout* backgroundColourRow(QWidget* content, const CardTemplateEntity& doc);
    void buildTemplateSection(QWidget* host, class QVBoxLayout* col);
    QWidget* buildTemplateProperty(const QString& title, int index, QWidget* parent);
    void setBackgroundPicture(const std::optional<QString>& remote, const QString& local);

    QString m_previewFile;
    QImage m_previewImage;
};
