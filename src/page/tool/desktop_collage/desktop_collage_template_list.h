#pragma once
// The drawer's "模版" panel: every layout of the table by picture count, three a row, and the
// nine canvas ratios behind the ratio button at its foot. It keeps only what it draws; every
// choice goes to the controller at once.
#include "model/collage/collage_layout_entity.h"
#include "model/collage/index_path.h"
#include "model/collage/scale_entity.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

class DesktopCollageTemplateList : public QWidget {
    Q_OBJECT
public:
    using OnTemplateChanged = std::function<void(const CollageLayoutEntity&, IndexPath)>;
    using OnScaleChanged = std::function<void(const ScaleEntity&)>;

    static constexpr double kSpacing = 14;
    static constexpr double kRadius = 6;
    static inline const QColor kChosen = QColor(0x19, 0x65, 0xE5);

    DesktopCollageTemplateList(IndexPath indexPath, std::optional<ScaleEntity> scaleEntity,
                               OnTemplateChanged onTemplateChanged, OnScaleChanged onScaleChanged,
                               QWidget* parent = nullptr);

    int selectedSection() const { return m_selectedSection; }
    int selectedItem() const { return m_selectedItem; }
    const std::optional<IndexPath>& hoverIndexPath() const { return m_hover; }
    const std::optional<ScaleEntity>& selectedScale() const { return m_selectedScale; }
    bool isScaleListOpen() const { return m_isScaleListOpen; }

    // Input as the widgets deliver it (tests may call these too).
    void didSelectItem(int section, int item);
    void setHover(std::optional<IndexPath> hover);
    void chooseScale(int index);
    void toggleScaleList();

    QAbstractButton* scaleButton() const { return m_scaleButton; }
    std::vector<QAbstractButton*> ratioButtons() const { return m_ratioButtons; }
    QWidget* thumbnail(int section, int item) const;
    QScrollArea* scrollArea() const { return m_scroll; }
    // The top of a section in the list's content.
    int sectionTop(int section) const;
    // Scrolls to the opening section: its top at the list's top, or at its middle for 8 and 9
    // pictures.
    void scrollToOpeningSection();
    // "比例（3:4）"
    static QString scaleButtonText(const std::optional<ScaleEntity>& scale);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void repaintThumbnails();
    void showScaleState();

    std::vector<std::vector<CollageLayoutEntity>> m_layouts;
    std::vector<ScaleEntity> m_scales;
    int m_selectedSection = 0;
    int m_selectedItem = 0;
    std::optional<IndexPath> m_hover;
    std::optional<ScaleEntity> m_selectedScale;
    bool m_isScaleListOpen = false;
    IndexPath m_opening;
    bool m_scrollPending = true; // until the user scrolls, layout passes keep the opening place
    bool m_scrolling = false;
    OnTemplateChanged m_onTemplateChanged;
    OnScaleChanged m_onScaleChanged;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_tail = nullptr; // room under the last section, so it can reach the list's middle
    std::vector<QWidget*> m_sections;
    std::vector<std::vector<QWidget*>> m_thumbs;
    QWidget* m_ratioList = nullptr;
    std::vector<QAbstractButton*> m_ratioButtons;
    QAbstractButton* m_scaleButton = nullptr;
};
