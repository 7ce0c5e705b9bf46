#pragma once
// The phone home: header with the search box, the tool row, the filter strip, and a white panel
// with the label row over the two-column staggered template grid. An open filter sheet covers the
// panel below the strip.
#include "common/base/page.h"
#include "page/tabbar/filter_widget.h"
#include "page/tabbar/phone_catalogue_logic.h"
#include "widget/ui_thumbnail_item.h"

#include <QPointer>

class TabbarHomeLogic;

// A template card of the phone pages: the cover at the template's ratio (square without a size).
class PhoneTemplateItem : public UiThumbnailItem {
    Q_OBJECT
public:
    static constexpr double kColumnWidth = 168; // design units

    explicit PhoneTemplateItem(const TemplateEntity& item, QWidget* parent = nullptr);
    // The centre-crop thumbnail for 168 × (168 × height ÷ width).
    static QString thumbnailFor(const TemplateEntity& item);
};

// The area below a phone page's strip: the base fills it, and the sheet host lies over it.
class PhoneSheetStack : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setLayers(QWidget* base, QWidget* sheet);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QPointer<QWidget> m_base;
    QPointer<QWidget> m_sheet;
};

// The sheet a phone page shows while one is open (none when closed).
QWidget* buildPhoneSheet(PhoneCatalogueLogic* logic, QWidget* parent);
// Fills host with that sheet, and hides it while none is open.
void fillPhoneSheetHost(PhoneCatalogueLogic* logic, QWidget* host);
// The grid of templates shared by the phone home and the search.
QWidget* buildPhoneTemplateGrid(PhoneCatalogueLogic* logic, QWidget* parent);

class TabbarHomePage : public Page {
    Q_OBJECT
public:
    explicit TabbarHomePage(QWidget* parent = nullptr);

    TabbarHomeLogic* homeLogic() const;
    FilterWidget* strip() const { return m_strip; }
    QWidget* searchBox() const { return m_searchBox; }
    QWidget* grid() const { return m_grid; }
    // The open sheet, null when none.
    QWidget* sheet() const;

protected:
    void build() override;
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* buildHeader();
    QWidget* buildTools();
    void buildLabels(QWidget* host);

    QPointer<TabbarHomeLogic> m_logic;
    QPointer<FilterWidget> m_strip;
    QPointer<QWidget> m_searchBox;
    QPointer<QWidget> m_grid;
    QPointer<QWidget> m_sheetHost;
};

struct TabbarHomeBinding {
    static void dependencies();
    // deps with the window's navigation, the new-canvas dialog and the template detail.
    static PhoneCatalogueActions windowDeps(PhoneCatalogueActions deps = {});
};
