#pragma once
// What the period dialog needs of a quadro's report module. Each of the four modules
// (TdmQuadroSaude1, 2, 3, 5) answers it; the dialog creates the one of the chosen quadro.
#include "data/Entidade.h"
#include "data/TFDConnection.h"
#include "quadros/Periodo.h"
#include "quadros/Unidade.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;
class TClientDataSet;
class JanelasRelatorio;
class TdmRelatorios;

// What the report heading shows, handed over by whoever creates the module: the entity
// (its exercise year, the code of its signatures, and the rule that finds its CADCLI row)
// and, on the desktop, the main data module's entity row (CADCLI) and logo (LOGO). A module
// that gets no datasets reads both on its own connection, the row through the entity's rule.
struct CabecalhoEntidade {
    TClientDataSet *cliente = nullptr;
    TClientDataSet *logo = nullptr;
    Entidade entidade;
};

// The text every report appends to its version label for an exercise year
// (" - Planilha Saúde - Versão " + the year).
QString TextoVersaoPlanilha(const QString &exercicio);
struct ContextoPublicacao;

class ModuloQuadro : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ModuloQuadro() override = default;

    // The unit chosen in the dialog: 0 = "R$1", 1 = "R$1000".
    int grUnidIndex = 0;
    Unidade unidade() const { return Unidade::doIndice(grUnidIndex); }
    void defineUnidade(const Unidade &unidade) { grUnidIndex = unidade.indice(); }

    // Generates the quadro for the period and shows it; false when the journal does not
    // reach the period's end (nothing is generated then). A period with a reference
    // (trimester or quadrimester) is offered to publication after the preview.
    virtual bool Imprime(const Periodo &periodo, bool imprimir) = 0;

    // The version text of the report footer; the dialog appends its suffix.
    virtual QString legendaVersao() const = 0;
    virtual void defineLegendaVersao(const QString &texto) = 0;

    // The quadro's number (1, 2, 3 or 5).
    virtual int numeroQuadro() const = 0;

    // The heading's data and the windows to talk to (see above); both stay the caller's.
    virtual void defineCabecalho(const CabecalhoEntidade &cabecalho) { Q_UNUSED(cabecalho); }
    virtual void defineJanelas(JanelasRelatorio *janelas) { Q_UNUSED(janelas); }
    // Where an old signature file would lie (the exercise's year folder), and what
    // publication after a print needs; set by whoever creates the module.
    virtual void definePastaDocumentos(const QString &pasta) { Q_UNUSED(pasta); }
    virtual void definePublicacao(const ContextoPublicacao &contexto) { Q_UNUSED(contexto); }
    // The stored layouts: every print starts from their default, the manager edits them;
    // a legacy signature file taken in while printing is audited through their
    // environment's log. Stays the caller's; without it the built-in layout prints.
    virtual void defineRelatorios(TdmRelatorios *relatorios) { Q_UNUSED(relatorios); }

    // Opens the layout manager over the quadro's report (nothing when the program has no
    // layout module).
    virtual void AbrirGerenciadorLayout(QWidget *pai) { Q_UNUSED(pai); }
};

// Creates the report module of a quadro on its own connection to the database of `acesso`
// (the shared connection's); nullptr for a number that is no quadro.
std::unique_ptr<ModuloQuadro> CriaModuloQuadro(int quadro, QObject *AOwner, const AcessoBanco &acesso);
