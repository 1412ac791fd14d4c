/*
 * Finds the program's folder and its Tavu.ini, and derives from the settings the folders,
 * connection strings and failure messages of the yearly databases. Settings are not cached: each
 * lookup resolves the path of the file again and reads it, so an edited value counts from the next
 * call. What lasts between calls is the folder set by DefinePastaExecutavel, which has to be set
 * before the first lookup that should use it. Database folders come in two forms, one for the
 * connection string and one for this machine's file system, and the two part ways once a server is
 * configured.
 */
#include "shell/Configuracao.h"

#include "platform/files/filedoor.h"

#include "data/ArquivoIni.h"
#include "data/TFDConnection.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {
// The folder that replaces the executable's own; empty means no replacement. Being a static inside
// a function, it is built at first use and does not depend on the initialisation order of other
// files.
QString &pastaDefinida()
{
    static QString pasta;
    return pasta;
}

QString comBarra(QString pasta)
{
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// Blanks around the number are accepted; empty text or anything else that is not an integer
// throws, with the text quoted as it was given.
int anoComoNumero(const QString &ano)
{
    bool ok = false;
    const int n = ano.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(ano));
    return n;
}
} // namespace

// The answer ends in "/" in both cases, and callers rely on that when they append a file name or
// split the path.
QString PastaExecutavel()
{
    if (!pastaDefinida().isEmpty())
        return comBarra(pastaDefinida());
    return comBarra(QCoreApplication::applicationDirPath());
}

// The path is made absolute at once, so a later change of the working directory does not move it.
// Empty text goes back to the executable's folder.
void DefinePastaExecutavel(const QString &pasta)
{
    pastaDefinida() = pasta.isEmpty() ? QString() : QDir(pasta).absolutePath();
}

// An unset variable and an empty one both come back as an empty string.
QString LeVariavelAmbiente(const QString &Nome)
{
    return qEnvironmentVariable(Nome.toLocal8Bit().constData());
}

// Answers the program's folder unless TERMINAL_SERVICES is exactly "S" in the TAVU.INI found
// there. With "S" each user has a folder of their own, to which the file is copied when it is not
// there yet. With APPDATA at C:\Dados that folder is C:\Dados\Veltrana\TAVU_8\, with one more
// level in between in the case chosen below. When the folder cannot be made or the copy fails, the
// program's folder is the answer, so the caller still gets a usable path.
QString PastaIni(const QString &Arquivo, bool ForcaCopia)
{
    const QString padrao = PastaExecutavel();
    const ArquivoIni ini(ArquivoIni::localiza(padrao, QStringLiteral("TAVU.INI")));
    const QString ts = ini.ReadString(QStringLiteral("TAVU"), QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")).trimmed();
    QString cidade = QStringLiteral("N");
    if (ts == QLatin1String("S"))
        cidade = ini.ReadString(QStringLiteral("TAVU"), QStringLiteral("TERMINAL_SERVICES_INSTALL_VELTRANA_CIDADE_TAVU_EXES"), QStringLiteral("N")).trimmed();

    // The per-user folder. Where APPDATA is not set, the user's configuration folder stands in.
    QString appdata = LeVariavelAmbiente(QStringLiteral("APPDATA"));
    if (appdata.trimmed().isEmpty())
        appdata = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (appdata.trimmed().isEmpty())
        return padrao;
    // The separator follows the style of the variable's own text, so the path is not built with
    // mixed separators.
    const QString sep = appdata.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
    QString pastaUsuario = appdata + sep + QStringLiteral("Veltrana") + sep;
    const QString dominio = LeVariavelAmbiente(QStringLiteral("USERDOMAIN")).trimmed().toUpper();
    const QString dominioFabricante = ini.ReadString(QStringLiteral("VELSARO"), QStringLiteral("DominioFabricante"), QStringLiteral("VELTRANA")).trimmed().toUpper();
    if ((!dominio.isEmpty() && dominio == dominioFabricante) || cidade == QLatin1String("S")) {
        QString caminho = padrao;
        caminho.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QStringList partes = caminho.split(QLatin1Char('/'));
        if (partes.size() > 2) {
            // The path ends in "/", so the last part of the split is empty and the third from the
            // end is the parent of the program's folder: "/opt/tavu/bin/" splits into "", "opt",
            // "tavu", "bin", "" and gives "tavu". This keeps installations in different parent
            // folders apart.
            const QString terceira = partes.at(partes.size() - 3).trimmed();
            if (!terceira.isEmpty())
                pastaUsuario += terceira + sep;
        }
    }
    pastaUsuario += QStringLiteral("TAVU_8") + sep;

    if (ts != QLatin1String("S"))
        return padrao;
    const QString destino = pastaUsuario + Arquivo;
    if (!QFileInfo::exists(ArquivoIni::localiza(pastaUsuario, Arquivo)) || ForcaCopia) {
        if (!QDir().mkpath(pastaUsuario))
            return padrao;
        const QString origem = ArquivoIni::localiza(padrao, Arquivo);
        if (!QFileInfo::exists(destino) && !QFile::copy(origem, destino))
            return padrao;
    }
    // The user's folder is answered only after the file has been seen in it.
    if (QFileInfo::exists(ArquivoIni::localiza(pastaUsuario, Arquivo)))
        return pastaUsuario;
    return padrao;
}

// The two spellings reach the same file because localiza matches the name without regard to case.
QString CaminhoTavuIni()
{
    return ArquivoIni::localiza(PastaIni(QStringLiteral("TAVU.INI"), false), QStringLiteral("Tavu.ini"));
}

QString LeConfiguracao(const QString &secao, const QString &chave, const QString &padrao)
{
    return ArquivoIni(CaminhoTavuIni()).ReadString(secao, chave, padrao);
}

void GravaConfiguracao(const QString &secao, const QString &chave, const QString &valor)
{
    ArquivoIni(CaminhoTavuIni()).WriteString(secao, chave, valor);
}

namespace {

// One reading of section TAVU. The year stays as text and is not checked here; those who do
// arithmetic with it convert it themselves.
struct LeituraPastas {
    QString ano;
    bool comServidor = false;
    PastasDosBancos pastas;
};

LeituraPastas lePastas()
{
    const ArquivoIni ini(CaminhoTavuIni());
    const QString secao = QStringLiteral("TAVU");
    LeituraPastas l;
    l.ano = ini.ReadString(secao, QStringLiteral("Ano"), QString());
    const QString servidor = ini.ReadString(secao, QStringLiteral("Servidor"), QString());
    const QString so = ini.ReadString(secao, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS"));
    const QString base = ini.ReadString(secao, QStringLiteral("Caminho_Base_Dados"), QString());
    const QString dirServidor = ini.ReadString(secao, QStringLiteral("Diretorio_Servidor"), QString());
    // Only the exact text "LINUX" selects "/"; a missing key counts as WINDOWS.
    const QString s = so == QLatin1String("LINUX") ? QStringLiteral("/") : QStringLiteral("\\");
    l.comServidor = !servidor.isEmpty();
    l.pastas.conexao = (l.comServidor ? servidor + QLatin1Char(':') : QString()) + base;
    l.pastas.separadorConexao = s;
    // Folders seen by this machine's own file system use its separator.
    l.pastas.local = l.comServidor ? dirServidor : base;
    l.pastas.separadorLocal = l.comServidor ? QStringLiteral("/") : s;
    return l;
}

// The root must already end in its separator, since none is put between it and "ARQ": "/dados/",
// "/" and "2010" give "/dados/ARQ2010/".
QString pastaDoAno(const QString &raiz, const QString &separador, const QString &ano)
{
    return raiz + QStringLiteral("ARQ") + ano + separador;
}

} // namespace

QString PastasDosBancos::doAno(int ano) const
{
    return pastaDoAno(conexao, separadorConexao, QString::number(ano));
}

QString PastasDosBancos::localDoAno(int ano) const
{
    return pastaDoAno(local, separadorLocal, QString::number(ano));
}

// Translates a folder code, ignoring case and outer blanks. "B" and "D" are the current year's
// folder in connection and local form; "BA" and "DA" are the same for an earlier year, with the
// number of years back after them, 1 when left out. With Ano=2010, "BA3" ends in ARQ2007. An
// unknown code gives an empty string, not an error.
QString CaminhoBase(const QString &Tipo)
{
    const LeituraPastas l = lePastas();
    const PastasDosBancos &p = l.pastas;
    const QString tipo = Tipo.trimmed().toUpper();
    const QString dois = tipo.left(2);
    if (dois == QLatin1String("BA") || dois == QLatin1String("DA")) {
        const QString resto = tipo.mid(2).trimmed();
        int n = 1;
        if (!resto.isEmpty()) {
            bool ok = false;
            n = resto.toInt(&ok);
            if (!ok)
                throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(resto));
        }
        // Only the earlier years need a numeric Ano; "B" and "D" below use its text as it stands
        // and do not throw over it.
        const QString anoAnterior = QString::number(anoComoNumero(l.ano) - n);
        if (dois == QLatin1String("BA"))
            return pastaDoAno(p.conexao, p.separadorConexao, anoAnterior);
        return pastaDoAno(p.local, p.separadorLocal, anoAnterior);
    }
    if (tipo == QLatin1String("B"))
        return pastaDoAno(p.conexao, p.separadorConexao, l.ano);
    if (tipo == QLatin1String("D"))
        return pastaDoAno(p.local, p.separadorLocal, l.ano);
    // This folder lies beside the yearly ones and is created when first asked for; a caller that
    // gets an answer can count on it being there.
    if (tipo == QLatin1String("RTM")) {
        const QString pasta = p.local + QStringLiteral("RTM") + p.separadorLocal;
        if (!QDir(pasta).exists() && !QDir().mkpath(pasta))
            throw Error(QStringLiteral("Não é possível criar o diretório: ") + pasta);
        return pasta;
    }
    return QString();
}

// Tries to open the database and reports the outcome in the result. A failure of the configuration
// returns early with the path still empty, which is how MensagemBaseNaoEncontrada tells it from a
// failure to open.
ResultadoTesteConexao TestaConexaoDetalhado(const QString &Arquivo, const QString &Tipo)
{
    ResultadoTesteConexao r;
    QString tipo = Tipo.trimmed();
    QString local;
    try {
        if (tipo.toUpper() == QLatin1String("DA")) {
            local = CaminhoBase(QStringLiteral("BA"));
        } else {
            // The path goes to the database engine, so a code for the local form is turned into
            // its connection form: "D" becomes "B" and "DA2" becomes "BA2".
            const int d = tipo.indexOf(QLatin1Char('D'), 0, Qt::CaseInsensitive);
            if (d >= 0)
                tipo[d] = QLatin1Char('B');
            local = CaminhoBase(tipo);
        }
        ConfereConfiguracao();
    } catch (const Error &e) {
        r.motivo = e.message();
        return r;
    }
    r.local = local + Arquivo;
    // Without a server the string is a path of this machine, which can be looked at.
    r.arquivoLocal = LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("Servidor"), QString()).trimmed().isEmpty();
    r.existe = r.arquivoLocal && QFileInfo::exists(r.local);
    TFDConnection teste(AcessoSuite(r.local));
    try {
        teste.open();
        teste.close();
        r.abriu = true;
    } catch (const Error &e) {
        teste.close();
        // A local file that does not exist gets no reason here, because the message for that case
        // names the file and says so itself.
        if (!r.arquivoLocal || r.existe)
            r.motivo = MotivoFalhaAbertura(e.message());
        // Damage is claimed only for a file this machine can see; for a database on a server the
        // reason alone is given.
        r.danificado = r.arquivoLocal && r.existe && ConteudoDanificado(e.message());
    }
    return r;
}

bool TestaConexao(const QString &Arquivo, const QString &Tipo)
{
    return TestaConexaoDetalhado(Arquivo, Tipo).abriu;
}

bool ConteudoDanificado(const QString &textoMotor)
{
    // What the engine says of a file it cannot read as a database: cut short, overwritten,
    // not a database at all. A file locked, refused or of another engine version is not.
    static const char *const trechos[] = {"not a valid database", "database file appears corrupt", "I/O error", "File size is less than expected",
                                          "file is not a database", "wrong page type", "page in use during flush"};
    // The pieces are searched anywhere in the text, since the engine surrounds them with file
    // names and further details.
    for (const char *t : trechos)
        if (textoMotor.contains(QLatin1String(t), Qt::CaseInsensitive))
            return true;
    return false;
}

// Turns the engine's English text into one reason in Portuguese, without a final full stop because
// the callers' sentences supply it.
QString MotivoFalhaAbertura(const QString &textoMotor)
{
    struct Regra {
        const char *trecho;
        const char *motivo;
    };
    // A server that took the connection and never answered, named as the connection names it.
    static const QRegularExpression semResposta(QStringLiteral("No answer from server \"([^\"]*)\" within (\\d+) second"));
    // Tried before the table because it carries values over: the server's name and the seconds.
    // Both go in through a single arg call, so a "%2" inside the name is not taken for a
    // placeholder.
    if (const QRegularExpressionMatch m = semResposta.match(textoMotor); m.hasMatch())
        return QStringLiteral("o servidor de banco de dados \"%1\" não respondeu em %2 segundo(s) (a espera é a chave EsperaConexao "
                              "da seção VELSARO)")
            .arg(m.captured(1), m.captured(2));
    // The first piece found decides, so the order matters. One engine message can hold several of
    // them: "I/O error" stands last so that a text that also says "Permission denied" or "No such
    // file or directory" gets the more exact reason.
    static const Regra regras[] = {
        {"connection rejected by remote interface", "o servidor recusou a conexão (o endereço não é de um servidor Firebird compatível)"},
        {"not a valid database", "o arquivo não é um banco de dados Firebird válido ou está danificado"},
        {"unsupported on-disk structure", "o arquivo não é um banco de dados desta versão do Firebird (estrutura em disco não reconhecida)"},
        {"database file appears corrupt", "o arquivo do banco de dados está danificado"},
        {"already opened with engine instance", "o arquivo está aberto por outro programa (o servidor Firebird ou outro programa)"},
        {"lock time-out", "o arquivo está bloqueado por outro programa"},
        {"Permission denied", "sem permissão para abrir o arquivo"},
        {"no permission", "o usuário do sistema não tem permissão sobre o banco de dados"},
        {"user name and password are not defined", "usuário ou senha do banco de dados não aceitos pelo servidor"},
        {"Unable to complete network request", "o servidor de banco de dados não respondeu"},
        {"Connection refused", "o servidor de banco de dados recusou a conexão"},
        {"No such file or directory", "o arquivo não existe no servidor"},
        {"I/O error", "erro de leitura do arquivo"},
    };
    for (const Regra &regra : regras)
        if (textoMotor.contains(QLatin1String(regra.trecho), Qt::CaseInsensitive))
            return QString::fromUtf8(regra.motivo);
    // With no rule matching, only the first line of the engine's text is quoted, which keeps the
    // message short.
    const QString primeira = textoMotor.section(QLatin1Char('\n'), 0, 0).trimmed();
    return primeira.isEmpty() ? QStringLiteral("o banco de dados não pôde ser aberto")
                              : QStringLiteral("o banco de dados não pôde ser aberto (%1)").arg(primeira);
}

// Meant for a test that failed: it does not look at whether the database opened. The cases go from
// the most specific to the general one: damaged file, no path because the configuration failed,
// local file missing, and last a file that exists or lies on a server and did not open.
QString MensagemBaseNaoEncontrada(const ResultadoTesteConexao &r)
{
    if (r.danificado)
        return QStringLiteral("Base de Dados do sistema danificada !!! O Sistema será finalizado.\rArquivo: %1. Motivo: %2.\r\r"
                              "O que fazer: valide o banco de dados no utilitário de manutenção (velsaro manutencao valida); se a "
                              "validação não o recuperar, restaure o último backup (velsaro manutencao restaura), guardando antes uma "
                              "cópia do arquivo atual.")
            .arg(r.local, r.motivo);
    QString texto = QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
    if (r.local.isEmpty())
        return r.motivo.isEmpty() ? texto : texto + QStringLiteral("\r") + r.motivo;
    if (r.arquivoLocal && !r.existe)
        return texto + QStringLiteral("\rArquivo procurado: %1 (não existe).").arg(r.local);
    return texto + QStringLiteral("\rArquivo: %1. Motivo: %2.").arg(r.local, r.motivo);
}

QString VersaoPrograma()
{
    return QStringLiteral("%1.%2.%3.%4").arg(VELSARO_VERSION_MAJOR).arg(VELSARO_VERSION_MINOR).arg(VELSARO_VERSION_PATCH).arg(VELSARO_VERSION_TWEAK);
}

QString UsuarioBanco()
{
    return LeConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("UsuarioBanco"), UsuarioPadraoSuite);
}

QString SenhaBanco()
{
    return LeConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("SenhaBanco"), SenhaPadraoSuite);
}

// Zero is a valid wait here, unlike in EsperaConexao; empty, non-numeric or negative text gives
// the default.
int EsperaBloqueio()
{
    bool ok = false;
    const int segundos = LeConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("EsperaBloqueio"), QString()).trimmed().toInt(&ok);
    return ok && segundos >= 0 ? segundos : kEsperaBloqueioPadrao;
}

// At least one second is required: zero falls back to the default together with empty, non-numeric
// and negative text.
int EsperaConexao()
{
    bool ok = false;
    const int segundos = LeConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("EsperaConexao"), QString()).trimmed().toInt(&ok);
    return ok && segundos > 0 ? segundos : EsperaConexaoPadrao;
}

// The values are matched to the fields by position. The two waits are both integers, so swapping
// them would still compile.
AcessoBanco AcessoSuite(const QString &banco)
{
    return AcessoBanco{banco, UsuarioBanco(), SenhaBanco(), EsperaBloqueio(), EsperaConexao()};
}

QString NomeArquivoBase(const QString &ano)
{
    return QStringLiteral("TAVU") + ano + QStringLiteral(".FDB");
}

// With Ano=2010, 0 gives TAVU2010.FDB and 2 gives TAVU2008.FDB. Only an earlier year converts the
// text to a number, and so only then does a bad year throw.
QString ArquivoBaseDoAno(int anosAntes)
{
    QString ano = LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("Ano"), anosAntes > 0 ? QStringLiteral("2009") : QStringLiteral("2005"));
    if (anosAntes > 0)
        ano = QString::number(anoComoNumero(ano) - anosAntes);
    return NomeArquivoBase(ano);
}

// The configuration is checked first, so a wrong folder is reported with the key to correct and
// not as a database that cannot be found. With Ano=2010 and 2 years back, the code "BA2" and the
// file name together end in ARQ2008 and TAVU2008.FDB.
QString CaminhoBaseDoAno(int anosAntes)
{
    ConfereConfiguracao();
    const QString arquivo = ArquivoBaseDoAno(anosAntes);
    return CaminhoBase(anosAntes > 0 ? QStringLiteral("BA%1").arg(anosAntes) : QStringLiteral("B")) + arquivo;
}

// Throws unless the base folder is given and complete. The messages name the file, section and
// key, since the person reading them has to correct the entry by hand.
void ConfereConfiguracao()
{
    const ArquivoIni ini(CaminhoTavuIni());
    ini.confereLeitura();
    const QString secao = QStringLiteral("TAVU");
    const QString chave = QStringLiteral("Caminho_Base_Dados");
    const QString base = ini.ReadString(secao, chave, QString());
    const QString arquivo = QDir::toNativeSeparators(ini.caminho());
    if (base.isEmpty())
        throw Error(QStringLiteral("O arquivo de configuração \"%1\" não informa a pasta dos bancos de dados (%2, na seção %3): "
                                   "informe nele o caminho completo da pasta que contém ARQ<ano>.")
                        .arg(arquivo, chave, secao));
    const bool comServidor = !ini.ReadString(secao, QStringLiteral("Servidor"), QString()).isEmpty();
    // This machine's paths start at "/"; a server's at "/", a drive ("C:\\") or a share ("\\\\").
    static const QRegularExpression raizWindows(QStringLiteral("^([A-Za-z]:[\\\\/]|\\\\\\\\)"));
    // With a server, "D:\dados\" and "\\srv\dados\" pass, while "dados\" and "D:dados\" do not.
    // Without one, Qt applies the rules of the platform the program runs on.
    const bool completo = comServidor ? base.startsWith(QLatin1Char('/')) || raizWindows.match(base).hasMatch() : QDir::isAbsolutePath(base);
    if (!completo)
        throw Error(QStringLiteral("A pasta dos bancos de dados no arquivo de configuração \"%1\" (%2=%3) não é um caminho completo: "
                                   "informe-a a partir da raiz%4, para que o banco não seja procurado na pasta de onde o programa foi chamado.")
                        .arg(arquivo, chave, base, comServidor ? QStringLiteral(" do servidor") : QStringLiteral(" (começando por /)")));
}

// Takes one snapshot of the installation in use. CaminhoBaseDoAno checks the configuration and
// throws, so no snapshot is returned with a missing or incomplete base folder.
Instalacao ResolveInstalacao()
{
    Instalacao i;
    i.pasta = PastaExecutavel();
    i.configuracao = CaminhoTavuIni();
    i.banco = CaminhoBaseDoAno();
    i.servidor = LeConfiguracao(QStringLiteral("TAVU"), QStringLiteral("Servidor"), QString());
    const LeituraPastas l = lePastas();
    // A year that is not a number leaves no earlier exercise to find (the database's own
    // name says what is wrong when it is opened).
    i.ano = l.ano.trimmed().toInt();
    i.pastas = l.pastas;
    return i;
}

// Finds the earlier years by the names of the folders, oldest first. With 2010 as the current
// year, ARQ2008 and ARQ2009 are listed, while ARQ2010 and ARQ20 are not. Whether the database file
// exists inside the folder is not checked.
QList<BancoExercicio> Instalacao::exerciciosAnteriores() const
{
    QList<BancoExercicio> lista;
    // A year of 0 stands for a text that was not a number. An empty folder must stop here too,
    // because QDir would take it as the current directory and list whatever is there.
    if (ano <= 0 || pastas.local.isEmpty())
        return lista;
    static const QRegularExpression nome(QStringLiteral("^ARQ(\\d{4})$"), QRegularExpression::CaseInsensitiveOption);
    QList<int> anos;
    for (const QString &entrada : QDir(pastas.local).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = nome.match(entrada);
        if (m.hasMatch() && m.captured(1).toInt() < ano)
            anos << m.captured(1).toInt();
    }
    std::sort(anos.begin(), anos.end());
    for (const int anterior : anos) {
        const QString arquivo = NomeArquivoBase(QString::number(anterior));
        // Each year carries its path in both forms: the first for connecting, the second for this
        // machine's file system.
        lista << BancoExercicio {anterior, pastas.doAno(anterior) + arquivo, pastas.localDoAno(anterior) + arquivo};
    }
    return lista;
}

// Registers the configuration file and the databases with ProtectedFiles. The databases go in by
// connection path and by local path, because with a server the same file can be known here under
// two names.
void RegistraArquivosEmUso(const Instalacao &instalacao)
{
    ProtectedFiles::add(instalacao.configuracao, QStringLiteral("o arquivo de configuração em uso"));
    // "host:path" names a file on the database server; the path part is this machine's
    // when the server is this machine.
    auto noServidor = [&](const QString &caminho) {
        // With server "srv", "srv:/dados/ARQ2010/TAVU2010.FDB" becomes
        // "/dados/ARQ2010/TAVU2010.FDB"; the 1 skips the colon. A path without that prefix is
        // passed on unchanged.
        return !instalacao.servidor.isEmpty() && caminho.startsWith(instalacao.servidor + QLatin1Char(':'))
                   ? caminho.mid(instalacao.servidor.size() + 1)
                   : caminho;
    };
    const QString banco = QStringLiteral("o banco de dados em uso");
    ProtectedFiles::add(noServidor(instalacao.banco), banco);
    ProtectedFiles::add(CaminhoBase(QStringLiteral("D")) + ArquivoBaseDoAno(), banco);
    // The earlier exercises' databases are the installation's too: the history reads them,
    // and no output may take their place.
    for (const BancoExercicio &anterior : instalacao.exerciciosAnteriores()) {
        const QString descricao = QStringLiteral("o banco de dados do exercício %1").arg(anterior.ano);
        ProtectedFiles::add(noServidor(anterior.banco), descricao);
        ProtectedFiles::add(anterior.arquivo, descricao);
    }
}

QString ChaveCifra()
{
    return LeConfiguracao(QStringLiteral("VELSARO"), QStringLiteral("ChaveCifra"), QStringLiteral("TAVU@Veltrana"));
}
