#pragma once
// The drawer's material library: tag chips over one grid per tag; the first tab lists the
// collections, and a collection opens its own grids with a back button.
#include "page/module/vuvorozo/logic/cloud_source/add_cloud_source_logic.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QVBoxLayout;
class UiLazyItemsView;

// One material: its thumbnail, the download mark until it is cached, the ring while it downloads.
class SourceMaterialCell : public QWidget {
    Q_OBJECT
public:
    SourceMaterialCell(const SourceEntity& material, QWidget* parent = nullptr);
    const SourceEntity& material() const { return m_material; }
    bool showsRing() const { return m_material.downloadProgress > 0 && m_material.downloadProgress < 1; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SourceEntity m_material;
};

// The grid of one tag: registers its controller under the type and collection id and removes it
// when it goes.
class SourceListViewDesktop : public QWidget {
    Q_OBJECT
public:
    // scope: where the controller is registered (the current one when null).
    SourceListViewDesktop(QString type, std::optional<qint64> collectionId,
                          std::shared_ptr<const CloudSourceActions> deps,
                          std::function<void(const AssetsEntity&)> onAsset, Get::Scope* scope = nullptr,
                          QWidget* parent = nullptr);
    ~SourceListViewDesktop() override;

    SourceListViewLogic* listLogic() const { return m_list; }
    UiLazyItemsView* itemsView() const;
    void tapItem(int index);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPointer<SourceListViewLogic> m_list;
    QPointer<QWidget> m_view;
    std::function<void(const AssetsEntity&)> m_onAsset;
};

// The collections, one 134-high card each: the background cover left, main and element right.
class GroupListViewDesktop : public QWidget {
    Q_OBJECT
public:
    GroupListViewDesktop(std::shared_ptr<const CloudSourceActions> deps,
                         std::function<void(const SourceCollectionsEntity&)> onOpen,
                         Get::Scope* scope = nullptr, QWidget* parent = nullptr);
    GroupListLogic* listLogic() const { return m_list; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPointer<GroupListLogic> m_list;
};

class AddCloudSourceWidget : public QWidget {
    Q_OBJECT
public:
    explicit AddCloudSourceWidget(VuvoRozoDesktopLogicMixin& logic,
                                  std::shared_ptr<const CloudSourceActions> deps = {},
                                  QWidget* parent = nullptr);
    AddCloudSourceWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent)
        : AddCloudSourceWidget(logic, {}, parent) {}

    AddCloudSourceLogic* panelLogic() const { return m_logic; }
    QStringList chipTexts() const;
    void clickChip(int index);
    QString headingText() const;
    // The pages of the tab view (none while it is rebuilt).
    int pageCount() const;
    QWidget* page(int index) const;
    QAbstractButton* backButton() const { return m_back; }

private:
    void build();

    QPointer<AddCloudSourceLogic> m_logic;
    // the editor's scope, where the grids register (taken when the panel is made)
    Get::ScopePtr m_scope;
    QVBoxLayout* m_col = nullptr;
    QPointer<QWidget> m_top;
    QPointer<QStackedWidget> m_stack;
    QPointer<QAbstractButton> m_back;
    QList<QAbstractButton*> m_chips;
    QPointer<QWidget> m_heading;
};
