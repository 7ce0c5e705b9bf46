#pragma once
// Pieces the three phone tool pages share: the tutorial banner, the "result" row, square pictures
// from the app-asset host, the scrolling body and the router their flows open pages with.
#include <QAbstractButton>
#include <QString>

class QScrollArea;
class QVBoxLayout;
struct ToolFlowActions;

namespace PhoneToolParts {

// Flows whose pages open routes go through the app's router unless a test hands its own.
void routeThroughRouter(ToolFlowActions& deps);

// The strip at the top of each page: "教程" on orange and the prompt; a click runs the opener.
class TutorialBanner : public QAbstractButton {
    Q_OBJECT
public:
    TutorialBanner(const QString& prompt, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

// A network picture from the app-asset host path, as high as it is wide, with its corner radius.
QWidget* squarePicture(const QString& assetPath, double radius, QWidget* parent = nullptr);

// The success icon, W(4), then the text.
QWidget* resultRow(const QString& text, QWidget* parent = nullptr);

// A frameless vertical scroll area whose content column is returned through column.
QScrollArea* scrollBody(QVBoxLayout** column);

} // namespace PhoneToolParts
