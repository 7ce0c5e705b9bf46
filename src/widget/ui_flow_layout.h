#pragma once
// Lays its items out in rows, left to right, starting a new row when the next item does not fit;
// the height follows the width, so rows of names or chips wrap instead of squeezing together.
#include <QLayout>
#include <QList>

class UiFlowLayout : public QLayout {
public:
    explicit UiFlowLayout(QWidget* parent = nullptr, int hSpacing = 0, int vSpacing = 0);
    ~UiFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const; // the height used

    QList<QLayoutItem*> m_items;
    int m_hSpacing;
    int m_vSpacing;
};
