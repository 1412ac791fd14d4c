#pragma once
// An XLSX file read back the way a spreadsheet program reads it: openpyxl (python3-openpyxl)
// opens the file and reports every cell's value, number format and boldness.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

struct CelulaLida {
    QVariant valor;     // a double for numbers, a QString for texts, invalid when empty
    QString formato;    // the number format ("General" when none)
    bool negrito = false;
    bool numero() const { return valor.typeId() == QMetaType::Double; }
    // A date cell: `valor` holds its QDate.
    bool data() const { return valor.typeId() == QMetaType::QDate; }
};

// How a sheet prints, as the spreadsheet program reads its page setup.
struct ImpressaoLida {
    QString orientacao;       // "landscape", "portrait" or empty
    bool ajustaAPagina = false;
    int paginasDeLargura = 1, paginasDeAltura = 1;   // fitToWidth, fitToHeight (1 when unsaid; 0: as many as it takes)
    QString linhasDeTitulo;   // print titles: "$1:$8"
    QString rodape;           // the footer's centre ("Página &P de &N")
    QString autoFiltro;       // the autofilter's range ("A8:I20"), empty when none
};

struct FolhaLida {
    QString nome;
    QList<QList<CelulaLida>> linhas;
    QString congelada;   // the top-left cell of the scrolling part ("A8"), empty when none
    ImpressaoLida impressao;

    // The cell at (linha, coluna), empty when outside the sheet.
    CelulaLida celula(int linha, int coluna) const;
    // The first row whose first column reads `texto` (trimmed), or -1.
    int linhaCom(const QString &texto, int aPartirDe = 0) const;
    // The first row whose first column is the date `data`, or -1.
    int linhaComData(const QDate &data) const;
};

struct PlanilhaLida {
    bool ok = false;
    QString erro;        // what openpyxl said when it could not open the file
    QList<FolhaLida> folhas;
};

PlanilhaLida LePlanilha(const QString &arquivo);
