#pragma once
// The two pages of the photo preview: the desktop page laid over a tool panel (link extraction or
// background removal) and the black phone page on "/extractPhotosPreviewPage".
#include "common/base/page.h"
#include "page/tool/video_extract/extract_photos_preview/extract_photos_preview_logic.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>

class QAbstractButton;
class PreviewGallery;
class UiLabel;

class ExtractPhotosPreviewDesktopPage : public Page {
    Q_OBJECT
public:
    struct Deps {
        // Hides the result overlay of the tool panel registered under this tool name; the panel
        // that lays the page over itself sets it.
        std::function<void(const QString& tool)> hideToolResult;
        ExtractPhotosPreviewActions logic; // for the controller this page creates
    };

    // tag: the tool whose panel the page covers ("video_extraction" or "matting"); the controller
    // is registered under it, so previews over two panels keep their own pictures.
    ExtractPhotosPreviewDesktopPage(QVariantMap arguments, QString tag, QWidget* parent = nullptr,
                                    Deps deps = {});

    ExtractPhotosPreviewLogic* previewLogic() const;
    PreviewGallery* gallery() const;
    QString titleText() const;
    QAbstractButton* button(const QString& label) const;
    QAbstractButton* leftArrow() const;
    QAbstractButton* rightArrow() const;
    // "退出预览": hides the panel's overlay, then removes this page's controller.
    void quit();

protected:
    void build() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeArrows();

    QString m_tag;
    Deps m_deps;
    QPointer<ExtractPhotosPreviewLogic> m_logic;
    QPointer<PreviewGallery> m_gallery;
    QPointer<UiLabel> m_title;
    QPointer<QAbstractButton> m_left;
    QPointer<QAbstractButton> m_right;
};

class ExtractPhotosPreviewPage : public Page {
    Q_OBJECT
public:
    explicit ExtractPhotosPreviewPage(QWidget* parent = nullptr);

    ExtractPhotosPreviewLogic* previewLogic() const;
    PreviewGallery* gallery() const;
    QString titleText() const;
    QAbstractButton* button(const QString& label) const;

protected:
    void build() override;

private:
    QPointer<ExtractPhotosPreviewLogic> m_logic;
    QPointer<PreviewGallery> m_gallery;
    QPointer<UiLabel> m_title;
};
