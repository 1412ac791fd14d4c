#pragma once
// The period a quadro is printed for: a reference period of the exercise (a trimester or a
// quadrimester, with the label the period dialog lists and publication stores) and the two
// dates actually printed, which the user may have typed apart from the reference's. A
// period without a reference number is one of dates alone (never published).
#include <QDate>
#include <QString>
#include <QStringList>

class Periodo {
public:
    enum class Tipo { Trimestre = 0, Quadrimestre = 1 };

    Periodo() = default;
    // Reference period `numero` of the kind in year `ano`, with its own first and last day.
    // Throws Error (worded in Portuguese) for a number the kind has not or a year out of range.
    Periodo(Tipo tipo, int numero, int ano);
    // Dates alone; `tipo` is only the kind chosen beside them.
    static Periodo porDatas(const QDate &inicio, const QDate &fim, Tipo tipo = Tipo::Trimestre);
    // The command line's code: T1 to T4, Q1 to Q3 (either case), in year `ano`. Throws Error.
    static Periodo doCodigo(const QString &codigo, int ano);
    // The kind and number a code names, checked, without a year (ano() is 0, no dates). Throws Error.
    static Periodo leCodigo(const QString &codigo);

    // The same reference period with other dates; an invalid date keeps the one it had.
    Periodo comDatas(const QDate &inicio, const QDate &fim) const;
    // The same reference period in year `ano`, its dates the reference's. Throws Error.
    Periodo noAno(int ano) const { return Periodo(m_tipo, m_numero, ano); }

    Tipo tipo() const { return m_tipo; }
    // 0 trimester, 1 quadrimester: the dialog's radio index.
    int indiceTipo() const { return int(m_tipo); }
    int numero() const { return m_numero; }   // 0: no reference period
    int ano() const { return m_ano; }
    bool temReferencia() const { return m_numero > 0; }

    QDate inicio() const { return m_inicio; }
    QDate fim() const { return m_fim; }
    QString inicioTexto() const { return texto(m_inicio); }   // dd/mm/yyyy
    QString fimTexto() const { return texto(m_fim); }

    // "2 - Abril - Maio - Junho": the reference's label; empty without one.
    QString rotulo() const;
    // "2º trimestre"; empty without a reference.
    QString ordinal() const { return temReferencia() ? ordinal(m_tipo, m_numero) : QString(); }
    static QString ordinal(Tipo tipo, int numero);
    // Whether the dates are exactly those of the reference period in year `exercicio`
    // (what publication requires).
    bool datasDaReferencia(int exercicio) const;

    // Why two dates cannot make a period of exercise `exercicio`: a date outside the year,
    // or the end before the start (with `exercicio` 0, not known yet, only the order is
    // judged). The one rule of every command and of the period dialog: `campo` names the
    // date to fix, `motivo` says why in Portuguese; no refusal when the dates serve.
    struct RecusaDatas {
        enum class Campo { Nenhum, Inicio, Fim };
        Campo campo = Campo::Nenhum;
        QString motivo;
        explicit operator bool() const { return campo != Campo::Nenhum; }
    };
    static RecusaDatas confereDatas(const QDate &inicio, const QDate &fim, int exercicio);

    // The labels of a kind's reference periods, in order.
    static QStringList rotulos(Tipo tipo);
    // How many reference periods a kind has (4 trimesters, 3 quadrimesters).
    static int quantos(Tipo tipo);
    // The number of the period of the kind that ends with month `mes` (1..12); 0 for none.
    static int terminaNoMes(Tipo tipo, int mes);
    static Tipo tipoDoIndice(int indice) { return indice == 1 ? Tipo::Quadrimestre : Tipo::Trimestre; }
    static QString texto(const QDate &data);

private:
    Tipo m_tipo = Tipo::Trimestre;
    int m_numero = 0;
    int m_ano = 0;
    QDate m_inicio, m_fim;
};
