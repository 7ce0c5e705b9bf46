#pragma once
// The phone pages' filter strip: one entry per filter group (colour swatch or "颜色", the format
// and style names), the favourites switch "收藏" and the sort button at the right end. It holds no
// filter state: it reads the host's and asks the host to open sheets and search.
#include "page/tabbar/phone_catalogue_logic.h"

#include <QPointer>
#include <QWidget>

class FilterWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 30;
    // Entries: the groups by index, then these two.
    static constexpr int kFavorite = 3;
    static constexpr int kSort = 4;

    explicit FilterWidget(PhoneCatalogueLogic* logic, QWidget* parent = nullptr);

    // The chosen colour's value, "" without one.
    static QString getColorStr(const PhoneCatalogueState& s);
    // The chosen format's and style's names, else the group titles "版式" and "风格".
    static QString getFormatStr(const PhoneCatalogueState& s);
    static QString getStyleStr(const PhoneCatalogueState& s);

    QRect entryRect(int entry) const;
    // What an entry shows as text ("" for a colour swatch).
    QString entryText(int entry) const;
    // Dark (open or chosen) rather than grey.
    bool entryActive(int entry) const;
    // Its arrow points up (its sheet is open).
    bool entryOpen(int entry) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override { m_rects.clear(); }

private:
    void layoutEntries() const;
    void tap(int entry);

    QPointer<PhoneCatalogueLogic> m_logic;
    mutable QList<QRect> m_rects;
    int m_pressed = -1;
};
