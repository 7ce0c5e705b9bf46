#pragma once
// A saved work in the desktop template list: its thumbnail as high as the work's ratio asks, and
// over it either the type badge and the title, or in edit mode a veil and the selection mark.
#include "model/vuvorozo/space_entity.h"
#include "widget/ui_thumbnail_item.h"

#include <QPointer>

class TemplateListLogic;

class SpaceTemplateCard : public UiThumbnailItem {
    Q_OBJECT
public:
    static constexpr double kColumnWidth = 187;
    static constexpr double kPhoneColumnWidth = 168;

    // The phone form: 168 wide, smaller texts, and in edit mode only the mark at the bottom right.
    SpaceTemplateCard(const SpaceEntity& work, TemplateListLogic* list, QWidget* parent = nullptr,
                      bool phone = false);

    // Height over width; 1 (square) without a positive width and height.
    static double itemRatio(const SpaceEntity& work);
    // 561 wide and 561 × h/w high; without a usable size as high as the item (187).
    static QString thumbnail(const SpaceEntity& work);
    // 168 x 168·h/w in scaled lengths.
    static QString phoneThumbnail(const SpaceEntity& work);

    const SpaceEntity& work() const { return m_work; }
    QString badgeText() const { return m_badge; }
    QString titleText() const { return m_title; }

protected:
    void paintOver(QPainter& p) override;
    QString overlayKey() const override;

private:
    SpaceEntity m_work;
    QPointer<TemplateListLogic> m_list;
    QString m_badge;
    QString m_title;
    bool m_phone = false;
};
