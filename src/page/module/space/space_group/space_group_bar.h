#pragma once
// The row of group chips over every list area of the cloud space: 76 x 34 chips in group order,
// the current one outlined in the theme colour on light blue. Group titles are shown as plain text.
#include "model/space/space_collections_entity.h"

#include <QList>
#include <QScrollArea>
#include <functional>

class QAbstractButton;
class SpaceGroupTabsLogic;

class SpaceGroupBar : public QScrollArea {
    Q_OBJECT
public:
    static constexpr double kDesktopHeight = 35;
    static constexpr double kPhoneHeight = 42;

    SpaceGroupBar(const QList<SpaceCollectionsEntity>& tags, int currentIndex, std::function<void(int)> onTap,
                  QWidget* parent = nullptr);

    // The chips of the tabs' groups; a chip selects its group.
    static SpaceGroupBar* forTabs(SpaceGroupTabsLogic* tabs, QWidget* parent);

    QList<QAbstractButton*> chips() const { return m_chips; }

private:
    QList<QAbstractButton*> m_chips;
};
