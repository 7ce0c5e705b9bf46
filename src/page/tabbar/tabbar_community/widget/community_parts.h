#pragma once
// Pieces the community pages share: their text face, a tap area, the thin grey line and the
// titled list page frame.
#include <QFont>
#include <QWidget>
#include <functional>

class QScrollArea;

// The community's regular face at size (through sp) and weight.
QFont communityFont(double size, int weight = QFont::Normal);

// An area whose whole rectangle runs onTap on a left-button release inside it; its children stay
// transparent to the mouse.
class CommunityTapArea : public QWidget {
public:
    explicit CommunityTapArea(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> m_onTap;
};

namespace CommunityParts {
// The half-unit grey rule between rows and under app bars.
QWidget* thinLine(QWidget* parent = nullptr);
// A side × side packaged SVG icon inside a tap area.
CommunityTapArea* iconTap(const QString& svg, double side, std::function<void()> onTap, QWidget* parent);
// A frameless vertical scroll area named "scroll" on white, its content following its width.
QScrollArea* whiteScrollArea(QWidget* parent);
// Lays page out as a white scaffold titled title whose body is a thin line over list.
void titledListPage(QWidget* page, const QString& title, QWidget* list);
} // namespace CommunityParts
