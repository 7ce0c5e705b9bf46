#pragma once
// Shows a network picture only once it is decoded, so the caller can lay it out by its size;
// a spinner stands in while it loads (and stays when it cannot be loaded).
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

enum class AsperctRaioImageType { NETWORK };

class AsperctRaioImage : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(QWidget* context, const QImage& image, const QString& url)>;

    static AsperctRaioImage* network(const QString& url, Builder builder, QWidget* parent = nullptr);

    QString url() const { return m_url; }
    AsperctRaioImageType type() const { return m_type; }
    bool hasImage() const { return !m_image.isNull(); }
    QWidget* content() const { return m_content; }

private:
    AsperctRaioImage(QString url, Builder builder, QWidget* parent);
    void showImage(const QImage& img);

    QString m_url;
    AsperctRaioImageType m_type = AsperctRaioImageType::NETWORK;
    Builder m_builder;
    QImage m_image;
    QPointer<QWidget> m_content;
};
