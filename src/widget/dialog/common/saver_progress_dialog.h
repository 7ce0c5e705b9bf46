#pragma once
// The progress dialog of long tasks, driven through the controller registered under its tag.
// The controller goes away with the dialog, so a task must tolerate not finding it.
#include "common/base/logic.h"
#include "common/base/page.h"
#include "widget/dialog/common/saver_progress_logic.h"

#include <QPointer>

class SaverProgressFigure;

class SaverProgressDialog : public Page {
    Q_OBJECT
public:
    explicit SaverProgressDialog(QString tag, QWidget* parent = nullptr);
    ~SaverProgressDialog() override;

    // onClosed runs as soon as the dialog is closed, however it was closed.
    static SaverProgressDialog* show(const QString& tag, std::function<void()> onClosed = {});
    // A tag no other dialog uses.
    static QString newTag();
    // The controller of the dialog showing under tag (the one it put in its own scope); null when
    // no such dialog shows. Later code holds on to this, never to a lookup by type.
    static SaverProgressLogic* logicOf(const QString& tag);

    QString tag() const { return m_tag; }
    SaverProgressLogic* logic() const { return m_logic; }
    QString shownTitle() const;
    QString shownSubtitle() const;

protected:
    void build() override;

private:
    QString m_tag;
    QPointer<SaverProgressLogic> m_logic;
};
