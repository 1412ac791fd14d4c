#pragma once
#include "platform/report/reportcomponent.h"

// A picture from a blob field (PNG, JPEG, BMP bytes) or, without a field, from bytes
// kept in the template. Drawn inside its box, centred and with its aspect kept by
// default. Bytes that are not a picture draw nothing.
class ImageComponent : public ReportComponent {
public:
    using ReportComponent::ReportComponent;
    ComponentKind kind() const override { return ComponentKind::Image; }
    std::unique_ptr<ReportComponent> clone() const override { return std::unique_ptr<ReportComponent>(new ImageComponent(*this)); }

    const QString &pipeline() const { return m_pipeline; }
    void setPipeline(const QString &pipeline) { m_pipeline = pipeline; }
    const QString &field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }
    const QByteArray &imageData() const { return m_data; }
    void setImageData(const QByteArray &data) { m_data = data; }
    bool keepAspect() const { return m_keepAspect; }
    void setKeepAspect(bool keep) { m_keepAspect = keep; }
    bool centred() const { return m_centred; }
    void setCentred(bool centred) { m_centred = centred; }

    QString typeName() const override { return QStringLiteral("image"); }
    QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) override;
    void write(ComponentWriter &writer) const override;
    void read(ComponentReader &reader) override;
    void addPipelines(QStringList &names) const override;
    QString caption() const override { return QStringLiteral("Imagem"); }
    QString namePrefix() const override { return QStringLiteral("Image"); }
    void setDesignDefaults() override;

private:
    ImageComponent(const ImageComponent &) = default;
    QString m_pipeline;
    QString m_field;
    QByteArray m_data;
    bool m_keepAspect = true;
    bool m_centred = true;
};
