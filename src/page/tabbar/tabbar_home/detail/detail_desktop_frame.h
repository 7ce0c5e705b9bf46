#pragma once
// The frame of the desktop detail dialogs: a white card, rounded 12, holding a 548-square cover
// beside a 364-wide column, and the close button in its top right corner, which dismisses the
// dialog's overlay.
#include "common/base/page.h"

#include <QString>
#include <optional>

class QVBoxLayout;
class UiButton;
class UiIconButton;

// A packaged svg icon of size × size with pad around it, for the detail dialogs' bars.
UiIconButton* detailIconButton(const char* url, double size, double pad, QWidget* parent);

class DetailDesktopFrame : public Page {
    Q_OBJECT
protected:
    static constexpr double kCoverSide = 548;
    static constexpr double kColumnWidth = 364;

    DetailDesktopFrame(QString overlayTag, QWidget* parent);

    // Sizes the card and lays out the cover of thumbnailUrl (named "cover"); gives the column's
    // layout, 24 down from the top with 16 between its rows, and the column in *column.
    QVBoxLayout* buildFrame(const std::optional<QString>& thumbnailUrl, QWidget** column);
    // The close button, over everything built so far.
    void addCloseButton();
    // A 44-high button of the action bar, in the theme colour or outlined.
    static UiButton* actionButton(const QString& text, bool filled, const QString& name, QWidget* parent);

    void paintEvent(QPaintEvent*) override;

private:
    QString m_overlayTag;
};
