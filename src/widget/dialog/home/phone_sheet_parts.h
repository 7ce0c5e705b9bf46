#pragma once
// Painted parts of the phone filter strip and its sheets: icons by asset path, tag chips, colour
// swatches and a grid of fixed-ratio cells.
#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace phone_sheet {
inline const QColor kDark{0x1A, 0x1A, 0x1A};
inline const QColor kGrey{0x99, 0x99, 0x9C};
inline const QColor kChipFill{0xF4, 0xF5, 0xF7};
inline const QColor kLine{0xEE, 0xEE, 0xF0};

// The packaged icon at path, px device-independent pixels square; a drawn stand-in when the
// program carries no such file.
QPixmap icon(const QString& path, int px, qreal dpr);
// A font of pixelSize (already scaled) and CSS-like weight.
QFont font(double pixelSize, int weight = 400);
} // namespace phone_sheet

// A tag button: chosen, a theme-coloured outline and text; otherwise a light grey fill, grey text.
class PhoneSheetChip : public QAbstractButton {
    Q_OBJECT
public:
    PhoneSheetChip(const QString& text, bool chosen, QWidget* parent = nullptr);
    bool isChosen() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_chosen;
};

// A square colour cell: a white one not chosen gets a thin grey border; the chosen one a ring of
// the theme colour inside the cell and a thin white ring inside that.
class PhoneColorCell : public QAbstractButton {
    Q_OBJECT
public:
    PhoneColorCell(QColor color, bool chosen, QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    bool isChosen() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
    bool m_chosen;
};

// Children laid out in rows of `columns` cells, each `aspect` times as wide as high.
class PhoneCellGrid : public QWidget {
    Q_OBJECT
public:
    PhoneCellGrid(int columns, double aspect, int spacing, QWidget* parent = nullptr);
    void addCell(QWidget* cell);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QSize cellSize(int width) const;

    int m_columns;
    double m_aspect;
    int m_spacing;
    QList<QWidget*> m_cells;
};
