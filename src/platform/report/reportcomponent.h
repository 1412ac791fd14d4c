#pragma once
// The base of the printable components of a report template. Geometry is in millimetres,
// relative to the band (or region) that holds the component.
//
// Each kind is a class of its own, in a file of its own (reportcomponents.h includes them
// all), that knows how it lays itself out (for the print and, with no data, for the
// designer's canvas: the same code), how it is written to and read from a template, what
// the checks of a layout measure in it and what the designer calls it. A new kind is one
// new class; nothing else switches on the kind.
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ReportTemplate;
class ComponentContainer;
class ComponentLayout;
class ComponentReader;
class ComponentWriter;
class MeasureVisitor;
struct DrawItem;

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const ReportFont &o) const
    {
        return family == o.family && size == o.size && bold == o.bold && italic == o.italic
            && underline == o.underline && color == o.color;
    }
};

enum class ComponentKind { Label, Field, Sum, SystemVariable, Line, Shape, Image, Region, Subreport };

class ReportComponent {
public:
    explicit ReportComponent(QString name) : m_name(std::move(name)) {}
    virtual ~ReportComponent() = default;
    virtual ComponentKind kind() const = 0;
    virtual std::unique_ptr<ReportComponent> clone() const = 0;

    // A new component of `kind`, or of the kind a template names ("label", "field" ...);
    // null for a name no kind has.
    static std::unique_ptr<ReportComponent> create(ComponentKind kind, const QString &name);
    static std::unique_ptr<ReportComponent> create(const QString &typeName, const QString &name);
    // The name of the kind in a template.
    virtual QString typeName() const = 0;

    // Lays the component out with its top-left corner at the origin: what it draws goes to
    // `out`, the answer is the size it takes; `grows` when that size follows its content.
    virtual QSizeF layout(ComponentLayout &context, QList<DrawItem> &out, bool &grows) = 0;

    // The attributes of the kind, after the common ones (type, name, box, visibility).
    virtual void write(ComponentWriter &writer) const = 0;
    virtual void read(ComponentReader &reader) = 0;

    // The measures the checks of a layout look at, and the pipelines it prints from.
    virtual void visitMeasures(MeasureVisitor &visitor) const;
    virtual void addPipelines(QStringList &names) const { Q_UNUSED(names); }

    // Designer: what a user calls it (its kind and its text or field), the start of the
    // names of new ones, and how a new one looks.
    virtual QString caption() const = 0;
    virtual QString namePrefix() const { return QStringLiteral("Component"); }
    virtual void setDesignDefaults() {}

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    QRectF geometry() const { return m_geometry; }
    void setGeometry(const QRectF &rect) { m_geometry = rect; }
    void setGeometry(double left, double top, double width, double height) { m_geometry = QRectF(left, top, width, height); }
    double left() const { return m_geometry.left(); }
    double top() const { return m_geometry.top(); }
    double width() const { return m_geometry.width(); }
    double height() const { return m_geometry.height(); }
    void setLeft(double left) { m_geometry.moveLeft(left); }
    void setTop(double top) { m_geometry.moveTop(top); }
    void moveTo(double left, double top) { m_geometry.moveTo(left, top); }
    void setWidth(double width) { m_geometry.setWidth(width); }
    void setHeight(double height) { m_geometry.setHeight(height); }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // When the named component of the same band or region grows, this one moves down
    // by as much (so a region can sit under a subreport whatever its length).
    const QString &shiftRelativeTo() const { return m_shiftRelativeTo; }
    void setShiftRelativeTo(const QString &name) { m_shiftRelativeTo = name; }

protected:
    ReportComponent(const ReportComponent &) = default;

private:
    QString m_name;
    QRectF m_geometry {0, 0, 30, 5};
    bool m_visible = true;
    QString m_shiftRelativeTo;
};
