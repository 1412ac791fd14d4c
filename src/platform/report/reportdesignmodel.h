#pragma once
// What the report designer edits: one template, its selection and its undo history.
// Every change goes through here as one undoable step; components are addressed by
// their names (unique within the template), so steps survive undo and redo.
#include "platform/report/reporttemplate.h"
#include "platform/report/renderedpage.h"

#include <QObject>
#include <QUndoStack>
#include <QVariant>
#include <functional>

class DesignLayout;

class ReportDesignModel : public QObject {
    Q_OBJECT
public:
    // The properties the designer's panel edits.
    enum class Property { Text, Field, FontFamily, FontSize, Bold, Italic, Alignment, DisplayFormat, Visible, Left, Top, Width, Height };

    explicit ReportDesignModel(const ReportTemplate &layout, QObject *parent = nullptr);
    ~ReportDesignModel() override;

    ReportTemplate &layout() { return *m_layout; }
    const ReportTemplate &layout() const { return *m_layout; }
    std::unique_ptr<ReportTemplate> takeLayout() { return m_layout->clone(); }
    QUndoStack &undoStack() { return m_undo; }
    const QUndoStack &undoStack() const { return m_undo; }

    // The bands the designer shows, top to bottom (those of the template itself).
    std::vector<Band *> bands() const { return m_layout->bands(); }
    ReportComponent *component(const QString &name) const { return m_layout->findComponent(name); }
    // The band (of the template) that holds the component, through its regions.
    Band *bandOf(const QString &name) const;
    // The component's left and top within its band (a region's child adds the region's).
    QPointF positionInBand(const QString &name) const;

    const QString &selected() const { return m_selected; }
    void select(const QString &name);
    // The band new components go to: the selected one's, else the detail band, else the first.
    Band *currentBand() const;
    void setCurrentBand(const QString &bandName);

    // The steps. Each is one entry of the undo history; false when nothing changed.
    bool moveTo(const QString &name, double left, double top);
    bool moveBy(const QString &name, double dx, double dy);
    bool setGeometry(const QString &name, const QRectF &rect);
    bool resizeBy(const QString &name, double dw, double dh);
    // Adds a component of `kind`, as the kind makes a new one, to the band at (left, top);
    // answers its new name and selects it.
    QString addComponent(ComponentKind kind, const QString &bandName, double left, double top);
    bool removeComponent(const QString &name);
    // A band is never made lower than its contents: the height stops at the lowest edge
    // of what its components paint (the user moves them up first to go further).
    bool setBandHeight(const QString &bandName, double height);
    // The lowest edge of what the band's components paint, in millimetres from its top
    // (0 when empty): their boxes as laid out, and a text's glyphs where they pass its box.
    double contentBottom(const QString &bandName) const;
    // The component laid out by its own code as on the page, with no data (what the
    // canvas paints): its items from its corner, and the size it takes.
    QSizeF layOut(const QString &name, QList<DrawItem> &items) const;
    bool setProperty(const QString &name, Property property, const QVariant &value);
    QVariant property(const QString &name, Property property) const;

    // A name not yet used in the template, from `prefix` ("Label1", "Label2" ...).
    QString freeName(const QString &prefix) const;

Q_SIGNALS:
    void changed();
    void selectionChanged(const QString &name);

private:
    class Step;
    friend class Step;
    // Runs `change` on the template and records it as one step named `text`.
    bool apply(const QString &text, const std::function<bool(ReportTemplate &)> &change);
    void restore(const ReportTemplate &layout);

    std::unique_ptr<ReportTemplate> m_layout;
    QUndoStack m_undo;
    QString m_selected;
    QString m_currentBand;
    std::unique_ptr<DesignLayout> m_design;
};
