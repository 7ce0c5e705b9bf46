#pragma once
// How the phone collage sheets rise from the bottom of the window: full width over the usual
// barrier, which closes them.
#include <QAbstractButton>
#include <QSize>
#include <QString>
#include <QWidget>

class QScrollArea;

namespace CollageSheet {

// Shows sheet at the bottom of the window (the host owns it); the overlay's id, 0 without a host.
int show(QWidget* sheet);
// Closes the sheet shown under id (or the sheet itself when no host shows it).
void close(QWidget* sheet, int id);
// The screen's bottom safe area: the desktop window has none.
inline int bottomInset() {
    return 0;
}
// An SVG asset drawn at size.
QWidget* icon(const QString& asset, QSize size, QWidget* parent);
// A thin light grey line.
QWidget* divider(Qt::Orientation orientation, QWidget* parent);
// A frameless strip on white that scrolls without bars, its content following its size.
QScrollArea* whiteStrip(QWidget* parent);

// A choice of a sheet, drawn marked while it is the current one.
class MarkButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    void setMarked(bool marked) {
        m_marked = marked;
        update();
    }
    bool marked() const { return m_marked; }

protected:
    bool m_marked = false;
};

} // namespace CollageSheet
