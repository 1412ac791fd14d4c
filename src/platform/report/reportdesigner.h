#pragma once
// The report designer: a maximised modal window over one template. The bands are drawn
// in millimetres with rulers and a grid; components are selected, moved and resized with
// the mouse or the arrow keys (Shift resizes), added from the tool bar and deleted; a
// panel edits the selected component's properties; band heights follow their lower edge;
// every step can be undone and redone; the preview renders the template against the
// report's live data. Leaving with changes asks whether to keep them; "Sim" hands the
// edited template back.
#include "platform/report/reportdesignmodel.h"

#include <QDialog>
#include <QMessageBox>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolBar;
class Report;

// The drawing surface: rulers along the top and the left, then the bands one under the
// other, each with its name strip.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(ReportDesignModel &model, QWidget *parent = nullptr);

    // Pixels per millimetre.
    double scale() const { return m_scale; }
    void setScale(double pixelsPerMm);

    // Where a point of a band lies on the canvas, and the other way round.
    QPointF toCanvas(const Band *band, const QPointF &mm) const;
    // The band under a canvas point (and the point in its millimetres); null outside bands.
    Band *bandAt(const QPointF &canvasPoint, QPointF *mm = nullptr) const;
    // The topmost component under a canvas point.
    QString componentAt(const QPointF &canvasPoint) const;
    // The canvas rectangle of a component.
    QRectF componentRect(const QString &name) const;
    double bandTop(const Band *band) const;   // canvas y of the band's body

    static constexpr int RulerSize = 22;
    static constexpr int StripHeight = 16;
    static constexpr double KeyStep = 0.5;   // millimetres per arrow key

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    void updateSize();
    void paintRulers(QPainter &painter);
    void paintComponent(QPainter &painter, const ReportComponent &component);
    QRectF handleRect(const QString &name) const;
    Band *bandEdgeAt(const QPointF &canvasPoint) const;

    ReportDesignModel &m_model;
    double m_scale = 4.0;
    Drag m_drag = Drag::None;
    QPointF m_pressPoint;
    QRectF m_startGeometry;
    QString m_dragBand;
    double m_startHeight = 0;
    QRectF m_liveGeometry;     // the component's geometry while it is dragged
    double m_liveHeight = -1;  // the band's height while its edge is dragged
};

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // `report` gives the pipelines and handlers of the preview (may be null: no preview data).
    ReportDesigner(const ReportTemplate &layout, const Report *report = nullptr, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    ReportDesignModel &model() { return m_model; }
    DesignCanvas *canvas() const { return m_canvas; }
    // The edited template (after "Ok").
    std::unique_ptr<ReportTemplate> takeResult() { return m_model.takeLayout(); }

    // Opens the designer maximised and modal over the report's template: the edited
    // template when the user changed it and chose to keep the changes, else null.
    static std::unique_ptr<ReportTemplate> edit(const Report &report, QWidget *parent = nullptr);

    // Whether the template differs from the one given (the history is not at its start).
    bool isModified() const;
    // The question asked before leaving with changes: Yes (keep), No (drop) or Cancel
    // (stay). Replaceable for tests; by default a message box.
    void setSaveQuestion(std::function<QMessageBox::StandardButton()> question) { m_saveQuestion = std::move(question); }
    // A readable caption of a component for the user: its kind and its text or field.
    static QString caption(const ReportComponent &component);

    void done(int result) override;

    void addComponent(ComponentKind kind);
    void deleteSelected();
    void showPreview();

    QAction *actionOk() const { return m_ok; }
    QLineEdit *textEdit() const { return m_text; }

private:
    // "Ok": hands the template back only when the report accepts it (Report::checkLayout);
    // otherwise says what is wrong and stays open.
    bool isPrintable();
    void acceptIfPrintable();
    void refreshPanel();
    QMessageBox::StandardButton askSave();
    void setProperty(ReportDesignModel::Property property, const QVariant &value);

    ReportDesignModel m_model;
    const Report *m_report;
    DesignCanvas *m_canvas;
    QScrollArea *m_scroll;
    QToolBar *m_tools;
    QAction *m_ok = nullptr;
    QLabel *m_caption;
    QLabel *m_name;
    std::function<QMessageBox::StandardButton()> m_saveQuestion;
    QLineEdit *m_text;
    QLineEdit *m_field;
    QComboBox *m_fontFamily;
    QDoubleSpinBox *m_fontSize;
    QCheckBox *m_bold;
    QCheckBox *m_italic;
    QComboBox *m_alignment;
    QLineEdit *m_format;
    QCheckBox *m_visible;
    QDoubleSpinBox *m_left, *m_top, *m_width, *m_height;
    bool m_refreshing = false;
};
