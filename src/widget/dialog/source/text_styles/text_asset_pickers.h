#pragma once
// The preset text style picker and the texture picker: a column of the service's tags and a
// paged grid per tag, each grid made the first time its tag is shown.
#include "widget/dialog/source/text_texture/text_texture_list_view_logic.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

class QStackedWidget;
class QVBoxLayout;
class UiLazyItemsView;

// The tag column and pages both pickers share.
class TextAssetTagPicker : public QWidget {
    Q_OBJECT
public:
    const QList<TagEntity>& tags() const { return m_tags; }
    int selectedTag() const { return m_selected; }
    void selectTag(int index);
    QWidget* page(int index) const;
    QList<QWidget*> tagButtons() const;

protected:
    TextAssetPickerActions m_deps;
    QPointer<DynamicBoxLogic> m_box;

    TextAssetPickerActions deps() const { return m_deps; }
    TextAssetTagPicker(DynamicBoxLogic* box, TextAssetPickerActions deps, double columnWidth,
                       QSizeF buttonSize, double labelSize, QWidget* parent);
    // Starts asking for the tags (the subclass's request).
    void loadTags(std::function<QCoro::Task<std::vector<TagEntity>>()> request);
    virtual QWidget* makePage(qint64 tagId) = 0;

private:
    void rebuildColumn();

    QList<TagEntity> m_tags;
    int m_selected = 0;
    double m_columnWidth;
    QSizeF m_buttonSize;
    double m_labelSize;
    QVBoxLayout* m_column = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::vector<QPointer<QWidget>> m_made;
};

// The "预设" tab of the text theme dialog: a pick hands the preset on as a text style.
class TextStylesWidget : public TextAssetTagPicker {
    Q_OBJECT
public:
    TextStylesWidget(DynamicBoxLogic* box, std::function<void(const TextWidget&)> onSelected,
                     TextAssetPickerActions deps = {}, QWidget* parent = nullptr);
    TextStylesListViewLogic* listOf(int tagIndex) const;

protected:
    QWidget* makePage(qint64 tagId) override;

private:
    std::function<void(const TextWidget&)> m_onSelected;
};

// The texture tab of the colour dialog, for the fill (isFill) or the stroke of the selected text.
class TextTextureWidget : public TextAssetTagPicker {
    Q_OBJECT
public:
    TextTextureWidget(DynamicBoxLogic* box, bool isFill, std::function<void(const AssetsEntity&)> onSelected,
                      TextAssetPickerActions deps = {}, QWidget* parent = nullptr);
    TextTextureListViewLogic* listOf(int tagIndex) const;

protected:
    QWidget* makePage(qint64 tagId) override;

private:
    bool m_isFill;
    std::function<void(const AssetsEntity&)> m_onSelected;
};

// One grid of presets (TextStylesListView) or textures (TextTextureListView).
class TextStylesListView : public QWidget {
    Q_OBJECT
public:
    TextStylesListView(TextStylesListViewLogic* list, std::function<void(const TextWidget&)> onSelected,
                       QWidget* parent = nullptr);
    TextStylesListViewLogic* logic() const { return m_list; }
    UiLazyItemsView* itemsView() const;

protected:
    void showEvent(QShowEvent*) override;

private:
    QPointer<TextStylesListViewLogic> m_list;
    QWidget* m_view = nullptr;
};

class TextTextureListView : public QWidget {
    Q_OBJECT
public:
    TextTextureListView(TextTextureListViewLogic* list, std::function<void(const AssetsEntity&)> onSelected,
                        QWidget* parent = nullptr);
    TextTextureListViewLogic* logic() const { return m_list; }
    UiLazyItemsView* itemsView() const;

protected:
    void showEvent(QShowEvent*) override;

private:
    QPointer<TextTextureListViewLogic> m_list;
    QWidget* m_view = nullptr;
};
