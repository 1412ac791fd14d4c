/*
 * Converts a report template to XML and back. Going out, toXml opens the versioned root and Writer
 * walks the template, with each component adding its own attributes and children through the
 * ComponentWriter interface. Coming in, fromXml calls read, which refuses empty or too deeply
 * nested input, builds a DOM tree and lets Reader rebuild the template; ElementReader is the view
 * a component gets of its own element. Faults in the XML are thrown as Invalid and turned into
 * LayoutParseError, which adds the source. Measures are checked last, on the finished template.
 */
#include "platform/report/reportserializer.h"
#include "platform/errors.h"
#include "platform/files/filedoor.h"
#include "platform/report/componentxml.h"
#include "platform/report/reportvalidation.h"
#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The root name and the version are part of the stored format: read refuses another root and any
// version above kVersion, so raising the number shuts the new files out of programs built with the
// old one.
const QString kRoot = QStringLiteral("velsaroReport");
const int kVersion = 1;

// What is wrong, and where: raised inside the reader, completed with the source by fromXml.
struct Invalid {
    QString detail;
    // Zero means that no position is known; locate then leaves line and column out of the message.
    int line = 0;
    int column = 0;
    QString element;
};

// For faults that belong to no element, such as empty input; the overload below takes the place
// from an element.
[[noreturn]] void invalid(const QString &detail)
{
    throw Invalid {detail, 0, 0, QString()};
}

// Shortens an element to its tag and, when present, its name attribute, which is enough to find it
// in the XML without quoting the rest.
QString describe(const QDomElement &e)
{
    QString text = QLatin1Char('<') + e.tagName();
    if (e.hasAttribute(QStringLiteral("name")))
        text += QStringLiteral(" name=\"%1\"").arg(e.attribute(QStringLiteral("name")));
    return text + QLatin1Char('>');
}

// The position is the one the DOM parser recorded, so the element must come from a document filled
// by setContent.
[[noreturn]] void invalid(const QDomElement &where, const QString &detail)
{
    throw Invalid {detail, where.lineNumber(), where.columnNumber(), describe(where)};
}

QString num(double value) { return QString::number(value, 'g', 12); }
QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// An invalid colour writes no attribute, and the reader then returns its fallback. Alpha is
// written only when it carries information: opaque red is #ff0000, while red with alpha 128 is
// #80ff0000, the alpha-first form that QColor parses back.
void setColor(QXmlStreamWriter &xml, const QString &attribute, const QColor &color)
{
    if (color.isValid())
        xml.writeAttribute(attribute, color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
}

QColor color(const QDomElement &e, const QString &attribute, const QColor &fallback = QColor())
{
    return e.hasAttribute(attribute) ? QColor(e.attribute(attribute)) : fallback;
}

double number(const QDomElement &e, const QString &attribute, double fallback = 0)
{
    if (!e.hasAttribute(attribute))
        return fallback;
    bool ok = false;
    const double value = e.attribute(attribute).toDouble(&ok);
    if (!ok)
        invalid(e, QStringLiteral("atributo %1 com o valor \"%2\"").arg(attribute, e.attribute(attribute)));
    return value;
}

// Only the exact text "true" gives true, so "1" or "True" read as false; the fallback applies just
// when the attribute is absent.
bool boolean(const QDomElement &e, const QString &attribute, bool fallback)
{
    return e.hasAttribute(attribute) ? e.attribute(attribute) == QLatin1String("true") : fallback;
}

// Used in both directions, by nameOf when writing and valueOf when reading. The strings are stored
// in layouts, so renaming one makes existing layouts fail to load; a new band kind needs an entry
// here as well as a case in the reader.
const std::pair<BandKind, const char *> kBands[] = {
    {BandKind::PageHeader, "pageHeader"}, {BandKind::Title, "title"},     {BandKind::GroupHeader, "groupHeader"},
    {BandKind::Detail, "detail"},         {BandKind::GroupFooter, "groupFooter"}, {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "pageFooter"},
};

// A value missing from the table gives an empty string, which valueOf would later refuse on
// reading, so the table has to cover each value that can be written.
template<class E, size_t N>
QString nameOf(const std::pair<E, const char *> (&table)[N], E value)
{
    for (const auto &entry : table)
        if (entry.first == value)
            return QString::fromLatin1(entry.second);
    return {};
}

// The match is exact and case-sensitive. No return is needed after the loop because invalid never
// returns; `what` is the noun that opens the message and `where` supplies the position.
template<class E, size_t N>
E valueOf(const std::pair<E, const char *> (&table)[N], const QString &name, const QString &what, const QDomElement &where)
{
    for (const auto &entry : table)
        if (name == QLatin1String(entry.second))
            return entry.first;
    invalid(where, QStringLiteral("%1 \"%2\" desconhecido").arg(what, name));
}

// One object serves the whole tree: components call back into it for their nested components or
// subreport, so all output goes to the same stream in document order.
class Writer final : public ComponentWriter {
public:
    explicit Writer(QXmlStreamWriter &xml) : m_xml(xml) {}

    void text(const QString &attribute, const QString &value) override { m_xml.writeAttribute(attribute, value); }
    void number(const QString &attribute, double value) override { m_xml.writeAttribute(attribute, num(value)); }
    // The :: is needed because the member named flag hides the free function that makes the text.
    void flag(const QString &attribute, bool value) override { m_xml.writeAttribute(attribute, ::flag(value)); }
    void color(const QString &attribute, const QColor &value) override { setColor(m_xml, attribute, value); }
    // Closes the element it opens, so the stream is back inside the component afterwards.
    // QXmlStreamWriter takes attributes only directly after a start tag, so a component must write
    // its attributes before calling this, components or report.
    void element(const QString &name, const QString &content) override
    {
        m_xml.writeStartElement(name);
        m_xml.writeCharacters(content);
        m_xml.writeEndElement();
    }
    void components(const ComponentContainer &container) override { addComponents(container); }
    void report(const ReportTemplate &layout) override { writeReport(layout); }

    // Called by toXml for the main template and by report for a subreport, so both have the same
    // shape and Reader::report can read either one.
    void writeReport(const ReportTemplate &layout)
    {
        m_xml.writeStartElement(QStringLiteral("report"));
        m_xml.writeAttribute(QStringLiteral("name"), layout.name());
        m_xml.writeAttribute(QStringLiteral("pipeline"), layout.mainPipeline());
        m_xml.writeAttribute(QStringLiteral("noDataText"), layout.noDataText());
        const PageSetup &page = layout.page();
        m_xml.writeStartElement(QStringLiteral("page"));
        // The paper size is stored upright and not swapped for landscape; PageSetup::width and
        // height do the swap from the orientation. Writing the swapped values here would turn the
        // page twice on reading.
        m_xml.writeAttribute(QStringLiteral("paperWidth"), num(page.paperSize.width()));
        m_xml.writeAttribute(QStringLiteral("paperHeight"), num(page.paperSize.height()));
        m_xml.writeAttribute(QStringLiteral("orientation"),
                       page.orientation == PageOrientation::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        m_xml.writeAttribute(QStringLiteral("marginLeft"), num(page.margins.left()));
        m_xml.writeAttribute(QStringLiteral("marginTop"), num(page.margins.top()));
        m_xml.writeAttribute(QStringLiteral("marginRight"), num(page.margins.right()));
        m_xml.writeAttribute(QStringLiteral("marginBottom"), num(page.margins.bottom()));
        m_xml.writeEndElement();
        addBand(layout.pageHeader());
        addBand(layout.title());
        // Group order carries meaning, since the first group is the outermost; the reader adds
        // groups in the order of the elements.
        for (const auto &group : layout.groups()) {
            m_xml.writeStartElement(QStringLiteral("group"));
            m_xml.writeAttribute(QStringLiteral("name"), group->name());
            m_xml.writeAttribute(QStringLiteral("field"), group->field());
            m_xml.writeAttribute(QStringLiteral("newPage"), ::flag(group->newPage()));
            m_xml.writeAttribute(QStringLiteral("keepTogether"), ::flag(group->keepTogether()));
            m_xml.writeAttribute(QStringLiteral("reprintHeader"), ::flag(group->reprintHeader()));
            addBand(group->header());
            addBand(group->footer());
            m_xml.writeEndElement();
        }
        addBand(layout.detail());
        addBand(layout.summary());
        addBand(layout.pageFooter());
        m_xml.writeEndElement();
    }

private:
    // Bands are optional: a null pointer writes nothing, and the template read back then lacks
    // that band too.
    void addBand(const Band *band)
    {
        if (!band)
            return;
        m_xml.writeStartElement(QStringLiteral("band"));
        m_xml.writeAttribute(QStringLiteral("kind"), nameOf(kBands, band->kind()));
        m_xml.writeAttribute(QStringLiteral("name"), band->name());
        m_xml.writeAttribute(QStringLiteral("height"), num(band->height()));
        m_xml.writeAttribute(QStringLiteral("visible"), ::flag(band->isVisible()));
        addComponents(*band);
        m_xml.writeEndElement();
    }

    void addComponents(const ComponentContainer &container)
    {
        for (const auto &component : container.components())
            this->component(*component);
    }

    // The attributes common to all components come first, while the start tag is still open; write
    // then adds what is particular to the type. Components inside a container recurse through
    // ComponentWriter::components.
    void component(const ReportComponent &c)
    {
        m_xml.writeStartElement(QStringLiteral("component"));
        m_xml.writeAttribute(QStringLiteral("type"), c.typeName());
        m_xml.writeAttribute(QStringLiteral("name"), c.name());
        m_xml.writeAttribute(QStringLiteral("left"), num(c.left()));
        m_xml.writeAttribute(QStringLiteral("top"), num(c.top()));
        m_xml.writeAttribute(QStringLiteral("width"), num(c.width()));
        m_xml.writeAttribute(QStringLiteral("height"), num(c.height()));
        m_xml.writeAttribute(QStringLiteral("visible"), ::flag(c.isVisible()));
        // Left out when empty, which loses nothing because the reader takes a missing attribute as
        // an empty string.
        if (!c.shiftRelativeTo().isEmpty())
            m_xml.writeAttribute(QStringLiteral("shiftRelativeTo"), c.shiftRelativeTo());
        c.write(*this);
        m_xml.writeEndElement();
    }

    QXmlStreamWriter &m_xml;
};

// Rebuilds a template from the DOM tree. It keeps no state of its own, so it can be re-entered for
// nested containers and subreports; checkDepth has already limited how deep that recursion can go.
class Reader {
public:
    std::unique_ptr<ReportTemplate> report(const QDomElement &e)
    {
        auto layout = std::make_unique<ReportTemplate>();
        layout->setName(e.attribute(QStringLiteral("name")));
        layout->setMainPipeline(e.attribute(QStringLiteral("pipeline")));
        // Set only when present, so a layout without the attribute keeps the default text of
        // ReportTemplate, while an empty attribute clears it on purpose.
        if (e.hasAttribute(QStringLiteral("noDataText")))
            layout->setNoDataText(e.attribute(QStringLiteral("noDataText")));
        for (QDomElement child = e.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            const QString tag = child.tagName();
            if (tag == QLatin1String("page")) {
                PageSetup page;
                // These fallbacks repeat the defaults of PageSetup (upright A4 with 10 mm margins)
                // and should change together with them.
                page.paperSize = QSizeF(number(child, QStringLiteral("paperWidth"), 210), number(child, QStringLiteral("paperHeight"), 297));
                page.orientation = child.attribute(QStringLiteral("orientation")) == QLatin1String("landscape")
                    ? PageOrientation::Landscape : PageOrientation::Portrait;
                page.margins = QMarginsF(number(child, QStringLiteral("marginLeft"), 10), number(child, QStringLiteral("marginTop"), 10),
                                         number(child, QStringLiteral("marginRight"), 10), number(child, QStringLiteral("marginBottom"), 10));
                layout->setPage(page);
            } else if (tag == QLatin1String("band")) {
                readTopBand(*layout, child);
            } else if (tag == QLatin1String("group")) {
                ReportGroup &group = layout->addGroup(child.attribute(QStringLiteral("name")), child.attribute(QStringLiteral("field")));
                group.setNewPage(boolean(child, QStringLiteral("newPage"), false));
                group.setKeepTogether(boolean(child, QStringLiteral("keepTogether"), false));
                group.setReprintHeader(boolean(child, QStringLiteral("reprintHeader"), false));
                // A group accepts only its own header and footer. Other band kinds are refused
                // here, just as readTopBand refuses group bands outside a group.
                for (QDomElement b = child.firstChildElement(QStringLiteral("band")); !b.isNull(); b = b.nextSiblingElement(QStringLiteral("band"))) {
                    const BandKind kind = valueOf(kBands, b.attribute(QStringLiteral("kind")), QStringLiteral("tipo de faixa"), b);
                    if (kind == BandKind::GroupHeader)
                        fillBand(group.addHeader(b.attribute(QStringLiteral("name")), 0), b);
                    else if (kind == BandKind::GroupFooter)
                        fillBand(group.addFooter(b.attribute(QStringLiteral("name")), 0), b);
                    else
                        invalid(b, QStringLiteral("faixa fora de lugar num grupo"));
                }
            } else {
                invalid(child, QStringLiteral("elemento <%1> desconhecido").arg(tag));
            }
        }
        return layout;
    }

    // Steps over children with other tags instead of refusing them, because a component's element
    // may also hold text elements or a nested report, which its own read method fetches. It is
    // public so that ElementReader can call it for containers.
    void readComponents(ComponentContainer &container, const QDomElement &e)
    {
        for (QDomElement c = e.firstChildElement(QStringLiteral("component")); !c.isNull(); c = c.nextSiblingElement(QStringLiteral("component")))
            container.add(component(c));
    }

private:
    // The add methods are given height 0 as a placeholder; fillBand sets the real height from the
    // element.
    void readTopBand(ReportTemplate &layout, const QDomElement &e)
    {
        const QString name = e.attribute(QStringLiteral("name"));
        switch (valueOf(kBands, e.attribute(QStringLiteral("kind")), QStringLiteral("tipo de faixa"), e)) {
        case BandKind::PageHeader: fillBand(layout.addPageHeader(name, 0), e); break;
        case BandKind::Title: fillBand(layout.addTitle(name, 0), e); break;
        case BandKind::Detail: fillBand(layout.addDetail(name, 0), e); break;
        case BandKind::Summary: fillBand(layout.addSummary(name, 0), e); break;
        case BandKind::PageFooter: fillBand(layout.addPageFooter(name, 0), e); break;
        default: invalid(e, QStringLiteral("faixa de grupo fora de um grupo"));
        }
    }

    void fillBand(Band &band, const QDomElement &e)
    {
        band.setHeight(number(e, QStringLiteral("height"), 0));
        band.setVisible(boolean(e, QStringLiteral("visible"), true));
        readComponents(band, e);
    }

    // Defined further down because it creates an ElementReader, which in turn needs the complete
    // Reader class.
    std::unique_ptr<ReportComponent> component(const QDomElement &e);
};

// One component's element, as its kind reads it.
class ElementReader final : public ComponentReader {
public:
    // Keeps references only, so the reader and the element must outlive it; Reader::component
    // holds it on the stack just for the call to read.
    ElementReader(Reader &reader, const QDomElement &e) : m_reader(reader), m_e(e) {}

    QString text(const QString &attribute, const QString &fallback) const override { return m_e.attribute(attribute, fallback); }
    double number(const QString &attribute, double fallback) const override { return ::number(m_e, attribute, fallback); }
    bool flag(const QString &attribute, bool fallback) const override { return boolean(m_e, attribute, fallback); }
    QColor color(const QString &attribute, const QColor &fallback) const override { return ::color(m_e, attribute, fallback); }
    // Returns an empty string both for a missing child and for an empty one, so a component cannot
    // tell them apart.
    QString element(const QString &name) const override
    {
        const QDomElement child = m_e.firstChildElement(name);
        return child.isNull() ? QString() : child.text();
    }
    void components(ComponentContainer &container) override { m_reader.readComponents(container, m_e); }
    // Looks at direct children only, then re-enters Reader::report for the nested template. A
    // subreport without content is an error rather than an empty template.
    std::unique_ptr<ReportTemplate> report() override
    {
        const QDomElement child = m_e.firstChildElement(QStringLiteral("report"));
        if (child.isNull())
            invalid(QStringLiteral("sub-relatório \"%1\" sem conteúdo").arg(m_e.attribute(QStringLiteral("name"))));
        return m_reader.report(child);
    }
    // Lets a component reject its own content without knowing about positions: the element held
    // here supplies line, column and tag.
    [[noreturn]] void invalid(const QString &detail) const override { ::invalid(m_e, detail); }

private:
    Reader &m_reader;
    const QDomElement &m_e;
};

// The type attribute selects the class through ReportComponent::create; a null result means an
// unknown type and fails the whole load, so a component is not dropped silently. The new object
// belongs to the returned pointer until readComponents adds it to its container.
std::unique_ptr<ReportComponent> Reader::component(const QDomElement &e)
{
    const QString type = e.attribute(QStringLiteral("type"));
    std::unique_ptr<ReportComponent> c = ReportComponent::create(type, e.attribute(QStringLiteral("name")));
    if (!c)
        invalid(e, QStringLiteral("tipo de componente \"%1\" desconhecido").arg(type));
    ElementReader reader(*this, e);
    c->read(reader);
    // Set after read, so the common attributes have the last word over anything the component's
    // own read put there. A missing coordinate or size becomes 0.
    c->setGeometry(number(e, QStringLiteral("left")), number(e, QStringLiteral("top")),
                   number(e, QStringLiteral("width")), number(e, QStringLiteral("height")));
    c->setVisible(boolean(e, QStringLiteral("visible"), true));
    c->setShiftRelativeTo(e.attribute(QStringLiteral("shiftRelativeTo")));
    return c;
}

} // namespace

QByteArray ReportSerializer::toXml(const ReportTemplate &layout)
{
    // A stream writer keeps attributes in a fixed order, so the same template always
    // gives the same bytes.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    // Indenting by one space keeps the nesting readable in exported files at little cost in size.
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    xml.writeAttribute(QStringLiteral("version"), QString::number(kVersion));
    Writer writer(xml);
    writer.writeReport(layout);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

namespace {
// Elements nested deeper than this are refused before the document tree is built: the
// built-in layouts go 9 levels deep, and tens of thousands of levels cost minutes and end
// the program with a stack overflow in the tree's own code.
constexpr int kMaxDepth = 64;

// One flat pass over the tags (no tree, no recursion) that stops at the first element past
// the limit. What is not well formed is left to the document parser, whose words say it.
void checkDepth(const QByteArray &xml)
{
    // The streaming reader holds only the current token, so very deep input costs it no recursion.
    QXmlStreamReader reader(xml);
    int depth = 0;
    // atEnd also becomes true on a syntax error, so malformed input ends the loop quietly and
    // setContent then reports it.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // The root counts as level 1, so an element on level 64 passes and one on level 65 is
            // refused. End tags count back down, so siblings do not add up.
            if (++depth > kMaxDepth) {
                QString element = QLatin1Char('<') + reader.name().toString();
                if (reader.attributes().hasAttribute(QStringLiteral("name")))
                    element += QStringLiteral(" name=\"%1\"").arg(reader.attributes().value(QStringLiteral("name")).toString());
                throw Invalid {QStringLiteral("elementos aninhados em mais de %1 níveis (o limite de um layout)").arg(kMaxDepth),
                               int(reader.lineNumber()), int(reader.columnNumber()), element + QLatin1Char('>')};
            }
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        default: break;
        }
    }
}

// The order of the checks matters: empty input gets its own message instead of a parser error, and
// the depth check must come before setContent, which builds the tree.
std::unique_ptr<ReportTemplate> read(const QByteArray &xml)
{
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (xml.trimmed().isEmpty())
        invalid(QStringLiteral("conteúdo vazio"));
    checkDepth(xml);
    // No element exists when parsing fails, so the position comes from the parser and the element
    // stays empty.
    if (!doc.setContent(xml, &message, &line, &column))
        throw Invalid {QStringLiteral("XML inválido (%1)").arg(message), line, column, QString()};
    const QDomElement root = doc.documentElement();
    if (root.tagName() != kRoot)
        invalid(root, QStringLiteral("elemento raiz <%1> em vez de <%2>").arg(root.tagName(), kRoot));
    // Older versions pass, and a missing or non-numeric version reads as 0 and passes as well;
    // with kVersion at 1, a layout marked 2 is refused.
    if (root.attribute(QStringLiteral("version")).toInt() > kVersion)
        invalid(root, QStringLiteral("versão %1 mais nova que a deste programa").arg(root.attribute(QStringLiteral("version"))));
    const QDomElement report = root.firstChildElement(QStringLiteral("report"));
    if (report.isNull())
        invalid(root, QStringLiteral("sem relatório"));
    Reader reader;
    return reader.report(report);
}
} // namespace

// Only Invalid is translated here; other exceptions leave unchanged. The measure check stands
// outside the try block and throws a plain Error, so a caller that wants both kinds of failure has
// to catch Error, the base of LayoutParseError.
std::unique_ptr<ReportTemplate> ReportSerializer::fromXml(const QByteArray &xml, const QString &source)
{
    std::unique_ptr<ReportTemplate> layout;
    try {
        layout = read(xml);
    } catch (const Invalid &e) {
        throw LayoutParseError(source, e.line, e.column, e.element, e.detail);
    }
    // Well formed is not enough: a measure no page can hold would reach the PDF writer.
    ReportValidation::checkMeasures(*layout, source);
    return layout;
}

// The XML is complete in memory before the file is touched, so a failure while serializing leaves
// an existing file as it was.
void ReportSerializer::saveToFile(const ReportTemplate &layout, const QString &path)
{
    writeFileAtomically(path, toXml(layout));
}

// The path doubles as the source name, so parse and measure errors both tell which file they
// concern.
std::unique_ptr<ReportTemplate> ReportSerializer::loadFromFile(const QString &path)
{
    return fromXml(readUserFile(path, MaxLayoutBytes, QStringLiteral("o layout de relatório")), path);
}

namespace {
QString locate(const QString &source, int line, int column, const QString &element, const QString &detail)
{
    QStringList parts;
    parts << (source.isEmpty() ? QStringLiteral("<layout>") : source);
    if (line > 0)
        parts << QString::number(line) << QString::number(column);
    if (!element.isEmpty())
        parts << element;
    // The leading space follows the colon that join puts in, giving the usual ": detail" ending.
    parts << QLatin1Char(' ') + detail;
    return parts.join(u':');
}
} // namespace

// The base class is initialized first, so locate still sees the full strings before the members
// move them away.
LayoutParseError::LayoutParseError(QString source, int line, int column, QString element, QString detail)
    : Error(locate(source, line, column, element, detail)), m_source(std::move(source)), m_line(line), m_column(column),
      m_element(std::move(element)), m_detail(std::move(detail))
{
}
