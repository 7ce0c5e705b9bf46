#pragma once
// The phone template search: back arrow, keyword field and "搜索" over the filter strip and the
// template grid. Typing alone does not search: submitting, "搜索" or the clear icon does.
#include "common/base/page.h"
#include "page/tabbar/filter_widget.h"
#include "page/tabbar/phone_catalogue_logic.h"

#include <QPointer>

class CardSearchLogic;

class QLineEdit;

class CardSearchPage : public Page {
    Q_OBJECT
public:
    explicit CardSearchPage(QWidget* parent = nullptr);

    CardSearchLogic* searchLogic() const;
    QLineEdit* field() const { return m_field; }
    QWidget* clearIcon() const { return m_clear; }
    QWidget* searchButton() const { return m_searchButton; }
    FilterWidget* strip() const { return m_strip; }
    QWidget* grid() const { return m_grid; }
    QWidget* sheet() const;

protected:
    void build() override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildHeader(QWidget* parent);

    QPointer<CardSearchLogic> m_logic;
    QPointer<QLineEdit> m_field;
    QPointer<QWidget> m_clear;
    QPointer<QWidget> m_searchButton;
    QPointer<FilterWidget> m_strip;
    QPointer<QWidget> m_grid;
    QPointer<QWidget> m_sheetHost;
    bool m_focused = false;
};

struct CardSearchBinding {
    static void dependencies();
};
