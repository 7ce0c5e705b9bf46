#pragma once
// Parts of the 67-high header over the cloud space's homes: icon buttons and the batch-edit row
// ("退出管理", "全选", "移动到", "删除选中"); and the bare, back and share buttons of the space's
// phone bars. Each control is named after its text.
#include <QtGlobal>
#include <functional>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QObject;
class QString;
class QWidget;
class SpaceHomeBase;
class UiButton;
struct TextStyle;

namespace SpaceHeader {
constexpr double kHeight = 67;

// A packaged icon of side × side design units that lets the mouse through.
QLabel* iconLabel(const QString& path, double side, QWidget* parent);
// "仅支持添加60秒内的视频" after the warning icon, sideMargin in from both sides; named "videoNotice".
QWidget* videoNotice(double sideMargin, QWidget* parent);
// An icon and a text centred in a width × 31 button, outlined or in the theme colour.
UiButton* button(const QString& icon, const QString& text, bool filled, double width, QWidget* parent);
// A button that draws nothing itself: its children are its face.
QAbstractButton* bareButton(QWidget* parent);
// A 30 × 30 bare button holding the dark back chevron.
QAbstractButton* chevronBack(QWidget* parent);
// "分享" of the detail pages' bottom bars: the share icon over its label, width × 48.
QAbstractButton* shareButton(double width, const TextStyle& textStyle, QWidget* parent);
// The white ground and height of a header host.
void styleHost(QWidget* host);

struct EditActions {
    std::function<void()> leave;
    std::function<void()> selectAll;
    std::function<void()> move;
    std::function<void()> remove;
};
// Fills host with the batch-edit row; checkSide is the side of the "全选" check icon.
void buildEditRow(QWidget* host, QObject* receiver, bool allSelected, double checkSide, EditActions actions);
// The batch-edit row's actions on a space home.
EditActions editActions(SpaceHomeBase* home);
// "分享导入" (not open yet), "分组管理" and "批量编辑" of a space home, 102 wide, added to row.
void addHomeButtons(QBoxLayout* row, QWidget* host, SpaceHomeBase* home);
} // namespace SpaceHeader
