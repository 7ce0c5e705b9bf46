#pragma once
// The consent dialog of the account closing ("注销协议"): "不同意" only closes it; "同意" calls
// back first, then closes.
#include <QWidget>
#include <functional>

class UiButton;

class CloseAccountAgreementDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTag = "closeAccountAgreement";

    CloseAccountAgreementDialog(std::function<void()> onAgree, std::function<void()> onAgreement,
                                QWidget* parent = nullptr);
    static void show(std::function<void()> onAgree, std::function<void()> onAgreement);

    UiButton* disagreeButton() const { return m_disagree; }
    UiButton* agreeButton() const { return m_agree; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static void close();
    UiButton* m_disagree = nullptr;
    UiButton* m_agree = nullptr;
};
