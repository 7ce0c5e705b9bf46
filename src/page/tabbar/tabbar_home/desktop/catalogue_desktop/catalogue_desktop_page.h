#pragma once
// The body of a catalogue menu entry: the filter bar (label row, sort, favourites, colour, format,
// style) over a five-column staggered grid of template thumbnails. The three catalogue pages differ
// only in their controller and in the label row, which the song-list page lacks.
#include "common/base/page.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"

#include <QPointer>

#include <atomic>
#include <memory>

// One grid item: the template's thumbnail in a thin outline, as high as its ratio asks. The picture
// is requested when the item first shows (items made only to be measured cost nothing), decoded
// and cut to the item's size off the user-interface thread (outline and corners included, so a
// frame only copies it), and kept by address and size for the next time it shows.
class CatalogueTemplateItem : public QWidget {
    Q_OBJECT
public:
    static constexpr double kColumnWidth = 187; // design units
    enum class Phase { idle, loading, loaded, placeholder };

    explicit CatalogueTemplateItem(const TemplateEntity& item, QWidget* parent = nullptr);
    ~CatalogueTemplateItem() override;

    // The item's height at the design column width (187), scaled to the window.
    double itemHeight() const;
    const QString& thumbnailUrl() const { return m_url; }
    Phase phase() const { return m_phase; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void request();
    void prepare(); // decodes m_bytes for the current size
    QString cacheKey() const;

    double m_ratio = 1;
    QString m_url;
    Phase m_phase = Phase::idle;
    QByteArray m_bytes;
    QImage m_picture; // at the item's device size, corners rounded and outline drawn
    int m_job = 0;
    // The job the item still wants (-1 once it is gone): a decode whose item scrolled away before
    // it started is skipped.
    std::shared_ptr<std::atomic<int>> m_wanted = std::make_shared<std::atomic<int>>(0);
};

class CatalogueDesktopPage : public Page {
    Q_OBJECT
public:
    explicit CatalogueDesktopPage(CatalogueDesktopLogic* logic, QWidget* parent = nullptr);

    CatalogueDesktopLogic* catalogueLogic() const { return m_logic; }
    // The filter bar's buttons by popover index (0 sort .. 3 style) and the favourites switch.
    QWidget* filterButton(int index) const;
    QWidget* favoriteButton() const { return m_favorite; }
    QWidget* grid() const { return m_grid; }

protected:
    void build() override;

private:
    void buildFilter(QWidget* host);
    QWidget* buildLabelRow(QWidget* parent);
    QWidget* buildTagButton(QWidget* parent, int index);

    QPointer<CatalogueDesktopLogic> m_logic;
    QPointer<QWidget> m_grid;
    QPointer<QWidget> m_buttons[4];
    QPointer<QWidget> m_favorite;
};

// deps with every empty member set to the window's own: the overlay kit (popovers below their
// buttons). The template detail has no window side yet.
CatalogueDesktopDeps catalogueWindowDeps(CatalogueDesktopDeps deps = {});

// The controller of a catalogue page: the one registered, else a new one registered now.
template <class L> L& findOrPutCatalogueLogic() {
    if (L* l = Get::find<L>())
        return *l;
    return Get::put<L>(std::make_unique<L>(catalogueWindowDeps()));
}
