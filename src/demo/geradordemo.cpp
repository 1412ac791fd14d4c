#include "demo/geradordemo.h"

#include "demo/brasaodemo.h"
#include "demo/catalogodemo.h"
#include "demo/sorteiodemo.h"

#include "platform/db/firebirdbulkinserter.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/scriptrunner.h"
#include "platform/errors.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <vector>

// Resources of a static library are registered by hand.
static void registraScriptsDemo()
{
    Q_INIT_RESOURCE(scriptsdemo);
}

namespace Demo {
namespace {

// ---------------------------------------------------------------- small helpers

qint64 centavos(double reais)
{
    return std::llround(reais * 100.0);
}

QString texto(const char *s)
{
    return QString::fromUtf8(s);
}

// Check digits of CPF (9 digits) and CNPJ (12 digits), so the documents look real.
QString cpf(const char *nove)
{
    QString d = QString::fromLatin1(nove);
    for (int rodada = 0; rodada < 2; ++rodada) {
        int soma = 0;
        const int n = int(d.size());
        for (int i = 0; i < n; ++i)
            soma += d.at(i).digitValue() * (n + 1 - i);
        const int r = soma % 11;
        d += QString::number(r < 2 ? 0 : 11 - r);
    }
    return d.left(3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
}

QString cnpj(const char *doze)
{
    QString d = QString::fromLatin1(doze);
    for (int rodada = 0; rodada < 2; ++rodada) {
        int soma = 0;
        int peso = int(d.size()) - 7; // 5 then 6, going down to 2 and restarting at 9
        for (int i = 0; i < d.size(); ++i) {
            soma += d.at(i).digitValue() * peso;
            peso = peso == 2 ? 9 : peso - 1;
        }
        const int r = soma % 11;
        d += QString::number(r < 2 ? 0 : 11 - r);
    }
    return d.left(2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12, 2);
}

// CODRE of the revenue table for a journal code: the journal's 8 digits followed by
// "0000", written dddd.dd.dd.dd.dd. CODRENUMERO holds the same 12 digits, which is what
// the quadros' join R.CODRENUMERO = P.CODRE || '0000' finds.
QString codreNumero(const char *codre8)
{
    return QString::fromLatin1(codre8) + QStringLiteral("0000");
}

QString codreFormatado(const QString &numero)
{
    return numero.left(4) + '.' + numero.mid(4, 2) + '.' + numero.mid(6, 2) + '.' + numero.mid(8, 2) + '.'
           + numero.mid(10, 2);
}

// First year of the multi-year plan (PPA) cycle that holds `ano`: 2018, 2022, 2026 ...
int cicloPpa(int ano)
{
    return ano >= 2022 ? 2022 + 4 * ((ano - 2022) / 4) : 2022 - 4 * ((2022 - ano + 3) / 4);
}

bool subfuncaoTipica(const char *subfuncao)
{
    const int s = std::atoi(subfuncao);
    return (s >= 301 && s <= 306) || s == 122;
}

bool ehSaude(const FichaDemo &f)
{
    return std::strcmp(f.funcao, "10") == 0;
}

QString funcional(const FichaDemo &f)
{
    return QStringLiteral("%1.%2.%3.%4").arg(texto(f.funcao), texto(f.subfuncao), texto(f.programa), texto(f.acao));
}

// ---------------------------------------------------------------- calendar

class Calendario {
public:
    explicit Calendario(int ano) : m_ano(ano)
    {
        for (QDate d(ano, 1, 1); d.year() == ano; d = d.addDays(1))
            if (util(d))
                m_uteis.push_back(d);
    }

    // Monday to Friday, except the fixed national holidays.
    static bool util(const QDate &d)
    {
        static const int feriados[][2] = {{1, 1}, {4, 21}, {5, 1}, {9, 7}, {10, 12}, {11, 2}, {11, 15}, {12, 25}};
        if (d.dayOfWeek() > 5)
            return false;
        for (const auto &f : feriados)
            if (d.month() == f[0] && d.day() == f[1])
                return false;
        return true;
    }

    QDate primeiro() const { return m_uteis.front(); }
    QDate ultimo() const { return m_uteis.back(); }
    QDate sorteia(Sorteio &s) const { return m_uteis[size_t(s.inteiro(0, qint64(m_uteis.size()) - 1))]; }

    // A working day between the first days of two months (1..12, inclusive).
    QDate sorteiaEntreMeses(Sorteio &s, int de, int ate) const
    {
        const QDate inicio(m_ano, de, 1);
        const QDate fim = QDate(m_ano, ate, 1).addMonths(1).addDays(-1);
        for (;;) {
            const QDate d = inicio.addDays(s.inteiro(0, inicio.daysTo(fim)));
            if (util(d))
                return d;
        }
    }

    // The first working day at or after `d`; invalid when the year is over.
    QDate proximoUtil(QDate d) const
    {
        while (d.year() == m_ano && !util(d))
            d = d.addDays(1);
        return d.year() == m_ano ? d : QDate();
    }

private:
    int m_ano;
    std::vector<QDate> m_uteis;
};

// ---------------------------------------------------------------- journal

// The dimensions a posting carries besides account, date and amounts.
struct Contexto {
    const char *codre = nullptr;
    const char *fonte = nullptr;
    const char *vingrupo = nullptr;
    const char *vincodigo = nullptr;
    const char *funcao = nullptr;
    const char *subfuncao = nullptr;
    const char *catec = nullptr;
    int ficha = 0;     // FICHA_DES, 0 = none
    qint64 pkemp = 0;  // PKEMP, 0 = none
};

class Diario {
public:
    Diario(FirebirdAttachment &banco, qint64 total, const std::function<void(qint64, qint64)> &progresso)
        : m_ins(banco, QStringLiteral("CONDIA_TCE"),
                {QStringLiteral("PK_CONDIA_TCE"), QStringLiteral("DATAE"), QStringLiteral("BALCO"),
                 QStringLiteral("IE"), QStringLiteral("DEBIT"), QStringLiteral("CREDI"), QStringLiteral("CODRE"),
                 QStringLiteral("FONGRUPO"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"),
                 QStringLiteral("CDFUNCAO"), QStringLiteral("CDSUBFUNCAO"), QStringLiteral("CDCATEC"),
                 QStringLiteral("FICHA_DES"), QStringLiteral("PKEMP")}),
          m_total(total), m_progresso(progresso)
    {
    }

    void linha(const Contexto &c, const QDate &data, const char *conta, int ie, qint64 debito, qint64 credito)
    {
        m_ins.setInteger(0, ++m_pk);
        m_ins.setDate(1, data);
        m_ins.setUtf8(2, conta, int(std::strlen(conta)));
        m_ins.setInteger(3, ie);
        m_ins.setDecimal(4, debito, -2);
        m_ins.setDecimal(5, credito, -2);
        texto(6, c.codre);
        texto(7, c.fonte);
        texto(8, c.vingrupo);
        texto(9, c.vincodigo);
        texto(10, c.funcao);
        texto(11, c.subfuncao);
        texto(12, c.catec);
        if (c.ficha)
            m_ins.setInteger(13, c.ficha);
        if (c.pkemp)
            m_ins.setInteger(14, c.pkemp);
        m_ins.addRow();
        if (m_pk % kLote == 0)
            m_ins.commit();
        if (m_progresso && (m_pk % kPasso == 0 || m_pk == m_total))
            m_progresso(m_pk, m_total);
    }

    // A double entry: two rows of the same amount.
    void partida(const Contexto &c, const QDate &data, const char *debitar, const char *creditar, int ie, qint64 valor)
    {
        linha(c, data, debitar, ie, valor, 0);
        linha(c, data, creditar, ie, 0, valor);
    }

    qint64 escritas() const { return m_pk; }
    void conclui() { m_ins.finish(); }

private:
    static constexpr qint64 kLote = 250000;  // rows per transaction
    static constexpr qint64 kPasso = 100000; // rows between progress calls

    void texto(int coluna, const char *valor)
    {
        if (valor)
            m_ins.setUtf8(coluna, valor, int(std::strlen(valor)));
    }

    FirebirdBulkInserter m_ins;
    qint64 m_pk = 0;
    qint64 m_total;
    const std::function<void(qint64, qint64)> &m_progresso;
};

// Commitments (DESPES).
class Empenhos {
public:
    explicit Empenhos(FirebirdAttachment &banco)
        : m_ins(banco, QStringLiteral("DESPES"),
                {QStringLiteral("PKEMP"), QStringLiteral("EMPENHO"), QStringLiteral("DATAEMP"), QStringLiteral("FICHA"),
                 QStringLiteral("CFPRO_ANT"), QStringLiteral("CATEC"), QStringLiteral("CATEC_ANT"),
                 QStringLiteral("MODALIDADE"), QStringLiteral("VALOR"), QStringLiteral("CREDOR")})
    {
    }

    // A commitment of this year on an allotment.
    qint64 doAno(const FichaDemo &f, int numero, const QDate &data, qint64 valor, const char *credor)
    {
        m_ins.setInteger(0, ++m_pk);
        m_ins.setInteger(1, numero);
        m_ins.setDate(2, data);
        m_ins.setInteger(3, f.ficha);
        m_ins.setText(4, funcional(f));
        m_ins.setUtf8(5, f.catec, int(std::strlen(f.catec)));
        m_ins.setUtf8(7, f.modalidade, int(std::strlen(f.modalidade)));
        m_ins.setDecimal(8, valor, -2);
        m_ins.setUtf8(9, credor, int(std::strlen(credor)));
        adiciona();
        return m_pk;
    }

    // A commitment of the year before, still unpaid (restos a pagar): no allotment of
    // this year, its function and category only in the old columns.
    qint64 anterior(const FichaDemo &f, int numero, const QDate &data, qint64 valor, const char *credor)
    {
        m_ins.setInteger(0, ++m_pk);
        m_ins.setInteger(1, numero);
        m_ins.setDate(2, data);
        m_ins.setText(4, funcional(f));
        m_ins.setUtf8(6, f.catec, int(std::strlen(f.catec)));
        m_ins.setUtf8(7, f.modalidade, int(std::strlen(f.modalidade)));
        m_ins.setDecimal(8, valor, -2);
        m_ins.setUtf8(9, credor, int(std::strlen(credor)));
        adiciona();
        return m_pk;
    }

    qint64 total() const { return m_pk; }
    void conclui() { m_ins.finish(); }

private:
    void adiciona()
    {
        m_ins.addRow();
        if (m_pk % 100000 == 0)
            m_ins.commit();
    }

    FirebirdBulkInserter m_ins;
    qint64 m_pk = 0;
};

const char *credorPara(const FichaDemo &f, Sorteio &s)
{
    if (std::strncmp(f.catec, "3.1.90.01", 9) == 0 || std::strncmp(f.catec, "3.1.90.03", 9) == 0
        || std::strncmp(f.catec, "3.1.91", 6) == 0)
        return kCredores[1];
    if (std::strncmp(f.catec, "3.1", 3) == 0)
        return kCredores[0];
    if (std::strncmp(f.catec, "3.3.50", 6) == 0)
        return kCredores[2];
    if (std::strncmp(f.catec, "3.3.71", 6) == 0)
        return kCredores[6];
    return kCredores[s.inteiro(3, kNumCredores - 1)];
}

// Splits `total` cents into `partes` positive amounts of varied size that add up exactly.
std::vector<qint64> reparte(qint64 total, qint64 partes, Sorteio &s)
{
    std::vector<double> pesos(static_cast<size_t>(partes));
    double soma = 0;
    for (auto &p : pesos) {
        p = s.entre(0.3, 1.7);
        soma += p;
    }
    std::vector<qint64> valores(static_cast<size_t>(partes));
    qint64 usado = 0;
    for (size_t i = 0; i + 1 < valores.size(); ++i) {
        valores[i] = std::max<qint64>(1, std::llround(double(total) * pesos[i] / soma));
        usado += valores[i];
    }
    valores.back() = total - usado;
    // Rounding can leave the last part small or negative with many tiny parts: even out.
    for (size_t i = 0; valores.back() < 1 && i + 1 < valores.size(); ++i) {
        const qint64 tira = std::min(valores[i] - 1, 1 - valores.back());
        valores[i] -= tira;
        valores.back() += tira;
    }
    return valores;
}

// ---------------------------------------------------------------- the generator proper

class Geracao {
public:
    Geracao(FirebirdAttachment &banco, const OpcoesDemo &opcoes)
        : m_banco(banco), m_op(opcoes), m_s(opcoes.semente), m_cal(opcoes.ano)
    {
    }

    ResultadoDemo executa()
    {
        cadastros();
        lancamentos();
        ResultadoDemo r;
        r.lancamentos = m_lancamentos;
        r.empenhos = m_empenhos;
        return r;
    }

private:
    QString cifra(const QString &t) const { return m_op.cifraSenha ? m_op.cifraSenha(t) : t; }

    // ------------------------------------------------------------ registers

    void cadastros()
    {
        const int ano = m_op.ano;
        const QString cnpjPrefeitura = cnpj("466341580001");
        {
            FirebirdBulkInserter ins(
                m_banco, QStringLiteral("CADCLI"),
                {"CLNT1", "ENDERE", "BAIRRO", "CEP", "FONE", "EMAIL", "CGC", "CID", "EST", "MEXER", "EMPRESA",
                 "TRANSP_WEB", "SEMXML", "CARREGA_XML", "CONTROLE_RESERVA", "PCASP", "ORDCRE", "CICLO_PPA",
                 "CIDADE_IBGE", "ORCAMENTO", "CHAVE", "DATAHORAREL", "BLOQBANCO"});
            const QStringList valores = {texto(kNomeEntidade), QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO"),
                                         QStringLiteral("CENTRO"), QStringLiteral("18950-000"),
                                         QStringLiteral("(14) 3622-1000"),
                                         QStringLiteral("contabilidade@vilanovadotiete.sp.gov.br"), cnpjPrefeitura,
                                         texto(kMunicipio), QStringLiteral("SP"), QString::number(ano)};
            for (int i = 0; i < valores.size(); ++i)
                ins.setText(i, valores[i]);
            ins.setInteger(10, 1);
            const char *flags[] = {"S", "N", "N", "N", "S", "N"};
            for (int i = 0; i < 6; ++i)
                ins.setUtf8(11 + i, flags[i], 1);
            ins.setInteger(17, cicloPpa(ano));
            ins.setText(18, QStringLiteral("3599902"));
            ins.setText(19, QStringLiteral("IMPLANTADO"));
            ins.setText(20, QStringLiteral("VNT-%1-DEMO").arg(ano));
            ins.setUtf8(21, "N", 1);
            ins.setUtf8(22, "N", 1);
            ins.addRow();
            ins.finish();
        }
        {
            FirebirdBulkInserter ins(m_banco, QStringLiteral("LOGO"), {QStringLiteral("LOGO"), QStringLiteral("MOSTRA")});
            ins.setBlob(0, desenhaBrasao());
            ins.setUtf8(1, "S", 1);
            ins.addRow();
            ins.finish();
        }
        {
            FirebirdBulkInserter ins(
                m_banco, QStringLiteral("TABEMPRESA"),
                {"EMPRESA", "NOME", "TIPO", "CNPJ", "NOME_AUTORID", "CARGO_AUTORID", "CPF_AUTORID", "NOME_CONT",
                 "CARGO_CONTADOR", "CPF_CONT", "NOME_TESOU", "CARGO_TESOU", "CPF_TESOU", "NOME_ORDENA", "CARGO_ORDENA",
                 "CPF_ORDENA", "NOME_FINAN", "CARGO_FINAN", "CPF_FINAN"});
            struct Entidade {
                int codigo;
                const char *nome;
                int tipo;
                const char *cnpj12;
                const char *autoridade;
                const char *cargoAutoridade;
                const char *cpfAutoridade;
                const char *ordenador;
                const char *cargoOrdenador;
                const char *cpfOrdenador;
            };
            const Entidade entidades[] = {
                {1, "PREFEITURA MUNICIPAL DE VILA NOVA DO TIETÊ", 1, "466341580001", "MARCOS ANTÔNIO PEREIRA LIMA",
                 "PREFEITO MUNICIPAL", "318245670", "ANA PAULA MENDES DA SILVA", "SECRETÁRIA MUNICIPAL DE SAÚDE",
                 "274193850"},
                {2, "CÂMARA MUNICIPAL DE VILA NOVA DO TIETÊ", 2, "517204930001", "JOSÉ ROBERTO ALVES NOGUEIRA",
                 "PRESIDENTE DA CÂMARA", "402718365", "JOSÉ ROBERTO ALVES NOGUEIRA", "PRESIDENTE DA CÂMARA",
                 "402718365"},
                {3, "FUNDO MUNICIPAL DE SAÚDE DE VILA NOVA DO TIETÊ", 3, "128463050001", "ANA PAULA MENDES DA SILVA",
                 "GESTORA DO FUNDO MUNICIPAL DE SAÚDE", "274193850", "ANA PAULA MENDES DA SILVA",
                 "SECRETÁRIA MUNICIPAL DE SAÚDE", "274193850"},
            };
            for (const Entidade &e : entidades) {
                ins.setInteger(0, e.codigo);
                ins.setText(1, texto(e.nome));
                ins.setInteger(2, e.tipo);
                ins.setText(3, cnpj(e.cnpj12));
                ins.setText(4, texto(e.autoridade));
                ins.setText(5, texto(e.cargoAutoridade));
                ins.setText(6, cpf(e.cpfAutoridade));
                ins.setText(7, QStringLiteral("JULIANA APARECIDA SOUZA RAMOS"));
                ins.setText(8, QStringLiteral("CONTADORA - CRC 1SP245871/O-3"));
                ins.setText(9, cpf("153862947"));
                ins.setText(10, QStringLiteral("ROBERTO CARLOS FERREIRA"));
                ins.setText(11, QStringLiteral("TESOUREIRO"));
                ins.setText(12, cpf("209576431"));
                ins.setText(13, texto(e.ordenador));
                ins.setText(14, texto(e.cargoOrdenador));
                ins.setText(15, cpf(e.cpfOrdenador));
                ins.setText(16, QStringLiteral("LUIZ FERNANDO OLIVEIRA COSTA"));
                ins.setText(17, QStringLiteral("SECRETÁRIO MUNICIPAL DE FINANÇAS"));
                ins.setText(18, cpf("385014726"));
                ins.addRow();
            }
            ins.finish();
        }
        {
            FirebirdBulkInserter ins(m_banco, QStringLiteral("SENHA"),
                                     {"CODIGO", "NOME", "LOGIN", "CPF", "SENHA", "PERMISSAO"});
            ins.setText(0, cifra(QStringLiteral("1")));
            ins.setText(1, QStringLiteral("ADMINISTRADOR"));
            ins.setText(2, QStringLiteral("ADMIN"));
            ins.setText(3, cpf("153862947"));
            ins.setText(4, cifra(QStringLiteral("1234")));
            ins.setText(5, cifra(QString(40, QLatin1Char('S'))));
            ins.addRow();
            ins.setText(0, cifra(QStringLiteral("2")));
            ins.setText(1, QStringLiteral("CONSULTA"));
            ins.setText(2, QStringLiteral("CONSULTA"));
            ins.setText(3, cpf("274193850"));
            ins.setText(4, cifra(QStringLiteral("1234")));
            ins.setText(5, cifra(QString(19, QLatin1Char('S')) + QStringLiteral("N") + QString(20, QLatin1Char('N'))));
            ins.addRow();
            ins.finish();
        }
        {
            FirebirdBulkInserter ins(m_banco, QStringLiteral("AUTORCAM"), {"LEI", "TIPOLEI", "DATALEI", "DESCRICAO"});
            const int ciclo = cicloPpa(ano);
            ins.setText(0, QStringLiteral("4.512/%1").arg(ciclo - 1));
            ins.setText(1, QStringLiteral("PPA"));
            ins.setDate(2, QDate(ciclo - 1, 11, 26));
            ins.setText(3, QStringLiteral("Plano Plurianual %1-%2").arg(ciclo).arg(ciclo + 3));
            ins.addRow();
            ins.setText(0, QStringLiteral("4.798/%1").arg(ano - 1));
            ins.setText(1, QStringLiteral("LDO"));
            ins.setDate(2, QDate(ano - 1, 6, 28));
            ins.setText(3, QStringLiteral("Diretrizes Orçamentárias para %1").arg(ano));
            ins.addRow();
            ins.setText(0, QStringLiteral("4.823/%1").arg(ano - 1));
            ins.setText(1, QStringLiteral("LOA"));
            ins.setDate(2, QDate(ano - 1, 12, 14));
            ins.setText(3, QStringLiteral("Orçamento Anual de %1").arg(ano));
            ins.addRow();
            ins.finish();
        }
        {
            FirebirdBulkInserter ins(m_banco, QStringLiteral("CONFIG_TAVU"), {"MODULO", "PARAMETRO", "VALOR"});
            const char *parametros[][3] = {{"CONTAS", "RECEITA_DETALHE", "N"}, {"CONTAS", "CTA_PAG_DESCO", "N"}};
            for (const auto &p : parametros) {
                for (int i = 0; i < 3; ++i)
                    ins.setUtf8(i, p[i], int(std::strlen(p[i])));
                ins.addRow();
            }
            ins.finish();
        }
        {
            FirebirdBulkInserter ins(m_banco, QStringLiteral("RECTAB"), {"CODRE", "CODRENUMERO", "NOMRE", "TIPO"});
            for (int i = 0; i < kNumSinteticasReceita; ++i) {
                const QString codre = texto(kSinteticasReceita[i].codigo);
                ins.setText(0, codre);
                ins.setText(1, QString(codre).remove(QLatin1Char('.')));
                ins.setText(2, texto(kSinteticasReceita[i].nome));
                ins.setUtf8(3, "S", 1);
                ins.addRow();
            }
            for (int i = 0; i < kNumNomesReceita; ++i) {
                const QString numero = codreNumero(kNomesReceita[i].codre);
                ins.setText(0, codreFormatado(numero));
                ins.setText(1, numero);
                ins.setText(2, texto(kNomesReceita[i].nome));
                ins.setUtf8(3, "A", 1);
                ins.addRow();
            }
            ins.finish();
        }
        {
            FirebirdBulkInserter ins(m_banco, QStringLiteral("FONGRUPO"), {"FONGRUPO", "FONGRUPODESC"});
            for (int i = 0; i < kNumFontes; ++i) {
                ins.setText(0, texto(kFontes[i].codigo));
                ins.setText(1, texto(kFontes[i].nome));
                ins.addRow();
            }
            ins.finish();
        }
        {
            FirebirdBulkInserter ins(m_banco, QStringLiteral("VINCODIGO"), {"VINGRUPO", "VINCODIGO", "VINCODIGONOME"});
            for (int i = 0; i < kNumVinculos; ++i) {
                ins.setText(0, texto(kVinculos[i].vingrupo));
                ins.setText(1, texto(kVinculos[i].vincodigo));
                ins.setText(2, texto(kVinculos[i].nome));
                ins.addRow();
            }
            ins.finish();
        }
        {
            FirebirdBulkInserter ins(m_banco, QStringLiteral("TABSUBFUNCAO"), {"SUBFUNCAO", "NOME"});
            for (int i = 0; i < kNumSubfuncoes; ++i) {
                ins.setText(0, texto(kSubfuncoes[i].codigo));
                ins.setText(1, texto(kSubfuncoes[i].nome));
                ins.addRow();
            }
            ins.finish();
        }
        {
            FirebirdBulkInserter ins(m_banco, QStringLiteral("TABCATEC"), {"CATEC", "NOME"});
            for (int i = 0; i < kNumCategorias; ++i) {
                ins.setText(0, texto(kCategorias[i].codigo));
                ins.setText(1, texto(kCategorias[i].nome));
                ins.addRow();
            }
            ins.finish();
        }
        {
            FirebirdBulkInserter ins(m_banco, QStringLiteral("DESDIS"),
                                     {"FICHA", "ORGAO", "UNIDADE", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "ACAO", "CATEC",
                                      "MODALIDADE", "FONGRUPO", "VINGRUPO", "VINCODIGO", "DOTACAO"});
            m_dotacao.resize(size_t(kNumFichas));
            for (int i = 0; i < kNumFichas; ++i) {
                const FichaDemo &f = kFichas[i];
                m_dotacao[size_t(i)] = centavos(f.dotacao * m_s.entre(0.95, 1.05));
                const bool saude = ehSaude(f);
                ins.setInteger(0, f.ficha);
                ins.setText(1, saude ? QStringLiteral("06") : QStringLiteral("02"));
                ins.setText(2, saude ? QStringLiteral("601") : QStringLiteral("201"));
                const char *campos[] = {f.funcao, f.subfuncao, f.programa, f.acao, f.catec,
                                        f.modalidade, f.fonte, f.vingrupo, f.vincodigo};
                for (int c = 0; c < 9; ++c)
                    ins.setUtf8(3 + c, campos[c], int(std::strlen(campos[c])));
                ins.setDecimal(12, m_dotacao[size_t(i)], -2);
                ins.addRow();
            }
            ins.finish();
        }
    }

    // ------------------------------------------------------------ journal

    void lancamentos()
    {
        const qint64 total = m_op.lancamentos;
        Diario diario(m_banco, total, m_op.progresso);
        Empenhos empenhos(m_banco);

        previsoesReceita(diario);
        dotacoes(diario);
        restosAPagar(diario, empenhos);
        execucaoDespesa(diario, empenhos, total);
        arrecadacao(diario, total);
        encerramentoReceita(diario);

        if (diario.escritas() != total)
            throw Error(QStringLiteral("Erro interno da demonstração: %1 lançamentos gerados em vez de %2.")
                            .arg(diario.escritas())
                            .arg(total));
        diario.conclui();
        empenhos.conclui();
        m_lancamentos = diario.escritas();
        m_empenhos = empenhos.total();
    }

    static Contexto contextoReceita(const ReceitaDemo &r)
    {
        Contexto c;
        c.codre = r.codre;
        c.fonte = r.fonte;
        c.vingrupo = r.vingrupo;
        c.vincodigo = r.vincodigo;
        return c;
    }

    // Initial forecast on the first working day, forecast updates during the year, and
    // the forecast of the FUNDEB share (which the quadros leave out).
    void previsoesReceita(Diario &d)
    {
        m_previsto.resize(size_t(kNumReceitas));
        m_realizado.resize(size_t(kNumReceitas));
        for (int i = 0; i < kNumReceitas; ++i) {
            const ReceitaDemo &r = kReceitas[i];
            const Contexto c = contextoReceita(r);
            const qint64 previsto = centavos(r.previsao * m_s.entre(0.95, 1.05));
            m_previsto[size_t(i)] = previsto;
            m_realizado[size_t(i)] = std::llround(double(previsto) * m_s.entre(0.96, 1.06));
            d.partida(c, m_cal.primeiro(), "521110000", "621100000", 1, previsto);
            if (r.fundeb)
                d.partida(c, m_cal.primeiro(), "621100000", "521120101", 1, previsto / 5);
            if (i % 3 == 0)
                d.partida(c, m_cal.sorteiaEntreMeses(m_s, 3, 10), "521210100", "621100000", 2,
                          std::llround(double(previsto) * m_s.entre(0.03, 0.08)));
            if (i % 7 == 3)
                d.partida(c, m_cal.sorteiaEntreMeses(m_s, 5, 11), "621100000", "521210100", 2,
                          std::llround(double(previsto) * m_s.entre(0.02, 0.05)));
            if (std::strcmp(r.codre, "11145111") == 0) // an update the updated forecast leaves out
                d.partida(c, m_cal.sorteiaEntreMeses(m_s, 6, 9), "521210301", "621100000", 2,
                          std::llround(double(previsto) * 0.04));
        }
    }

    static Contexto contextoFicha(const FichaDemo &f)
    {
        Contexto c;
        c.fonte = f.fonte;
        c.vingrupo = f.vingrupo;
        c.vincodigo = f.vincodigo;
        c.ficha = f.ficha;
        return c;
    }

    // Initial appropriation (90 %), supplementary credits (the rest), and a few
    // reopened credits on 52213, which the updated appropriation leaves out.
    void dotacoes(Diario &d)
    {
        for (int i = 0; i < kNumFichas; ++i) {
            const FichaDemo &f = kFichas[i];
            Contexto c = contextoFicha(f);
            const qint64 dotacao = m_dotacao[size_t(i)];
            const qint64 inicial = dotacao * 9 / 10;
            d.partida(c, m_cal.primeiro(), "522110100", "622110000", 20, inicial);
            c.funcao = f.funcao; // this one names function and subfunction itself
            c.subfuncao = f.subfuncao;
            d.partida(c, m_cal.sorteiaEntreMeses(m_s, 4, 10), "522120101", "622110000", 21, dotacao - inicial);
            if (i % 10 == 4)
                d.partida(c, m_cal.sorteiaEntreMeses(m_s, 2, 6), "522130100", "622110000", 21, dotacao * 3 / 100);
        }
    }

    // Commitments of the year before: processed ones (liquidated) are paid, unprocessed
    // ones are liquidated and paid, all on the 8532x accounts.
    void restosAPagar(Diario &d, Empenhos &e)
    {
        static const int fichas[] = {101, 104, 107, 108, 113, 106, 110, 103, 114, 120};
        for (int k = 0; k < 20; ++k) {
            const int numeroFicha = fichas[k % 10];
            const FichaDemo *f = nullptr;
            for (int i = 0; i < kNumFichas; ++i)
                if (kFichas[i].ficha == numeroFicha)
                    f = &kFichas[i];
            const qint64 valor = centavos(m_s.entre(40000.0, 180000.0));
            const QDate dataEmpenho(m_op.ano - 1, 11, 1 + int(m_s.inteiro(0, 29)));
            Contexto c;
            c.fonte = f->fonte;
            c.vingrupo = f->vingrupo;
            c.vincodigo = f->vincodigo;
            c.pkemp = e.anterior(*f, 9000 + k, dataEmpenho, valor, credorPara(*f, m_s));
            if (k % 2 == 0) {
                d.partida(c, m_cal.primeiro(), "853100000", "853230000", 26, valor);
                d.partida(c, m_cal.sorteiaEntreMeses(m_s, 1, 4), "853230000", "853240000", 26, valor);
            } else {
                const qint64 liquidado = valor * 9 / 10;
                d.partida(c, m_cal.primeiro(), "853100000", "853210000", 26, valor);
                const QDate liquidacao = m_cal.sorteiaEntreMeses(m_s, 2, 5);
                d.partida(c, liquidacao, "853210000", "853230000", 26, liquidado);
                const QDate pagamento = m_cal.proximoUtil(liquidacao.addDays(m_s.inteiro(0, 20)));
                d.partida(c, pagamento.isValid() ? pagamento : m_cal.ultimo(), "853230000", "853240000", 26, liquidado);
            }
        }
    }

    // Commitments, liquidations and payments of the year, then the closing entries of
    // the health allotments (IE 34, which the quadros leave out).
    void execucaoDespesa(Diario &d, Empenhos &e, qint64 total)
    {
        const qint64 restante = total - d.escritas() - 2 * kNumReceitas;
        const qint64 alvo = restante * 55 / 100;
        const qint64 quantidade = std::max<qint64>(kNumFichas, qint64(double(alvo) / 5.8));
        double somaPesos = 0;
        for (int i = 0; i < kNumFichas; ++i)
            somaPesos += std::sqrt(double(m_dotacao[size_t(i)]));
        int numero = 0;
        for (int i = 0; i < kNumFichas; ++i) {
            const FichaDemo &f = kFichas[i];
            const qint64 k = std::max<qint64>(
                1, std::llround(double(quantidade) * std::sqrt(double(m_dotacao[size_t(i)])) / somaPesos));
            const bool pessoal = std::strncmp(f.catec, "3.1", 3) == 0;
            const qint64 executar =
                std::llround(double(m_dotacao[size_t(i)]) * (pessoal ? m_s.entre(0.96, 0.99) : m_s.entre(0.86, 0.96)));
            const bool tipica = subfuncaoTipica(f.subfuncao);
            qint64 aLiquidar = 0, aPagar = 0;
            for (qint64 valor : reparte(executar, k, m_s)) {
                const QDate dataEmpenho = m_cal.sorteia(m_s);
                Contexto c = contextoFicha(f);
                c.pkemp = e.doAno(f, ++numero, dataEmpenho, valor, credorPara(f, m_s));
                if (m_s.chance(0.3)) {
                    c.funcao = f.funcao;
                    c.subfuncao = f.subfuncao;
                }
                if (m_s.chance(0.3))
                    c.catec = f.catec;
                d.partida(c, dataEmpenho, "622110000", "622130100", 22, valor);

                qint64 liquidado = 0, pago = 0;
                const QDate dataLiquidacao = m_cal.proximoUtil(dataEmpenho.addDays(m_s.inteiro(0, 45)));
                if (m_s.chance(0.97) && dataLiquidacao.isValid()) {
                    liquidado = pessoal ? valor : std::max<qint64>(1, std::llround(double(valor) * m_s.entre(0.85, 1.0)));
                    // Atypical allotments also use the sub-accounts of "liquidated, to pay".
                    const bool subconta = !tipica && m_s.chance(0.5);
                    const char *aPagarConta = subconta ? "622130301" : "622130300";
                    const char *pagoConta = subconta ? "622130401" : "622130400";
                    d.partida(c, dataLiquidacao, "622130100", aPagarConta, 23, liquidado);
                    const QDate dataPagamento = m_cal.proximoUtil(dataLiquidacao.addDays(m_s.inteiro(0, 30)));
                    if (m_s.chance(0.97) && dataPagamento.isValid()) {
                        pago = liquidado;
                        d.partida(c, dataPagamento, aPagarConta, pagoConta, 24, pago);
                    }
                }
                aLiquidar += valor - liquidado;
                aPagar += liquidado - pago;
            }
            if (ehSaude(f)) {
                const Contexto c = contextoFicha(f);
                if (aLiquidar > 0)
                    d.partida(c, m_cal.ultimo(), "622130100", "631100000", 34, aLiquidar);
                if (aPagar > 0)
                    d.partida(c, m_cal.ultimo(), "622130300", "632100000", 34, aPagar);
            }
        }
    }

    // Collections of the year and their deductions, filling the journal up to exactly
    // the rows asked for (the closing entries of the revenue still to come).
    void arrecadacao(Diario &d, qint64 total)
    {
        const qint64 restante = total - d.escritas() - 2 * kNumReceitas;
        int comFundeb = 0;
        for (int i = 0; i < kNumReceitas; ++i)
            comFundeb += kReceitas[i].fundeb;
        const qint64 minimo = 2 * (kNumReceitas + comFundeb + 4);
        if (restante < minimo)
            throw Error(QStringLiteral("Lançamentos insuficientes para a demonstração: use ao menos %1.")
                            .arg(GeradorDemo::kMinimoLancamentos));
        const qint64 pares = restante / 2;
        bool linhaAvulsa = restante % 2 != 0;

        // Refunds of IPTU and ISS: a deduction the quadros count.
        const qint64 restituicoes = std::max<qint64>(2, pares / 50);
        const qint64 disponivel = pares - restituicoes;

        // Collections per revenue: a FUNDEB revenue costs two pairs (its deduction).
        std::vector<qint64> cobrancas(static_cast<size_t>(kNumReceitas));
        double somaPesos = 0;
        for (int i = 0; i < kNumReceitas; ++i)
            somaPesos += std::sqrt(double(m_realizado[size_t(i)])) * (kReceitas[i].fundeb ? 2 : 1);
        qint64 usado = 0;
        for (int i = 0; i < kNumReceitas; ++i) {
            const int custo = kReceitas[i].fundeb ? 2 : 1;
            cobrancas[size_t(i)] = std::max<qint64>(
                1, qint64(double(disponivel) * std::sqrt(double(m_realizado[size_t(i)])) / somaPesos));
            usado += cobrancas[size_t(i)] * custo;
        }
        for (int i = 0; usado > disponivel; i = (i + 1) % kNumReceitas) {
            const int custo = kReceitas[i].fundeb ? 2 : 1;
            if (cobrancas[size_t(i)] > 1 && usado - custo >= disponivel - 1) {
                --cobrancas[size_t(i)];
                usado -= custo;
            }
        }
        for (int i = 0; usado < disponivel; i = (i + 1) % kNumReceitas) {
            const int custo = kReceitas[i].fundeb ? 2 : 1;
            if (usado + custo <= disponivel) {
                ++cobrancas[size_t(i)];
                usado += custo;
            }
        }

        for (int i = 0; i < kNumReceitas; ++i) {
            const ReceitaDemo &r = kReceitas[i];
            const Contexto c = contextoReceita(r);
            for (qint64 valor : reparte(m_realizado[size_t(i)], cobrancas[size_t(i)], m_s)) {
                const QDate data = m_cal.sorteia(m_s);
                if (linhaAvulsa && !r.fundeb && valor > 1) {
                    // One collection credited in two parts: the row count comes out odd.
                    const qint64 parte = valor / 3;
                    d.linha(c, data, "621100000", 11, valor, 0);
                    d.linha(c, data, "621200000", 11, 0, parte);
                    d.linha(c, data, "621200000", 11, 0, valor - parte);
                    linhaAvulsa = false;
                } else {
                    d.partida(c, data, "621100000", "621200000", 11, valor);
                }
                if (r.fundeb)
                    d.partida(c, data, "621100000", "621310100", 12, valor / 5);
            }
        }

        int comRestituicao = 0;
        for (int i = 0; i < kNumReceitas; ++i)
            comRestituicao += kReceitas[i].restituicao;
        qint64 feitas = 0;
        for (int i = 0, j = 0; i < kNumReceitas; ++i) {
            if (!kReceitas[i].restituicao)
                continue;
            const qint64 quantas = ++j == comRestituicao ? restituicoes - feitas : restituicoes / comRestituicao;
            feitas += quantas;
            const qint64 montante = std::max<qint64>(quantas, m_realizado[size_t(i)] * 3 / 1000);
            for (qint64 valor : reparte(montante, quantas, m_s))
                d.partida(contextoReceita(kReceitas[i]), m_cal.sorteiaEntreMeses(m_s, 2, 12), "621100000", "621390000",
                          12, valor);
        }
    }

    // Closing of the realised revenue on the last working day (IE 40, beyond the
    // revenue entries the quadros take).
    void encerramentoReceita(Diario &d)
    {
        for (int i = 0; i < kNumReceitas; ++i)
            d.partida(contextoReceita(kReceitas[i]), m_cal.ultimo(), "621200000", "621100000", 40,
                      m_realizado[size_t(i)]);
    }

    FirebirdAttachment &m_banco;
    const OpcoesDemo &m_op;
    Sorteio m_s;
    Calendario m_cal;
    std::vector<qint64> m_dotacao;
    std::vector<qint64> m_previsto;
    std::vector<qint64> m_realizado;
    qint64 m_lancamentos = 0;
    qint64 m_empenhos = 0;
};

const char *const kIndicesDiario[] = {"IX_CONDIA_TCE_BALCO", "IX_CONDIA_TCE_DATAE", "IX_CONDIA_TCE_CODRE",
                                      "IX_CONDIA_TCE_FICHA_DES", "IX_CONDIA_TCE_PKEMP"};

} // namespace
} // namespace Demo

GeradorDemo::GeradorDemo(OpcoesDemo opcoes) : m_opcoes(std::move(opcoes)) {}

QString GeradorDemo::arquivoBanco(const QString &pasta, int ano)
{
    return QDir(pasta).absolutePath() + QStringLiteral("/ARQ%1/TAVU%1.FDB").arg(ano);
}

QString GeradorDemo::scriptEstrutura(const QString &nome)
{
    registraScriptsDemo();
    QFile arquivo(QStringLiteral(":/velsaro/db/") + nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Script de estrutura não encontrado no programa: %1").arg(nome));
    return QString::fromUtf8(arquivo.readAll());
}

ResultadoDemo GeradorDemo::gera()
{
    if (m_opcoes.lancamentos < kMinimoLancamentos || m_opcoes.lancamentos > kMaximoLancamentos)
        throw Error(QStringLiteral("O número de lançamentos deve estar entre %1 e %2.")
                        .arg(kMinimoLancamentos)
                        .arg(kMaximoLancamentos));
    const QString pasta = QDir(m_opcoes.pasta).absolutePath();
    const QString banco = arquivoBanco(pasta, m_opcoes.ano);
    if (QFileInfo::exists(banco))
        throw Error(QStringLiteral("O banco de dados %1 já existe e não será sobrescrito.").arg(banco));
    if (!QDir().mkpath(QFileInfo(banco).absolutePath()))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(QFileInfo(banco).absolutePath()));

    ResultadoDemo resultado;
    try {
        // Forced writes stay off while loading (a flush per commit would dominate) and
        // are switched on at the end, as in any database of the suite.
        createDatabase(banco, usuario(), senha(), QStringLiteral("WIN1252"), 8192, false);
        {
            FirebirdAttachment conexao(banco, usuario(), senha());
            ScriptRunner(conexao).run(scriptEstrutura(QStringLiteral("schema.sql")));
            conexao.execute(QStringLiteral("UPDATE VERSAO SET DATA = '%1-01-02 08:00:00'").arg(m_opcoes.ano));
            // Loading is faster with the journal's secondary indexes rebuilt once at the end.
            for (const char *indice : Demo::kIndicesDiario)
                conexao.execute(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(QLatin1String(indice)));

            Demo::Geracao geracao(conexao, m_opcoes);
            resultado = geracao.executa();

            for (const char *indice : Demo::kIndicesDiario)
                conexao.execute(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(QLatin1String(indice)));
            conexao.execute(QStringLiteral("ALTER SEQUENCE GEN_CONDIA_TCE RESTART WITH %1").arg(resultado.lancamentos));
            conexao.execute(QStringLiteral("ALTER SEQUENCE GEN_DESPES RESTART WITH %1").arg(resultado.empenhos));
            conexao.detach();
        }
        setForcedWrites(banco, usuario(), senha(), true);
    } catch (...) {
        QFile::remove(banco);
        throw;
    }

    const QString ini = pasta + QStringLiteral("/Tavu.ini");
    QFile arquivo(ini);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Não foi possível gravar %1.").arg(ini));
    const QString conteudo = QStringLiteral("[TAVU]\r\nCaminho_Base_Dados=%1/\r\nAno=%2\r\nSO_Servidor=LINUX\r\n")
                                 .arg(pasta)
                                 .arg(m_opcoes.ano);
    arquivo.write(conteudo.toUtf8());
    arquivo.close();

    resultado.arquivoIni = ini;
    resultado.arquivoBanco = banco;
    return resultado;
}
